#include "widgets/wheel_guard.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QSlider>
#include <QWidget>

namespace {

class FiltroDaRoda : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() != QEvent::Wheel) return false;
        const auto *controle = qobject_cast<QWidget *>(watched);
        if (!controle || controle->hasFocus()) return false;
        // Left unaccepted, the wheel goes on to the scrolling area around the control.
        event->ignore();
        return true;
    }
};

template <typename T> void proteger(QWidget *root, FiltroDaRoda *filtro) {
    for (T *controle : root->findChildren<T *>()) {
        // The wheel alone no longer gives the focus, or the first turn would take the control.
        if (controle->focusPolicy() == Qt::WheelFocus) controle->setFocusPolicy(Qt::StrongFocus);
        controle->installEventFilter(filtro);
    }
}

} // namespace

namespace WheelGuard {

void protegerFilhos(QWidget *root) {
    auto *filtro = new FiltroDaRoda(root);
    proteger<QComboBox>(root, filtro);
    proteger<QAbstractSpinBox>(root, filtro);
    proteger<QSlider>(root, filtro);
}

} // namespace WheelGuard
