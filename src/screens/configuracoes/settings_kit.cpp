/*
 * Builds the shared pieces of the settings pages. scrollingColumn turns a page into a borderless
 * vertical scroll area and answers the column inside it. addCard puts a framed card, at most
 * larguraMaxima wide, into that column and answers the card's own column, which addHeading,
 * addLabelled and addText then fill. Call scrollingColumn first, because addCard parents each card
 * to the widget that owns the column it is given.
 */
#include "screens/configuracoes/settings_kit.h"

#include "theme/style_names.h"
#include "widgets/theme_kit.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

namespace SettingsKit {

QVBoxLayout *scrollingColumn(QWidget *page, const QString &name, QScrollArea **scroll) {
    auto *outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *area = new QScrollArea(page);
    area->setAccessibleName(name);
    // A resizable content widget with the horizontal bar always off makes the column take the
    // viewport's width, so the page only ever grows and scrolls downward.
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Style::set(area, Style::Surface::Bare);
    auto *content = new QWidget(area);
    content->setObjectName(QStringLiteral("settingsContent"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(24, 20, 24, 24);
    column->setSpacing(16);
    // Keeps the cards at the top when together they are shorter than the viewport, instead of
    // spreading them over its height.
    column->setAlignment(Qt::AlignTop);
    area->setWidget(content);
    outer->addWidget(area);
    // `scroll` is optional: with nullptr the area is only reachable through the page's children.
    if (scroll) *scroll = area;
    return column;
}

QVBoxLayout *addCard(QVBoxLayout *column) {
    auto *card = new QFrame(column->parentWidget());
    Style::setCard(card);
    card->setMaximumWidth(larguraMaxima);
    card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    auto *inside = new QVBoxLayout(card);
    inside->setContentsMargins(24, 20, 24, 20);
    inside->setSpacing(12);
    // As wide as the page allows up to the maximum, centred.
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    // The stretch factors are 1, 100 and 1. Below the 600 maximum the card takes nearly all the
    // row's width. Once it reaches 600, the width left over goes to the two equal stretches, which
    // centres the card.
    row->addWidget(card, 100);
    row->addStretch(1);
    column->addLayout(row);
    return inside;
}

void addHeading(QVBoxLayout *into, const QString &title, const QString &note) {
    // A heading that follows fields opens a new group: more room above it than between the fields.
    if (into->count() > 0) into->addSpacing(8);
    into->addWidget(ThemeKit::label(title, Style::TextStyle::TitleMedium, into->parentWidget()));
    if (note.isEmpty()) return;
    QLabel *nota =
        ThemeKit::label(note, Style::TextStyle::BodySmall, Style::Tone::Muted, into->parentWidget());
    nota->setWordWrap(true);
    into->addWidget(nota);
}

QWidget *addLabelled(QBoxLayout *into, const QString &label, QWidget *field, int stretch) {
    auto *block = new QWidget(into->parentWidget());
    auto *column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    // The block takes ownership of the field, including a field created with no parent, as addText
    // creates it.
    field->setParent(block);
    column->addWidget(ThemeKit::fieldLabel(label, field, block));
    column->addWidget(field);
    into->addWidget(block, stretch);
    return field;
}

QLineEdit *addText(QBoxLayout *into, const QString &label, int stretch) {
    auto *field = new QLineEdit;
    addLabelled(into, label, field, stretch);
    return field;
}

} // namespace SettingsKit
