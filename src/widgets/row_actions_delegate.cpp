/*
 * Draws a row's actions as a strip of icon buttons inside one cell, and turns a mouse point back
 * into the button under it so it can report clicks and show tooltips. `buttonRect` is the only
 * geometry: painting, hit testing and tooltips all place buttons through it, and `sizeHint` uses
 * the same constants. The action list is asked of `_actionsOf` again on every paint, size request,
 * click and tooltip. A position found by hit testing therefore matches a drawn button only while
 * that function keeps giving a row the same list.
 */
#include "widgets/row_actions_delegate.h"

#include "theme/app_theme.h"
#include "widgets/icons.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace {

// Gap between the cell's left edge and the first button; sizeHint counts it on both sides.
constexpr int kMargem = 4;
// Gap between neighbouring buttons.
constexpr int kEspaco = 2;

} // namespace

RowActionsDelegate::RowActionsDelegate(std::function<QList<RowAction>(int row)> actionsOf, QObject *parent)
    : QStyledItemDelegate(parent)
    , _actionsOf(std::move(actionsOf)) {}

QRect RowActionsDelegate::buttonRect(const QRect &cell, int position) {
    // Buttons go left to right at fixed steps of buttonSize plus the gap; position 2 starts at
    // left + 4 + 2 * 32 = left + 68.
    const int x = cell.left() + kMargem + position * (buttonSize + kEspaco);
    // Centred vertically on the cell, then moved down one pixel.
    return {x, cell.center().y() - buttonSize / 2 + 1, buttonSize, buttonSize};
}

// Buttons are spaced apart and never overlap, so the first rectangle holding the point is the only
// one.
int RowActionsDelegate::_positionAt(const QRect &cell, const QPoint &point, int count) const {
    for (int i = 0; i < count; ++i)
        if (buttonRect(cell, i).contains(point)) return i;
    return -1;
}

void RowActionsDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                               const QModelIndex &index) const {
    // The cell's background as the view draws it, without text.
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    // Without the text, the model's display value is not drawn under the buttons.
    background.text.clear();
    const QWidget *widget = option.widget;
    // A style option without a widget falls back to the application style.
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);

    const QList<RowAction> actions = _actionsOf(index.row());
    // The button under the mouse gets a light round fill of its colour.
    int hovered = -1;
    if (widget && (option.state & QStyle::State_MouseOver))
        hovered = _positionAt(option.rect, widget->mapFromGlobal(QCursor::pos()), int(actions.size()));
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < actions.size(); ++i) {
        const QRect button = buttonRect(option.rect, i);
        // An action without a colour function uses the theme's secondary text colour.
        const QColor color = actions[i].color ? actions[i].color() : AppTheme::textSecondary();
        if (i == hovered) {
            QColor fill = color;
            fill.setAlphaF(0.12f);
            painter->setPen(Qt::NoPen);
            painter->setBrush(fill);
            painter->drawEllipse(button);
        }
        const QPixmap icon = Icons::pixmap(actions[i].icon, color, iconSize);
        // Dividing by the device pixel ratio gives the on-screen size, so high-DPI pixmaps stay
        // centred.
        const QSize logical = icon.size() / icon.devicePixelRatio();
        painter->drawPixmap(button.center().x() - logical.width() / 2 + 1,
                            button.center().y() - logical.height() / 2 + 1, icon);
    }
    painter->restore();
}

QSize RowActionsDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const {
    const int count = int(_actionsOf(index.row()).size());
    // Example: 3 actions give 8 + 90 + 4 = 102 wide; the height is never below 34.
    return {2 * kMargem + count * buttonSize + std::max(0, count - 1) * kEspaco,
            std::max(buttonSize + 4, QStyledItemDelegate::sizeHint(option, index).height())};
}

bool RowActionsDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                     const QStyleOptionViewItem &option, const QModelIndex &index) {
    // Acts on the release, not the press, so a press that ends elsewhere still lands on the button
    // under the release.
    if (event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton) return false;
        const QList<RowAction> actions = _actionsOf(index.row());
        const int position = _positionAt(option.rect, mouse->position().toPoint(), int(actions.size()));
        // A click between or beyond the buttons is not consumed.
        if (position < 0) return false;
        emit triggered(index.row(), actions[position].id);
        return true;
    }
    if (event->type() == QEvent::MouseMove) {
        // Repaint the cell so the highlight follows the mouse from button to button.
        if (auto *view = qobject_cast<QAbstractItemView *>(parent())) view->viewport()->update(option.rect);
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

bool RowActionsDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view,
                                   const QStyleOptionViewItem &option, const QModelIndex &index) {
    // Only tooltip requests are handled here; other help events go to the base class.
    if (event->type() != QEvent::ToolTip) return QStyledItemDelegate::helpEvent(event, view, option, index);
    const QList<RowAction> actions = _actionsOf(index.row());
    const int position = _positionAt(option.rect, event->pos(), int(actions.size()));
    if (position < 0) {
        // Over the gaps the tooltip is hidden and the event is consumed, so the cell shows no
        // tooltip of its own.
        QToolTip::hideText();
        return true;
    }
    // Passing the button's rectangle hides the tooltip once the cursor leaves that button.
    QToolTip::showText(event->globalPos(), actions[position].toolTip, view->viewport(),
                       buttonRect(option.rect, position));
    return true;
}
