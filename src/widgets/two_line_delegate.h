#pragma once

#include <QStyledItemDelegate>

// Paints a cell's text of two lines ("Aluguel\nboleto"): the first in the cell's own font and colour, the
// second under it in smaller muted type; each line ends in an ellipsis when it does not fit. The model's text
// stays whole, so assistive technology reads both lines.
class TwoLineDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
};
