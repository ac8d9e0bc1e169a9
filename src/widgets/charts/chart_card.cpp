/*
 * Places a chart under its title inside a card that widens freely but keeps a fixed height, and
 * makes the card the chart's parent.
 */
#include "widgets/charts/chart_card.h"

#include "theme/style_names.h"
#include "widgets/theme_kit.h"

#include <QLabel>
#include <QVBoxLayout>

ChartCard::ChartCard(const QString &titulo, QWidget *grafico, int altura, QWidget *parent)
    : QFrame(parent)
    , _titulo(ThemeKit::label(titulo, Style::TextStyle::TitleSmall, this))
    , _grafico(grafico) {
    Style::setCard(this);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(16);
    layout->addWidget(_titulo);
    // The chart is deleted with the card from here on.
    grafico->setParent(this);
    grafico->setFixedHeight(altura);
    // A name the chart already has is kept; only an empty one takes the title.
    if (grafico->accessibleName().isEmpty()) grafico->setAccessibleName(titulo);
    layout->addWidget(grafico);
}

QString ChartCard::titulo() const {
    return _titulo->text();
}
