#pragma once

#include <QDateTime>

#include <functional>

// "Now", asked of a function, so that whatever depends on the day (default periods, the last selectable
// date) can be tested on a day of the test's choosing.
using Clock = std::function<QDateTime()>;

// The machine's local time.
inline Clock systemClock() {
    return [] { return QDateTime::currentDateTime(); };
}
