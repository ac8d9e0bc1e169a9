#pragma once

#include <QList>
#include <QRect>
#include <QString>

class QWidget;

// A line of text as a widget drew it: the runs of text the painter was handed on one baseline, and how far
// they reach to the left, the right, up and down (in the widget's coordinates; up and down as far as the
// font's ascent and descent).
struct DrawnLine {
    QString text;
    qreal left = 0;
    qreal right = 0;
    qreal top = 0;
    qreal bottom = 0;
};

// The lines of text a widget draws within `area` (in its own coordinates), top to bottom: what a person reads
// there, an ellipsis included, however the widget or its delegates chose to draw it, and whether it runs
// beyond the area (to be clipped). Nothing is rasterised.
QList<DrawnLine> drawnLines(QWidget *widget, const QRect &area);
