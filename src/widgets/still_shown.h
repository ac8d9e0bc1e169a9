#pragma once

#include <QPointer>
#include <QWidget>

// After a wait, a dialog goes on only while it still exists and is on screen: one closed meanwhile
// (Escape, its opener) drops the answer it was waiting for.
template <typename T> bool stillShown(const QPointer<T> &widget) {
    return widget && widget->isVisible();
}
