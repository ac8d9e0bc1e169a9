/*
 * Makes a styled, focusable frame act as one choice in a list. A left click released inside it,
 * Enter, Return or Space emits activated, and the Up and Down arrows move keyboard focus along the
 * focus chain.
 */
#include "screens/pdv/choice_row.h"

#include "theme/style_names.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>

ChoiceRow::ChoiceRow(const QString &accessibleName, QWidget *parent)
    : QFrame(parent)
    , _layout(new QHBoxLayout(this)) {
    setObjectName(QStringLiteral("choiceRow"));
    // Without this attribute, a QFrame subclass does not paint the style sheet background that the
    // surface and selected styles rely on.
    setAttribute(Qt::WA_StyledBackground);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(accessibleName);
    _layout->setContentsMargins(12, 8, 12, 8);
    _layout->setSpacing(12);
    Style::set(this, Style::Surface::Choice);
}

void ChoiceRow::setMarked(bool marked) {
    _marked = marked;
    Style::setSelected(this, marked);
}

void ChoiceRow::mouseReleaseEvent(QMouseEvent *event) {
    // The button must be released inside the row, so pressing and then dragging out does not
    // choose it.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit activated();
        return;
    }
    QFrame::mouseReleaseEvent(event);
}

void ChoiceRow::keyPressEvent(QKeyEvent *event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // Auto-repeat is ignored, so holding the key chooses the row once instead of once per
        // repeat.
        if (!event->isAutoRepeat()) emit activated();
        return;
    case Qt::Key_Down:
        // Focus moves through the parent's focus chain, so the arrows reach the neighbouring rows
        // only when they sit next to this one in that chain.
        focusNextChild();
        return;
    case Qt::Key_Up:
        focusPreviousChild();
        return;
    default:
        QFrame::keyPressEvent(event);
    }
}
