#pragma once

#include <QColor>
#include <QString>

// How a service order's status shows (badge label and colour) and what it allows. The server sets the
// status; a text it has not told us about shows as it came, in the muted grey.
struct OsStatusVisual {
    QString rotulo;
    QColor cor;
};

OsStatusVisual osStatusVisual(const QString &status);

// Items may be added and removed, and the order finished or cancelled, only while it is open.
bool osPodeMudar(const QString &status);
