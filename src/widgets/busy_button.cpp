/*
 * A push button that, while busy, saves its idle text and icon, disables itself and lets a 40 ms
 * timer redraw a spinner icon; leaving busy stops the timer and restores what was saved.
 */
#include "widgets/busy_button.h"

#include "widgets/spinner.h"

#include <QTimer>

BusyButton::BusyButton(const QString &text, QWidget *parent)
    : QPushButton(text, parent)
    , _timer(new QTimer(this)) {
    _timer->setInterval(40);
    connect(_timer, &QTimer::timeout, this, &BusyButton::_tick);
}

void BusyButton::setBusy(bool busy) {
    // A repeated state does nothing, so the saved idle text is never overwritten by the busy text.
    if (busy == _busy) return;
    _busy = busy;
    if (busy) {
        _idleText = text();
        _idleIcon = icon();
        if (_busyText) setText(*_busyText);
        setEnabled(false);
        _angle = 0;
        // The first frame is drawn at once instead of after the first 40 ms.
        _tick();
        _timer->start();
    } else {
        _timer->stop();
        setText(_idleText);
        setIcon(_idleIcon);
        setEnabled(true);
    }
}

void BusyButton::_tick() {
    // At least 12 px, even when the icon size is smaller.
    const int size = std::max(12, iconSize().height());
    const QColor color = _spinnerColor.isValid() ? _spinnerColor : palette().color(QPalette::ButtonText);
    const QPixmap pm = Spinner::frame(size, color, _angle);
    // The same picture for the disabled state, so the spinner does not fade with the button.
    QIcon icon;
    icon.addPixmap(pm, QIcon::Normal);
    icon.addPixmap(pm, QIcon::Disabled);
    setIcon(icon);
    // 30 degrees a frame: twelve frames make a turn, 480 ms at 40 ms each.
    _angle = (_angle + 30) % 360;
}
