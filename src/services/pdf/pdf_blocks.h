#pragma once

// The building blocks of printed documents (receipts, reports): styled text, rows, columns,
// boxes, dividers and tables, measured and painted in PDF points.

#include <QColor>
#include <QList>
#include <QMarginsF>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QFont;
class QFontMetricsF;
class QPainter;
class QPaintDevice;
class QRectF;

namespace pdf {

constexpr qreal kPointsPerMm = 72.0 / 25.4;
constexpr qreal mm(qreal millimetres) {
    return millimetres * kPointsPerMm;
}

struct TextStyle {
    qreal size = 10; // points
    bool bold = false;
    QColor color = Qt::black;
};

// Text measuring on a 72 dpi device, so that one unit is one point.
class Metrics {
public:
    explicit Metrics(QPaintDevice *device);
    ~Metrics();
    Metrics(const Metrics &) = delete;
    Metrics &operator=(const Metrics &) = delete;

    QFont font(const TextStyle &style) const;
    qreal width(const QString &text, const TextStyle &style) const;
    // Fixed leading, so that line spacing does not depend on the face fontconfig picked.
    static qreal lineHeight(const TextStyle &style) { return style.size * 1.2; }
    static qreal ascent(const TextStyle &style) { return style.size * 0.95; }
    // Greedy word wrap at spaces (a word wider than the line is cut); maxLines 0 means no limit.
    QStringList wrap(const QString &text, const TextStyle &style, qreal width, int maxLines = 0) const;

private:
    // One font, its metrics and the widths it measured per text size and weight: a document measures
    // thousands of cells.
    struct Face;
    Face &_face(const TextStyle &style) const;

    QPaintDevice *_device;
    struct Cache;
    std::unique_ptr<Cache> _cache;
};

// A piece of content between two places where a page may break.
struct Slice {
    qreal height = 0;
    std::function<void(QPainter &, const Metrics &, const QRectF &)> paint;
    // Painted first when this slice opens a new page (a table's header row).
    std::shared_ptr<const Slice> repeat;
    // Never left alone at the bottom of a page (a table's header row).
    bool keepWithNext = false;
};

class Block {
public:
    virtual ~Block() = default;
    virtual qreal height(const Metrics &m, qreal width) const = 0;
    virtual void paint(QPainter &p, const Metrics &m, const QRectF &rect) const = 0;
    // Where flowing pages may break inside the block; the block is one piece unless it says otherwise.
    // The slices refer to the block, which must outlive them.
    virtual QList<Slice> slices(const Metrics &m, qreal width) const;
};
using BlockPtr = std::shared_ptr<const Block>;

// A column width: a fixed number of points, or a share of what the fixed ones leave. In a table a column
// may also take a share as large as its widest cell (`natural`); elsewhere that counts as one share.
struct Width {
    qreal value = 1;
    bool fixed = false;
    bool natural = false;
};
inline Width fixed(qreal points) {
    return {points, true};
}
inline Width flex(qreal share = 1) {
    return {share, false};
}
inline Width natural() {
    return {1, false, true};
}
QList<qreal> resolveWidths(const QList<Width> &widths, qreal total, qreal spacing = 0);

// Text across the width, wrapped, aligned left, centre or right.
BlockPtr text(const QString &text, const TextStyle &style, Qt::Alignment align = Qt::AlignLeft,
              int maxLines = 0);
// A label at the left edge and a value at the right edge, centred vertically; a long value wraps.
BlockPtr row(const QString &left, const QString &right, const TextStyle &style);
// Two texts pushed to the two ends of a line, each in its own style: the right one keeps its natural
// width and the left one wraps in what is left. `vertical` places the shorter of the two.
BlockPtr ends(const QString &left, const TextStyle &leftStyle, const QString &right,
              const TextStyle &rightStyle, Qt::Alignment vertical = Qt::AlignVCenter);
BlockPtr spacer(qreal height);

struct DividerStyle {
    qreal thickness = 0.5;
    QColor color = QColor(117, 117, 117);
    qreal spaceAbove = 4;
    qreal spaceBelow = 4;
    bool dashed = false;
};
BlockPtr divider(const DividerStyle &style = {});

// Blocks one below the other.
BlockPtr column(const QList<BlockPtr> &children, qreal spacing = 0);

// Blocks side by side.
struct Cell {
    BlockPtr block;
    Width width = flex();
};
BlockPtr columns(const QList<Cell> &cells, Qt::Alignment vertical = Qt::AlignTop, qreal spacing = 0);

struct BoxStyle {
    qreal borderWidth = 0.5; // 0: no border
    QColor borderColor = Qt::black;
    Qt::Edges edges = Qt::TopEdge | Qt::BottomEdge | Qt::LeftEdge | Qt::RightEdge;
    bool dashed = false;
    qreal radius = 0; // rounded corners (only with all four edges)
    QColor fill;      // invalid: none
    QMarginsF padding;
    qreal width = 0;                        // 0: the whole width
    Qt::Alignment align = Qt::AlignHCenter; // where a narrower box stands
};
// child may be null: an empty box (a signature line is a box with only its top edge).
BlockPtr box(BlockPtr child, const BoxStyle &style);

struct TableColumn {
    QString header;
    Width width = flex();
    Qt::Alignment align = Qt::AlignLeft;
    int maxLines = 0;
};
struct TableStyle {
    TextStyle header{10, true};
    TextStyle body{10, false};
    Qt::Alignment vertical = Qt::AlignVCenter; // cells within a row
    qreal headerSpacing = 0;                   // space under the header row
    QMarginsF cellPadding;
    qreal columnSpacing = 0; // blank space between columns, taken from the flexible ones
    qreal gridWidth = 0;     // 0: no lines
    QColor gridColor = Qt::black;
    QColor headerFill; // invalid: none
    // Alignment of the header cells (horizontal and vertical); 0: each column's own and `vertical`.
    Qt::Alignment headerAlign;
};
// The header row is left out when every header text is empty; on flowing pages it is repeated
// on each page the table continues on.
BlockPtr table(const QList<TableColumn> &columns, const QList<QStringList> &rows, const TableStyle &style);

} // namespace pdf
