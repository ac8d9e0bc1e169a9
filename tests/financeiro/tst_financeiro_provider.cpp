#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

#include "backend_fixture.h"
#include "config/api_config.h"
#include "lost_answer.h"
#include "providers/contas_pagar_provider.h"
#include "providers/contas_receber_provider.h"
#include "providers/crediario_provider.h"
#include "services/api_client.h"
#include "test_main.h"
#include "test_support.h"

#include <functional>
#include <memory>

namespace tst_financeiro_provider {

using namespace std::chrono_literals;

const QString GET = QStringLiteral("GET");
const QString POST = QStringLiteral("POST");
const QString PAGAR = QStringLiteral("/api/contas-pagar");

QJsonObject conta(qint64 id, const QString &vencimento, const QString &status = QStringLiteral("pendente")) {
    return {{"id", id},
            {"descricao", QStringLiteral("Conta %1").arg(id)},
            {"valor", 10.0 * double(id)},
            {"data_vencimento", vencimento},
            {"status", status}};
}

// The new payable of the lost-answer tests.
const ContaDraft kAluguel{.descricao = "Aluguel da sala",
                          .dataVencimento = QDate(2024, 4, 10),
                          .valor = 1500,
                          .tipo = "boleto",
                          .pessoaId = 2};

// That payable as the server keeps it, unless `mudancas` says otherwise (a null value leaves its key out).
QJsonObject aluguelNoServidor(const QJsonObject &mudancas = {}) {
    QJsonObject c{{"descricao", "Aluguel da sala"},
                  {"valor", 1500.0},
                  {"data_vencimento", "2024-04-10"},
                  {"tipo", "boleto"},
                  {"fornecedor_id", 2},
                  {"status", "pendente"}};
    for (auto it = mudancas.begin(); it != mudancas.end(); ++it)
        if (it.value().isNull())
            c.remove(it.key());
        else
            c.insert(it.key(), it.value());
    return c;
}

// The payables, receivables and store-credit providers against the stand-in backend: what each load sends,
// what a failure leaves, what each write sends and reloads, and the forms' look-ups.
class TestFinanceiroProvider : public QObject {
    Q_OBJECT

    std::unique_ptr<ApiFixture> f;
    std::unique_ptr<ContasPagarProvider> pagar;
    int saidas = 0;

    DevServer &server() { return f->server(); }
    QString url(const QString &path) const { return f->backend.url() + path; }
    // The requests after the n-th one, as "METHOD path".
    QStringList pedidosDesde(qsizetype n) {
        QStringList pedidos;
        for (qsizetype i = n; i < server().requests().size(); ++i)
            pedidos << server().requests().at(i).method + QLatin1Char(' ') + server().requests().at(i).path;
        return pedidos;
    }

private slots:
    void init() {
        f = std::make_unique<ApiFixture>();
        saidas = 0;
        f->api().setOnUnauthorized([this] { ++saidas; });
        pagar = std::make_unique<ContasPagarProvider>(&f->api());
    }

    void cleanup() {
        pagar.reset();
        f.reset();
    }

    // Each filter setter clears the other filter; the search stands apart and only a non-empty one is sent.
    void query_data() {
        QTest::addColumn<QStringList>("passos");
        QTest::addColumn<QString>("query");
        QTest::newRow("nothing") << QStringList{} << QStringLiteral("limit=50&offset=0");
        QTest::newRow("status then due") << QStringList{"status:pendente", "vencimento:hoje"}
                                         << QStringLiteral("limit=50&offset=0&filtro_vencimento=hoje");
        QTest::newRow("due then status") << QStringList{"vencimento:atrasado", "status:pendente"}
                                         << QStringLiteral("limit=50&offset=0&status=pendente");
        QTest::newRow("search and a status") << QStringList{"busca:Aluguel", "status:pago"}
                                             << QStringLiteral("limit=50&offset=0&busca=Aluguel&status=pago");
        QTest::newRow("empty search") << QStringList{"busca:"} << QStringLiteral("limit=50&offset=0");
        QTest::newRow("empty filters")
            << QStringList{"status:", "vencimento:"} << QStringLiteral("limit=50&offset=0");
        QTest::newRow("cleared") << QStringList{"busca:x", "vencimento:semana", "limpar"}
                                 << QStringLiteral("limit=50&offset=0");
    }

    void query() {
        QFETCH(QStringList, passos);
        QFETCH(QString, query);
        for (const QString &passo : passos) {
            const QString valor = passo.section(QLatin1Char(':'), 1);
            if (passo.startsWith(QLatin1String("status:")))
                pagar->setStatusFiltro(valor);
            else if (passo.startsWith(QLatin1String("vencimento:")))
                pagar->setFiltroVencimento(valor);
            else if (passo.startsWith(QLatin1String("busca:")))
                pagar->setBusca(valor);
            else
                pagar->limparFiltros();
        }
        awaitTask(pagar->carregarContas());
        QCOMPARE(server().requestsTo(GET, PAGAR).last().query, query);
    }

    // One instance per kind, over its own paths and settlement keys.
    void eachKindItsPathsAndKeys_data() {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("lista");
        QTest::addColumn<QString>("quitar");
        QTest::addColumn<QStringList>("chaves");
        QTest::newRow("payables") << "pagar" << PAGAR << "/api/contas-pagar/2/baixa"
                                  << QStringList{"data_pagamento", "forma_pagamento"};
        QTest::newRow("receivables") << "receber"
                                     << "/api/contas-receber"
                                     << "/api/contas-receber/2/baixa"
                                     << QStringList{"data_recebimento", "forma_recebimento"};
        QTest::newRow("store credit")
            << "crediario"
            << "/api/crediario"
            << "/api/crediario/2/pagar" << QStringList{"data_pagamento", "forma_pagamento"};
    }

    void eachKindItsPathsAndKeys() {
        QFETCH(QString, tipo);
        QFETCH(QString, lista);
        QFETCH(QString, quitar);
        QFETCH(QStringList, chaves);
        std::unique_ptr<FinanceiroProvider> provider;
        std::function<QCoro::Task<>()> quitarUma;
        if (tipo == QLatin1String("pagar")) {
            auto *p = new ContasPagarProvider(&f->api());
            quitarUma = [p] { return p->darBaixa(2, QStringLiteral("pix"), QDate(2024, 3, 9)); };
            provider.reset(p);
        } else if (tipo == QLatin1String("receber")) {
            auto *p = new ContasReceberProvider(&f->api());
            quitarUma = [p] { return p->darBaixa(2, QStringLiteral("pix"), QDate(2024, 3, 9)); };
            provider.reset(p);
        } else {
            auto *p = new CrediarioProvider(&f->api());
            quitarUma = [p] { return p->pagarParcela(2, QStringLiteral("pix"), QDate(2024, 3, 9)); };
            provider.reset(p);
        }
        // The stand-in would refuse a day long gone or a settled row: any 2xx is what the client needs here.
        server().overrideRoute(POST, quitar, DevOverride::json(200, {{"data", QJsonObject{}}}));
        const qsizetype antes = server().requests().size();
        awaitTask(quitarUma());
        // The settlement, then the list, then the totals, one after the other.
        QCOMPARE(pedidosDesde(antes),
                 (QStringList{"POST " + quitar, "GET " + lista, "GET " + lista + "/totais"}));
        const QJsonObject corpo = server().requestsTo(POST, quitar).last().json();
        QCOMPARE(corpo.keys(), chaves);
        QCOMPARE(corpo.value(chaves.at(0)), QJsonValue("2024-03-09"));
        QCOMPARE(corpo.value(chaves.at(1)), QJsonValue("pix"));
        QVERIFY(provider->totais());
        QCOMPARE(provider->rowCount(),
                 server()
                     .store()
                     .all(lista == "/api/crediario" ? "crediario_parcelas" : lista.mid(5).replace('-', '_'))
                     .size());
    }

    // One row whose due date cannot be read fails the whole load: the rows before stay, the text is kept.
    void anUnreadableDueDateFailsTheLoad() {
        awaitTask(pagar->carregarContas());
        const qsizetype antes = pagar->contas().size();
        QVERIFY(antes > 0);
        server().store().replaceAll("contas_pagar",
                                    QJsonArray{conta(1, "2024-03-10"), conta(2, "10/03/2024")});
        QSignalSpy mudou(pagar.get(), &FinanceiroProvider::changed);
        awaitTask(pagar->carregarContas());
        QCOMPARE(pagar->contas().size(), antes);
        QVERIFY(pagar->error());
        QVERIFY(!pagar->isLoading());
        QCOMPARE(mudou.count(), 2);
    }

    // A failed totals load after a good list: the rows stay, the screen's error text is set, the old totals
    // stay; only the next list load clears the text.
    void aFailedTotalsLoadSetsTheErrorText() {
        awaitTask(pagar->carregarTotais());
        const double pendente = pagar->totais()->totalPendente;
        awaitTask(pagar->carregarContas());
        server().overrideRoute(GET, PAGAR + "/totais", DevOverride::json(500, {{"error", "Falhou"}}));
        awaitTask(pagar->carregarTotais());
        QCOMPARE(pagar->error(), std::optional<QString>("Falhou"));
        QVERIFY(!pagar->contas().isEmpty());
        QCOMPARE(pagar->totais()->totalPendente, pendente);
        awaitTask(pagar->carregarContas());
        QVERIFY(!pagar->error());
    }

    void totalsReadAMissingKeyAsZero_data() {
        QTest::addColumn<QJsonObject>("resposta");
        QTest::addColumn<double>("pendente");
        QTest::addColumn<qint64>("hoje");
        QTest::addColumn<qint64>("geralCentavos");
        QTest::newRow("whole") << QJsonObject{{"data", QJsonObject{{"total_pendente", 300},
                                                                   {"total_pago", 200.1},
                                                                   {"total_atrasado", 100},
                                                                   {"qtd_pendente", 3},
                                                                   {"qtd_vencendo_hoje", 2}}}}
                               << 300.0 << qint64(2) << qint64(50010);
        QTest::newRow("keys missing")
            << QJsonObject{{"data", QJsonObject{{"total_pago", 0.1}}}} << 0.0 << qint64(0) << qint64(10);
        QTest::newRow("no data") << QJsonObject{} << 0.0 << qint64(0) << qint64(0);
        QTest::newRow("numbers as text")
            << QJsonObject{{"data", QJsonObject{{"total_pendente", "12.5"}, {"qtd_vencendo_hoje", "4"}}}}
            << 12.5 << qint64(4) << qint64(1250);
    }

    void totalsReadAMissingKeyAsZero() {
        QFETCH(QJsonObject, resposta);
        QFETCH(double, pendente);
        QFETCH(qint64, hoje);
        QFETCH(qint64, geralCentavos);
        server().overrideRoute(GET, PAGAR + "/totais", DevOverride::json(200, resposta));
        awaitTask(pagar->carregarTotais());
        QVERIFY(pagar->totais());
        QCOMPARE(pagar->totais()->totalPendente, pendente);
        QCOMPARE(pagar->totais()->qtdVencendoHoje, hoje);
        QCOMPARE(pagar->totais()->totalGeral().value(), geralCentavos);
        QVERIFY(!pagar->error());
    }

    // Cancelling sends "{}", deleting no body; a write whose request fails reloads nothing and leaves the
    // error text alone; any 2xx is a success, with or without "data".
    void writes() {
        qsizetype antes = server().requests().size();
        awaitTask(pagar->cancelarConta(1));
        QCOMPARE(pedidosDesde(antes), (QStringList{"POST /api/contas-pagar/1/cancelar", "GET " + PAGAR,
                                                   "GET /api/contas-pagar/totais"}));
        QCOMPARE(server().requestsTo(POST, "/api/contas-pagar/1/cancelar").last().body, QByteArray("{}"));
        QCOMPARE(server().store().get("contas_pagar", 1)->value("status"), QJsonValue("cancelado"));

        antes = server().requests().size();
        awaitTask(pagar->excluirConta(1));
        QCOMPARE(pedidosDesde(antes).first(), QStringLiteral("DELETE /api/contas-pagar/1"));
        QVERIFY(server().requestsTo("DELETE", "/api/contas-pagar/1").last().body.isEmpty());
        QVERIFY(!server().store().get("contas_pagar", 1));

        server().overrideRoute(POST, "/api/contas-pagar/2/cancelar",
                               DevOverride::json(500, {{"error", "Recusado"}}));
        antes = server().requests().size();
        QCOMPARE(failureOf(pagar->cancelarConta(2)), std::optional<QString>("Recusado"));
        QCOMPARE(pedidosDesde(antes), QStringList{"POST /api/contas-pagar/2/cancelar"});
        QVERIFY(!pagar->error());

        server().overrideRoute(POST, "/api/contas-pagar/3/cancelar",
                               DevOverride::raw(204, QByteArray(), QByteArray()));
        QVERIFY(!failureOf(pagar->cancelarConta(3)));
    }

    // The form's body: the trimmed texts and the optional keys only when given; an update is a PUT of the
    // same keys, so a cleared type is left out and the stand-in keeps the stored one.
    void theFormsBody() {
        const ContaDraft nova{.descricao = "  Aluguel  ",
                              .dataVencimento = QDate(2024, 4, 9),
                              .valor = 12.5,
                              .tipo = "  ",
                              .informacoes = " Sala 2 ",
                              .pessoaId = 7,
                              .numero = 41};
        awaitTask(pagar->criarConta(nova));
        const QJsonObject corpo = server().requestsTo(POST, PAGAR).last().json();
        QCOMPARE(corpo, (QJsonObject{{"descricao", "Aluguel"},
                                     {"data_vencimento", "2024-04-09"},
                                     {"valor", 12.5},
                                     {"informacoes", "Sala 2"},
                                     {"fornecedor_id", 7},
                                     {"compra_id", 41}}));

        ContaDraft editada = nova;
        editada.pessoaId.reset();
        editada.numero.reset();
        editada.informacoes.clear();
        awaitTask(pagar->atualizarConta(1, editada));
        QCOMPARE(server().requestsTo("PUT", "/api/contas-pagar/1").last().json().keys(),
                 (QStringList{"data_vencimento", "descricao", "valor"}));
        QCOMPARE(server().store().get("contas_pagar", 1)->value("tipo"), QJsonValue("aluguel"));

        ContasReceberProvider receber(&f->api());
        awaitTask(receber.criarConta(nova));
        const QJsonObject recebivel = server().requestsTo(POST, "/api/contas-receber").last().json();
        QCOMPARE(recebivel.value("cliente_id"), QJsonValue(7));
        QCOMPARE(recebivel.value("venda_id"), QJsonValue(41));
        QVERIFY(!recebivel.contains("fornecedor_id"));
    }

    // ------------------------------------------------------------ a new account whose answer never came

    // A new payable loses its answer before the server records it; what the server holds then decides the
    // search. The rows carry no creation time: a look-alike the list held before the try is set aside by its
    // id, any other key that differs rules a row out, and two alike new ones cannot be told apart.
    void accountLookAlikes_data() {
        QTest::addColumn<QList<QJsonObject>>("servidor");
        QTest::addColumn<bool>("conhecidoAntes");
        QTest::addColumn<int>("resultado");
        const auto nao = int(ResultadoVerificacao::NaoRegistrado);
        const auto uma = [](const QJsonObject &mudancas) {
            return QList<QJsonObject>{aluguelNoServidor(mudancas)};
        };
        QTest::newRow("nothing") << QList<QJsonObject>{} << false << nao;
        QTest::newRow("a longer description") << uma({{"descricao", "Aluguel da sala 2"}}) << false << nao;
        QTest::newRow("a cent more") << uma({{"valor", 1500.01}}) << false << nao;
        QTest::newRow("due a day later") << uma({{"data_vencimento", "2024-04-11"}}) << false << nao;
        QTest::newRow("another supplier") << uma({{"fornecedor_id", 3}}) << false << nao;
        QTest::newRow("another type") << uma({{"tipo", "duplicata"}}) << false << nao;
        QTest::newRow("with information") << uma({{"informacoes", "Sala 2"}}) << false << nao;
        QTest::newRow("with a purchase number") << uma({{"compra_id", 41}}) << false << nao;
        QTest::newRow("the same, held before the try") << uma({}) << true << nao;
        QTest::newRow("recorded") << uma({}) << false << int(ResultadoVerificacao::Registrado);
        QTest::newRow("recorded, due at midnight") << uma({{"data_vencimento", "2024-04-10T00:00:00"}})
                                                   << false << int(ResultadoVerificacao::Registrado);
        QTest::newRow("recorded, the row leaving out the type")
            << uma({{"tipo", QJsonValue()}}) << false << int(ResultadoVerificacao::Registrado);
        QTest::newRow("recorded, another held before")
            << QList<QJsonObject>{aluguelNoServidor(), aluguelNoServidor()} << true
            << int(ResultadoVerificacao::Registrado);
        QTest::newRow("two alike after the try")
            << QList<QJsonObject>{aluguelNoServidor(), aluguelNoServidor()} << false
            << int(ResultadoVerificacao::Ambiguo);
    }
    void accountLookAlikes() {
        QFETCH(QList<QJsonObject>, servidor);
        QFETCH(bool, conhecidoAntes);
        QFETCH(int, resultado);
        // What the client held before the try: the first look-alike, loaded with the list.
        if (conhecidoAntes) server().store().create("contas_pagar", servidor.takeFirst());
        awaitTask(pagar->carregarContas());
        loseNextAnswer(server(), POST, PAGAR, false);
        QVERIFY(failureOf(pagar->criarConta(kAluguel)));
        QVERIFY(pagar->criacaoIncerta());
        for (const QJsonObject &c : servidor)
            server().store().create("contas_pagar", c);
        const qsizetype antes = server().requests().size();
        QCOMPARE(int(awaitTask(pagar->verificarCriacao())), resultado);
        // Looked for by its description; nothing sent again.
        QCOMPARE(server().requestsTo(GET, PAGAR).at(1).urlQuery().queryItemValue("busca"),
                 QStringLiteral("Aluguel da sala"));
        QCOMPARE(server().requestsTo(POST, PAGAR).size(), 1);
        QCOMPARE(pagar->criacaoIncerta(), resultado == int(ResultadoVerificacao::Ambiguo));
        // Found, the list and the totals reload as after the write.
        if (resultado == int(ResultadoVerificacao::Registrado))
            QCOMPARE(pedidosDesde(antes).mid(1), (QStringList{"GET " + PAGAR, "GET " + PAGAR + "/totais"}));
        else
            QCOMPARE(pedidosDesde(antes), QStringList{"GET " + PAGAR});
    }

    // The same payable recorded by this client and answered just before is not the one whose answer was
    // lost, though the list the screen holds (paid accounts) does not show it: not found, sent once more.
    void thePreviousIdenticalAccountOfThisClient() {
        pagar->setStatusFiltro(QStringLiteral("pago"));
        awaitTask(pagar->carregarContas());
        awaitTask(pagar->criarConta(kAluguel));
        QVERIFY(!pagar->criacaoIncerta());
        QVERIFY(std::none_of(pagar->contas().begin(), pagar->contas().end(),
                             [](const Conta &c) { return c.descricao == u"Aluguel da sala"; }));
        loseNextAnswer(server(), POST, PAGAR, false);
        QVERIFY(failureOf(pagar->criarConta(kAluguel)));
        QVERIFY(pagar->criacaoIncerta());
        QCOMPARE(awaitTask(pagar->verificarCriacao()), ResultadoVerificacao::NaoRegistrado);
        QVERIFY(!pagar->criacaoIncerta());
        QVERIFY(!failureOf(pagar->criarConta(kAluguel)));
        QCOMPARE(server().requestsTo(POST, PAGAR).size(), 3);
        QCOMPARE(server()
                     .store()
                     .find("contas_pagar",
                           [](const QJsonObject &c) { return c.value("descricao") == "Aluguel da sala"; })
                     .size(),
                 2);
    }

    // The search reads page after page of what the description finds, until a page that is not full; a
    // receivable compares its own keys.
    void theSearchReadsEveryPage() {
        ContasReceberProvider receber(&f->api());
        for (int i = 0; i < 60; ++i)
            server().store().create("contas_receber", {{"descricao", "Aluguel da sala"},
                                                       {"valor", 100.0 + i},
                                                       {"data_vencimento", "2024-04-10"},
                                                       {"status", "pendente"}});
        ContaDraft aluguel = kAluguel;
        aluguel.numero = 7;
        loseNextAnswer(server(), POST, "/api/contas-receber", false);
        QVERIFY(failureOf(receber.criarConta(aluguel)));
        QVERIFY(receber.criacaoIncerta());
        QCOMPARE(awaitTask(receber.verificarCriacao()), ResultadoVerificacao::NaoRegistrado);
        server().store().create("contas_receber", aluguelNoServidor({{"fornecedor_id", QJsonValue()},
                                                                     {"cliente_id", 2},
                                                                     {"venda_id", 7},
                                                                     {"data_vencimento", "2024-04-30"}}));
        server().store().create(
            "contas_receber",
            aluguelNoServidor({{"fornecedor_id", QJsonValue()}, {"cliente_id", 2}, {"venda_id", 7}}));
        // Not found: sent again, and lost again.
        loseNextAnswer(server(), POST, "/api/contas-receber", false);
        QVERIFY(failureOf(receber.criarConta(aluguel)));
        QCOMPARE(awaitTask(receber.verificarCriacao()), ResultadoVerificacao::Registrado);
        QStringList offsets;
        for (const DevRequest &r : server().requestsTo(GET, "/api/contas-receber"))
            if (r.urlQuery().hasQueryItem("busca")) offsets << r.urlQuery().queryItemValue("offset");
        QCOMPARE(offsets, (QStringList{"0", "50", "0", "50"}));
    }

    // A failed search reaches the caller and leaves the account pending; an update is never pending.
    void aFailedSearchKeepsTheAccountPending() {
        loseNextAnswer(server(), POST, PAGAR, true);
        QVERIFY(failureOf(pagar->criarConta(kAluguel)));
        server().overrideRoute(GET, PAGAR, DevOverride::json(500, {{"error", "Banco indisponivel"}}));
        QCOMPARE(failureOf(pagar->verificarCriacao()), std::optional<QString>("Banco indisponivel"));
        QVERIFY(pagar->criacaoIncerta());
        QVERIFY(!pagar->error());
        server().clearOverrides();
        QCOMPARE(awaitTask(pagar->verificarCriacao()), ResultadoVerificacao::Registrado);
        QCOMPARE(server().requestsTo(POST, PAGAR).size(), 1);

        // Every answer lost: the network layer sends an update again once by itself.
        server().overrideRoute("PUT", PAGAR + "/1", DevOverride::dropped(true));
        QVERIFY(failureOf(pagar->atualizarConta(1, kAluguel)));
        QVERIFY(!pagar->criacaoIncerta());
    }

    // The forms' look-ups read "data" as a list or its "items"; a 401 signs nobody out and a slow answer
    // ends with no choice at the look-up's own limit.
    void lookUps_data() {
        QTest::addColumn<QString>("caminho");
        QTest::addColumn<QByteArray>("resposta");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("atraso");
        QTest::addColumn<QStringList>("nomes");
        QTest::newRow("a list")
            << "/api/fornecedores"
            << QByteArray(
                   R"({"data":[{"id":1,"razao_social":"A Ltda"},{"id":2,"nome":"B","razao_social":"B SA"}]})")
            << 200 << 0 << QStringList{"A Ltda", "B"};
        QTest::newRow("items") << "/api/clientes"
                               << QByteArray(R"({"data":{"items":[{"id":"3","nome":"Ana"}]}})") << 200 << 0
                               << QStringList{"Ana"};
        QTest::newRow("an object without items")
            << "/api/clientes" << QByteArray(R"({"data":{"total":2}})") << 200 << 0 << QStringList{};
        QTest::newRow("no whole id") << "/api/clientes"
                                     << QByteArray(
                                            R"({"data":[{"id":1.5,"nome":"X"},{"nome":"Y"},7,{"id":4}]})")
                                     << 200 << 0 << QStringList{""};
        QTest::newRow("refused") << "/api/fornecedores" << QByteArray(R"({"error":"Token expirado"})") << 401
                                 << 0 << QStringList{};
        QTest::newRow("not json") << "/api/fornecedores" << QByteArray("<html>") << 502 << 0 << QStringList{};
        QTest::newRow("slower than its limit")
            << "/api/clientes" << QByteArray(R"({"data":[{"id":1,"nome":"Ana"}]})") << 200 << 3000
            << QStringList{};
    }

    void lookUps() {
        QFETCH(QString, caminho);
        QFETCH(QByteArray, resposta);
        QFETCH(int, status);
        QFETCH(int, atraso);
        QFETCH(QStringList, nomes);
        f->api().setToken(QStringLiteral("tok"));
        const DevResponse r = DevResponse::raw(status, resposta, "application/json");
        server().overrideRoute(GET, caminho,
                               atraso ? DevOverride::delayed(atraso, r)
                                      : DevOverride::raw(status, resposta, "application/json"));
        ContasReceberProvider receber(&f->api());
        pagar->setLimiteConsulta(1000ms);
        receber.setLimiteConsulta(1000ms);
        const QList<PessoaEscolha> escolhas = awaitTask(
            caminho == "/api/clientes" ? receber.carregarClientes() : pagar->carregarFornecedores());
        QStringList obtidos;
        for (const PessoaEscolha &e : escolhas)
            obtidos << e.nome;
        QCOMPARE(obtidos, nomes);
        QCOMPARE(saidas, 0);
        const DevRequest pedido = server().requestsTo(GET, caminho).last();
        QCOMPARE(pedido.query, QStringLiteral("limit=500"));
        QCOMPARE(pedido.header("Authorization"), QByteArray("Bearer tok"));
    }

    // A list answer that arrives after a newer one never replaces it, and the loading flag stays until the
    // last load ends (where several loads overlap, the newest answer wins rather than the last to arrive).
    // A payment whose answer was lost, read back from the list as the server may stand: pending, it may go
    // again; paid by it, it is done (a day written with a zone not held against it); paid another way, only
    // in part, cancelled or gone, it stands otherwise and is said so. The row is looked for by its
    // description, and through the whole list when that no longer finds it. Nothing is sent.
    void aPaymentLookedAtAfterALostAnswer_data() {
        QTest::addColumn<QJsonObject>("mudancas");
        QTest::addColumn<bool>("semConta");
        QTest::addColumn<int>("resultado");
        QTest::addColumn<QString>("outra");
        const int registrado = int(ResultadoVerificacao::Registrado);
        const int falhou = int(ResultadoVerificacao::Falhou);
        const QJsonObject pago{
            {"status", "pago"}, {"forma_pagamento", "pix"}, {"data_pagamento", "2024-03-09"}};
        const auto com = [&pago](const QJsonObject &mais) {
            QJsonObject c = pago;
            for (auto it = mais.begin(); it != mais.end(); ++it)
                c.insert(it.key(), it.value());
            return c;
        };
        QTest::newRow("pending") << QJsonObject{} << false << int(ResultadoVerificacao::NaoRegistrado)
                                 << QString();
        QTest::newRow("paid by it") << pago << false << registrado << QString();
        QTest::newRow("paid by it, its day written with a zone")
            << com({{"data_pagamento", "2024-03-10T02:00:00Z"}}) << false << registrado << QString();
        QTest::newRow("paid by it, the row naming no method")
            << com({{"forma_pagamento", QJsonValue::Null}}) << false << registrado << QString();
        QTest::newRow("paid by it, its description changed since")
            << com({{"descricao", "Outra coisa"}}) << false << registrado << QString();
        QTest::newRow("paid in cash")
            << com({{"forma_pagamento", "dinheiro"}}) << false << falhou
            << QStringLiteral("A conta ja consta como paga em Dinheiro, nao em PIX.");
        QTest::newRow("paid another day")
            << com({{"data_pagamento", "2024-03-08"}}) << false << falhou
            << QStringLiteral("A conta ja consta como paga em 08/03/2024, nao em "
                              "09/03/2024.");
        QTest::newRow("cancelled") << QJsonObject{{"status", "cancelado"}} << false << falhou
                                   << QStringLiteral("A conta consta como cancelada.");
        // Only the settled status is as asked, whatever the row's method and day.
        QTest::newRow("partly paid, by it") << com({{"status", "parcial"}}) << false << falhou
                                            << QStringLiteral("A conta consta com a situacao \"parcial\".");
        QTest::newRow("gone") << QJsonObject{} << true << falhou
                              << QStringLiteral("A conta nao foi encontrada no servidor.");
    }
    void aPaymentLookedAtAfterALostAnswer() {
        QFETCH(QJsonObject, mudancas);
        QFETCH(bool, semConta);
        QFETCH(int, resultado);
        QFETCH(QString, outra);
        QJsonArray contas;
        for (int id = 1; id <= 60; ++id)
            contas.append(conta(id, "2024-03-20"));
        server().store().replaceAll("contas_pagar", contas);
        awaitTask(pagar->carregarContas());
        loseNextAnswer(server(), POST, PAGAR + "/1/baixa", false);
        try {
            awaitTask(pagar->darBaixa(1, QStringLiteral("pix"), QDate(2024, 3, 9)));
            QFAIL("a lost answer ended as an answer");
        } catch (const std::exception &e) {
            QVERIFY(outcomeUnknown(e));
        }
        QVERIFY(pagar->quitacaoIncerta(1));
        if (semConta)
            server().store().remove("contas_pagar", 1);
        else
            server().store().update("contas_pagar", 1, mudancas);
        server().clearLog();
        const ApuracaoDaMudanca apuracao = awaitTask(pagar->verificarQuitacao(1));
        QCOMPARE(int(apuracao.resultado), resultado);
        QCOMPARE(apuracao.outra.value_or(QString()), outra);
        QVERIFY(!pagar->quitacaoIncerta(1));
        QVERIFY(server().requestsTo(POST, PAGAR + "/1/baixa").isEmpty());
        // Done or standing otherwise, the list shows the row as it stands.
        if (resultado == int(ResultadoVerificacao::Registrado) || !outra.isEmpty()) {
            QVERIFY(!server().requestsTo(GET, PAGAR + "/totais").isEmpty());
            for (const Conta &c : pagar->contas())
                if (c.id == 1) QCOMPARE(c.status, mudancas.value("status").toString());
        }
    }

    void anOlderAnswerNeverReplacesANewerOne() {
        server().store().replaceAll("contas_pagar", QJsonArray{conta(1, "2024-03-10")});
        server().overrideRoute(GET, PAGAR, [] {
            DevOverride lento = DevOverride::delayed(800);
            lento.once = true;
            return lento;
        }());
        QCoro::Task<> antiga = pagar->carregarContas();
        QTRY_COMPARE(server().requestsTo(GET, PAGAR).size(), 1);
        server().store().replaceAll("contas_pagar",
                                    QJsonArray{conta(1, "2024-03-10"), conta(2, "2024-03-11")});
        awaitTask(pagar->carregarContas());
        QCOMPARE(pagar->contas().size(), 2);
        QVERIFY(pagar->isLoading());
        awaitTask(std::move(antiga));
        QCOMPARE(pagar->contas().size(), 2);
        QVERIFY(!pagar->isLoading());
    }

    // A sale on store credit in three instalments: the instalments list, one is paid (payment, list, totals
    // in that order), and the customer's open balance and limit follow.
    void aStoreCreditSaleAndOneInstalmentPaid() {
        const QJsonObject venda{
            {"tipo", "Venda"},
            {"caixa_id", 3},
            {"desconto_valor", 0},
            {"cliente_id", 2},
            {"crediario_parcelas", 3},
            {"itens",
             QJsonArray{QJsonObject{
                 {"produto_id", 1}, {"quantidade", 3}, {"preco_unitario", 27.9}, {"is_atacado", false}}}},
            {"pagamentos", QJsonArray{QJsonObject{{"forma_pagamento", "crediario"}, {"valor", 83.7}}}}};
        const QJsonObject registrada =
            awaitTask(f->api().post(url("/api/vendas"), venda)).value("data").toObject();
        const auto limite = [this] {
            return awaitTask(f->api().get(url("/api/crediario/cliente/2/limite"))).value("data").toObject();
        };
        const double disponivelAntes = limite().value("limite_disponivel").toDouble();

        CrediarioProvider crediario(&f->api());
        crediario.setBusca(registrada.value("numero").toString());
        awaitTask(crediario.carregarParcelas());
        awaitTask(crediario.carregarTotais());
        QCOMPARE(crediario.parcelas().size(), 3);
        const CrediarioParcela primeira = crediario.parcelas().first();
        QCOMPARE(primeira.parcelaLabel(), QStringLiteral("1/3"));
        QCOMPARE(primeira.vendaId, registrada.value("id").toInteger());
        const qint64 pagasAntes = crediario.totais()->qtdPago;

        const qsizetype antes = server().requests().size();
        awaitTask(crediario.pagarParcela(primeira.id, "dinheiro", QDate::currentDate()));
        QCOMPARE(pedidosDesde(antes),
                 (QStringList{QStringLiteral("POST /api/crediario/%1/pagar").arg(primeira.id),
                              "GET /api/crediario", "GET /api/crediario/totais"}));
        QVERIFY(crediario.parcelas().first().isPago());
        QCOMPARE(crediario.totais()->qtdPago, pagasAntes + 1);
        QCOMPARE(limite().value("limite_disponivel").toDouble(), disponivelAntes + primeira.valor);
    }
};

TAREVO_TEST_GUILESS_MAIN(TestFinanceiroProvider)

} // namespace tst_financeiro_provider

#include "tst_financeiro_provider.moc"
