#pragma once

#include "theme/style_names.h"

#include <QColor>
#include <QString>

#include <functional>
#include <optional>

class QFrame;
class QLabel;
class QPushButton;
class QToolButton;
class QWidget;

// Looks that follow the data and that the application style sheet cannot express by a property alone
// (badges, chips and boxes tinted with any colour, a text colour that follows the data), plus the few
// helpers that set those properties. Everything else comes from the style sheet's properties
// (theme/style_names.h); these are the only style sheets set outside the theme.
namespace ThemeKit {

// "rgba(r, g, b, a)" for style sheets.
QString rgba(const QColor &color, double alpha = 1.0);

// A one-line label in one of the style sheet's text styles and, optionally, a tone (makeLabel wraps).
QLabel *label(const QString &text, Style::TextStyle textStyle, QWidget *parent = nullptr);
QLabel *label(const QString &text, Style::TextStyle textStyle, Style::Tone tone, QWidget *parent = nullptr);

// A text colour chosen by the data (a balance in green or red), optionally in bold.
void tint(QLabel *label, const QColor &color, bool bold = false);

// A box (named, so that its children keep their own look) on a light fill of a colour, outlined in a
// stronger shade of it.
void tintBox(QWidget *box, const QColor &color, int radius, double fill, double outline);
// A box (named) on a fill, outlined in a colour chosen by the data.
void outlineBox(QWidget *box, const QColor &fill, const QColor &outline, int outlineWidth, int radius);
// A label boxed in a light tint of a colour, its text in the colour and bold; none: plain again, keeping
// its size.
void tintedText(QLabel *label, const std::optional<QColor> &color);
// An icon on a lightly tinted rounded square of the same colour.
QLabel *iconBadge(const QString &icon, const QColor &color, int iconSize, QWidget *parent = nullptr);
// The lightly tinted rounded square behind a badge's icon, in a new colour.
void tintBadge(QLabel *badge, const QColor &color);
// A small chip: the text in a colour on a light fill of it.
QLabel *chip(const QString &text, const QColor &color, QWidget *parent = nullptr);
// A chip already made, in a new colour and a text size of the scale, in a CSS weight.
void tintChip(QLabel *chip, const QColor &color, Style::TextStyle size, int weight);
// A keyboard key ("F2") in a colour, outlined in it on a light fill.
QLabel *keyBadge(const QString &key, const QColor &color, QWidget *parent = nullptr);
// A horizontal rule in the border colour.
QFrame *divider(QWidget *parent = nullptr);

// A dialog's title row: an icon in a colour and the title.
QWidget *titleRow(const QString &icon, std::function<QColor()> iconColor, const QString &title,
                  QWidget *parent = nullptr);
// A field's label, tied to the field (its buddy and accessible name).
QLabel *fieldLabel(const QString &text, QWidget *field, QWidget *parent = nullptr);
// A button with an icon before its text, in a variant; the icon is white on the filled variants. The
// accessible name is the text.
QPushButton *actionButton(const QString &icon, const QString &text, Style::Variant variant,
                          QWidget *parent = nullptr);
// A button that is its icon alone (secondary text colour, 22 px, raised under the mouse): the text is its
// tool tip and its accessible name.
QToolButton *iconButton(const QString &icon, const QString &text, QWidget *parent = nullptr);
// Dialog buttons never react to Enter on their own: Enter belongs to the field that confirms, so one
// Enter never sends two requests. The accessible name is the button's text.
void dialogButton(QPushButton *button);

} // namespace ThemeKit
