#pragma once

#include "theme/style_names.h"

class QFrame;
class QLabel;
class QString;
class QVBoxLayout;
class QWidget;

// Fills `screen` with a scroll area whose content is one column of the given width, centred both ways, called
// `name` by a screen reader (the screen's title); answers the column's layout.
QVBoxLayout *makeCenteredColumn(QWidget *screen, int width, const QString &name);

// A card (styled by the application style sheet) with a vertical layout and the usual padding.
QFrame *makeCard(QWidget *parent, QVBoxLayout **layout);

// A label with one of the style sheet's text styles and, optionally, a tone.
QLabel *makeLabel(const QString &text, Style::TextStyle textStyle, QWidget *parent);
QLabel *makeLabel(const QString &text, Style::TextStyle textStyle, Style::Tone tone, QWidget *parent);
