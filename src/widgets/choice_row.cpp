#include "widgets/choice_row.h"

#include "theme/app_theme.h"
#include "widgets/theme_kit.h"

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
    if (_aparencia == Aparencia::Divisoria) {
        setStyleSheet(QStringLiteral("#choiceRow { background: transparent; border: none;"
                                     " border-bottom: 1px solid %1; border-radius: 0; }"
                                     " #choiceRow:hover, #choiceRow:focus { background: %2; }"
                                     " #choiceRow QLabel { background: transparent; }")
                          .arg(AppTheme::border().name(), ThemeKit::rgba(AppTheme::primaryColor(), 0.08)));
        return;
    }
    const QString base =
        _marked ? ThemeKit::rgba(AppTheme::primaryColor(), 0.12) : QStringLiteral("transparent");
    setStyleSheet(QStringLiteral("#choiceRow { background: %1; border-radius: 6px; }"
                                 " #choiceRow:hover { background: %2; }"
                                 " #choiceRow:focus { background: %2; border: 1px solid %3; }"
                                 " #choiceRow QLabel { background: transparent; }")
                      .arg(base, AppTheme::cssColor(AppTheme::surfaceAlt()),
                           AppTheme::cssColor(AppTheme::primaryColor())));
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
