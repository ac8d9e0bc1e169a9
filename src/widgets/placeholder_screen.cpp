/*
 * Builds a screen that centres a heading with the given title over a fixed secondary note, held in
 * the middle by stretches above and below; the object names let stylesheets and lookups find each
 * label.
 */
#include "widgets/placeholder_screen.h"

#include "theme/style_names.h"

#include <QLabel>
#include <QVBoxLayout>

PlaceholderScreen::PlaceholderScreen(const QString &title, QWidget *parent)
    : QWidget(parent) {
    auto *layout = new QVBoxLayout(this);
    auto *heading = new QLabel(title, this);
    heading->setObjectName(QStringLiteral("placeholderTitle"));
    Style::set(heading, Style::TextStyle::HeadlineMedium);
    auto *note = new QLabel(QStringLiteral("Esta area ainda nao esta disponivel nesta versao."), this);
    note->setObjectName(QStringLiteral("placeholderNote"));
    Style::set(note, Style::Tone::Secondary);
    layout->addStretch();
    layout->addWidget(heading, 0, Qt::AlignHCenter);
    layout->addWidget(note, 0, Qt::AlignHCenter);
    layout->addStretch();
}
