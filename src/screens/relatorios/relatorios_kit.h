#pragma once

#include "widgets/stat_card.h"

#include <QColor>
#include <QString>
#include <QTableView>

#include <QList>

#include <functional>
#include <initializer_list>

class ListBody;
class QLabel;
class QScrollArea;
class QVBoxLayout;

// What the reports' sections share: a scrolling column, titles, the empty and all-clear texts, the status
// colours, and a table as tall as its rows that scrolls sideways.
namespace relatorios {

// A vertically scrolling page, called `nome` by a screen reader (the section it shows); answers the scroll
// area and puts the column's layout in *coluna.
QScrollArea *paginaRolavel(QWidget *parent, const QString &nome, QVBoxLayout **coluna);
// Amounts and counts stand at the right of their cells.
inline constexpr Qt::Alignment aDireita = Qt::AlignRight | Qt::AlignVCenter;

// A statistic card of a section: its label, icon and colour.
struct Cartao {
    const char *rotulo;
    const char *icone;
    std::function<QColor()> cor;
};
// A section's cards side by side, sharing the width; in two rows, or one under another, when the width
// cannot show every value and title whole (a narrow window, a large amount).
class LinhaDeCartoes : public StatCardRow {
    Q_OBJECT
public:
    LinhaDeCartoes(std::initializer_list<Cartao> cartoes, QWidget *parent);
};
// The cards' row added to the column; answers the cards in order.
QList<StatCard *> linhaDeCartoes(QVBoxLayout *coluna, QWidget *parent, std::initializer_list<Cartao> cartoes);
// A page with only a spinner in its middle (a load that replaces what the page shows).
QWidget *paginaDeEspera(QWidget *parent, int diametro, int margemVertical = 0);
// A body's failure page: "Erro ao carregar dados", the failure's text and "Tentar novamente".
void erroComTentarNovamente(ListBody *corpo, std::function<void()> tentar);

// A section's heading ("Ultimas Vendas").
QLabel *titulo(const QString &texto, QWidget *parent);
// A muted centred text in place of an empty list.
QLabel *textoVazio(const QString &texto, QWidget *parent);
// A bordered box across the width with a green check mark: nothing is below its minimum stock.
QWidget *nadaAbaixoDoMinimo(QWidget *parent);

// The colour of a sale's status: "finalizada" green, "cancelada" red, "orcamento" amber, any other the
// muted grey (compared in lower case).
QColor corDoStatus(const QString &status);

// A table with a title band and lines around every cell, as tall as its rows (the page scrolls, not the
// table), its columns sharing the page's width as their descriptions say; it scrolls sideways only when
// what never gives way is wider than the page.
class TabelaDeRelatorio : public QTableView {
    Q_OBJECT
public:
    explicit TabelaDeRelatorio(QAbstractItemModel *modelo, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    void _ajustar();
};

} // namespace relatorios
