/*
 * Paints an item-view cell as a chip. The style draws the cell's background with its text removed,
 * then a rounded rectangle filled with the foreground colour at 15% opacity is drawn, and the text
 * is written over it in that colour, in a demi-bold label font. `sizeHint` widens the standard
 * hint to leave room for the chip.
 */
#include "widgets/chip_delegate.h"

#include "theme/app_theme.h"

#include <QApplication>
#include <QPainter>

void ChipDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                         const QModelIndex &index) const {
    // The cell's background as the view draws it, without its text.
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    background.text.clear();
    // Clearing `HasDisplay` keeps the style from drawing the text that the chip draws itself.
    background.features &= ~QStyleOptionViewItem::HasDisplay;
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);

    const QString text = index.data(Qt::DisplayRole).toString();
    const QVariant foreground = index.data(Qt::ForegroundRole);
    // A cell with no foreground brush takes the theme's primary text colour.
    const QColor color =
        foreground.canConvert<QBrush>() ? foreground.value<QBrush>().color() : AppTheme::textPrimary();
    QFont font = option.font;
    font.setPixelSize(AppTheme::pixelSize(Style::TextStyle::LabelMedium));
    font.setWeight(QFont::DemiBold);
    const QFontMetrics metrics(font);
    // Eight pixels of padding on each side: text 40 pixels wide gives a chip 56 wide, 6 pixels
    // taller than a line of text.
    const int width = metrics.horizontalAdvance(text) + 16;
    const int height = metrics.height() + 6;
    int x = option.rect.left() + 8;
    // Centred when the cell's alignment includes `AlignHCenter`; otherwise it starts 8 pixels from
    // the left.
    if (index.data(Qt::TextAlignmentRole).toInt() & Qt::AlignHCenter)
        x = option.rect.center().x() - width / 2;
    const QRect chip(x, option.rect.center().y() - height / 2, width, height);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QColor fill = color;
    fill.setAlphaF(0.15f);
    painter->setPen(Qt::NoPen);
    painter->setBrush(fill);
    painter->drawRoundedRect(chip, 4, 4);
    painter->setPen(color);
    painter->setFont(font);
    painter->drawText(chip, Qt::AlignCenter, text);
    painter->restore();
}

QSize ChipDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // Twenty pixels wider than the standard hint, to hold the chip's padding.
    size.setWidth(size.width() + 20);
    return size;
}
