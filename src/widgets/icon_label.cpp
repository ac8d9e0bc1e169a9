#include "widgets/icon_label.h"

#include <QPainter>

#include "widgets/icons.h"

IconLabel::IconLabel(QString name, int size, std::function<QColor()> color, QWidget *parent)
    : QWidget(parent)
    , _name(std::move(name))
    , _size(size)
    , _color(std::move(color)) {
    // The widget is fixed at one square of the icon's size; each paint draws the icon's pixmap
    // there, asking the colour function anew.
    setFixedSize(size, size);
}

void IconLabel::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.drawPixmap(0, 0, Icons::pixmap(_name, _color(), _size));
}
