#pragma once

#include <QString>

class QDialog;
class QHBoxLayout;
class QLayout;
class QToolButton;
class QWidget;

// Small pieces the checkout's dialogs share.
namespace pdv {

// A close button (a cross, "Fechar" to assistive technology).
QToolButton *closeButton(QWidget *parent);
// The title row of a dialog: its icon in the primary colour, the title, and a cross that closes it
// answering nothing.
QHBoxLayout *dialogHeader(QDialog *dialog, const QString &icon, const QString &title);
// Deletes every widget and spacing of a layout, for lists rebuilt from their data.
void clearLayout(QLayout *layout);

} // namespace pdv
