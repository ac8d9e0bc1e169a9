/*
 * Keeps its items in a list and places them in rows through _arrange(). setGeometry() calls it to
 * position items, and heightForWidth() calls it only to measure. An item joins the current line
 * unless it would pass the right edge. In that case the line is placed and a new one starts below
 * it.
 */
#include "widgets/flow_layout.h"

#include <QWidget>

#include <algorithm>
#include <utility>

FlowLayout::FlowLayout(QWidget *parent, int spacing)
    : QLayout(parent)
    , _spacing(spacing) {
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout() {
    // takeAt(0) returns null once the list is empty, which ends the loop. The layout deletes every
    // item it still holds.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem *item) {
    _items.append(item);
}

QLayoutItem *FlowLayout::takeAt(int index) {
    // An out-of-range index returns null instead of failing.
    return index >= 0 && index < _items.size() ? _items.takeAt(index) : nullptr;
}

QSize FlowLayout::minimumSize() const {
    QSize size;
    for (const QLayoutItem *item : _items)
        size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

void FlowLayout::setGeometry(const QRect &rect) {
    QLayout::setGeometry(rect);
    _arrange(rect, true);
}

int FlowLayout::_arrange(const QRect &rect, bool apply) const {
    const QMargins m = contentsMargins();
    const QRect area = rect.adjusted(m.left(), m.top(), -m.right(), -m.bottom());
    int x = area.x();
    int y = area.y();
    int lineHeight = 0;
    // The items of the line being filled, placed once its height is known: each centred on the line.
    QList<std::pair<QLayoutItem *, QPoint>> line;
    const auto place = [&] {
        if (apply)
            for (const auto &[item, at] : std::as_const(line)) {
                const QSize hint = item->sizeHint();
                item->setGeometry(QRect(QPoint(at.x(), at.y() + (lineHeight - hint.height()) / 2), hint));
            }
        line.clear();
    };
    for (QLayoutItem *item : _items) {
        // Hidden widgets are skipped and take no room on any line.
        if (item->widget() && item->widget()->isHidden()) continue;
        const QSize hint = item->sizeHint();
        // For example, with the area from x 0 to 199, an item 60 wide at x 150 reaches 210, past
        // 200, so it wraps. lineHeight > 0 keeps a first item that is too wide on the current line
        // instead of leaving an empty line.
        if (x + hint.width() > area.right() + 1 && lineHeight > 0) {
            place();
            x = area.x();
            y += lineHeight + _spacing;
            lineHeight = 0;
        }
        line.append({item, QPoint(x, y)});
        x += hint.width() + _spacing;
        lineHeight = std::max(lineHeight, hint.height());
    }
    place();
    // The height used from rect's top, including the bottom margin. heightForWidth passes y = 0,
    // so this is the full height.
    return y + lineHeight - rect.y() + m.bottom();
}
