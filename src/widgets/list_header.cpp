#include "widgets/list_header.h"

#include "theme/app_theme.h"

#include <QEvent>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QIcon>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTableView>
#include <QToolTip>

#include <algorithm>
#include <array>

namespace {

// How many rows a column's content is measured over, those in view first: a page of a list (50 rows) is all
// of it, and a list of thousands (the stock position, filled a slice a turn) costs no more than a page each
// time its rows change.
constexpr int kRowsMeasured = 50;
// How much of a heading too long for its column still shows before its ellipsis: one or two letters say
// nothing ("Nu…", "I…").
constexpr int kHeadingLetters = 4;
// How close to its column's sides a heading may come when the room is short, before it is cut: as close as
// the cells' texts come (ListTable).
constexpr int kLeastInset = 4;

using Kind = ColumnWidth::Kind;

// Takes `amount` from the columns above their floor, each in proportion to what it can give, the parts adding
// up to the amount exactly; answers how much they gave.
int give(QList<int> &widths, const QList<int> &floors, int amount) {
    int slack = 0;
    for (qsizetype i = 0; i < widths.size(); ++i)
        slack += std::max(0, widths[i] - floors[i]);
    amount = std::min(amount, slack);
    if (amount <= 0) return 0;
    int slackSoFar = 0;
    int givenSoFar = 0;
    for (qsizetype i = 0; i < widths.size(); ++i) {
        slackSoFar += std::max(0, widths[i] - floors[i]);
        const int given = int(qint64(amount) * slackSoFar / slack);
        widths[i] -= given - givenSoFar;
        givenSoFar = given;
    }
    return amount;
}

// Shares `amount` equally among the columns of `kind`, the parts adding up to it exactly.
void share(QList<int> &widths, const QList<Kind> &kinds, Kind kind, int amount) {
    const auto count = std::count(kinds.cbegin(), kinds.cend(), kind);
    int seen = 0;
    for (qsizetype i = 0; i < widths.size(); ++i) {
        if (kinds[i] != kind) continue;
        ++seen;
        widths[i] += int(amount * seen / count - amount * (seen - 1) / count);
    }
}

} // namespace

ListHeader::ListHeader(QTableView *table)
    : QHeaderView(Qt::Horizontal, table)
    , _table(table) {
    setHighlightSections(false);
    setResizeContentsPrecision(kRowsMeasured);
    _later.setSingleShot(true);
    _later.setInterval(0);
    _later.callOnTimeout(this, &ListHeader::_layOut);
    // A column hidden or shown, or resized by anyone else: laid out again.
    connect(this, &QHeaderView::sectionResized, this, [this] {
        if (!_layingOut) _contentChanged();
    });
}

void ListHeader::setSpacing(int spacing) {
    _spacing = spacing;
    _contentChanged();
}

void ListHeader::setModel(QAbstractItemModel *model) {
    for (const QMetaObject::Connection &c : std::as_const(_modelConnections))
        disconnect(c);
    _modelConnections.clear();
    QHeaderView::setModel(model);
    if (model) {
        const auto changed = [this] { _contentChanged(); };
        const auto columns = [this] {
            _readWidths();
            _contentChanged();
        };
        _modelConnections = {
            connect(model, &QAbstractItemModel::rowsInserted, this, changed),
            connect(model, &QAbstractItemModel::rowsRemoved, this, changed),
            connect(model, &QAbstractItemModel::dataChanged, this, changed),
            connect(model, &QAbstractItemModel::layoutChanged, this, changed),
            connect(model, &QAbstractItemModel::modelReset, this, columns),
            connect(model, &QAbstractItemModel::columnsInserted, this, columns),
            connect(model, &QAbstractItemModel::columnsRemoved, this, columns),
            connect(model, &QAbstractItemModel::headerDataChanged, this, columns),
        };
    }
    _readWidths();
    _contentChanged();
}

void ListHeader::setSelectionModel(QItemSelectionModel *selectionModel) {
    QHeaderView::setSelectionModel(selectionModel);
    emit selectionModelChanged(selectionModel);
}

QString ListHeader::headingShown(int logicalIndex) const {
    QStyleOptionHeader option;
    initStyleOption(&option);
    initStyleOptionForIndex(&option, logicalIndex);
    return option.text;
}

int ListHeader::roomAround(int logicalIndex) const {
    if (!_active || !_measured || logicalIndex < 0 || logicalIndex >= _cells.size()) return -1;
    // Its heading's too: the cells close up with the heading above them, so that both keep one line.
    return std::max(0,
                    (sectionSize(logicalIndex) - std::max(_cells[logicalIndex], _heading[logicalIndex])) / 2);
}

QRect ListHeader::headingRect(int logicalIndex, const QRect &section) const {
    QStyleOptionHeader option;
    initStyleOption(&option);
    QHeaderView::initStyleOptionForIndex(&option, logicalIndex);
    option.rect = section;
    const QRect label = style()->subElementRect(QStyle::SE_HeaderLabel, &option, this);
    const int room = roomAround(logicalIndex);
    if (room < 0) return label;
    // The style's padding while there is room; closer to the sides, as the cells come, when there is not.
    const int inset = kLeastInset + room;
    return QRect(QPoint(section.left() + std::min(label.left() - section.left(), inset), label.top()),
                 QPoint(section.right() - std::min(section.right() - label.right(), inset), label.bottom()));
}

void ListHeader::initStyleOptionForIndex(QStyleOptionHeader *option, int logicalIndex) const {
    QHeaderView::initStyleOptionForIndex(option, logicalIndex);
    // The room the heading has in the section drawn in its present width.
    const int room = headingRect(logicalIndex, QRect(0, 0, sectionSize(logicalIndex), height())).width();
    const QString whole = option->text;
    if (room <= 0) option->text.clear();
    // Qt's elision may end a pixel beyond the room (the ellipsis kerned against the last letter).
    const QFontMetricsF exact(font());
    for (int fit = room; fit > 0; --fit) {
        option->text = option->fontMetrics.elidedText(whole, Qt::ElideRight, fit);
        if (exact.horizontalAdvance(option->text) <= room) break;
    }
}

void ListHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const {
    if (roomAround(logicalIndex) < 0) {
        QHeaderView::paintSection(painter, rect, logicalIndex);
        return;
    }
    // The section as the style draws it, and its heading in the room the column leaves it (the style would
    // keep its whole padding).
    QStyleOptionHeaderV2 option;
    initStyleOption(&option);
    initStyleOptionForIndex(&option, logicalIndex);
    option.rect = rect;
    QStyleOptionHeaderV2 section = option;
    section.text.clear();
    section.icon = QIcon();
    // The style sheet's section leaves the painter clipped to nothing.
    painter->save();
    style()->drawControl(QStyle::CE_Header, &section, painter, this);
    painter->restore();
    option.rect = headingRect(logicalIndex, rect);
    style()->drawControl(QStyle::CE_HeaderLabel, &option, painter, this);
}

int ListHeader::frozenSection() const {
    if (!_active || offset() <= 0) return -1;
    for (int visual = 0; visual < count(); ++visual)
        if (const int logical = logicalIndex(visual); !isSectionHidden(logical)) return logical;
    return -1;
}

int ListHeader::frozenWidth() const {
    const int section = frozenSection();
    return section < 0 ? 0 : sectionSize(section);
}

void ListHeader::paintEvent(QPaintEvent *event) {
    QHeaderView::paintEvent(event);
    // Scrolled sideways, the first heading stays where it was, over those that pass under it.
    const int section = frozenSection();
    if (section < 0) return;
    const QRect rect(0, 0, sectionSize(section), viewport()->height());
    if (!event->rect().intersects(rect)) return;
    QPainter painter(viewport());
    painter.fillRect(rect, palette().brush(QPalette::Button));
    paintSection(&painter, rect, section);
    painter.setPen(AppTheme::border());
    painter.drawLine(rect.topRight(), rect.bottomRight());
}

bool ListHeader::viewportEvent(QEvent *event) {
    if (event->type() == QEvent::ToolTip && model()) {
        const auto *help = static_cast<QHelpEvent *>(event);
        const int frozen = frozenSection();
        const int section =
            frozen >= 0 && help->pos().x() < sectionSize(frozen) ? frozen : logicalIndexAt(help->pos());
        const QString whole = model()->headerData(section, orientation()).toString();
        if (section >= 0 && model()->headerData(section, orientation(), Qt::ToolTipRole).isNull() &&
            headingShown(section) != whole) {
            QToolTip::showText(help->globalPos(), whole, this);
            return true;
        }
    }
    return QHeaderView::viewportEvent(event);
}

void ListHeader::resizeEvent(QResizeEvent *event) {
    QHeaderView::resizeEvent(event);
    // The header is as wide as the table's view: its width is the room for the columns.
    _layOut();
}

void ListHeader::changeEvent(QEvent *event) {
    QHeaderView::changeEvent(event);
    // A new look reaches every widget in one walk of Qt's: measure after it, not during it.
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange) _contentChanged();
}

void ListHeader::_readWidths() {
    _widths.clear();
    const int columns = model() ? model()->columnCount() : 0;
    bool any = false;
    for (int c = 0; c < columns; ++c) {
        const QVariant width = model()->headerData(c, Qt::Horizontal, ColumnWidthRole);
        _widths.append(width.canConvert<ColumnWidth>() ? width.value<ColumnWidth>() : ColumnWidth{});
        any = any || _widths.last().kind != Kind::Unset;
    }
    if (any && !_active) {
        setStretchLastSection(false);
        setSectionResizeMode(QHeaderView::Fixed);
        // The columns' own minimums rule.
        setMinimumSectionSize(1);
    }
    _active = any;
}

void ListHeader::_contentChanged() {
    _measured = false;
    if (_active) _later.start();
}

int ListHeader::_headingWidth(int logicalIndex, const QString &text) const {
    QStyleOptionHeader option;
    initStyleOption(&option);
    QHeaderView::initStyleOptionForIndex(&option, logicalIndex);
    // With the least room on each side: the column's spacing gives it the rest, as it gives its cells.
    return 2 * kLeastInset + option.fontMetrics.horizontalAdvance(text) + 1;
}

void ListHeader::_measure() {
    _cells = QList<int>(_widths.size(), 0);
    _heading = QList<int>(_widths.size(), 0);
    _headingCut = QList<int>(_widths.size(), 0);
    // QTableView keeps its override protected; QAbstractItemView's is public.
    const QAbstractItemView *view = _table;
    for (int c = 0; c < _widths.size(); ++c) {
        if (isSectionHidden(c)) continue;
        // Two pixels more: a text's advance is rounded, and one a fraction wider than its room is elided.
        _cells[c] = view->sizeHintForColumn(c) + 2;
        const QString heading = model()->headerData(c, Qt::Horizontal).toString();
        _heading[c] = _headingWidth(c, heading);
        // Cut to its first letters, a heading still says which column it is, and whole on hover.
        _headingCut[c] =
            std::min(_heading[c], _headingWidth(c, heading.left(kHeadingLetters) + QChar(0x2026)));
    }
    _measured = true;
}

void ListHeader::_layOut() {
    _later.stop();
    if (!_active || count() != _widths.size()) return;
    if (!_measured) {
        _measure();
        // The room the cells keep around their texts follows the measure (roomAround): painted while the
        // measure was pending they kept the widest, and unless a width changes nothing paints them again.
        _table->viewport()->update();
    }

    // What each column asks, and the floors down to which it gives way at each step when the room is short:
    // first half the room around the texts, then the free texts down to their minimum, then the rest of the
    // room, then the headings wider than their cells down to their first letters, and last the texts that
    // name the rows down to their minimum. Nothing goes further: a value (an amount, a number, a date, a
    // document, a status) cut short is of no use, nor is a name cut to a letter or a heading to one or two
    // ("Nu…", "I…"). What still does not fit is scrolled to, the first column standing still (ListTable).
    enum Step { HalfRoom, FreeTexts, Room, Headings, Names, Steps };
    const int half = _spacing / 2;
    QList<int> widths(count(), 0);
    std::array<QList<int>, Steps> floors;
    floors.fill(QList<int>(count(), 0));
    QList<Kind> kinds(count(), Kind::Unset);
    int total = 0;
    int last = -1;
    for (int c = 0; c < count(); ++c) {
        if (isSectionHidden(c)) continue;
        const ColumnWidth &width = _widths[c];
        kinds[c] = width.kind == Kind::Unset ? Kind::Fit : width.kind;
        const int content = std::max(_cells[c], _heading[c]);
        // The least a text column goes to under its heading cut to its first letters: its minimum, or its
        // cells whole where they need less; never narrower than the heading.
        const int whole = std::max(_cells[c], _headingCut[c]);
        const int least = std::max(_headingCut[c], std::min(width.minimum, whole));
        const auto from = [&floors, c](Step first, int floor) {
            for (int step = first; step < Steps; ++step)
                floors[step][c] = floor;
        };
        switch (kinds[c]) {
        case Kind::Stretch: {
            // No more than its texts need while others are short of room.
            const int texts = std::clamp(content, least, std::max(least, width.preferred));
            widths[c] = texts + _spacing;
            from(HalfRoom, texts + half);
            from(Room, texts);
            from(Names, least);
            break;
        }
        case Kind::GivesWay:
            widths[c] = std::clamp(content, least, std::max(least, width.preferred)) + _spacing;
            from(HalfRoom, widths[c] - (_spacing - half));
            from(FreeTexts, least);
            break;
        default: {
            // Its cells whole, and a value no narrower than its minimum; its heading whole while there is
            // room.
            const int value = std::max(content, kinds[c] == Kind::Value ? width.minimum : 0);
            widths[c] = value + _spacing;
            from(HalfRoom, value + half);
            from(Room, value);
            from(Headings,
                 std::max({_cells[c], _headingCut[c], kinds[c] == Kind::Value ? width.minimum : 0}));
        }
        }
        total += widths[c];
        last = c;
    }
    if (last < 0) return;

    const int room = width();
    if (room >= total) {
        // The room left over goes to the texts that name the rows, else to the free texts, else to the last
        // column, so that a row's band runs across the whole table.
        const auto has = [&kinds](Kind kind) { return kinds.contains(kind); };
        if (has(Kind::Stretch))
            share(widths, kinds, Kind::Stretch, room - total);
        else if (has(Kind::GivesWay))
            share(widths, kinds, Kind::GivesWay, room - total);
        else
            widths[last] += room - total;
    } else {
        // What never gives way is scrolled to.
        int missing = total - room;
        for (const QList<int> &floor : floors)
            missing -= give(widths, floor, missing);
        _fillLastStep(widths, kinds);
    }
    _layingOut = true;
    for (int c = 0; c < count(); ++c)
        if (!isSectionHidden(c) && sectionSize(c) != widths[c]) resizeSection(c, widths[c]);
    _layingOut = false;
}

void ListHeader::_fillLastStep(QList<int> &widths, const QList<Kind> &kinds) const {
    // The list scrolls by whole columns (ListTable): each step ends with a column starting at the first
    // column's edge, the last one too. Where the columns beyond that start need less than the room beside the
    // first column, the rest is given, so that the last column ends at the view's edge and the rows and their
    // highlight run to it: as the room left over when nothing scrolls, to the texts that name the rows (the
    // first column's too: wider, it leaves the same room beside it less the rest), else to the free texts of
    // the last step, else to its last column. The columns between keep their widths, so no step moves.
    QList<int> shown;
    for (int visual = 0; visual < count(); ++visual)
        if (const int logical = logicalIndex(visual); !isSectionHidden(logical)) shown.append(logical);
    if (shown.size() < 2) return;
    int length = 0;
    for (const int c : std::as_const(shown))
        length += widths[c];
    const int end = length - width();
    const int kept = widths[shown.first()];
    if (end <= 0) return;
    // The first column whose start, at the first one's edge, lies at or beyond the end of the scroll.
    int start = kept;
    qsizetype first = 1;
    for (; first < shown.size() && start - kept < end; ++first)
        start += widths[shown[first]];
    // A last column wider than the room beside the first one: the scroll ends at the view's end.
    if (first == shown.size()) return;
    const int rest = start - kept - end;
    const QList<int> lastStep = shown.mid(first);
    const auto spread = [&widths, rest](const QList<int> &columns) {
        for (qsizetype i = 0; i < columns.size(); ++i)
            widths[columns[i]] += int(rest * (i + 1) / columns.size() - rest * i / columns.size());
    };
    QList<int> names;
    if (kinds[shown.first()] == Kind::Stretch) names.append(shown.first());
    QList<int> texts;
    for (const int c : lastStep) {
        if (kinds[c] == Kind::Stretch) names.append(c);
        if (kinds[c] == Kind::GivesWay) texts.append(c);
    }
    if (!names.isEmpty())
        spread(names);
    else if (!texts.isEmpty())
        spread(texts);
    else
        widths[lastStep.last()] += rest;
}
