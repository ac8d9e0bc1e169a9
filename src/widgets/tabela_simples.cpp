/*
 * Builds a card-styled grid table: row 0 holds the column headers, row 1 a divider across every
 * column, and each addRow fills the next free row. Column c stretches by partes[c], and its header
 * and cells take alinhamentos[c], centred vertically. The lists are read by column index, so
 * cabecalho and alinhamentos need an entry for each of partes, and a row no more cells than
 * alinhamentos has.
 */
#include "widgets/tabela_simples.h"

#include "theme/style_names.h"
#include "widgets/theme_kit.h"

#include <QGridLayout>
#include <QLabel>

TabelaSimples::TabelaSimples(const QStringList &cabecalho, const QList<int> &partes,
                             const QList<Qt::Alignment> &alinhamentos, QWidget *parent)
    : QFrame(parent)
    , _alinhamentos(alinhamentos)
    , _grid(new QGridLayout(this)) {
    setObjectName(QStringLiteral("tabelaSimples"));
    // A card: outlined, on the dialog's own surface colour.
    Style::setCard(this);
    _grid->setContentsMargins(12, 8, 12, 8);
    _grid->setHorizontalSpacing(12);
    _grid->setVerticalSpacing(6);
    for (int c = 0; c < partes.size(); ++c) {
        // With partes 2, 1, 1 the first column takes half of the spare width and the others a
        // quarter each.
        _grid->setColumnStretch(c, partes[c]);
        QLabel *h = ThemeKit::label(cabecalho[c], Style::TextStyle::ColumnHeader, this);
        h->setAlignment(alinhamentos[c] | Qt::AlignVCenter);
        _grid->addWidget(h, 0, c);
    }
    _grid->addWidget(ThemeKit::divider(this), 1, 0, 1, int(partes.size()));
}

void TabelaSimples::addRow(const QList<QWidget *> &cells) {
    // After the header and divider rowCount is 2, so the first data row goes in row 2.
    const int row = _grid->rowCount();
    for (int c = 0; c < cells.size(); ++c)
        _grid->addWidget(cells[c], row, c, _alinhamentos[c] | Qt::AlignVCenter);
}
