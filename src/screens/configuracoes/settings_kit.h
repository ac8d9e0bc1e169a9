#pragma once

#include <QString>

class QBoxLayout;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;
class QWidget;

// What the settings' pages share: a page that scrolls vertically with its content in cards at most 600
// wide, headings with a note, and fields under their labels.
namespace SettingsKit {

inline constexpr int larguraMaxima = 600;

// Makes `page` a vertical scroll over a column of cards, called `name` by a screen reader (the tab it shows);
// answers the column (add cards with addCard).
QVBoxLayout *scrollingColumn(QWidget *page, const QString &name, QScrollArea **scroll = nullptr);
// A card at most 600 wide added to the column; answers the card's own column.
QVBoxLayout *addCard(QVBoxLayout *column);
// A title in the card's heading style and, when given, its note under it in the muted tone; after fields,
// with more room above it than between them.
void addHeading(QVBoxLayout *into, const QString &title, const QString &note = QString());
// A one-line field under its label (its buddy and accessible name), added to `into` with a stretch.
QLineEdit *addText(QBoxLayout *into, const QString &label, int stretch = 1);
// A field of any kind under its label, added to `into`; answers the field.
QWidget *addLabelled(QBoxLayout *into, const QString &label, QWidget *field, int stretch = 1);

} // namespace SettingsKit
