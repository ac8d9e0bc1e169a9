/*
 * Drives the reports screen end to end against the fixture's development server, with its clock
 * fixed at 31 May 2024 10:00. Each test gets a fresh ContextFixture from init, signs in with a
 * role, seeds the server store or overrides a route, then builds the screen with mostrar. esperar
 * blocks until every provider and the products ranking report idle, and only after that wait are
 * request counts and shown values stable. Assertions read the GET requests the server recorded
 * (counts and query values), the section cards, the table models, chart visibility and the PDFs
 * the print path writes. cleanup destroys the screen before the fixture whose context it was built
 * on.
 */
#include <QCalendarWidget>
#include <QComboBox>
#include <QJsonArray>
#include <QPdfDocument>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include "config/api_config.h"
#include "context/app_context.h"
#include "context_fixture.h"
#include "helpers/formatting.h"
#include "pdf_text.h"
#include "printing/print_service.h"
#include "providers/estoque_provider.h"
#include "providers/relatorios_provider.h"
#include "providers/vendas_provider.h"
#include "screens/relatorios/relatorios_kit.h"
#include "screens/relatorios/relatorios_screen.h"
#include "screens/relatorios/secao_comissoes.h"
#include "screens/relatorios/secao_estoque.h"
#include "screens/relatorios/secao_produtos.h"
#include "screens/relatorios/secao_vendas.h"
#include "screens/relatorios/seletor_de_periodo.h"
#include "test_main.h"
#include "test_support.h"
#include "theme/app_theme.h"
#include "widget_helpers.h"
#include "widgets/charts/chart_card.h"
#include "widgets/charts/payment_pie_chart.h"
#include "widgets/charts/ranking_bar_chart.h"
#include "widgets/charts/sales_line_chart.h"
#include "widgets/date_range_picker.h"
#include "widgets/filter_chip.h"
#include "widgets/list_body.h"
#include "widgets/stat_card.h"

namespace tst_relatorios_screen {

// Request paths the tests count with pedidos or inspect with ultimo.
const QString GET = QStringLiteral("GET");
const QString kVendas = QStringLiteral("/api/vendas");
const QString kDiario = QStringLiteral("/api/vendas/resumo-diario");
const QString kFormas = QStringLiteral("/api/vendas/por-forma-pagamento");
const QString kComissoes = QStringLiteral("/api/vendas/comissoes");
const QString kResumo = QStringLiteral("/api/vendas/comissoes/resumo");
const QString kRankingPorData = QStringLiteral("/api/produtos/ranking/por-data");
const QString kHistorico = QStringLiteral("/api/estoque/historico");
// "Now": 31 May 2024 at 10:00.
const QDateTime kAgora(QDate(2024, 5, 31), QTime(10, 0));

// A sale or quote as the server keeps it, dated relative to now.
QJsonObject documento(qint64 id, const QString &status, double total, const QDateTime &quando,
                      const QString &tipo = QStringLiteral("Venda")) {
    // The id also becomes the four-digit number, so id 3 shows as "0003"; every document carries a
    // 1.5 discount and one pix payment equal to its total.
    return {{"id", id},
            {"numero", QStringLiteral("%1").arg(id, 4, 10, QLatin1Char('0'))},
            {"tipo", tipo},
            {"status", status},
            {"total", total},
            {"desconto", 1.5},
            {"forma_pagamento", "pix"},
            {"pagamentos", QJsonArray{QJsonObject{{"forma_pagamento", "pix"}, {"valor", total}}}},
            {"itens", QJsonArray{QJsonObject{{"produto_id", 1}, {"quantidade", 1}, {"total", total}}}},
            {"criado_em", quando.toString(Qt::ISODate)}};
}

// Parses a raw JSON literal into an object for route overrides; text that is not a JSON object
// yields an empty object.
QJsonObject linha(const char *json) {
    return QJsonDocument::fromJson(json).object();
}

// Wraps rows under "data", the envelope the overridden routes answer with.
QJsonObject dados(const QJsonArray &linhas) {
    return {{"data", linhas}};
}

// Reads one column of every row of a model as strings for the given role, so a whole column can be
// compared at once.
QStringList coluna(QAbstractItemModel *m, int c, int role = Qt::DisplayRole) {
    QStringList out;
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->index(r, c).data(role).toString();
    return out;
}

// The reports screen against the stand-in backend, "now" being 31 May 2024 at 10:00: what each section asks
// for and shows, the periods and the custom range, the roles, and printing.
class TestRelatoriosScreen : public QObject {
    Q_OBJECT

    std::unique_ptr<ContextFixture> f;
    // Rebuilt by mostrar in each test and released in cleanup ahead of f, since it holds f's
    // context.
    std::unique_ptr<RelatoriosScreen> screen;
    // Holds the PDF files written by the print tests for the life of the test object.
    QTemporaryDir pasta;

    DevServer &server() { return f->server(); }
    // Counts the GET requests the server has seen so far on a path; tests compare it before and
    // after an action to prove a reload happened or did not.
    int pedidos(const QString &path) { return int(server().requestsTo(GET, path).size()); }
    // The most recent GET request on a path, used to read the query it carried.
    DevRequest ultimo(const QString &path) { return server().requestsTo(GET, path).last(); }

    // Signs in a user whose only given attribute is the role, which decides what the screen
    // offers.
    void entrarComo(const QString &papel) { QVERIFY(f->signInAs({{"papel", papel}})); }
    void mostrar() {
        // The third argument is the screen's clock; returning kAgora pins every period computation
        // to 31 May 2024 10:00.
        screen = std::make_unique<RelatoriosScreen>(*f->context, nullptr, [] { return kAgora; });
        watchModel(screen->vendas()->tabela());
        screen->resize(1024, 700);
        screen->show();
        // Waits out the loads the screen starts as it opens, so tests begin from settled data.
        esperar();
    }
    // Every load the screen started has ended.
    void esperar() {
        // Polls for up to 10 seconds until the sales, charts, commissions and stock providers and
        // the products section's ranking report no load in progress.
        QTRY_VERIFY_WITH_TIMEOUT(!f->provider<VendasProvider>().isLoading() &&
                                     !f->provider<RelatoriosProvider>().isLoadingGraficos() &&
                                     !f->provider<RelatoriosProvider>().isLoadingComissoes() &&
                                     !f->provider<EstoqueProvider>().isLoading() &&
                                     !screen->produtos()->carregandoRankings(),
                                 10000);
    }
    // Clicks the section chip with that name, then waits for whatever it loaded.
    void escolher(const QString &secao) {
        buttonNamed(screen.get(), secao)->click();
        esperar();
    }
    // Seeds four documents: 1 hour, 3 days and 10 days old inside the default 30 days, and a 1000
    // sale 40 days old that falls outside it.
    void semearVendas() {
        server().store().replaceAll(
            "vendas", QJsonArray{documento(1, "finalizada", 100, kAgora.addSecs(-3600)),
                                 documento(2, "cancelada", 50, kAgora.addDays(-3)),
                                 documento(3, "orcamento", 20, kAgora.addDays(-10), "Orcamento"),
                                 documento(4, "finalizada", 1000, kAgora.addDays(-40))});
    }

private slots:
    // A fresh fixture per test means the server's store and request log start empty of earlier
    // tests' traffic.
    void init() { f = std::make_unique<ContextFixture>(); }
    // The screen is destroyed first because it was built on the fixture's context.
    void cleanup() {
        screen.reset();
        f.reset();
    }

    // The screen opens on the sales of the last 30 days: cancelled sales and quotes count like the others.
    void opensOnTheSales() {
        entrarComo("gerente");
        semearVendas();
        mostrar();
        QCOMPARE(screen->secaoAtual(), int(RelatoriosScreen::Vendas));
        // Opening loads the sales list once.
        QCOMPARE(pedidos(kVendas), 1);
        // The default period is "30", counted back from 31 May to 1 May.
        QCOMPARE(ultimo(kDiario).queryValue("data_inicio"), QStringLiteral("2024-05-01"));
        QCOMPARE(ultimo(kDiario).queryValue("data_fim"), QStringLiteral("2024-05-31"));
        SecaoVendas *vendas = screen->vendas();
        // Only the three documents inside 30 days count: 100 + 50 + 20 = 170; the 40-day-old 1000
        // is left out.
        QCOMPARE(vendas->card(0)->valor(), formatMoney(170));
        QCOMPARE(vendas->card(1)->valor(), QStringLiteral("3"));
        // The average is 170 / 3, about 56.67.
        QCOMPARE(vendas->card(2)->valor(), formatMoney(170.0 / 3));
        // Three documents each with a 1.5 discount give 4.5.
        QCOMPARE(vendas->card(3)->valor(), formatMoney(4.5));
        // Rows come in the reverse of the seeded order, not sorted by date: number 0003, the
        // oldest, is on top.
        QCOMPARE(coluna(vendas->tabela(), 0), QStringList({"0003", "0002", "0001"}));
        QCOMPARE(coluna(vendas->tabela(), 1), QStringList({"orcamento", "cancelada", "finalizada"}));
        // The cancelled sale's status cell is painted in the danger colour.
        QCOMPARE(vendas->tabela()->index(1, 1).data(Qt::ForegroundRole).value<QBrush>().color(),
                 AppTheme::danger());
        // The date column shows creation as day/month/year hours:minutes; row 0 is the document
        // from 10 days ago.
        QCOMPARE(vendas->tabela()->index(0, 4).data().toString(),
                 kAgora.addDays(-10).toString(QStringLiteral("dd/MM/yyyy HH:mm")));
        // Everyone who opens the reports sees the sales charts.
        QVERIFY(!screen->findChildren<ChartCard *>().isEmpty());
    }

    // A period changes the cards and the table at once and asks for its charts only.
    void aPeriodAsksOnlyForTheCharts() {
        entrarComo("gerente");
        semearVendas();
        mostrar();
        // Records the sales request count so the period change can be shown not to load the list
        // again.
        const int vendas = pedidos(kVendas);
        buttonNamed(screen.get(), QStringLiteral("7 dias"))->click();
        // Checked before waiting: the cards change at once from the loaded sales, keeping the
        // 1-hour and 3-day documents and dropping the 10-day one.
        QCOMPARE(screen->vendas()->card(1)->valor(), QStringLiteral("2"));
        esperar();
        QCOMPARE(pedidos(kVendas), vendas);
        // Seven days back from 31 May gives 24 May for both the daily and the payment-method
        // charts.
        QCOMPARE(ultimo(kDiario).queryValue("data_inicio"), QStringLiteral("2024-05-24"));
        QCOMPARE(ultimo(kFormas).queryValue("data_inicio"), QStringLiteral("2024-05-24"));

        // The charts come into view with the period's rows once they have come, a spinner in their place
        // meanwhile.
        auto *linha = screen->vendas()->findChild<SalesLineChart *>();
        // The line chart stays hidden until its rows arrive, so the check polls.
        QTRY_VERIFY(linha->isVisible());
        // The charts come one after the other, the last one too.
        QTRY_VERIFY(screen->vendas()->findChild<RankingBarChart *>()->isVisible());
        QVERIFY(screen->vendas()->findChild<PaymentPieChart *>()->isVisible());
        // The line chart plots one point per daily-summary row the provider holds.
        QCOMPARE(linha->dados().size(), f->provider<RelatoriosProvider>().resumoDiario().size());
        QVERIFY(!linha->dados().isEmpty());

        // Right after the click the chart is hidden while its new rows load.
        buttonNamed(screen.get(), QStringLiteral("Hoje"))->click();
        QVERIFY(!linha->isVisible());
        esperar();
        QTRY_VERIFY(linha->isVisible());
        // "Hoje" asks from yesterday, 30 May, and only the 1-hour-old document counts.
        QCOMPARE(ultimo(kDiario).queryValue("data_inicio"), QStringLiteral("2024-05-30"));
        QCOMPARE(screen->vendas()->card(1)->valor(), QStringLiteral("1"));

        // Nothing in the period: zeros and the empty text.
        server().store().replaceAll("vendas", QJsonArray{documento(9, "finalizada", 5, kAgora.addDays(-60))});
        buttonNamed(screen.get(), QStringLiteral("Atualizar"))->click();
        esperar();
        QCOMPARE(screen->vendas()->card(0)->valor(), formatMoney(0));
        QCOMPARE(screen->vendas()->card(1)->valor(), QStringLiteral("0"));
        QCOMPARE(screen->vendas()->tabela()->rowCount(), 0);
        QVERIFY(screen->findChild<QLabel *>() != nullptr);
        // Some visible label in the sales section must carry the empty-period text.
        bool vazio = false;
        for (QLabel *l : screen->vendas()->findChildren<QLabel *>())
            vazio = vazio ||
                    (l->isVisible() && l->text() == QStringLiteral("Nenhuma venda no periodo selecionado"));
        QVERIFY(vazio);
    }

    // A failed sales load replaces the section with its failure; "Tentar novamente" loads the sales only.
    void aFailedSalesLoad() {
        entrarComo("gerente");
        // The sales route answers 500 with an error message, which the section shows in place of
        // its table.
        server().overrideRoute(GET, kVendas, DevOverride::json(500, {{"error", "Banco fora do ar"}}));
        mostrar();
        QCOMPARE(screen->vendas()->corpo()->pagina(), ListBody::Pagina::Erro);
        QCOMPARE(screen->vendas()->corpo()->erroTexto()->text(), QStringLiteral("Banco fora do ar"));
        // Clearing the override lets the retry succeed.
        server().clearOverrides();
        // Records the charts request count to prove the retry reloads only the sales.
        const int graficos = pedidos(kDiario);
        buttonNamed(screen.get(), QStringLiteral("Tentar novamente"))->click();
        esperar();
        QCOMPARE(screen->vendas()->corpo()->pagina(), ListBody::Pagina::Tabela);
        QCOMPARE(pedidos(kDiario), graficos);
    }

    // The chosen chip, chosen again, reloads its section.
    void theChosenChipReloads() {
        entrarComo("gerente");
        mostrar();
        escolher(QStringLiteral("Vendas"));
        // Opening loaded the sales once, and choosing the already chosen Vendas chip loads them a
        // second time.
        QCOMPARE(pedidos(kVendas), 2);
        escolher(QStringLiteral("Estoque"));
        // The first visit to Estoque asks for its history once, and choosing it again asks once
        // more.
        QCOMPARE(pedidos(kHistorico), 1);
        escolher(QStringLiteral("Estoque"));
        QCOMPARE(pedidos(kHistorico), 2);
    }

    // The custom range: the picker proposes the last 30 days, from 1 January 2020 to today; a confirmed range
    // shows on its chip and is asked for; a cancelled one changes nothing; a preset forgets it.
    void aCustomRange() {
        entrarComo("gerente");
        mostrar();
        SeletorDePeriodo *seletor = screen->vendas()->seletor();
        const int antes = pedidos(kDiario);
        seletor->chipPersonalizado()->click();
        DateRangePicker *picker = nullptr;
        QTRY_VERIFY((picker = shownDialog<DateRangePicker>(screen.get())));
        // Before any custom range, the picker proposes the window of the current "30" preset.
        QCOMPARE(picker->intervalo(), std::optional(DateRange{QDate(2024, 5, 1), QDate(2024, 5, 31)}));
        QCOMPARE(picker->calendario()->minimumDate(), QDate(2020, 1, 1));
        QCOMPARE(picker->calendario()->maximumDate(), QDate(2024, 5, 31));
        // Rejecting the picker sends no request and leaves the period at "30".
        picker->reject();
        QTRY_VERIFY(!shownDialog<DateRangePicker>(screen.get()));
        QCOMPARE(pedidos(kDiario), antes);
        QCOMPARE(seletor->periodo().valor, QStringLiteral("30"));

        seletor->chipPersonalizado()->click();
        QTRY_VERIFY((picker = shownDialog<DateRangePicker>(screen.get())));
        // Choosing the same day twice makes a one-day range.
        picker->escolherDia(QDate(2024, 5, 1));
        picker->escolherDia(QDate(2024, 5, 1));
        picker->botaoConfirmar()->click();
        // Confirming asks for the charts once more, for exactly that day.
        QTRY_COMPARE(pedidos(kDiario), antes + 1);
        esperar();
        QCOMPARE(seletor->chipPersonalizado()->text(), QStringLiteral("01/05/2024 - 01/05/2024"));
        QVERIFY(seletor->chipPersonalizado()->isChecked());
        QCOMPARE(ultimo(kDiario).queryValue("data_inicio"), QStringLiteral("2024-05-01"));
        QCOMPARE(ultimo(kDiario).queryValue("data_fim"), QStringLiteral("2024-05-01"));

        // Reopened, the picker proposes the range chosen.
        seletor->chipPersonalizado()->click();
        QTRY_VERIFY((picker = shownDialog<DateRangePicker>(screen.get())));
        // Reopened, the picker starts from the confirmed range, not from the preset.
        QCOMPARE(picker->intervalo(), std::optional(DateRange{QDate(2024, 5, 1), QDate(2024, 5, 1)}));
        picker->reject();
        QTRY_VERIFY(!shownDialog<DateRangePicker>(screen.get()));

        // Choosing a preset puts back the "Personalizado" text and unchecks the custom chip.
        buttonNamed(screen.get(), QStringLiteral("7 dias"))->click();
        QCOMPARE(seletor->chipPersonalizado()->text(), QStringLiteral("Personalizado"));
        QVERIFY(!seletor->chipPersonalizado()->isChecked());
        // Lets the preset's loads end before cleanup tears the screen down.
        esperar();
    }

    void commissions() {
        entrarComo("admin");
        mostrar();
        escolher(QStringLiteral("Comissoes"));
        QCOMPARE(ultimo(kComissoes).queryValue("data_inicio"), QStringLiteral("2024-05-01"));
        // The commissions and summary requests carry an end with 23:59:59 so the last day is
        // included whole, and the detail asks for page 1.
        QCOMPARE(ultimo(kComissoes).queryValue("data_fim"), QStringLiteral("2024-05-31 23:59:59"));
        QCOMPARE(ultimo(kComissoes).queryValue("page"), QStringLiteral("1"));
        QCOMPARE(ultimo(kResumo).queryValue("data_fim"), QStringLiteral("2024-05-31 23:59:59"));
        SecaoComissoes *secao = screen->comissoes();
        QTRY_VERIFY(secao->filtroDeVendedor()->count() > 1);
        QCOMPARE(secao->filtroDeVendedor()->itemText(0), QStringLiteral("Todos"));
        // No commission: money zero, "0", no chart, the detail's empty text.
        QCOMPARE(secao->card(0)->valor(), formatMoney(0));
        QCOMPARE(secao->card(2)->valor(), QStringLiteral("0"));
        // With no commission rows the chart is not shown inside the section.
        QVERIFY(!secao->grafico()->isVisibleTo(secao));

        // A seller: its id goes out.
        const int juliana = secao->filtroDeVendedor()->findText(QStringLiteral("Juliana Rocha"));
        secao->filtroDeVendedor()->setCurrentIndex(juliana);
        // setCurrentIndex alone does not emit activated, which Qt sends only on user choice, so
        // the test emits it to trigger the reload.
        emit secao->filtroDeVendedor()->activated(juliana);
        esperar();
        // The fixture's data expects this seller to go out as vendedor_id 4.
        QCOMPARE(ultimo(kComissoes).queryValue("vendedor_id"), QStringLiteral("4"));
        QCOMPARE(secao->nomeDoVendedor(), std::optional<QString>(QStringLiteral("Juliana Rocha")));
        // "Todos" period: no dates.
        buttonNamed(secao, QStringLiteral("Todos"))->click();
        esperar();
        QVERIFY(!ultimo(kComissoes).urlQuery().hasQueryItem("data_inicio"));
        QVERIFY(!ultimo(kResumo).urlQuery().hasQueryItem("data_fim"));

        // The rows shown as the server sent them.
        server().overrideRoute(
            GET, kResumo,
            DevOverride::json(200,
                              dados({linha(R"({"vendedor_nome":"Ana","total_vendas":3,"total_vendido":600,
                                                  "percentual_medio":2.5,"total_comissao":42})")})));
        server().overrideRoute(
            GET, kComissoes,
            DevOverride::json(200, dados({linha(R"({"venda_id":42,"vendedor_nome":"Ana","valor_venda":200,
                                                  "percentual":10,"valor_comissao":20,"status":"cancelada",
                                                  "criado_em":"ontem"})")})));
        // The refresh reloads the commission data, now from the two overridden routes.
        buttonNamed(screen.get(), QStringLiteral("Atualizar"))->click();
        esperar();
        QVERIFY(secao->grafico()->isVisibleTo(secao));
        QCOMPARE(secao->card(0)->valor(), formatMoney(42));
        QCOMPARE(secao->card(2)->valor(), QStringLiteral("3"));
        // The average percentage shows as given, 2.5 becoming "2.5%", while the detail's 10 shows
        // with one decimal as "10.0%".
        QCOMPARE(coluna(secao->resumo(), 3), QStringList({"2.5%"}));
        QCOMPARE(coluna(secao->detalhe(), 0), QStringList({"#42"}));
        QCOMPARE(coluna(secao->detalhe(), 3), QStringList({"10.0%"}));
        // A creation text that is no date is shown unchanged.
        QCOMPARE(coluna(secao->detalhe(), 6), QStringList({"ontem"}));
        // The cancelled commission's column 4 is struck out and its column 5 painted in the danger
        // colour.
        QVERIFY(secao->detalhe()->index(0, 4).data(Qt::FontRole).value<QFont>().strikeOut());
        QCOMPARE(secao->detalhe()->index(0, 5).data(Qt::ForegroundRole).value<QBrush>().color(),
                 AppTheme::danger());
    }

    // Cost, margin and revenue are for administrators; every other role sees quantities.
    void productsByRole_data() {
        QTest::addColumn<QString>("papel");
        QTest::addColumn<bool>("admin");
        QTest::newRow("administrator") << "admin" << true;
        QTest::newRow("manager") << "gerente" << false;
    }
    void productsByRole() {
        QFETCH(QString, papel);
        QFETCH(bool, admin);
        entrarComo(papel);
        // Two ranking rows, the second with no revenue field.
        server().overrideRoute(
            GET, QStringLiteral("/api/produtos/ranking/geral"),
            DevOverride::json(
                200, dados({linha(R"({"descricao":"Cafe","total_quantidade":3.5,"total_faturamento":62.65})"),
                            linha(R"({"descricao":"Arroz","total_quantidade":2})")})));
        mostrar();
        escolher(QStringLiteral("Produtos"));
        SecaoProdutos *secao = screen->produtos();
        QTableView *detalhada = secao->tabela(SecaoProdutos::ListagemDetalhada);
        watchModel(secao->modelo(SecaoProdutos::ListagemDetalhada));
        // Columns 3 and 5 of the detailed listing are hidden for every role but admin.
        QCOMPARE(detalhada->isColumnHidden(3), !admin); // P. Custo
        QCOMPARE(detalhada->isColumnHidden(5), !admin); // Margem
        buttonNamed(secao, QStringLiteral("Ranking Geral"))->click();
        QCOMPARE(secao->aba(), int(SecaoProdutos::RankingGeral));
        QCOMPARE(secao->cardDoGrafico()->titulo(), admin ? QStringLiteral("Top Produtos por Faturamento")
                                                         : QStringLiteral("Top Produtos por Quantidade"));
        // The first bar is Cafe's revenue, 62.65, for admin, and its quantity, 3.5, otherwise.
        QCOMPARE(secao->grafico()->barras().first().valor, admin ? 62.65 : 3.5);
        QCOMPARE(secao->tabela(SecaoProdutos::RankingGeral)->isColumnHidden(3), !admin);
        QCOMPARE(coluna(secao->modelo(SecaoProdutos::RankingGeral), 0), QStringList({"1", "2"}));
        // Quantities keep their decimals only when they have some: 3.5 stays "3.5" and 2 shows as
        // "2".
        QCOMPARE(coluna(secao->modelo(SecaoProdutos::RankingGeral), 2), QStringList({"3.5", "2"}));

        // Active products only in the current listing; a low stock in red with three decimals.
        server().store().update("produtos", 1, {{"estoque_atual", 2.5}, {"estoque_minimo", 5}});
        server().store().update("produtos", 2, {{"ativo", 0}});
        buttonNamed(screen.get(), QStringLiteral("Atualizar"))->click();
        esperar();
        QAbstractItemModel *atual = secao->modelo(SecaoProdutos::ListagemAtual);
        // The current listing leaves out the inactive product, one row fewer than the detailed
        // listing.
        QCOMPARE(atual->rowCount(), 29);
        // The low stock shows with three decimals, 2.5 as "2.500", in the danger colour.
        QCOMPARE(atual->index(0, 3).data().toString(), QStringLiteral("2.500"));
        QCOMPARE(atual->index(0, 3).data(Qt::ForegroundRole).value<QBrush>().color(), AppTheme::danger());
        QCOMPARE(secao->modelo(SecaoProdutos::ListagemDetalhada)->rowCount(), 30);

        // The ranking by date with 90 days.
        buttonNamed(secao, QStringLiteral("Ranking por Data"))->click();
        buttonNamed(secao, QStringLiteral("90 dias"))->click();
        esperar();
        // Ninety days back from 31 May gives 2 March.
        QCOMPARE(ultimo(kRankingPorData).queryValue("data_inicio"), QStringLiteral("2024-03-02"));
        QCOMPARE(ultimo(kRankingPorData).queryValue("data_fim"), QStringLiteral("2024-05-31"));
    }

    void stockPosition() {
        entrarComo("gerente");
        QJsonArray abaixo;
        // Twelve items each with 1 in stock against a minimum of 5.
        for (int i = 1; i <= 12; ++i)
            abaixo.append(QJsonObject{{"descricao", QStringLiteral("Item %1").arg(i)},
                                      {"estoque_atual", 1},
                                      {"estoque_minimo", 5}});
        server().overrideRoute(GET, QStringLiteral("/api/estoque/abaixo-minimo"),
                               DevOverride::json(200, dados(abaixo)));
        server().overrideRoute(
            GET, QStringLiteral("/api/estoque/posicao"),
            DevOverride::json(200,
                              dados({linha(R"({"descricao":"A","estoque_atual":2.7,"preco_venda":10})"),
                                     linha(R"({"descricao":"B","estoque_atual":1.5,"preco_venda":4})")})));
        mostrar();
        escolher(QStringLiteral("Estoque"));
        SecaoEstoque *secao = screen->estoque();
        watchModel(secao->abaixoDoMinimo());
        QCOMPARE(secao->card(0)->valor(), QStringLiteral("3"));
        // Stock value is quantity times sale price: 2.7 × 10 + 1.5 × 4 = 27 + 6 = 33.
        QCOMPARE(secao->card(1)->valor(), formatMoney(33));
        QCOMPARE(secao->card(2)->valor(), QStringLiteral("12"));
        // The chart draws 8 bars for the 12 items below minimum, while the table lists all 12.
        QCOMPARE(secao->grafico()->barras().size(), 8);
        QCOMPARE(secao->grafico()->larguraDasBarras(), 18);
        QCOMPARE(secao->abaixoDoMinimo()->rowCount(), 12);
        QVERIFY(secao->cardDoGrafico()->isVisibleTo(secao));

        // With nothing below minimum the count reads 0 and the chart card is hidden.
        server().overrideRoute(GET, QStringLiteral("/api/estoque/abaixo-minimo"),
                               DevOverride::json(200, dados({})));
        buttonNamed(screen.get(), QStringLiteral("Atualizar"))->click();
        esperar();
        QCOMPARE(secao->card(2)->valor(), QStringLiteral("0"));
        QVERIFY(!secao->cardDoGrafico()->isVisibleTo(secao));
    }

    void stockMovements() {
        entrarComo("gerente");
        // The second row has no product, no occurrence and a creation text that is no date.
        server().overrideRoute(
            GET, kHistorico,
            DevOverride::json(
                200,
                dados({linha(R"({"criado_em":"2025-03-07 14:05:09","tipo":"entrada","ocorrencia":"ajuste",
                                                  "quantidade":3,"produto_descricao":"Cafe"})"),
                       linha(R"({"criado_em":"data que nao existe","tipo":"saida","quantidade":1.5})")})));
        mostrar();
        escolher(QStringLiteral("Estoque"));
        SecaoEstoque *secao = screen->estoque();
        const int antes = pedidos(kHistorico);
        // Opening the movements tab asks for the history once more.
        buttonNamed(secao, QStringLiteral("Movimentacao"))->click();
        esperar();
        QCOMPARE(pedidos(kHistorico), antes + 1);
        QAbstractItemModel *m = secao->movimentos();
        watchModel(m);
        // A timestamp is reformatted and a text that is no date passes through, as dataDoMovimento
        // does.
        QCOMPARE(coluna(m, 0), QStringList({"07/03/2025 14:05", "data que nao existe"}));
        // A missing product shows "-", a missing occurrence an empty cell.
        QCOMPARE(coluna(m, 1), QStringList({"Cafe", "-"}));
        QCOMPARE(coluna(m, 2), QStringList({"Entrada", "Saida"}));
        QCOMPARE(coluna(m, 3), QStringList({"ajuste", ""}));
        // The sign follows the type: an entry shows "+3", an exit "-1.5".
        QCOMPARE(coluna(m, 4), QStringList({"+3", "-1.5"}));
        QCOMPARE(secao->registros()->text(), QStringLiteral("2 registros"));
        // The default period sends 1 May as the start.
        QCOMPARE(ultimo(kHistorico).queryValue("data_inicio"), QStringLiteral("2024-05-01"));

        // "Todos" sends no dates; a type and an occurrence go out.
        buttonNamed(secao, QStringLiteral("Todos"))->click();
        esperar();
        QVERIFY(!ultimo(kHistorico).urlQuery().hasQueryItem("data_inicio"));
        // Index 2 of the type filter goes out as tipo=saida; an unchosen occurrence is left out of
        // the query.
        secao->filtroDeTipo()->setCurrentIndex(2);
        emit secao->filtroDeTipo()->activated(2);
        esperar();
        QCOMPARE(ultimo(kHistorico).queryValue("tipo"), QStringLiteral("saida"));
        QVERIFY(!ultimo(kHistorico).urlQuery().hasQueryItem("ocorrencia"));
        // Back to the position loads nothing.
        const int depois = pedidos(kHistorico);
        // Switching back to the position tab sends no history request.
        buttonNamed(secao, QStringLiteral("Posicao"))->click();
        QCOMPARE(pedidos(kHistorico), depois);
    }

    // Each section prints under its job name; the document holds what the section shows.
    void printing_data() {
        QTest::addColumn<QString>("secao");
        QTest::addColumn<QString>("texto");
        QTest::newRow("sales") << "Vendas"
                               << "Periodo: Ultimos 30 dias";
        QTest::newRow("products") << "Produtos"
                                  << "Listagem Atual";
        QTest::newRow("stock") << "Estoque"
                               << "Posicao atual";
        QTest::newRow("commissions") << "Comissoes"
                                     << "Relatorio de Comissoes";
    }
    void printing() {
        QFETCH(QString, secao);
        QFETCH(QString, texto);
        entrarComo("gerente");
        mostrar();
        escolher(secao);
        // Builds the current section's PDF directly and awaits it; on failure the first 300
        // characters of its text are printed.
        const auto documento = loadPdf(*awaitTask(screen->_gerarPdfSecaoAtual()));
        QVERIFY2(documento->all().contains(texto), qPrintable(documento->all().left(300)));

        const QString arquivo = pasta.filePath(secao + QStringLiteral(".pdf"));
        // Points the print service at a file so the print button's output can be read back.
        f->context->printService().setOutputFile(arquivo);
        buttonNamed(screen.get(), QStringLiteral("Imprimir Relatorio"))->click();
        // Waits up to 10 seconds for the screen to finish generating.
        QTRY_VERIFY_WITH_TIMEOUT(!screen->gerandoPdf(), 10000);
        QFile file(arquivo);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const auto impresso = loadPdf(file.readAll());
        // The printed document's title is "Relatorio " followed by the section name.
        QCOMPARE(impresso->doc->metaData(QPdfDocument::MetaDataField::Title).toString(),
                 QStringLiteral("Relatorio ") + secao);
        // The print button is back once printing ends.
        QVERIFY(buttonNamed(screen.get(), QStringLiteral("Imprimir Relatorio")));
    }

    // A stock value that is no number fails the document: the message says so and the print button returns.
    // A section's cards share one row while every value and title shows whole; narrower, they stand in two
    // rows, then one under another; a longer amount lays them out again.
    void cardsWrapWhenNarrow_data() {
        QTest::addColumn<int>("largura");
        QTest::addColumn<int>("colunas");
        QTest::newRow("wide") << 1400 << 4;
        QTest::newRow("two rows") << 700 << 2;
        QTest::newRow("one under another") << 300 << 1;
    }
    void cardsWrapWhenNarrow() {
        QFETCH(int, largura);
        QFETCH(int, colunas);
        // A standalone row of the four sales cards, each with a title, an icon name and its
        // colour.
        relatorios::LinhaDeCartoes linha({{"Total Vendas", "payments", [] { return AppTheme::success(); }},
                                          {"Qtd Vendas", "receipt_long", [] { return AppTheme::accent(); }},
                                          {"Ticket Medio", "trending_up", [] { return AppTheme::warning(); }},
                                          {"Total Descontos", "sell", [] { return AppTheme::danger(); }}},
                                         nullptr);
        for (StatCard *card : linha.cartoes())
            card->setValor(formatMoney(12345.67));
        linha.resize(largura, 200);
        linha.show();
        QVERIFY(QTest::qWaitForWindowExposed(&linha));
        QTRY_COMPARE_WITH_TIMEOUT(linha.colunas(), colunas, 2000);
        for (StatCard *card : linha.cartoes())
            QTRY_VERIFY_WITH_TIMEOUT(card->width() >= card->larguraNatural(), 2000);

        // Only the wide layout goes on to test a change of amount.
        if (colunas != 4) return;
        // Room for the four cards as they stand, not for a much longer amount in one of them.
        int natural = 0;
        for (StatCard *card : linha.cartoes())
            natural = std::max(natural, card->larguraNatural());
        // Width for four cards of the widest natural width plus 3 × 16 + 8 more pixels, just
        // enough for one row.
        linha.resize(4 * natural + 3 * 16 + 8, 200);
        QTRY_COMPARE_WITH_TIMEOUT(linha.colunas(), 4, 2000);
        // A much longer amount in one card no longer fits, so the row falls back to two columns.
        linha.cartoes().first()->setValor(formatMoney(123456789.5));
        QTRY_COMPARE_WITH_TIMEOUT(linha.colunas(), 2, 2000);
    }

    void aStockValueThatIsTextFailsThePrint() {
        entrarComo("gerente");
        // The position route sends the stock quantity as the text "2,7" instead of a number.
        server().overrideRoute(
            GET, QStringLiteral("/api/estoque/posicao"),
            DevOverride::json(200, dados({linha(R"({"descricao":"A","estoque_atual":"2,7"})")})));
        mostrar();
        escolher(QStringLiteral("Estoque"));
        f->context->printService().setOutputFile(pasta.filePath(QStringLiteral("nada.pdf")));
        buttonNamed(screen.get(), QStringLiteral("Imprimir Relatorio"))->click();
        QTRY_VERIFY_WITH_TIMEOUT(!screen->gerandoPdf(), 10000);
        // Generation fails with an error message that starts with the fixed prefix.
        QVERIFY2(snackText(screen.get()).startsWith(QStringLiteral("Erro ao gerar relatorio: ")),
                 qPrintable(snackText(screen.get())));
        // No file is written when the document fails.
        QVERIFY(!QFile::exists(pasta.filePath(QStringLiteral("nada.pdf"))));
        QVERIFY(buttonNamed(screen.get(), QStringLiteral("Imprimir Relatorio")));
    }
};

TAREVO_TEST_MAIN(TestRelatoriosScreen)

} // namespace tst_relatorios_screen

#include "tst_relatorios_screen.moc"
