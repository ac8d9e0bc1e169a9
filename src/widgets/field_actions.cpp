#include "widgets/field_actions.h"

#include <QAction>
#include <QIcon>

namespace FieldActions {

QAction *add(QLineEdit *field, const QIcon &icon, QLineEdit::ActionPosition position, const QString &text) {
    QAction *action = field->addAction(icon, position);
    action->setText(text);
    return action;
}

void enableClearButton(QLineEdit *field) {
    field->setClearButtonEnabled(true);
    // The action Qt makes for the button, found by the name Qt gives it.
    if (auto *limpar = field->findChild<QAction *>(QStringLiteral("_q_qlineeditclearaction"),
                                                   Qt::FindDirectChildrenOnly))
        limpar->setText(QStringLiteral("Limpar"));
}

} // namespace FieldActions
