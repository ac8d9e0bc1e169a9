/*
 * Lays out and paints a PDF document's content as a tree of blocks: text, label and value rows,
 * two-ended rows, spacers, dividers, stacked columns, side-by-side cells, boxes and tables.
 * Metrics measures and wraps text with a per-style cache. Every block answers height(width) and
 * paint(rect) from that same wrapping, so a height computed beforehand matches what gets painted.
 * A block can also split into slices that a pager may spread across pages. Slice painters capture
 * the block's this pointer, so a block must outlive every slice it returns.
 */
#include "services/pdf/pdf_blocks.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPen>

#include <algorithm>

namespace pdf {

// ---- Metrics ------------------------------------------------------------------------------------

// A document measures the same texts over and over (a category or a supplier on every row, the prices,
// the first digits of every barcode cut to its column, each cell once for its height and again for its
// painting), and shaping text is where a long list spends its time: each face keeps what it measured.
struct Metrics::Face {
    Face(const QFont &f, QPaintDevice *device)
        : font(f)
        , metrics(f, device) {}

    qreal width(const QString &text) {
        // A hit returns the stored advance without shaping again. A miss measures with the face's
        // QFontMetricsF, which is tied to the paint device given to Metrics.
        if (const auto known = widths.constFind(text); known != widths.cend()) return *known;
        const qreal measured = metrics.horizontalAdvance(text);
        // Bounded, so that a document of many distinct texts keeps a few megabytes at most.
        if (widths.size() >= kMostWidths) widths.clear();
        widths.insert(text, measured);
        return measured;
    }

    // When the cache reaches this size it is emptied all at once rather than trimmed, and then
    // refills from the next texts measured.
    static constexpr qsizetype kMostWidths = 50000;
    QFont font;
    QFontMetricsF metrics;
    QHash<QString, qreal> widths;
};

struct Metrics::Cache {
    // Each face is held through a shared_ptr, so a reference returned by _face stays valid when
    // the hash grows and rehashes.
    QHash<int, std::shared_ptr<Face>> faces;
};

// _cache sits behind a pointer, so the const methods (_face, width, wrap) can still add faces and
// widths to it.
Metrics::Metrics(QPaintDevice *device)
    : _device(device)
    , _cache(std::make_unique<Cache>()) {}

Metrics::~Metrics() = default;

Metrics::Face &Metrics::_face(const TextStyle &style) const {
    // The key is the size in 1/64 point steps, truncated, doubled, plus one when bold. For
    // example, 9.5 pt bold gives 608 * 2 + 1 = 1217. Sizes closer than 1/64 pt share one face.
    const int key = int(style.size * 64) * 2 + (style.bold ? 1 : 0);
    std::shared_ptr<Face> &entry = _cache->faces[key];
    if (!entry) {
        QFont f(QStringLiteral("Helvetica"));
        f.setPointSizeF(style.size);
        f.setBold(style.bold);
        // Hinted advances are rounded to whole pixels, and a pixel is a point here.
        f.setHintingPreference(QFont::PreferNoHinting);
        entry = std::make_shared<Face>(f, _device);
    }
    return *entry;
}

QFont Metrics::font(const TextStyle &style) const {
    return _face(style).font;
}

qreal Metrics::width(const QString &text, const TextStyle &style) const {
    return _face(style).width(text);
}

static bool isBreak(QChar c) {
    // Only the ordinary space and the no-break space (U+00A0) count as places to break a line.
    return c == u' ' || c == QChar(0x00A0);
}

// Each explicit newline starts a new paragraph. An empty text still yields one empty line. A
// maxLines of zero or less means no limit. Otherwise the surplus lines are cut off after the whole
// text has been wrapped.
QStringList Metrics::wrap(const QString &text, const TextStyle &style, qreal width, int maxLines) const {
    Face &face = _face(style);
    QStringList lines;
    QString line;

    // Starts a line with a word, cutting it into pieces while it is wider than a line. A longer piece of a
    // word is never narrower, so the longest piece that fits is found by halving.
    const auto startLine = [&](QString word) {
        // A single character wider than the line is kept as it is. Without the size check the loop
        // would never end.
        while (face.width(word) > width && word.size() > 1) {
            // fit always fits (one character is accepted as a floor) and tooLong never fits (the
            // whole word), so halving between them ends on the longest fitting prefix. For
            // example, with size 10 the middles tried are 5, then 3 or 7, and so on.
            qsizetype fit = 1;
            qsizetype tooLong = word.size();
            while (tooLong - fit > 1) {
                const qsizetype middle = (fit + tooLong) / 2;
                (face.width(word.left(middle)) <= width ? fit : tooLong) = middle;
            }
            // This avoids splitting a surrogate pair across two lines, at the cost of the piece
            // possibly running one character past the width.
            if (fit < word.size() && word.at(fit).isLowSurrogate()) ++fit;
            lines << word.left(fit);
            word = word.mid(fit);
        }
        line = word;
    };

    for (const QString &paragraph : text.split(u'\n')) {
        // A paragraph that fits is kept whole, its spaces included. Only paragraphs that are too
        // wide are split into words.
        if (face.width(paragraph) <= width) {
            lines << paragraph;
            continue;
        }
        line.clear();
        bool first = true;
        // Each step takes a run of break characters and the word after it. The first word's
        // leading spaces are dropped, and so is the separator at every line break.
        for (qsizetype i = 0; i < paragraph.size();) {
            qsizetype j = i;
            while (j < paragraph.size() && isBreak(paragraph.at(j)))
                ++j;
            qsizetype k = j;
            while (k < paragraph.size() && !isBreak(paragraph.at(k)))
                ++k;
            const QString separator = paragraph.mid(i, j - i);
            const QString word = paragraph.mid(j, k - j);
            i = k;
            if (first) {
                startLine(word);
                first = false;
            } else if (face.width(line + separator + word) <= width) {
                line += separator + word;
            } else {
                lines << line;
                startLine(word);
            }
        }
        // This pushes the last, partly filled line of the paragraph.
        lines << line;
    }
    if (maxLines > 0 && lines.size() > maxLines) lines.resize(maxLines);
    return lines;
}

// ---- shared painting ----------------------------------------------------------------------------

static void drawLines(QPainter &p, const Metrics &m, const QStringList &lines, const TextStyle &style,
                      const QRectF &rect, Qt::Alignment align) {
    p.setFont(m.font(style));
    p.setPen(style.color);
    qreal y = rect.top();
    for (const QString &line : lines) {
        qreal x = rect.left();
        // Alignment uses each line's measured width. When a line is wider than the rect, free goes
        // negative and right or centred text spills out to the left.
        if (align & (Qt::AlignRight | Qt::AlignHCenter)) {
            const qreal free = rect.width() - m.width(line, style);
            x += (align & Qt::AlignRight) ? free : free / 2;
        }
        // The text is drawn at its baseline, so each line sits one ascent below the top of its
        // line slot.
        p.drawText(QPointF(x, y + Metrics::ascent(style)), line);
        y += Metrics::lineHeight(style);
    }
}

static qreal verticalOffset(Qt::Alignment vertical, qreal space, qreal content) {
    // Centre takes precedence over bottom. The offset goes negative when the content is taller
    // than the space.
    if (vertical & Qt::AlignVCenter) return (space - content) / 2;
    if (vertical & Qt::AlignBottom) return space - content;
    return 0;
}

// By default a block is one slice that can't be split. Its painter captures this, so the block
// must still exist when the slice is painted.
QList<Slice> Block::slices(const Metrics &m, qreal width) const {
    Slice slice;
    slice.height = height(m, width);
    slice.paint = [this](QPainter &p, const Metrics &m, const QRectF &r) { paint(p, m, r); };
    return {slice};
}

// Fixed widths are taken as given. Whatever remains after them and the gaps between columns is
// shared in proportion to the flexible values. For example, total 500, spacing 10, widths fixed
// 100, flex 1, flex 3: rest = 500 - 100 - 20 = 380, giving 100, 95 and 285. The rest never drops
// below zero, and flexible entries get zero when no shares exist.
QList<qreal> resolveWidths(const QList<Width> &widths, qreal total, qreal spacing) {
    qreal fixedSum = 0, shares = 0;
    for (const Width &w : widths)
        (w.fixed ? fixedSum : shares) += w.value;
    const qreal rest =
        std::max<qreal>(0, total - fixedSum - spacing * std::max<qsizetype>(0, widths.size() - 1));
    QList<qreal> out;
    for (const Width &w : widths)
        out << (w.fixed ? w.value : (shares > 0 ? rest * w.value / shares : 0));
    return out;
}

// ---- text, row, spacer, divider -----------------------------------------------------------------

namespace {

class TextBlock : public Block {
public:
    TextBlock(QString text, TextStyle style, Qt::Alignment align, int maxLines)
        : _text(std::move(text))
        , _style(std::move(style))
        , _align(align)
        , _maxLines(maxLines) {}
    qreal height(const Metrics &m, qreal width) const override {
        // Wrapping runs again here and in paint with the same arguments, so the height reserved
        // matches the lines drawn.
        return m.wrap(_text, _style, width, _maxLines).size() * Metrics::lineHeight(_style);
    }
    void paint(QPainter &p, const Metrics &m, const QRectF &rect) const override {
        drawLines(p, m, m.wrap(_text, _style, rect.width(), _maxLines), _style, rect, _align);
    }
    // A long paragraph may break between its lines.
    QList<Slice> slices(const Metrics &m, qreal width) const override {
        QList<Slice> out;
        // Each wrapped line becomes its own slice of one line height, carrying its text by value.
        // This lets a pager break the paragraph between any two lines.
        for (const QString &line : m.wrap(_text, _style, width, _maxLines)) {
            Slice slice;
            slice.height = Metrics::lineHeight(_style);
            slice.paint = [this, line](QPainter &p, const Metrics &m, const QRectF &r) {
                drawLines(p, m, {line}, _style, r, _align);
            };
            out << slice;
        }
        return out;
    }

private:
    QString _text;
    TextStyle _style;
    Qt::Alignment _align;
    int _maxLines;
};

// Shows a label on the left and a value on the right, both in one style. The label stays on one
// line while the value may wrap. Each side is centred vertically in the rect.
class RowBlock : public Block {
public:
    RowBlock(QString left, QString right, TextStyle style)
        : _left(std::move(left))
        , _right(std::move(right))
        , _style(std::move(style)) {}
    qreal height(const Metrics &m, qreal width) const override {
        return valueLines(m, width).size() * Metrics::lineHeight(_style);
    }
    void paint(QPainter &p, const Metrics &m, const QRectF &rect) const override {
        const QStringList value = valueLines(m, rect.width());
        const qreal lh = Metrics::lineHeight(_style);
        drawLines(p, m, {_left}, _style, rect.adjusted(0, (rect.height() - lh) / 2, 0, 0), Qt::AlignLeft);
        drawLines(p, m, value, _style, rect.adjusted(0, (rect.height() - value.size() * lh) / 2, 0, 0),
                  Qt::AlignRight);
    }

private:
    static constexpr qreal kGap = 4;
    QStringList valueLines(const Metrics &m, qreal width) const {
        // The value gets whatever the label and a 4 pt gap leave, but never less than a third of
        // the width. For example, width 300 with a 250 pt label gives max(46, 100) = 100.
        const qreal room = std::max(width - m.width(_left, _style) - kGap, width / 3);
        return m.wrap(_right, _style, room);
    }
    QString _left, _right;
    TextStyle _style;
};

// Shows two texts, each with its own style, at opposite ends of a row. Both sides may wrap. The
// row's height is that of the taller side, and _vertical places each side within the rect.
class EndsBlock : public Block {
public:
    EndsBlock(QString left, TextStyle leftStyle, QString right, TextStyle rightStyle, Qt::Alignment vertical)
        : _left(std::move(left))
        , _leftStyle(std::move(leftStyle))
        , _right(std::move(right))
        , _rightStyle(std::move(rightStyle))
        , _vertical(vertical) {}
    qreal height(const Metrics &m, qreal width) const override {
        return std::max(leftLines(m, width).size() * Metrics::lineHeight(_leftStyle),
                        rightLines(m, width).size() * Metrics::lineHeight(_rightStyle));
    }
    void paint(QPainter &p, const Metrics &m, const QRectF &rect) const override {
        const QStringList left = leftLines(m, rect.width());
        const QStringList right = rightLines(m, rect.width());
        const qreal leftHeight = left.size() * Metrics::lineHeight(_leftStyle);
        const qreal rightHeight = right.size() * Metrics::lineHeight(_rightStyle);
        drawLines(p, m, left, _leftStyle,
                  rect.adjusted(0, verticalOffset(_vertical, rect.height(), leftHeight), 0, 0),
                  Qt::AlignLeft);
        drawLines(p, m, right, _rightStyle,
                  rect.adjusted(0, verticalOffset(_vertical, rect.height(), rightHeight), 0, 0),
                  Qt::AlignRight);
    }

private:
    static constexpr qreal kGap = 8;
    qreal rightWidth(const Metrics &m, qreal width) const {
        // The right text takes its own natural width, up to half of the row. The left text gets
        // the remainder.
        return std::min(m.width(_right, _rightStyle), width / 2);
    }
    QStringList rightLines(const Metrics &m, qreal width) const {
        return _right.isEmpty() ? QStringList() : m.wrap(_right, _rightStyle, rightWidth(m, width));
    }
    QStringList leftLines(const Metrics &m, qreal width) const {
        // The left side loses the right side's width plus an 8 pt gap only when a right text
        // exists. Its wrap width is clamped to at least 1. An empty side contributes no lines and
        // no height.
        const qreal room = width - (_right.isEmpty() ? 0 : rightWidth(m, width) + kGap);
        return _left.isEmpty() ? QStringList() : m.wrap(_left, _leftStyle, std::max<qreal>(1, room));
    }
    QString _left;
    TextStyle _leftStyle;
    QString _right;
    TextStyle _rightStyle;
    Qt::Alignment _vertical;
};

class SpacerBlock : public Block {
public:
    explicit SpacerBlock(qreal height)
        : _height(height) {}
    qreal height(const Metrics &, qreal) const override { return _height; }
    void paint(QPainter &, const Metrics &, const QRectF &) const override {}

private:
    qreal _height;
};

// Draws a straight edge with flat caps, so the line ends exactly at the given points.
void drawEdge(QPainter &p, const QPointF &from, const QPointF &to, qreal thickness, const QColor &color,
              bool dashed) {
    QPen pen(color, thickness, Qt::SolidLine, Qt::FlatCap);
    // Qt measures dash patterns in multiples of the pen width. Dividing by the thickness makes the
    // pattern absolute. For example, with a thickness of 0.5 the pattern is {6, 4}, which is 3 and
    // 2 points.
    if (dashed) pen.setDashPattern({3 / thickness, 2 / thickness}); // 3 pt on, 2 pt off
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawLine(from, to);
}

class DividerBlock : public Block {
public:
    explicit DividerBlock(DividerStyle style)
        : _style(std::move(style)) {}
    qreal height(const Metrics &, qreal) const override {
        return _style.spaceAbove + _style.thickness + _style.spaceBelow;
    }
    void paint(QPainter &p, const Metrics &, const QRectF &rect) const override {
        // The line is stroked along the middle of its thickness band, so it fills exactly the band
        // between the two spaces.
        const qreal y = rect.top() + _style.spaceAbove + _style.thickness / 2;
        drawEdge(p, {rect.left(), y}, {rect.right(), y}, _style.thickness, _style.color, _style.dashed);
    }

private:
    DividerStyle _style;
};

// ---- column, columns, box -----------------------------------------------------------------------

class ColumnBlock : public Block {
public:
    // Stacks its children top to bottom at the full width, with a fixed gap between neighbours.
    ColumnBlock(QList<BlockPtr> children, qreal spacing)
        : _children(std::move(children))
        , _spacing(spacing) {}
    qreal height(const Metrics &m, qreal width) const override {
        qreal h = 0;
        for (const BlockPtr &child : _children)
            h += child->height(m, width);
        // There is one gap fewer than there are children. An empty column has height zero.
        return h + _spacing * std::max<qsizetype>(0, _children.size() - 1);
    }
    void paint(QPainter &p, const Metrics &m, const QRectF &rect) const override {
        qreal y = rect.top();
        for (const BlockPtr &child : _children) {
            // Each child is asked for its height at the column's width and painted into exactly
            // that much, whatever the rect's height.
            const qreal h = child->height(m, rect.width());
            child->paint(p, m, QRectF(rect.left(), y, rect.width(), h));
            y += h + _spacing;
        }
    }
    QList<Slice> slices(const Metrics &m, qreal width) const override {
        QList<Slice> out;
        for (const BlockPtr &child : _children) {
            // Gaps become slices without a painter, which lets a page break fall inside them. A
            // gap is inserted only once earlier children have produced slices, so a leading child
            // without slices adds no gap.
            if (!out.isEmpty() && _spacing > 0) out << Slice{_spacing, {}, {}, false};
            out << child->slices(m, width);
        }
        return out;
    }

private:
    QList<BlockPtr> _children;
    qreal _spacing;
};

class ColumnsBlock : public Block {
public:
    // Places cells side by side, using widths from resolveWidths. A cell without a block still
    // takes its width and gap but adds no height.
    ColumnsBlock(QList<Cell> cells, Qt::Alignment vertical, qreal spacing)
        : _cells(std::move(cells))
        , _vertical(vertical)
        , _spacing(spacing) {}
    qreal height(const Metrics &m, qreal width) const override {
        const QList<qreal> widths = resolve(width);
        qreal h = 0;
        for (qsizetype i = 0; i < _cells.size(); ++i)
            if (_cells[i].block) h = std::max(h, _cells[i].block->height(m, widths[i]));
        return h;
    }
    void paint(QPainter &p, const Metrics &m, const QRectF &rect) const override {
        const QList<qreal> widths = resolve(rect.width());
        qreal x = rect.left();
        for (qsizetype i = 0; i < _cells.size(); ++i) {
            if (const BlockPtr &block = _cells[i].block) {
                const qreal h = block->height(m, widths[i]);
                // Each cell is painted at its own height and placed within the row by _vertical,
                // so shorter cells can be centred or pushed to the bottom.
                const qreal y = rect.top() + verticalOffset(_vertical, rect.height(), h);
                block->paint(p, m, QRectF(x, y, widths[i], h));
            }
            x += widths[i] + _spacing;
        }
    }

private:
    QList<qreal> resolve(qreal width) const {
        QList<Width> widths;
        for (const Cell &cell : _cells)
            widths << cell.width;
        return resolveWidths(widths, width, _spacing);
    }
    QList<Cell> _cells;
    Qt::Alignment _vertical;
    qreal _spacing;
};

class BoxBlock : public Block {
public:
    // Draws an optional fill and border around one child, with padding inside. The box may be
    // narrower than its rect and aligned within it.
    BoxBlock(BlockPtr child, BoxStyle style)
        : _child(std::move(child))
        , _style(std::move(style)) {}
    qreal height(const Metrics &m, qreal width) const override {
        const qreal inner = innerWidth(width);
        // Only edges that are actually drawn add border width. Padding always counts. A missing
        // child adds nothing between them.
        return edge(Qt::TopEdge) + _style.padding.top() + (_child ? _child->height(m, inner) : 0) +
               _style.padding.bottom() + edge(Qt::BottomEdge);
    }
    void paint(QPainter &p, const Metrics &m, const QRectF &rect) const override {
        const qreal w = boxWidth(rect.width());
        qreal x = rect.left();
        if (_style.align & Qt::AlignHCenter)
            x += (rect.width() - w) / 2;
        else if (_style.align & Qt::AlignRight)
            x += rect.width() - w;
        // The box spans the full rect height given by the parent, which is expected to be the
        // value height() returned.
        const QRectF outer(x, rect.top(), w, rect.height());

        const qreal bw = _style.borderWidth;
        const bool allEdges = _style.edges == (Qt::TopEdge | Qt::BottomEdge | Qt::LeftEdge | Qt::RightEdge);
        // Rounded corners apply only when all four edges are drawn. Otherwise both fill and border
        // are square.
        const qreal radius = allEdges ? _style.radius : 0;
        if (_style.fill.isValid()) {
            p.setPen(Qt::NoPen);
            p.setBrush(_style.fill);
            p.drawRoundedRect(outer, radius, radius);
        }
        if (bw > 0 && allEdges) {
            QPen pen(_style.borderColor, bw, _style.dashed ? Qt::DashLine : Qt::SolidLine);
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
            // The stroke is centred on a rect inset by half the border width, so the whole border
            // stays inside the outer rect.
            const QRectF inset = outer.adjusted(bw / 2, bw / 2, -bw / 2, -bw / 2);
            if (radius > 0)
                p.drawRoundedRect(inset, radius, radius);
            else
                p.drawRect(inset);
        } else if (bw > 0) {
            // Edges are drawn one by one, each offset by half the width to keep the stroke inside
            // the box.
            const qreal h = bw / 2;
            const auto line = [&](QPointF a, QPointF b) {
                drawEdge(p, a, b, bw, _style.borderColor, _style.dashed);
            };
            if (_style.edges & Qt::TopEdge)
                line({outer.left(), outer.top() + h}, {outer.right(), outer.top() + h});
            if (_style.edges & Qt::BottomEdge)
                line({outer.left(), outer.bottom() - h}, {outer.right(), outer.bottom() - h});
            if (_style.edges & Qt::LeftEdge)
                line({outer.left() + h, outer.top()}, {outer.left() + h, outer.bottom()});
            if (_style.edges & Qt::RightEdge)
                line({outer.right() - h, outer.top()}, {outer.right() - h, outer.bottom()});
        }
        if (_child) {
            const qreal left = outer.left() + edge(Qt::LeftEdge) + _style.padding.left();
            const qreal top = outer.top() + edge(Qt::TopEdge) + _style.padding.top();
            // The child is painted at the same inner width its height was computed with, from the
            // rect's width rather than the narrowed box width. innerWidth applies boxWidth itself.
            const qreal inner = innerWidth(rect.width());
            _child->paint(p, m, QRectF(left, top, inner, _child->height(m, inner)));
        }
    }

private:
    qreal edge(Qt::Edge e) const { return (_style.edges & e) ? _style.borderWidth : 0; }
    // A _style.width of zero or less means the box fills the available width. Otherwise it is
    // capped at the available width.
    qreal boxWidth(qreal width) const { return _style.width > 0 ? std::min(_style.width, width) : width; }
    qreal innerWidth(qreal width) const {
        return std::max<qreal>(0, boxWidth(width) - edge(Qt::LeftEdge) - edge(Qt::RightEdge) -
                                      _style.padding.left() - _style.padding.right());
    }
    BlockPtr _child;
    BoxStyle _style;
};

// ---- table --------------------------------------------------------------------------------------

class TableBlock : public Block {
public:
    // Headers are gathered from the columns. A header row exists only if at least one column has a
    // non-empty title.
    TableBlock(QList<TableColumn> columns, QList<QStringList> rows, TableStyle style)
        : _columns(std::move(columns))
        , _rows(std::move(rows))
        , _style(std::move(style)) {
        for (const TableColumn &c : _columns) {
            _headers << c.header;
            if (!c.header.isEmpty()) _hasHeader = true;
        }
    }
    qreal height(const Metrics &m, qreal width) const override {
        // Height and painting both come from slices, so every call wraps every row again.
        qreal h = 0;
        for (const Slice &s : slices(m, width))
            h += s.height;
        return h;
    }
    void paint(QPainter &p, const Metrics &m, const QRectF &rect) const override {
        qreal y = rect.top();
        for (const Slice &s : slices(m, rect.width())) {
            s.paint(p, m, QRectF(rect.left(), y, rect.width(), s.height));
            y += s.height;
        }
    }
    // The header becomes a slice kept with the next one. Each body slice points to the same header
    // through repeat, so the header can be painted again on a following page.
    QList<Slice> slices(const Metrics &m, qreal width) const override {
        const QList<qreal> widths = columnWidths(m, width);
        QList<Slice> out;
        out.reserve(_rows.size() + 1);
        std::shared_ptr<Slice> header;
        if (_hasHeader) {
            header = std::make_shared<Slice>();
            auto lines =
                std::make_shared<const QList<QStringList>>(wrapRow(m, widths, _headers, _style.header));
            const qreal rowHeight = heightOf(*lines, _style.header);
            // Spacing below the header counts toward the slice height, but the header is painted
            // only rowHeight tall, leaving the spacing empty.
            header->height = rowHeight + _style.headerSpacing;
            header->keepWithNext = true;
            header->paint = [this, widths, rowHeight, lines](QPainter &p, const Metrics &m, const QRectF &r) {
                paintRow(p, m, QRectF(r.left(), r.top(), r.width(), rowHeight), widths, *lines, _style.header,
                         _style.headerFill, _style.headerAlign);
            };
            out << *header;
        }
        // Each row is wrapped once, for its height and for its painting.
        for (const QStringList &cells : _rows) {
            auto lines = std::make_shared<const QList<QStringList>>(wrapRow(m, widths, cells, _style.body));
            Slice slice;
            slice.height = heightOf(*lines, _style.body);
            slice.repeat = header;
            slice.paint = [this, widths, lines](QPainter &p, const Metrics &m, const QRectF &r) {
                // Body rows pass no alignment, so paintRow falls back to the style's vertical
                // alignment and each column's own horizontal alignment.
                paintRow(p, m, r, widths, *lines, _style.body, QColor(), {});
            };
            out << slice;
        }
        return out;
    }

private:
    QList<qreal> columnWidths(const Metrics &m, qreal width) const {
        QList<Width> widths;
        for (qsizetype i = 0; i < _columns.size(); ++i) {
            Width w = _columns[i].width;
            // A natural column becomes flexible, with its content width as its share. Spare space
            // is then divided in proportion to how wide each column's content is.
            if (w.natural) w = flex(naturalWidth(m, i));
            widths << w;
        }
        return resolveWidths(widths, width, _style.columnSpacing);
    }
    // The widest line of a column's cells, its title included, padding included.
    qreal naturalWidth(const Metrics &m, qsizetype column) const {
        // Only explicit newlines split a cell here. No wrapping is applied, so a long single line
        // sets the column's share in full.
        const auto widestLine = [&m](const QString &text, const TextStyle &style) {
            qreal widest = 0;
            for (const QString &line : text.split(u'\n'))
                widest = std::max(widest, m.width(line, style));
            return widest;
        };
        // value() returns an empty string for a missing index, so a short row measures as empty in
        // the columns it lacks.
        qreal widest = _hasHeader ? widestLine(_headers.value(column), _style.header) : 0;
        for (const QStringList &cells : _rows)
            widest = std::max(widest, widestLine(cells.value(column), _style.body));
        return widest + _style.cellPadding.left() + _style.cellPadding.right();
    }
    qreal textWidth(qreal columnWidth) const {
        // This is never below 1, so wrap always gets a positive width even when padding exceeds
        // the column.
        return std::max<qreal>(1, columnWidth - _style.cellPadding.left() - _style.cellPadding.right());
    }
    QList<QStringList> wrapRow(const Metrics &m, const QList<qreal> &widths, const QStringList &cells,
                               const TextStyle &style) const {
        QList<QStringList> lines;
        lines.reserve(_columns.size());
        for (qsizetype i = 0; i < _columns.size(); ++i)
            lines << m.wrap(cells.value(i), style, textWidth(widths[i]), _columns[i].maxLines);
        return lines;
    }
    qreal heightOf(const QList<QStringList> &lines, const TextStyle &style) const {
        // Starting from one keeps a row of empty cells one line tall plus padding.
        qsizetype most = 1;
        for (const QStringList &cell : lines)
            most = std::max(most, cell.size());
        return most * Metrics::lineHeight(style) + _style.cellPadding.top() + _style.cellPadding.bottom();
    }
    void paintRow(QPainter &p, const Metrics &m, const QRectF &rect, const QList<qreal> &widths,
                  const QList<QStringList> &cellLines, const TextStyle &style, const QColor &fill,
                  Qt::Alignment align) const {
        // A header alignment with vertical bits overrides the table's vertical alignment. One with
        // horizontal bits overrides each column's horizontal alignment.
        const Qt::Alignment vertical = (align & Qt::AlignVertical_Mask) ? align : _style.vertical;
        if (fill.isValid()) p.fillRect(rect, fill);
        const QMarginsF &pad = _style.cellPadding;
        qreal x = rect.left();
        for (qsizetype i = 0; i < _columns.size(); ++i) {
            const QRectF cell(x, rect.top(), widths[i], rect.height());
            const QStringList &lines = cellLines.at(i);
            const qreal space = rect.height() - pad.top() - pad.bottom();
            const qreal top = cell.top() + pad.top() +
                              verticalOffset(vertical, space, lines.size() * Metrics::lineHeight(style));
            const Qt::Alignment horizontal =
                (align & Qt::AlignHorizontal_Mask) ? align : Qt::Alignment(_columns[i].align);
            // The text area is the cell minus its padding, with the same width used for wrapping,
            // so the lines fit as measured.
            drawLines(p, m, lines, style, QRectF(cell.left() + pad.left(), top, textWidth(widths[i]), space),
                      horizontal);
            if (_style.gridWidth > 0) {
                p.setPen(QPen(_style.gridColor, _style.gridWidth));
                p.setBrush(Qt::NoBrush);
                // Each cell draws its full outline, so neighbouring cells share edges when
                // columnSpacing is zero.
                p.drawRect(cell);
            }
            x += widths[i] + _style.columnSpacing;
        }
    }
    QList<TableColumn> _columns;
    QList<QStringList> _rows;
    TableStyle _style;
    QStringList _headers;
    bool _hasHeader = false;
};

} // namespace

// Every builder returns a shared block. The caller must keep it alive as long as the slices taken
// from it, whose painters point back to it.
BlockPtr text(const QString &text, const TextStyle &style, Qt::Alignment align, int maxLines) {
    return std::make_shared<TextBlock>(text, style, align, maxLines);
}
BlockPtr row(const QString &left, const QString &right, const TextStyle &style) {
    return std::make_shared<RowBlock>(left, right, style);
}
BlockPtr ends(const QString &left, const TextStyle &leftStyle, const QString &right,
              const TextStyle &rightStyle, Qt::Alignment vertical) {
    return std::make_shared<EndsBlock>(left, leftStyle, right, rightStyle, vertical);
}
BlockPtr spacer(qreal height) {
    return std::make_shared<SpacerBlock>(height);
}
BlockPtr divider(const DividerStyle &style) {
    return std::make_shared<DividerBlock>(style);
}
BlockPtr column(const QList<BlockPtr> &children, qreal spacing) {
    return std::make_shared<ColumnBlock>(children, spacing);
}
BlockPtr columns(const QList<Cell> &cells, Qt::Alignment vertical, qreal spacing) {
    return std::make_shared<ColumnsBlock>(cells, vertical, spacing);
}
BlockPtr box(BlockPtr child, const BoxStyle &style) {
    return std::make_shared<BoxBlock>(std::move(child), style);
}
BlockPtr table(const QList<TableColumn> &columns, const QList<QStringList> &rows, const TableStyle &style) {
    return std::make_shared<TableBlock>(columns, rows, style);
}

} // namespace pdf
