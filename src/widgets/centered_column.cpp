/*
 * Builds the screens' scaffolding: a frameless scroll area filling the screen whose content
 * centres a fixed-width column between stretches on all four sides, plus cards with padded layouts
 * and word-wrapped labels styled through Style. Callers add their widgets to the layouts these
 * return.
 */
#include "widgets/centered_column.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QString>
#include <QVBoxLayout>

QVBoxLayout *makeCenteredColumn(QWidget *screen, int width, const QString &name) {
    auto *outer = new QVBoxLayout(screen);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(screen);
    scroll->setAccessibleName(name);
    // The content follows the viewport's size, so the stretches centre the column while it fits,
    // and the area scrolls only when the column is taller or wider than the screen.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);

    auto *content = new QWidget(scroll);
    auto *rows = new QVBoxLayout(content);
    rows->setContentsMargins(24, 24, 24, 24);
    rows->addStretch();
    // Stretches on both sides of the column centre it across; those above and below centre it
    // down.
    auto *line = new QHBoxLayout;
    line->addStretch();
    auto *column = new QWidget(content);
    column->setFixedWidth(width);
    line->addWidget(column);
    line->addStretch();
    rows->addLayout(line);
    rows->addStretch();
    scroll->setWidget(content);

    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    return layout;
}

QFrame *makeCard(QWidget *parent, QVBoxLayout **layout) {
    auto *card = new QFrame(parent);
    Style::setCard(card);
    auto *inner = new QVBoxLayout(card);
    inner->setContentsMargins(24, 24, 24, 24);
    inner->setSpacing(12);
    // The layout pointer may be null when the caller needs only the card.
    if (layout) *layout = inner;
    return card;
}

QLabel *makeLabel(const QString &text, Style::TextStyle textStyle, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    Style::set(label, textStyle);
    label->setWordWrap(true);
    return label;
}

QLabel *makeLabel(const QString &text, Style::TextStyle textStyle, Style::Tone tone, QWidget *parent) {
    // The tone is set after the text style and word wrap of the other overload.
    QLabel *label = makeLabel(text, textStyle, parent);
    Style::set(label, tone);
    return label;
}
