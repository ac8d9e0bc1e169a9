#include "screens/pdv/choice_row.h"

#include "theme/app_theme.h"
#include "widgets/theme_kit.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>

ChoiceRow::ChoiceRow(const QString &accessibleName, QWidget *parent)
    : QFrame(parent)
    , _layout(new QHBoxLayout(this)) {
    setObjectName(QStringLiteral("choiceRow"));
    setAttribute(Qt::WA_StyledBackground);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(accessibleName);
    _layout->setContentsMargins(12, 8, 12, 8);
    _layout->setSpacing(12);
    _restyle();
}

void ChoiceRow::setMarked(bool marked) {
    _marked = marked;
    _restyle();
}

void ChoiceRow::_restyle() {
    const QString base =
        _marked ? ThemeKit::rgba(AppTheme::primaryColor(), 0.12) : QStringLiteral("transparent");
    setStyleSheet(QStringLiteral("#choiceRow { background: %1; border-radius: 6px; }"
                                 " #choiceRow:hover { background: %2; }"
                                 " #choiceRow:focus { background: %2; border: 1px solid %3; }"
                                 " #choiceRow QLabel { background: transparent; }")
                      .arg(base, AppTheme::cssColor(AppTheme::surfaceAlt()),
                           AppTheme::cssColor(AppTheme::primaryColor())));
}

void ChoiceRow::mouseReleaseEvent(QMouseEvent *event) {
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
        if (!event->isAutoRepeat()) emit activated();
        return;
    case Qt::Key_Down:
        focusNextChild();
        return;
    case Qt::Key_Up:
        focusPreviousChild();
        return;
    default:
        QFrame::keyPressEvent(event);
    }
}
