#pragma once

#include "theme/style_names.h"

#include <QColor>
#include <QString>

#include <functional>

class QFrame;
class QLabel;
class QPushButton;
class QWidget;

// Looks that screens share and that the application style sheet cannot express by a property alone
// (badges and chips tinted with any colour, a text colour that follows the data), plus the few helpers
// that set those properties. Buttons, tones and the text scale come from the style sheet's properties
// (theme/style_names.h).
namespace ThemeKit {

// "rgba(r, g, b, a)" for style sheets.
QString rgba(const QColor &color, double alpha = 1.0);

// A one-line label in one of the style sheet's text styles and, optionally, a tone (makeLabel wraps).
QLabel *label(const QString &text, Style::TextStyle textStyle, QWidget *parent = nullptr);
QLabel *label(const QString &text, Style::TextStyle textStyle, Style::Tone tone, QWidget *parent = nullptr);

// A text colour chosen by the data (a balance in green or red).
void tint(QLabel *label, const QColor &color);

// A box (named, so that its children keep their own look) on a light fill of a colour, outlined in a
// stronger shade of it.
void tintBox(QWidget *box, const QColor &color, int radius, double fill, double outline);
// An icon on a lightly tinted rounded square of the same colour.
QLabel *iconBadge(const QString &icon, const QColor &color, int iconSize, QWidget *parent = nullptr);
// A small chip: the text in a colour on a light fill of it.
QLabel *chip(const QString &text, const QColor &color, QWidget *parent = nullptr);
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
// Dialog buttons never react to Enter on their own: Enter belongs to the field that confirms, so one
// Enter never sends two requests. The accessible name is the button's text.
void dialogButton(QPushButton *button);

} // namespace ThemeKit
