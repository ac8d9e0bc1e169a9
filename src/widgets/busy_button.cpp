#include "widgets/busy_button.h"

#include "widgets/spinner.h"

BusyButton::BusyButton(const QString &text, QWidget *parent)
    : QPushButton(text, parent)
    , _label(text)
    , _spinner(new Spinner(20, this)) {
    setAccessibleName(text);
    _spinner->setColor(QColor(Qt::white));
    _spinner->setLineWidth(2.0);
    _spinner->hide();
}

void BusyButton::setSpinnerColor(const QColor &color) {
    _spinner->setColor(color);
}

void BusyButton::setBusy(bool busy) {
    if (busy == _busy) return;
    _busy = busy;
    setEnabled(!busy);
    // The label goes while the spinner turns; the accessible name stays.
    setText(busy ? QString() : _label);
    _spinner->setVisible(busy);
}

void BusyButton::resizeEvent(QResizeEvent *event) {
    QPushButton::resizeEvent(event);
    _spinner->move((width() - _spinner->width()) / 2, (height() - _spinner->height()) / 2);
}
