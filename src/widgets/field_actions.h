#pragma once

#include <QLineEdit>
#include <QString>

class QAction;
class QIcon;

// Actions shown inside a field become small buttons that paint only their icon. Their text is what names
// those buttons for a screen reader (and their tool tip), so every one is given a text here.
namespace FieldActions {

QAction *add(QLineEdit *field, const QIcon &icon, QLineEdit::ActionPosition position, const QString &text);

// Qt's own clear button ("Limpar"): Qt gives its action no text.
void enableClearButton(QLineEdit *field);

} // namespace FieldActions
