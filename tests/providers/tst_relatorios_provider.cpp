/*
 * Tests the reports provider against a fixture backend seeded with sales. Before each test, init
 * builds a fresh fixture and provider and seeds three sales; cleanup destroys them in reverse.
 * Each test starts provider loads, awaits the returned tasks, then checks the provider's lists,
 * loading flags and changed signals, plus the query items the server recorded. Data-driven slots
 * feed paths, status codes, bodies or filters through QTest columns. The row readers are also
 * exercised directly on JSON objects.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

#include "backend_fixture.h"
#include "config/api_config.h"
#include "providers/relatorios_provider.h"
#include "services/api_client.h"
#include "test_main.h"
#include "test_support.h"

// Registers FiltroComissoes with the meta-type system so it can be a QTest data column and be read
// back with QFETCH.
Q_DECLARE_METATYPE(FiltroComissoes)

namespace tst_relatorios_provider {

// Method and endpoint paths the provider is expected to call; tests use them both to read the
// server's request log and to override single routes.
const QString GET = QStringLiteral("GET");
const QString kDiario = QStringLiteral("/api/vendas/resumo-diario");
const QString kFormas = QStringLiteral("/api/vendas/por-forma-pagamento");
const QString kCategorias = QStringLiteral("/api/vendas/receita-por-categoria");
const QString kComissoes = QStringLiteral("/api/vendas/comissoes");
const QString kResumo = QStringLiteral("/api/vendas/comissoes/resumo");

using Pares = QList<std::pair<QString, QString>>;

// A recorded sale as the server keeps it, on a day of May 2024, by a seller when given.
QJsonObject venda(qint64 id, const QString &criadoEm, double total, const QString &forma,
                  std::optional<qint64> vendedor = std::nullopt, qint64 produto = 1) {
    // Each sale carries one payment and one item, both for the full total, so sums per payment
    // method and per product category equal the sum of the sale totals.
    QJsonObject v{
        {"id", id},
        {"numero", QString::number(id)},
        {"tipo", "Venda"},
        {"status", "finalizada"},
        {"total", total},
        {"desconto", 0},
        {"forma_pagamento", forma},
        {"pagamentos", QJsonArray{QJsonObject{{"forma_pagamento", forma}, {"valor", total}}}},
        {"itens", QJsonArray{QJsonObject{{"produto_id", produto}, {"quantidade", 1}, {"total", total}}}},
        {"criado_em", criadoEm}};
    // Without a seller the key is left out entirely rather than stored as null.
    if (vendedor) v.insert("vendedor_id", *vendedor);
    return v;
}

// Flattens the recorded query into ordered key/value pairs, fully decoded, so comparisons check
// order and see values such as "2024-05-31 23:59:59" with the space restored.
Pares itensDe(const DevRequest &r) {
    Pares out;
    for (const auto &[k, v] : r.urlQuery().queryItems(QUrl::FullyDecoded))
        out.append({k, v});
    return out;
}

// Collects the date strings of the daily rows in their order, to compare which days came back.
QStringList dias(const QList<ResumoDiario> &rows) {
    QStringList out;
    for (const ResumoDiario &r : rows)
        out << r.data;
    return out;
}

// The reports provider against the stand-in backend: the three chart lists of a period replaced together or
// not at all, the commission queries, and overlapping loads where the one asked last decides.
class TestRelatoriosProvider : public QObject {
    Q_OBJECT

    std::unique_ptr<ApiFixture> f;
    std::unique_ptr<RelatoriosProvider> provider;

    DevServer &server() { return f->server(); }
    // Replaces the whole "vendas" collection, so each call drops any sales seeded before,
    // including the three from init.
    void semear(const QList<QJsonObject> &vendas) {
        QJsonArray rows;
        for (const QJsonObject &v : vendas)
            rows.append(v);
        server().store().replaceAll(QStringLiteral("vendas"), rows);
    }

private slots:
    void init() {
        f = std::make_unique<ApiFixture>();
        provider = std::make_unique<RelatoriosProvider>(&f->api());
        // Seeds 100 in cash on 30 May, then 50 by pix and 30 in cash (product 8) on 31 May; the
        // chart tests below derive their expected sums from these three rows.
        semear({venda(1, "2024-05-30T09:00:00", 100, "dinheiro"), venda(2, "2024-05-31T10:00:00", 50, "pix"),
                venda(3, "2024-05-31T11:30:00", 30, "dinheiro", std::nullopt, 8)});
    }

    // The provider is reset first because it was built with a pointer to the fixture's API client.
    void cleanup() {
        provider.reset();
        f.reset();
    }

    void chartListsOfAPeriod() {
        QSignalSpy changed(provider.get(), &RelatoriosProvider::changed);
        auto load =
            provider->carregarDadosGraficos(QStringLiteral("2024-05-24"), QStringLiteral("2024-05-31"));
        // The loading flag is already set when the call returns, before the task is awaited.
        QVERIFY(provider->isLoadingGraficos());
        awaitTask(std::move(load));
        QVERIFY(!provider->isLoadingGraficos());
        // The whole load emits exactly two changed signals.
        QCOMPARE(changed.count(), 2);

        // Rows come back in ascending date order; 31 May sums 50 + 30 = 80.
        QCOMPARE(dias(provider->resumoDiario()), QStringList({"2024-05-30", "2024-05-31"}));
        QCOMPARE(provider->resumoDiario().last().totalVendas, std::optional<double>(80));
        QCOMPARE(provider->resumoDiario().last().dia, QDate(2024, 5, 31));
        // Cash counts two sales totalling 100 + 30 = 130, pix one sale of 50; the count arrives as
        // text.
        QCOMPARE(provider->vendasPorFormaPagamento(),
                 QList<VendaPorForma>({{"dinheiro", "2", 130}, {"pix", "1", 50}}));
        // Products 1 and 8 fall in different categories: 100 + 50 = 150 and 30.
        QCOMPARE(provider->receitaPorCategoria(), QList<ReceitaCategoria>({{QStringLiteral("Mercearia"), 150},
                                                                           {QStringLiteral("Bebidas"), 30}}));
        // All three endpoints receive the same period as data_inicio then data_fim.
        for (const QString &path : {kDiario, kFormas, kCategorias})
            QCOMPARE(itensDe(server().requestsTo(GET, path).last()),
                     Pares({{"data_inicio", "2024-05-24"}, {"data_fim", "2024-05-31"}}));

        // A period without sales empties the three lists.
        awaitTask(
            provider->carregarDadosGraficos(QStringLiteral("2024-04-01"), QStringLiteral("2024-04-30")));
        QVERIFY(provider->resumoDiario().isEmpty());
        QVERIFY(provider->vendasPorFormaPagamento().isEmpty());
        QVERIFY(provider->receitaPorCategoria().isEmpty());
    }

    // One of the three requests failing, or answering no list, keeps all three lists of the last load.
    void oneFailingRequestKeepsAllThreeLists_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        // Rows cover an error status and answers that parse but hold no list, or a list with a
        // non-object row; each must make the whole load leave the lists untouched.
        QTest::newRow("payment methods fail") << kFormas << 500 << QByteArray(R"({"error":"Falhou"})");
        QTest::newRow("daily summary fails") << kDiario << 500 << QByteArray(R"({"error":"Falhou"})");
        QTest::newRow("categories answer no list") << kCategorias << 200 << QByteArray(R"({"data":{"a":1}})");
        QTest::newRow("a row that is no object") << kDiario << 200 << QByteArray(R"({"data":[1]})");
    }
    void oneFailingRequestKeepsAllThreeLists() {
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        // A first load of May fills the lists, so there is something non-empty that must survive.
        awaitTask(
            provider->carregarDadosGraficos(QStringLiteral("2024-05-24"), QStringLiteral("2024-05-31")));
        const auto diario = provider->resumoDiario();
        const auto formas = provider->vendasPorFormaPagamento();
        const auto categorias = provider->receitaPorCategoria();

        // Only one route is overridden; the others answer April's empty data, so any partial
        // replacement would show up as emptied lists.
        server().overrideRoute(GET, path, DevOverride::raw(status, body, "application/json"));
        QSignalSpy changed(provider.get(), &RelatoriosProvider::changed);
        awaitTask(
            provider->carregarDadosGraficos(QStringLiteral("2024-04-01"), QStringLiteral("2024-04-30")));
        QCOMPARE(provider->resumoDiario(), diario);
        QCOMPARE(provider->vendasPorFormaPagamento(), formas);
        QCOMPARE(provider->receitaPorCategoria(), categorias);
        QVERIFY(!provider->isLoadingGraficos());
        // A failed load still emits two changed signals and clears the flag.
        QCOMPARE(changed.count(), 2);
        // All three were asked all the same.
        for (const QString &p : {kDiario, kFormas, kCategorias})
            QCOMPARE(server().requestsTo(GET, p).size(), 2);
    }

    // Of two overlapping loads the one asked last decides the lists, and the flag stays set until it ends.
    void theLoadAskedLastWins_data() {
        QTest::addColumn<bool>("primeiraLenta");
        QTest::newRow("the older answers last") << true;
        QTest::newRow("the newer answers last") << false;
    }
    void theLoadAskedLastWins() {
        QFETCH(bool, primeiraLenta);
        const auto atrasarUmaVez = [this](const QString &path, int ms) {
            DevOverride o = DevOverride::delayed(ms);
            o.once = true;
            server().overrideRoute(GET, path, o);
        };
        // The first load asks for May (two days), the second for April (none). The first is held by a slow
        // answer (to its daily summary, or to its payment methods when the second is to end last) until the
        // second has started.
        atrasarUmaVez(primeiraLenta ? kDiario : kFormas, primeiraLenta ? 600 : 300);
        auto maio =
            provider->carregarDadosGraficos(QStringLiteral("2024-05-24"), QStringLiteral("2024-05-31"));
        // Waits up to 5 s until May's requests to both paths are recorded, so April starts while
        // May is still in flight.
        QTRY_COMPARE_WITH_TIMEOUT(server().requestsTo(GET, kFormas).size(), 1, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(server().requestsTo(GET, kDiario).size(), 1, 5000);
        // Set only after May's daily request is recorded, this 900 ms delay lands on April's
        // request; it outlasts May's 300 ms delay on payment methods, so May ends first.
        if (!primeiraLenta) atrasarUmaVez(kDiario, 900);
        auto abril =
            provider->carregarDadosGraficos(QStringLiteral("2024-04-01"), QStringLiteral("2024-04-30"));
        // Here April ends while May still waits 600 ms; April's empty lists must stand, and May's
        // late answer must not overwrite them.
        if (primeiraLenta) {
            awaitTask(std::move(abril));
            QVERIFY(!provider->isLoadingGraficos());
            QVERIFY(provider->resumoDiario().isEmpty());
            awaitTask(std::move(maio));
        } else {
            awaitTask(std::move(maio));
            // The older load is done, the newer still runs: nothing replaced, still loading.
            QVERIFY(provider->isLoadingGraficos());
            QVERIFY(provider->resumoDiario().isEmpty());
            awaitTask(std::move(abril));
        }
        // In both orders the end state is April's empty lists with the flag cleared.
        QVERIFY(!provider->isLoadingGraficos());
        QVERIFY(provider->resumoDiario().isEmpty());
        QVERIFY(provider->vendasPorFormaPagamento().isEmpty());
    }

    void commissionQueries_data() {
        QTest::addColumn<FiltroComissoes>("filtro");
        QTest::addColumn<Pares>("comissoes");
        QTest::addColumn<Pares>("resumo");
        // The commission list always sends page 1 and per_page 50 first; the summary sends no
        // paging.
        QTest::newRow("no filter") << FiltroComissoes{} << Pares{{"page", "1"}, {"per_page", "50"}}
                                   << Pares{};
        QTest::newRow("seller 7") << FiltroComissoes{.idVendedor = 7}
                                  << Pares{{"page", "1"}, {"per_page", "50"}, {"vendedor_id", "7"}}
                                  << Pares{{"vendedor_id", "7"}};
        // The end date keeps its time part; itensDe decodes it back to the form given.
        QTest::newRow("a period") << FiltroComissoes{.dataInicio = "2024-03-02",
                                                     .dataFim = "2024-05-31 23:59:59"}
                                  << Pares{{"page", "1"},
                                           {"per_page", "50"},
                                           {"data_inicio", "2024-03-02"},
                                           {"data_fim", "2024-05-31 23:59:59"}}
                                  << Pares{{"data_inicio", "2024-03-02"},
                                           {"data_fim", "2024-05-31 23:59:59"}};
    }
    void commissionQueries() {
        QFETCH(FiltroComissoes, filtro);
        QFETCH(Pares, comissoes);
        QFETCH(Pares, resumo);
        // Both loads take the same filter; the last recorded request of each path holds its query.
        awaitTask(provider->carregarComissoes(filtro));
        awaitTask(provider->carregarResumoComissoes(filtro));
        QCOMPARE(itensDe(server().requestsTo(GET, kComissoes).last()), comissoes);
        QCOMPARE(itensDe(server().requestsTo(GET, kResumo).last()), resumo);
        // With no expected items, the raw query text must also be empty, not just free of pairs.
        if (resumo.isEmpty()) QCOMPARE(server().requestsTo(GET, kResumo).last().query, QString());
    }

    // 80 commissions in the period: the first page of 50 is kept, the summary counts them all; the shared
    // flag goes on and off for each load.
    void commissionsOfAPeriod() {
        QList<QJsonObject> vendas;
        // Days run 1 + i % 28, so i = 27 gives 28 and i = 28 gives 01; odd i go to seller 2, even
        // to seller 4, 40 sales each.
        for (int i = 1; i <= 80; ++i)
            vendas << venda(i, QStringLiteral("2024-05-%1T10:00:00").arg(1 + i % 28, 2, 10, QLatin1Char('0')),
                            100, "pix", i % 2 ? 2 : 4);
        semear(vendas);
        QList<bool> flags;
        // Records the commission flag at every changed signal; both loads share this flag.
        connect(provider.get(), &RelatoriosProvider::changed, this,
                [&] { flags << provider->isLoadingComissoes(); });
        awaitTask(provider->carregarComissoes());
        awaitTask(provider->carregarResumoComissoes());
        // Each of the two loads emits exactly twice: flag set, then cleared.
        QCOMPARE(flags, QList<bool>({true, false, true, false}));
        // Of 80 matching commissions only the first page of 50 is kept.
        QCOMPARE(provider->comissoes().size(), 50);
        QCOMPARE(provider->comissoes().first().status, QStringLiteral("ativa"));
        // One summary row per seller.
        QCOMPARE(provider->resumoComissoes().size(), 2);
        const TotaisComissoes totais = TotaisComissoes::de(provider->resumoComissoes());
        QCOMPARE(totais.quantidadeVendas, 80);
        // 80 sales × 100 = 8000.
        QCOMPARE(totais.totalVendido, 8000.0);
        // Juliana earns 3 % on 40 sales of R$ 100, Carla 1.5 %.
        QCOMPARE(totais.totalComissao, 180.0);
        QCOMPARE(provider->resumoComissoes().first().vendedorNome, QStringLiteral("Juliana Rocha"));

        // A failed load keeps both lists.
        server().overrideRoute(GET, kComissoes, DevOverride::json(500, {{"error", "Falhou"}}));
        // The failing list load uses a different filter, yet the 50 rows of the last good load
        // remain.
        awaitTask(provider->carregarComissoes(FiltroComissoes{.idVendedor = 4}));
        QCOMPARE(provider->comissoes().size(), 50);
        QVERIFY(!provider->isLoadingComissoes());
    }

    void rowReaders_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("data");
        QTest::addColumn<QDate>("dia");
        QTest::addColumn<std::optional<double>>("total");
        // The raw date text is kept as sent, and dia is parsed from it.
        QTest::newRow("a date") << QByteArray(R"({"data":"2024-05-31","total_vendas":12.5})") << "2024-05-31"
                                << QDate(2024, 5, 31) << std::optional<double>(12.5);
        // The day is read from the timestamp's own date part: 23:30 at -03:00 would be 1 June in
        // UTC, yet dia stays 31 May.
        QTest::newRow("a timestamp names its own day")
            << QByteArray(R"({"data":"2024-05-31T23:30:00-03:00","total_vendas":1})")
            << "2024-05-31T23:30:00-03:00" << QDate(2024, 5, 31) << std::optional<double>(1);
        // Unparseable dates give no day, and a missing total reads as 0.
        QTest::newRow("no date, no total")
            << QByteArray(R"({"data":"ontem"})") << "ontem" << QDate() << std::optional<double>(0);
        // A total sent as text gives no value at all, unlike a missing one; a missing date gives
        // empty text.
        QTest::newRow("a total as text is no number")
            << QByteArray(R"({"total_vendas":"10"})") << "" << QDate() << std::optional<double>();
    }
    void rowReaders() {
        QFETCH(QByteArray, json);
        QFETCH(QString, data);
        QFETCH(QDate, dia);
        QFETCH(std::optional<double>, total);
        const ResumoDiario r = ResumoDiario::fromJson(QJsonDocument::fromJson(json).object());
        QCOMPARE(r.data, data);
        // value_or maps a missing day to an invalid QDate, so the expected column can use QDate()
        // for it.
        QCOMPARE(r.dia.value_or(QDate()), dia);
        QCOMPARE(r.totalVendas, total);
    }

    void commissionRows() {
        const Comissao semNumero =
            Comissao::fromJson(QJsonDocument::fromJson(R"({"venda_id":42,"valor_comissao":"3.5"})").object());
        QCOMPARE(semNumero.venda, QStringLiteral("42"));
        QCOMPARE(semNumero.valorComissao, 3.5);
        QCOMPARE(semNumero.status, QStringLiteral("ativa"));
        QVERIFY(semNumero.ativa());
        // venda_numero wins over the id and keeps its leading zeros.
        const Comissao cancelada = Comissao::fromJson(
            QJsonDocument::fromJson(R"({"venda_numero":"0007","venda_id":42,"status":"cancelada"})")
                .object());
        QCOMPARE(cancelada.venda, QStringLiteral("0007"));
        QVERIFY(!cancelada.ativa());
        const ResumoComissao resumo = ResumoComissao::fromJson(
            QJsonDocument::fromJson(R"({"total_vendas":3.0,"percentual_medio":5})").object());
        QCOMPARE(resumo.totalVendas, QStringLiteral("3"));
        // A count sent blank is shown as none counted, never as an empty cell.
        for (const char *blank : {R"({"total_vendas":""})", R"({"total_vendas":"  "})"})
            QCOMPARE(ResumoComissao::fromJson(QJsonDocument::fromJson(blank).object()).totalVendas,
                     QStringLiteral("0"));
        // The product ranking applies the same blank-count rule to its quantity.
        QCOMPARE(RankingProduto::fromJson(QJsonDocument::fromJson(R"({"total_quantidade":""})").object())
                     .totalQuantidade,
                 QStringLiteral("0"));
        // Percentages always show one decimal: 5 gives "5.0%", and 12.345 is cut to "12.3%".
        QCOMPARE(formatPercentual(resumo.percentualMedio), QStringLiteral("5.0%"));
        QCOMPARE(formatPercentual(2.5), QStringLiteral("2.5%"));
        QCOMPARE(formatPercentual(12.345), QStringLiteral("12.3%"));
    }
};

TAREVO_TEST_MAIN(TestRelatoriosProvider)

} // namespace tst_relatorios_provider

#include "tst_relatorios_provider.moc"
