#pragma once

#include <QColor>
#include <QString>

class QFrame;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QWidget;

// Looks that screens share (buttons, badges, chips, labels), all painted with the theme tokens.
namespace ThemeKit {

// The theme's colours on a screen or dialog and everything in it: the background (the page's
// `background`, a dialog's `surface`), text, input fill, selection. Dialogs are windows and do not
// take their opener's palette, so each one is given it.
void applyPalette(QWidget *widget, const QColor &background);

// "rgba(r, g, b, a)" for style sheets.
QString rgba(const QColor &color, double alpha = 1.0);

// A button filled with a colour (the confirming one) and an outlined one (the cancelling one).
void styleFilled(QPushButton *button, const QColor &background, const QColor &text = Qt::white);
void styleOutlined(QPushButton *button);

// An icon on a lightly tinted rounded square of the same colour.
QLabel *iconBadge(const QString &icon, const QColor &color, int iconSize, QWidget *parent = nullptr);
// A plain icon.
QLabel *iconLabel(const QString &icon, const QColor &color, int size, QWidget *parent = nullptr);
// A small chip: the text in a colour on a light fill of it.
QLabel *chip(const QString &text, const QColor &color, QWidget *parent = nullptr);
// A horizontal rule in the border colour.
QFrame *divider(QWidget *parent = nullptr);
// A label in a colour, optionally bold and at a pixel size (0 keeps the font's size).
QLabel *label(const QString &text, const QColor &color, int pixelSize = 0, bool bold = false,
              QWidget *parent = nullptr);

// A dialog's title row: an icon in a colour and the title.
QWidget *titleRow(const QString &icon, const QColor &iconColor, const QString &title, QWidget *parent = nullptr);
// A field's label, tied to the field (its buddy and accessible name).
QLabel *fieldLabel(const QString &text, QWidget *field, QWidget *parent = nullptr);
// Dialog buttons never react to Enter on their own: Enter belongs to the field that confirms, so one
// Enter never sends two requests. The accessible name is the button's text.
void dialogButton(QPushButton *button);

} // namespace ThemeKit
