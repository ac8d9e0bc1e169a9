#pragma once

class QWidget;

// On a page or form that scrolls, the mouse wheel scrolls it: a drop-down, a number box or a slider under the
// pointer changes with the wheel only once it has the focus (a click or Tab), so scrolling past one never
// changes a value the user did not choose. Call it once the controls are built:
//   WheelGuard::protegerFilhos(pagina);
namespace WheelGuard {

// Every drop-down, number box and slider inside `root`.
void protegerFilhos(QWidget *root);

} // namespace WheelGuard
