/*
 * Paints cells whose model text holds a newline as two stacked lines. Text without a newline falls
 * back to the standard painting. Otherwise the style draws the background, icon and focus with the
 * text cleared. The two lines are then drawn, centred vertically in the style's text rectangle.
 */
#include "widgets/two_line_delegate.h"

#include "theme/app_theme.h"

#include <QApplication>
#include <QPainter>

void TwoLineDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                            const QModelIndex &index) const {
    QStyleOptionViewItem opcao = option;
    initStyleOption(&opcao, index);
    // The model's own text: the option's has its line breaks turned into line separators.
    const QString texto = index.data(Qt::DisplayRole).toString();
    // Only the first break splits the text: "a\nb\nc" puts "b\nc" on the second line.
    const qsizetype quebra = texto.indexOf(QLatin1Char('\n'));
    if (quebra < 0) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The background as the view draws it, without the text.
    opcao.text.clear();
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    // This draws the selection, hover background and icon as the view would, but with no text.
    style->drawControl(QStyle::CE_ItemViewItem, &opcao, painter, widget);

    const QRect area =
        style->subElementRect(QStyle::SE_ItemViewItemText, &opcao, widget).adjusted(4, 0, -4, 0);
    QFont segunda = opcao.font;
    // The second line is 2 px smaller, but never below 9 px: 13 px gives 11, and 10 px gives 9.
    segunda.setPixelSize(std::max(9, QFontInfo(opcao.font).pixelSize() - 2));
    segunda.setWeight(QFont::Normal);
    const QFontMetrics m1(opcao.font);
    const QFontMetrics m2(segunda);
    const int altura = m1.height() + 2 + m2.height();
    // The block's height is both lines plus a 2 px gap. For example, a 40 px area holding a 30 px
    // block starts 5 px down.
    const int topo = area.top() + (area.height() - altura) / 2;
    const QVariant cor = index.data(Qt::ForegroundRole);
    painter->save();
    painter->setFont(opcao.font);
    // The model's foreground colour is used when it gives one. Otherwise the theme's primary text
    // colour is used.
    painter->setPen(cor.canConvert<QBrush>() ? cor.value<QBrush>().color() : AppTheme::textPrimary());
    painter->drawText(QRect(area.left(), topo, area.width(), m1.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      m1.elidedText(texto.left(quebra), Qt::ElideRight, area.width()));
    painter->setFont(segunda);
    painter->setPen(AppTheme::textMuted());
    painter->drawText(QRect(area.left(), topo + m1.height() + 2, area.width(), m2.height()),
                      Qt::AlignLeft | Qt::AlignVCenter,
                      m2.elidedText(texto.mid(quebra + 1), Qt::ElideRight, area.width()));
    // This restores the painter's font and pen for the cells painted after this one.
    painter->restore();
}
