#pragma once

#include "helpers/clock.h"
#include "models/venda.h"
#include "screens/relatorios/periodo.h"
#include "widgets/record_table_model.h"

#include <QWidget>

class AppContext;
class ChartCard;
class ListBody;
class PaymentPieChart;
class QLabel;
class QStackedWidget;
class QTimer;
class RankingBarChart;
class RelatoriosProvider;
class SalesLineChart;
class SeletorDePeriodo;
class StatCard;
class VendasProvider;
namespace relatorios {
class TabelaDeRelatorio;
}

// The sales section of the reports: four cards and a table of the latest sales computed from the sales page
// the sales provider holds, filtered by the period; and the period's charts (revenue per day, payment
// methods, revenue per category) from the reports provider.
class SecaoVendas : public QWidget {
    Q_OBJECT
public:
    SecaoVendas(AppContext &context, Clock relogio, QWidget *parent = nullptr);

    // The sales and the charts of the period, started together, not awaited.
    void carregar();
    // The charts of the period alone (a period change).
    void carregarGraficos();

    const relatorios::Periodo &periodo() const;
    // The loaded sales that fall in the period.
    QList<Venda> vendasDoPeriodo() const;
    SeletorDePeriodo *seletor() const { return _seletor; }
    ListBody *corpo() const { return _corpo; }
    QAbstractItemModel *tabela() const { return _modelo; }
    StatCard *card(int indice) const { return _cards.value(indice); }

private:
    void _mostrar();
    void _mostrarGraficos();
    void _proximaEtapa();
    QList<QWidget *> graficos() const;

    VendasProvider &_vendas;
    RelatoriosProvider &_relatorios;
    Clock _relogio;
    ListBody *_corpo;
    SeletorDePeriodo *_seletor;
    QList<StatCard *> _cards;
    QStackedWidget *_graficos;
    QTimer *_aMostrar;
    int _etapa = 0; // the next chart given its rows; the charts come into view after the last
    SalesLineChart *_linha;
    PaymentPieChart *_pizza;
    RankingBarChart *_categorias;
    RecordTableModel<Venda> *_modelo;
    relatorios::TabelaDeRelatorio *_tabela;
    QLabel *_semVendas;
};
