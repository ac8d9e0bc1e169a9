#include "widgets/placeholder_screen.h"

#include <QLabel>
#include <QVBoxLayout>

PlaceholderScreen::PlaceholderScreen(const QString &title, QWidget *parent)
    : QWidget(parent) {
    auto *layout = new QVBoxLayout(this);
    auto *heading = new QLabel(title, this);
    heading->setObjectName(QStringLiteral("placeholderTitle"));
    heading->setProperty("textStyle", QStringLiteral("headlineMedium"));
    auto *note = new QLabel(QStringLiteral("Esta area ainda nao esta disponivel nesta versao."), this);
    note->setObjectName(QStringLiteral("placeholderNote"));
    note->setProperty("tone", QStringLiteral("secondary"));
    layout->addStretch();
    layout->addWidget(heading, 0, Qt::AlignHCenter);
    layout->addWidget(note, 0, Qt::AlignHCenter);
    layout->addStretch();
}
