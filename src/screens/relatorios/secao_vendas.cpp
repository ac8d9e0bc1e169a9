/*
 * Builds the sales section of the reports: a ListBody that shows a spinner, an error with a retry,
 * or a scrolling page with a period selector, four total cards, three charts and a table of sales.
 * Cards and table are computed locally from the sales already loaded, filtered by the chosen
 * period, while the charts come from a separate reports load for that period. Chart data is
 * applied in stages driven by a zero-interval single-shot timer, one stage per event-loop turn,
 * and the waiting page stays up until every chart has its data.
 */
#include "screens/relatorios/secao_vendas.h"

#include "context/app_context.h"
#include "helpers/cents.h"
#include "helpers/formatting.h"
#include "helpers/list_texts.h"
#include "providers/relatorios_provider.h"
#include "providers/vendas_provider.h"
#include "screens/relatorios/graficos_de_vendas.h"
#include "screens/relatorios/relatorios_kit.h"
#include "screens/relatorios/seletor_de_periodo.h"
#include "theme/app_theme.h"
#include "theme/style_names.h"
#include "widgets/charts/chart_card.h"
#include "widgets/charts/payment_pie_chart.h"
#include "widgets/charts/ranking_bar_chart.h"
#include "widgets/charts/sales_line_chart.h"
#include "widgets/chip_delegate.h"
#include "widgets/list_body.h"
#include "widgets/spinner.h"
#include "widgets/stat_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

using namespace relatorios;

namespace {

// The table lists at most the first 20 sales of the period, in the order the filter returns them.
constexpr int kUltimasVendas = 20;

QList<RecordColumn<Venda>> colunas() {
    const auto semiNegrito = [](const Venda &) { return demiBoldFont(); };
    return {
        {.header = QStringLiteral("Numero"),
         .text = [](const Venda &v) { return v.numero; },
         .font = semiNegrito,
         .width = ColumnWidth::fit()},
        {.header = QStringLiteral("Status"),
         .text = [](const Venda &v) { return v.status; },
         .foreground = [](const Venda &v) { return corDoStatus(v.status); },
         .width = ColumnWidth::fit()},
        {.header = QStringLiteral("Forma Pgto"),
         .text = [](const Venda &v) { return textOrDashIfAbsent(v.formaPagamento); },
         .width = ColumnWidth::stretch(80)},
        {.header = QStringLiteral("Total"),
         .text = [](const Venda &v) { return formatMoney(v.total); },
         .alignment = Qt::AlignRight | Qt::AlignVCenter,
         .foreground = [](const Venda &) { return AppTheme::success(); },
         .font = semiNegrito,
         .width = ColumnWidth::fit()},
        {.header = QStringLiteral("Data"),
         .text =
             [](const Venda &v) {
                 // An empty date stays empty; one formatServerDateTime cannot read is shown as it
                 // came.
                 return v.criadoEm.isEmpty() ? QString()
                                             : formatServerDateTime(v.criadoEm).value_or(v.criadoEm);
             },
         .foreground = [](const Venda &) { return AppTheme::textMuted(); },
         .width = ColumnWidth::fit()},
    };
}

} // namespace

SecaoVendas::SecaoVendas(AppContext &context, Clock relogio, QWidget *parent)
    : QWidget(parent)
    , _vendas(context.provider<VendasProvider>())
    , _relatorios(context.provider<RelatoriosProvider>())
    , _relogio(std::move(relogio)) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _corpo = new ListBody(this);
    layout->addWidget(_corpo);
    // Retry reloads the sales only; the charts are not asked for again.
    erroComTentarNovamente(_corpo, [this] { _vendas.carregarVendas(); });

    QVBoxLayout *coluna = nullptr;
    QScrollArea *pagina = paginaRolavel(_corpo, QStringLiteral("Vendas"), &coluna);
    QWidget *conteudo = pagina->widget();
    _seletor =
        new SeletorDePeriodo(presetsDeVendas(), Periodo::preset(QStringLiteral("30")), _relogio, conteudo);
    coluna->addWidget(_seletor);
    coluna->addSpacing(16);

    // _mostrar indexes the cards by this order: total, count, average ticket, discounts.
    _cards = linhaDeCartoes(coluna, conteudo,
                            {{"Total Vendas", "attach_money", &AppTheme::success},
                             {"Qtd Vendas", "receipt", &AppTheme::accent},
                             {"Ticket Medio", "trending_up", &AppTheme::warning},
                             {"Total Descontos", "discount", &AppTheme::danger}});
    coluna->addSpacing(20);

    _graficos = new QStackedWidget(conteudo);
    QWidget *esperando = paginaDeEspera(_graficos, 24, 16);
    auto *blocoGraficos = new QWidget(_graficos);
    auto *blocoLayout = new QVBoxLayout(blocoGraficos);
    blocoLayout->setContentsMargins(0, 0, 0, 0);
    blocoLayout->setSpacing(16);
    _linha = new SalesLineChart;
    blocoLayout->addWidget(new ChartCard(QStringLiteral("Faturamento Diario"), _linha, 250, blocoGraficos));
    auto *metades = new QHBoxLayout;
    metades->setSpacing(16);
    _pizza = new PaymentPieChart;
    _categorias = new RankingBarChart({.dinheiro = true, .cor = &AppTheme::success, .maximoBarras = 6});
    // Each chart keeps its room while it waits for its turn to come into view.
    for (QWidget *grafico : graficos()) {
        // Keeping the size of a hidden chart stops the cards from collapsing and regrowing when
        // stage 3 hides every chart and stages 4 to 6 show them one by one.
        QSizePolicy politica = grafico->sizePolicy();
        politica.setRetainSizeWhenHidden(true);
        grafico->setSizePolicy(politica);
    }
    metades->addWidget(new ChartCard(QStringLiteral("Formas de Pagamento"), _pizza, 200, blocoGraficos), 1,
                       Qt::AlignTop);
    metades->addWidget(
        new ChartCard(QStringLiteral("Receita por Categoria"), _categorias, 200, blocoGraficos), 1,
        Qt::AlignTop);
    blocoLayout->addLayout(metades);
    // The waiting page must be index 0 and the charts block index 1, the two indices
    // _mostrarGraficos and _proximaEtapa switch between.
    _graficos->addWidget(esperando);
    _graficos->addWidget(blocoGraficos);
    coluna->addWidget(_graficos);
    coluna->addSpacing(20);

    coluna->addWidget(titulo(QStringLiteral("Ultimas Vendas"), conteudo));
    coluna->addSpacing(12);
    _modelo = new RecordTableModel<Venda>(colunas(), this);
    _tabela = new TabelaDeRelatorio(_modelo, conteudo);
    _tabela->setAccessibleName(QStringLiteral("Ultimas Vendas"));
    _tabela->setItemDelegateForColumn(1, new ChipDelegate(_tabela));
    coluna->addWidget(_tabela);
    _semVendas = textoVazio(QStringLiteral("Nenhuma venda no periodo selecionado"), conteudo);
    coluna->addWidget(_semVendas);
    coluna->addStretch(1);
    _corpo->setLista(pagina);

    connect(&_vendas, &VendasProvider::changed, this, &SecaoVendas::_mostrar);
    // New rows go into the charts while the spinner still hides them, one chart a turn of the event loop;
    // then their cards come into view, and each chart in its card a turn after the other: the answers, each
    // chart's layout and scene update and the page's paint never hold the window together.
    _aMostrar = new QTimer(this);
    _aMostrar->setSingleShot(true);
    // A zero interval runs the next stage on the following event-loop turn, and each stage
    // restarts the timer itself.
    _aMostrar->setInterval(0);
    connect(_aMostrar, &QTimer::timeout, this, &SecaoVendas::_proximaEtapa);
    connect(&_relatorios, &RelatoriosProvider::changed, this, &SecaoVendas::_mostrarGraficos);
    // A new period recomputes the cards and the table from the loaded sales, and asks for its charts.
    connect(_seletor, &SeletorDePeriodo::escolhido, this, [this] {
        // The sales list is not reloaded: the cards and table are refiltered, and only the charts
        // are fetched for the new period.
        _mostrar();
        carregarGraficos();
    });
    // Draws the initial state from whatever the providers already hold.
    _mostrar();
    _mostrarGraficos();
}

const Periodo &SecaoVendas::periodo() const {
    return _seletor->periodo();
}

void SecaoVendas::carregar() {
    _vendas.carregarVendas();
    carregarGraficos();
}

void SecaoVendas::carregarGraficos() {
    const auto dias = diasDoPeriodo(periodo(), _relogio(), 365, false);
    _relatorios.carregarDadosGraficos(dataIso(dias->first), dataIso(dias->second));
}

QList<Venda> SecaoVendas::vendasDoPeriodo() const {
    return filtrarVendasPorPeriodo(_vendas.vendas(), periodo(), _relogio());
}

void SecaoVendas::_mostrar() {
    // Loading wins over an error, and an error over the table.
    const ListBody::Pagina pagina = _vendas.isLoading()           ? ListBody::Pagina::Carregando
                                    : _vendas.error().has_value() ? ListBody::Pagina::Erro
                                                                  : ListBody::Pagina::Tabela;
    _corpo->mostrar(pagina, _vendas.error().value_or(QString()));
    // While loading or in error, the cards and table keep their previous values.
    if (pagina != ListBody::Pagina::Tabela) return;

    const QList<Venda> vendas = vendasDoPeriodo();
    const Cents total = Cents::sum(vendas, &Venda::total);
    const qsizetype quantidade = vendas.size();
    _cards[0]->setValor(formatMoney(total.amount()));
    _cards[1]->setValor(QString::number(quantidade));
    // Average ticket: 150.00 over 3 sales gives 50.00; with no sales it is 0.00 rather than a
    // division by zero.
    _cards[2]->setValor(formatMoney(quantidade > 0 ? total.amount() / double(quantidade) : 0.0));
    _cards[3]->setValor(formatMoney(Cents::sum(vendas, &Venda::desconto).amount()));
    _modelo->setRows(vendas.mid(0, kUltimasVendas));
    _tabela->setVisible(!vendas.isEmpty());
    _semVendas->setVisible(vendas.isEmpty());
}

void SecaoVendas::_mostrarGraficos() {
    // Hidden behind the spinner while a load runs: drawn once its rows have come.
    if (_relatorios.isLoadingGraficos()) {
        // Stopping the timer abandons any staged sequence still drawing older data.
        _aMostrar->stop();
        _graficos->setCurrentIndex(0);
        return;
    }
    // Every change after a load restarts the sequence from stage 0, even one that was halfway
    // through.
    _etapa = 0;
    _aMostrar->start();
}

void SecaoVendas::_proximaEtapa() {
    // Stages 0 to 2 fill the three charts behind the waiting page, stage 3 hides them and reveals
    // the block, stages 4 to 6 show them one at a time, and stage 7 falls to default and stops
    // without restarting the timer; stage 5, for instance, shows graficos()[1], the pie chart.
    const int etapa = _etapa++;
    switch (etapa) {
    case 0:
        _linha->setDados(graficos::pontosDiarios(_relatorios.resumoDiario()));
        break;
    case 1:
        _pizza->setDados(graficos::fatiasDePagamento(_relatorios.vendasPorFormaPagamento()));
        break;
    case 2: {
        QList<charts::BarraRanking> barras;
        for (const ReceitaCategoria &r : _relatorios.receitaPorCategoria())
            barras.append({r.categoria.value_or(QString()), r.total});
        _categorias->setDados(barras);
        break;
    }
    case 3:
        for (QWidget *grafico : graficos())
            grafico->hide();
        _graficos->setCurrentIndex(1);
        break;
    case 4:
    case 5:
    case 6:
        graficos()[etapa - 4]->show();
        break;
    default:
        return;
    }
    _aMostrar->start();
}

// Stages 4 to 6 show the charts in this order, and the constructor and stage 3 walk it too.
QList<QWidget *> SecaoVendas::graficos() const {
    return {_linha, _pizza, _categorias};
}
