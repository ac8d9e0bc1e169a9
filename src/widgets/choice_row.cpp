#include "widgets/choice_row.h"

#include "theme/style_names.h"

#include <QHBoxLayout>
#include <QKeyEvent>

ChoiceRow::ChoiceRow(const QString &accessibleName, QWidget *parent, Aparencia aparencia)
    : QAbstractButton(parent)
    , _layout(new QHBoxLayout(this))
    , _aparencia(aparencia) {
    setObjectName(QStringLiteral("choiceRow"));
    // The style sheet paints the background and the divider; the row paints nothing of its own.
    setAttribute(Qt::WA_StyledBackground);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(accessibleName);
    _layout->setContentsMargins(12, 8, 12, 8);
    _layout->setSpacing(12);
    connect(this, &QAbstractButton::clicked, this, &ChoiceRow::activated);
    _restyle();
}

void ChoiceRow::setMarked(bool marked) {
    _marked = marked;
    _restyle();
}

void ChoiceRow::_restyle() {
    Style::set(this, _aparencia == Aparencia::Divisoria ? Style::Surface::Divided : Style::Surface::Choice);
    Style::setSelected(this, _marked);
}

void ChoiceRow::paintEvent(QPaintEvent *) {}

void ChoiceRow::keyPressEvent(QKeyEvent *event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!event->isAutoRepeat()) click();
        return;
    case Qt::Key_Down:
        focusNextChild();
        return;
    case Qt::Key_Up:
        focusPreviousChild();
        return;
    default:
        // The space bar chooses as a button does: on its release.
        QAbstractButton::keyPressEvent(event);
    }
}
