#pragma once

class QAbstractButton;

// A screen reader activates a checkable button through its "Toggle" action, which Qt answers with toggle():
// the look flips, but no clicked() comes, so the filter, method or mode is never chosen. A button handed here
// answers that action (and "Press") with click(), exactly what a mouse click or Space does: in an exclusive
// group a chosen button stays chosen and reports its click again. Call it when the button is made, before
// anything has asked for its accessible interface.
//   auto *chip = new QPushButton(QStringLiteral("Por valor"), parent);
//   chip->setCheckable(true);
//   AccessibleChoice::enable(chip);
namespace AccessibleChoice {

// How a screen reader names the button: by its group (a radio button when choosing it lets go of the others
// of an exclusive group, a check box otherwise), or as one of several choices whatever its group (buttons
// whose owner checks and unchecks them itself, such as the payment methods).
enum class Kind { ByGroup, OneOfMany };

void enable(QAbstractButton *button, Kind kind = Kind::ByGroup);

} // namespace AccessibleChoice
