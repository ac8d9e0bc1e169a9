#pragma once

// What the start-up probes share: the first painting of a widget of a class (or of the window) prints
// "ready" on the standard output and leaves the process at once, before any tearing down; bench_startup
// times a probe from its launch to that line.

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

class FirstFrame : public QObject {
public:
    // `className` empty: the first frame of any window.
    explicit FirstFrame(const char *className)
        : _className(className) {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (_seen || event->type() != QEvent::Paint || !watched->isWidgetType()) return false;
        if (*_className && !watched->inherits(_className)) return false;
        _seen = true;
        // After this paint has reached the screen.
        QTimer::singleShot(0, [] {
            std::fputs("ready\n", stdout);
            std::fflush(stdout);
            std::_Exit(0);
        });
        return false;
    }

private:
    const char *_className;
    bool _seen = false;
};
