#include <QJsonArray>
#include <QTest>

#include "backend_fixture.h"
#include "config/api_config.h"
#include "lost_answer.h"
#include "models/devolucao_documento.h"
#include "models/movimento_estoque_draft.h"
#include "models/orcamento_draft.h"
#include "models/ordem_servico_draft.h"
#include "models/produto.h"
#include "providers/caixas_provider.h"
#include "providers/consignacoes_provider.h"
#include "providers/devolucoes_provider.h"
#include "providers/estoque_provider.h"
#include "providers/ordens_servico_provider.h"
#include "providers/pdv_provider.h"
#include "providers/vendas_provider.h"
#include "services/api_client.h"
#include "test_main.h"
#include "test_support.h"
#include "vendas_seed.h"

namespace tst_fuso_servidor {

const QString GET = QStringLiteral("GET");
const QString POST = QStringLiteral("POST");
const QString kVendas = QStringLiteral("/api/vendas");
const QString kLancamento = QStringLiteral("/api/caixas/lancamento");
const QString kMovimentar = QStringLiteral("/api/estoque/movimentos");
const QString kOrdens = QStringLiteral("/api/ordens-servico");
const QString kConsignacoes = QStringLiteral("/api/consignacoes");

Produto produto(qint64 id, double preco) {
    Produto p;
    p.id = id;
    p.descricao = QStringLiteral("Produto %1").arg(id);
    p.unidade = QStringLiteral("un");
    p.precoVenda = preco;
    return p;
}

MovimentoEstoqueDraft movimento(double quantidade, const QString &observacoes) {
    return {.produtoId = 13,
            .tipo = "entrada",
            .ocorrencia = "ajuste",
            .quantidade = quantidade,
            .observacoes = observacoes,
            .produtoDescricao = "Banana Prata"};
}

ConsignacaoDraft consignacao() {
    ConsignacaoDraft c;
    c.parceiroId = 3;
    c.observacoes = QStringLiteral("Feira");
    c.itens = {{22, 2.0, 14.9}};
    return c;
}

OrcamentoDraft orcamento(double quantidade) {
    return OrcamentoDraft{{{.produtoId = 2, .quantidade = quantidade, .precoUnitario = 8.49}}};
}

// One kind of write as the session tests drive it, through a provider of its own (a session's).
struct Escrita {
    QString rota;
    QString colecao;
    // Sends it: recorded (true), refused (false), or its answer lost (none).
    std::function<std::optional<bool>()> escrever;
    std::function<ResultadoVerificacao()> verificar;
    // The key of a time the server may write with a zone, read in its own (a service order's start).
    QString comZona;
    std::shared_ptr<QObject> provider;
    // What its last search could not tell apart.
    std::function<Parecidos()> parecidos;
    // The user names a record found as the one sent: whether it was taken, and the id of the record the write
    // then ends with, where the kind hands one back.
    std::function<std::pair<bool, std::optional<qint64>>(QString)> escolher;
};

// A document's id, as a settled write hands it back.
template <typename T> std::optional<qint64> idDe(const std::optional<T> &registro) {
    if (!registro) return std::nullopt;
    return registro->id;
}

Escrita escritaDe(const QString &escrita, ApiClient *api, DevServer &server) {
    Q_UNUSED(server);
    if (escrita == u"a sale") {
        auto pdv = std::make_shared<PdvProvider>(api);
        auto parecidas = std::make_shared<Parecidos>();
        return {kVendas,
                "vendas",
                [pdv]() -> std::optional<bool> {
                    // Not found, the cart still holds the sale.
                    if (pdv->quantidadeLinhas() == 0) pdv->adicionarProduto(produto(1, 27.9), 2);
                    const RegistroDocumento r = awaitTask(pdv->finalizarVenda(3, {{"pix", 55.8}}));
                    if (r.incerto) return std::nullopt;
                    return r.registrado;
                },
                [pdv, parecidas] {
                    const Verificacao v = awaitTask(pdv->verificarEnvioIncerto());
                    *parecidas = v.parecidos;
                    return v.resultado;
                },
                {},
                pdv,
                [parecidas] { return *parecidas; },
                [pdv](QString chave) {
                    const Verificacao v = pdv->escolherParecido(chave);
                    return std::pair{v.resultado == ResultadoVerificacao::Registrado && pdv->isEmpty(),
                                     v.venda ? v.venda->id : std::nullopt};
                }};
    }
    if (escrita == u"a withdrawal") {
        auto caixas = std::make_shared<CaixasProvider>(api);
        return {kLancamento,
                "caixa_movimentos",
                [caixas]() -> std::optional<bool> {
                    const Desfecho d = awaitTask(caixas->lancamento(3, "saida", 50, "Sangria"));
                    if (d == Desfecho::Incerto) return std::nullopt;
                    return d == Desfecho::Registrado;
                },
                [caixas] { return awaitTask(caixas->verificarLancamento()); },
                {},
                caixas,
                [caixas] { return caixas->lancamentosParecidos(); },
                [caixas](QString chave) {
                    return std::pair{awaitTask(caixas->escolherLancamentoParecido(chave)),
                                     std::optional<qint64>()};
                }};
    }
    if (escrita == u"a stock movement") {
        auto estoque = std::make_shared<EstoqueProvider>(api);
        return {kMovimentar,
                "estoque_movimentos",
                [estoque]() -> std::optional<bool> {
                    if (!failureOf(estoque->registrarMovimento(movimento(2.5, "Recontagem")))) return true;
                    if (estoque->movimentoIncerto()) return std::nullopt;
                    return false;
                },
                [estoque] { return awaitTask(estoque->verificarMovimento()); },
                {},
                estoque,
                [estoque] { return estoque->movimentosParecidos(); },
                [estoque](QString chave) {
                    return std::pair{estoque->escolherMovimentoParecido(chave), std::optional<qint64>()};
                }};
    }
    if (escrita == u"a quote") {
        auto vendas = std::make_shared<VendasProvider>(api);
        return {kVendas,
                "vendas",
                [vendas]() -> std::optional<bool> {
                    if (awaitTask(vendas->criarOrcamento(orcamento(3)))) return true;
                    if (vendas->orcamentoIncerto()) return std::nullopt;
                    return false;
                },
                [vendas] { return awaitTask(vendas->verificarOrcamento()); },
                {},
                vendas,
                [vendas] { return vendas->orcamentosParecidos(); },
                [vendas](QString chave) {
                    return std::pair{awaitTask(vendas->escolherOrcamentoParecido(chave)),
                                     std::optional<qint64>()};
                }};
    }
    if (escrita == u"a consignment") {
        auto consignacoes = std::make_shared<ConsignacoesProvider>(api);
        return {kConsignacoes,
                "consignacoes",
                [consignacoes]() -> std::optional<bool> {
                    const CriacaoConsignacao c = awaitTask(consignacoes->criarConsignacao(consignacao()));
                    if (c.incerta) return std::nullopt;
                    return c.criada;
                },
                [consignacoes] { return awaitTask(consignacoes->verificarCriacao()).resultado; },
                {},
                consignacoes,
                [consignacoes] { return consignacoes->criacoesParecidas(); },
                [consignacoes](QString chave) {
                    const VerificacaoConsignacao v = awaitTask(consignacoes->escolherCriacaoParecida(chave));
                    return std::pair{v.resultado == ResultadoVerificacao::Registrado, idDe(v.consignacao)};
                }};
    }
    if (escrita == u"a transfer") {
        auto caixas = std::make_shared<CaixasProvider>(api);
        awaitTask(caixas->abrirCaixa(2, 0));
        return {QStringLiteral("/api/caixas/transferencia"),
                "caixa_movimentos",
                [caixas]() -> std::optional<bool> {
                    const Desfecho d = awaitTask(caixas->transferencia(3, 2, 80, "Reforco"));
                    if (d == Desfecho::Incerto) return std::nullopt;
                    return d == Desfecho::Registrado;
                },
                [caixas] { return awaitTask(caixas->verificarTransferencia()); },
                {},
                caixas,
                [caixas] { return caixas->transferenciasParecidas(); },
                [caixas](QString chave) {
                    return std::pair{awaitTask(caixas->escolherTransferenciaParecida(chave)),
                                     std::optional<qint64>()};
                }};
    }
    if (escrita == u"a return") {
        auto devolucoes = std::make_shared<DevolucoesProvider>(api);
        const qint64 vendaId = registrarVenda(*api, {{1, 4, 27.9}}).value("id").toInteger();
        auto parecidas = std::make_shared<Parecidos>();
        return {QStringLiteral("/api/devolucoes"),
                "devolucoes",
                [devolucoes, vendaId]() -> std::optional<bool> {
                    DevolucaoDocumento doc;
                    doc.vendaId = vendaId;
                    doc.motivo = QStringLiteral("Defeito");
                    doc.itens.append(DevolucaoDocumentoItem{1, 1});
                    const DevolucaoResultado r = awaitTask(devolucoes->criarDevolucao(doc));
                    if (r.incerta) return std::nullopt;
                    return r.registrada;
                },
                [devolucoes, parecidas] {
                    const Verificacao v = awaitTask(devolucoes->verificarDevolucao());
                    *parecidas = v.parecidos;
                    return v.resultado;
                },
                {},
                devolucoes,
                [parecidas] { return *parecidas; },
                [devolucoes](QString chave) {
                    const Verificacao v = awaitTask(devolucoes->escolherParecida(chave));
                    return std::pair{v.resultado == ResultadoVerificacao::Registrado, idDe(v.devolucao)};
                }};
    }
    auto ordens = std::make_shared<OrdensServicoProvider>(api);
    const QDateTime inicio = QDateTime::currentDateTime();
    return {kOrdens,
            "ordens_servico",
            [ordens, inicio]() -> std::optional<bool> {
                const OsEscrita o = awaitTask(ordens->criarOrdem({.clienteId = 4, .inicio = inicio}));
                if (o.incerta) return std::nullopt;
                return bool(o);
            },
            [ordens] { return awaitTask(ordens->verificarCriacao()); },
            QStringLiteral("data_inicio"),
            ordens,
            [ordens] { return ordens->criacoesParecidas(); },
            [ordens](QString chave) {
                return std::pair{awaitTask(ordens->escolherCriacaoParecida(chave)), std::optional<qint64>()};
            }};
}

// Writes over a lost answer, end to end through the stand-in, where the server's zone is not the till's or
// its wall clock was set right by hand over a wrong zone: the times it writes into its records without a
// zone are its wall clock, which the client learns from the records it answered it with. The one sent is
// found once, never sent again; one sent and not recorded goes again, whatever alike came before it.
class TestFusoServidor : public QObject {
    Q_OBJECT

private slots:
    void recordedOnceOverALostAnswer_data() {
        QTest::addColumn<QString>("escrita");
        QTest::addColumn<qint64>("relogio");
        QTest::addColumn<qint64>("fuso");
        const struct {
            const char *nome;
            qint64 relogio;
            qint64 fuso;
        } casos[] = {{"the server's zone an hour behind", 0, -3600},
                     {"its wall clock set by hand, its Date two hours ahead", 2 * 3600, -2 * 3600},
                     // Its days are not the till's (as near midnight where zones differ): the search asks
                     // for the days of its wall clock.
                     {"its wall clock a day ahead", 0, 24 * 3600}};
        for (const auto &caso : casos)
            for (const char *escrita :
                 {"a sale", "a withdrawal", "a stock movement", "a quote", "a service order"})
                QTest::addRow("%s, %s", escrita, caso.nome)
                    << QString::fromLatin1(escrita) << caso.relogio << caso.fuso;
    }
    void recordedOnceOverALostAnswer() {
        QFETCH(QString, escrita);
        QFETCH(qint64, relogio);
        QFETCH(qint64, fuso);
        ApiFixture f([&](DevServer &s) {
            s.setClockOffset(relogio);
            s.setZoneOffset(fuso);
        });
        DevServer &server = f.server();
        ApiClient *api = &f.api();
        // A till that has recorded nothing there yet.
        forgetServerWallClock(server, *api);
        // Each time, one write answered first (the client has recorded something there), then the same
        // kind of write whose answer is lost after the server recorded it.
        QString rota;
        ResultadoVerificacao resultado = ResultadoVerificacao::Falhou;
        if (escrita == u"a sale") {
            rota = kVendas;
            PdvProvider pdv(api);
            pdv.adicionarProduto(produto(2, 8.49), 1);
            QVERIFY(awaitTask(pdv.finalizarVenda(3, {{"dinheiro", 8.49}})).registrado);
            loseNextAnswer(server, POST, rota, true);
            pdv.adicionarProduto(produto(1, 27.9), 2);
            QVERIFY(awaitTask(pdv.finalizarVenda(3, {{"pix", 55.8}})).incerto);
            resultado = awaitTask(pdv.verificarEnvioIncerto()).resultado;
        } else if (escrita == u"a withdrawal") {
            rota = kLancamento;
            CaixasProvider caixas(api);
            QCOMPARE(awaitTask(caixas.lancamento(3, "entrada", 20, "Troco")), Desfecho::Registrado);
            loseNextAnswer(server, POST, rota, true);
            QCOMPARE(awaitTask(caixas.lancamento(3, "saida", 50, "Sangria")), Desfecho::Incerto);
            resultado = awaitTask(caixas.verificarLancamento());
        } else if (escrita == u"a stock movement") {
            rota = kMovimentar;
            EstoqueProvider estoque(api);
            QVERIFY(!failureOf(estoque.registrarMovimento(movimento(1, "Chegada"))));
            loseNextAnswer(server, POST, rota, true);
            QVERIFY(failureOf(estoque.registrarMovimento(movimento(2.5, "Recontagem"))));
            resultado = awaitTask(estoque.verificarMovimento());
        } else if (escrita == u"a quote") {
            rota = kVendas;
            VendasProvider vendas(api);
            QVERIFY(awaitTask(vendas.criarOrcamento(orcamento(1))));
            loseNextAnswer(server, POST, rota, true);
            QVERIFY(!awaitTask(vendas.criarOrcamento(orcamento(3))));
            resultado = awaitTask(vendas.verificarOrcamento());
        } else {
            rota = kOrdens;
            OrdensServicoProvider ordens(api);
            QVERIFY(awaitTask(ordens.criarOrdem({.clienteId = 4, .inicio = QDateTime::currentDateTime()})));
            loseNextAnswer(server, POST, rota, true);
            QVERIFY(awaitTask(ordens.criarOrdem({.clienteId = 4, .inicio = QDateTime::currentDateTime()}))
                        .incerta);
            resultado = awaitTask(ordens.verificarCriacao());
        }
        QCOMPARE(resultado, ResultadoVerificacao::Registrado);
        QCOMPARE(server.requestsTo(POST, rota).size(), 2);
    }

    // The first write of a session, before the server has shown this client its wall clock, where an alike
    // record was made before the session (ten minutes earlier, by this till yesterday or another one): no
    // time tells the two apart, and the listing read before the write went does. Recorded, the write is
    // found; not recorded, it goes again. Either way the server ends with one record of it beside the older
    // one, whatever the server's zone, and nobody is asked.
    void theFirstWriteOfASessionIsToldFromAnOlderAlike_data() {
        QTest::addColumn<QString>("escrita");
        QTest::addColumn<qint64>("fuso");
        QTest::addColumn<bool>("registrado");
        for (const ZonaDoServidor &caso : zonasDaPrimeiraEscrita)
            for (const char *escrita : {"a sale", "a withdrawal", "a stock movement", "a quote",
                                        "a consignment", "a service order"})
                for (const bool registrado : {true, false})
                    QTest::addRow("%s, %s, %s", escrita, registrado ? "recorded" : "not recorded", caso.nome)
                        << QString::fromLatin1(escrita) << caso.fuso << registrado;
    }
    void theFirstWriteOfASessionIsToldFromAnOlderAlike() {
        QFETCH(QString, escrita);
        QFETCH(qint64, fuso);
        QFETCH(bool, registrado);
        ApiFixture f([&](DevServer &s) { s.setZoneOffset(fuso); });
        DevServer &server = f.server();
        ApiClient *api = &f.api();
        const Escrita e = escritaDe(escrita, api, server);
        const qsizetype antes = server.store().all(e.colecao).size();
        // The older alike, written in a session before this one.
        QVERIFY(e.escrever().has_value());
        QCOMPARE(server.store().all(e.colecao).size(), antes + 1);
        const QJsonObject anterior = server.store().all(e.colecao).last().toObject();
        const qint64 anteriorId = anterior.value("id").toInteger();
        server.store().update(e.colecao, anteriorId, shiftedTime(anterior, "criado_em", -600));

        // A new session: nothing recorded there yet, its wall clock not known.
        forgetServerWallClock(server, *api);
        const Escrita nova = escritaDe(escrita, api, server);
        loseNextAnswer(server, POST, e.rota, registrado);
        QCOMPARE(nova.escrever(), std::optional<bool>());
        QVERIFY(!api->relogio().paredeMs());
        if (registrado && !nova.comZona.isEmpty()) {
            // Recorded by a server that reads the start it is sent in its own zone and writes it with one.
            const QJsonObject gravada = server.store().all(e.colecao).last().toObject();
            server.store().update(e.colecao, gravada.value("id").toInteger(),
                                  placedOnServer(gravada, nova.comZona, server, true));
        }
        const ResultadoVerificacao resultado = nova.verificar();
        QCOMPARE(resultado,
                 registrado ? ResultadoVerificacao::Registrado : ResultadoVerificacao::NaoRegistrado);
        if (!registrado) QCOMPARE(nova.escrever(), std::optional<bool>(true));
        QCOMPARE(server.requestsTo(POST, e.rota).size(), registrado ? 1 : 2);
        QCOMPARE(server.store().all(e.colecao).size(), antes + 2);
        QVERIFY(server.store().get(e.colecao, anteriorId));
    }
    // The first write of a session, its answer lost before the server acted, is not found and goes again; the
    // server then records the first try late, and the second try's answer is lost too, before the server
    // acted. The second try keeps the listing read before the first: the late record is not among it, so it
    // is the one sent, found without a question. A listing read for the second try would hold it, and it
    // would go a third time; none at all could not tell it from an older alike.
    void aRetryKeepsTheFirstTrysListing_data() {
        QTest::addColumn<QString>("escrita");
        for (const char *escrita :
             {"a sale", "a withdrawal", "a stock movement", "a quote", "a consignment", "a service order"})
            QTest::newRow(escrita) << QString::fromLatin1(escrita);
    }
    void aRetryKeepsTheFirstTrysListing() {
        QFETCH(QString, escrita);
        ApiFixture f([](DevServer &s) { s.setZoneOffset(-3600); });
        DevServer &server = f.server();
        ApiClient *api = &f.api();
        forgetServerWallClock(server, *api);
        const Escrita e = escritaDe(escrita, api, server);
        const qsizetype antes = server.store().all(e.colecao).size();
        loseNextAnswer(server, POST, e.rota, false);
        QCOMPARE(e.escrever(), std::optional<bool>());
        QCOMPARE(e.verificar(), ResultadoVerificacao::NaoRegistrado);
        // The first try, recorded late.
        const QJsonObject primeira = server.requestsTo(POST, e.rota).last().json();
        awaitTask(api->post(e.rota, primeira));
        QVERIFY(!api->relogio().paredeMs());

        loseNextAnswer(server, POST, e.rota, false);
        QCOMPARE(e.escrever(), std::optional<bool>());
        QCOMPARE(e.verificar(), ResultadoVerificacao::Registrado);
        QCOMPARE(server.store().all(e.colecao).size(), antes + 1);
    }

    // Two tills record the same write at once, and this one's answer is lost: nothing on the server tells
    // which record is this one's, and the question names them. The one the user names settles the write as
    // a search that found it would: nothing is sent, nothing stays pending, and the kind ends with that
    // record.
    void aNamedLookAlikeEndsTheWrite_data() {
        QTest::addColumn<QString>("escrita");
        QTest::addColumn<int>("qual");
        for (const char *escrita : {"a sale", "a withdrawal", "a stock movement", "a quote", "a consignment",
                                    "a service order", "a transfer", "a return"})
            for (int qual = 0; qual < 2; ++qual)
                QTest::addRow("%s, the %s named", escrita, qual == 0 ? "first" : "second")
                    << QString::fromLatin1(escrita) << qual;
    }
    void aNamedLookAlikeEndsTheWrite() {
        QFETCH(QString, escrita);
        QFETCH(int, qual);
        ApiFixture f;
        DevServer &server = f.server();
        ApiClient *api = &f.api();
        const Escrita e = escritaDe(escrita, api, server);
        loseNextAnswer(server, POST, e.rota, true);
        QCOMPARE(e.escrever(), std::optional<bool>());
        const QJsonObject outraCaixa = server.requestsTo(POST, e.rota).last().json();
        awaitTask(api->post(e.rota, outraCaixa));
        QCOMPARE(e.verificar(), ResultadoVerificacao::Ambiguo);
        const QList<RegistroParecido> quais = e.parecidos().quais;
        QCOMPARE(quais.size(), 2);
        for (const RegistroParecido &r : quais)
            QVERIFY2(!r.chave.isEmpty(), "a record the question names that cannot be named the one sent");
        const RegistroParecido escolhido = quais.at(qual);

        const auto [tomado, registro] = e.escolher(escolhido.chave);
        QVERIFY(tomado);
        // Nothing sent, and the kind ends with the record named.
        QCOMPARE(server.requestsTo(POST, e.rota).size(), 2);
        if (registro) QCOMPARE(QString::number(*registro), escolhido.chave);
        // Nothing pending: a search has nothing to look for and reads nothing, and naming it again takes
        // nothing.
        server.clearLog();
        QVERIFY(e.verificar() != ResultadoVerificacao::Ambiguo);
        QVERIFY(server.requests().isEmpty());
        QVERIFY(!e.escolher(escolhido.chave).first);
    }

    // The register's sales are listed before a sale goes only while the server's wall clock is not known:
    // the first sale's answer shows it, and the next sale goes at once. A listing that fails costs the sale
    // nothing.
    void theSalesAreListedFirstOnlyWhileTheWallClockIsUnknown() {
        ApiFixture f([](DevServer &s) { s.setZoneOffset(2 * 3600); });
        DevServer &server = f.server();
        forgetServerWallClock(server, f.api());
        PdvProvider pdv(&f.api());
        const auto vender = [&pdv] {
            pdv.adicionarProduto(produto(2, 8.49), 1);
            return awaitTask(pdv.finalizarVenda(3, {{"dinheiro", 8.49}})).registrado;
        };
        const auto caminhos = [&server] {
            QStringList out;
            for (const DevRequest &r : server.requests())
                out << r.method + u' ' + r.path;
            return out;
        };
        QVERIFY(vender());
        QCOMPARE(caminhos(), (QStringList{"GET /api/vendas", "POST /api/vendas"}));
        QVERIFY(f.api().relogio().paredeMs());
        server.clearLog();
        QVERIFY(vender());
        QCOMPARE(caminhos(), QStringList{"POST /api/vendas"});

        forgetServerWallClock(server, f.api());
        DevOverride falha = DevOverride::json(500, {{"error", "Banco indisponivel"}});
        falha.once = true;
        server.overrideRoute(GET, kVendas, falha);
        QVERIFY(vender());
        QCOMPARE(caminhos(), (QStringList{"GET /api/vendas", "POST /api/vendas"}));
    }

    // The first sale of a session over a lost answer, and the same sale rung up at another till meanwhile:
    // both came after the sales listed before the try, so nothing tells which is this one. The cashier is
    // asked, and told which two they are, by their numbers and times as the server wrote them.
    void twoNewAlikeSalesAreNamed() {
        ApiFixture f([](DevServer &s) { s.setZoneOffset(-3600); });
        DevServer &server = f.server();
        forgetServerWallClock(server, f.api());
        PdvProvider pdv(&f.api());
        loseNextAnswer(server, POST, kVendas, true);
        pdv.adicionarProduto(produto(1, 27.9), 2);
        QVERIFY(awaitTask(pdv.finalizarVenda(3, {{"pix", 55.8}})).incerto);
        const QJsonObject outraCaixa = server.requestsTo(POST, kVendas).first().json();
        awaitTask(f.api().post(ApiConfig::vendas(), outraCaixa));
        const Verificacao v = awaitTask(pdv.verificarEnvioIncerto());
        QCOMPARE(v.resultado, ResultadoVerificacao::Ambiguo);
        QVERIFY(v.parecidos.depoisDoEnvio);
        QList<QPair<QString, QString>> nomeadas;
        for (const RegistroParecido &r : v.parecidos.quais)
            nomeadas.append({r.numero, r.hora});
        QList<QPair<QString, QString>> guardadas;
        for (const QJsonValue &venda : server.store().all("vendas")) {
            const QJsonObject o = venda.toObject();
            if (o.value("caixa_id").toInteger() == 3 && o.value("itens").toArray().size() == 1 &&
                o.value("itens").toArray().first().toObject().value("produto_id").toInteger() == 1)
                guardadas.prepend({o.value("numero").toString(), o.value("criado_em").toString()});
        }
        QCOMPARE(nomeadas, guardadas);
        QCOMPARE(nomeadas.size(), 2);
        QVERIFY(pdv.envioIncerto());
        QCOMPARE(server.requestsTo(POST, kVendas).size(), 2);
    }

    // The first sale or return of a session, lost after the server recorded it, where the listing read before
    // it went was empty, as a server may answer an empty list: without "data", or with it null. Nothing was
    // listed, so the one found is the one sent: no question.
    void anEmptyListingBeforeTheFirstWriteTellsIt_data() {
        QTest::addColumn<bool>("devolucao");
        QTest::addColumn<QJsonObject>("vazia");
        for (const bool devolucao : {false, true}) {
            const char *escrita = devolucao ? "a return" : "a sale";
            QTest::addRow("%s, no data", escrita) << devolucao << QJsonObject{{"total", 0}};
            QTest::addRow("%s, data null", escrita) << devolucao << QJsonObject{{"data", QJsonValue()}};
            QTest::addRow("%s, data empty", escrita) << devolucao << QJsonObject{{"data", QJsonArray()}};
        }
    }
    void anEmptyListingBeforeTheFirstWriteTellsIt() {
        QFETCH(bool, devolucao);
        QFETCH(QJsonObject, vazia);
        ApiFixture f([](DevServer &s) { s.setZoneOffset(-3600); });
        DevServer &server = f.server();
        const QJsonObject venda = registrarVenda(f.api(), {{1, 2, 27.9}});
        forgetServerWallClock(server, f.api());
        const QString rota = devolucao ? QStringLiteral("/api/devolucoes") : kVendas;
        DevOverride listaVazia = DevOverride::json(200, vazia);
        listaVazia.once = true;
        server.overrideRoute(GET, rota, listaVazia);
        loseNextAnswer(server, POST, rota, true);
        Verificacao v;
        if (devolucao) {
            DevolucoesProvider devolucoes(&f.api());
            DevolucaoDocumento doc;
            doc.vendaId = venda.value("id").toInteger();
            doc.motivo = QStringLiteral("Defeito");
            doc.itens.append(DevolucaoDocumentoItem{1, 1});
            QVERIFY(awaitTask(devolucoes.criarDevolucao(doc)).incerta);
            v = awaitTask(devolucoes.verificarDevolucao());
        } else {
            PdvProvider pdv(&f.api());
            pdv.adicionarProduto(produto(1, 27.9), 2);
            QVERIFY(awaitTask(pdv.finalizarVenda(3, {{"pix", 55.8}})).incerto);
            v = awaitTask(pdv.verificarEnvioIncerto());
        }
        QCOMPARE(v.resultado, ResultadoVerificacao::Registrado);
        QCOMPARE(server.requestsTo(POST, rota).size(), 1);
    }

    // A till opens its register before its first sale: the opening's answer shows the server's wall clock,
    // so the first sale of the day lost after the server recorded it is found, not asked about.
    void theRegisterOpeningShowsTheWallClock_data() {
        QTest::addColumn<qint64>("fuso");
        QTest::newRow("the server's zone an hour behind") << qint64(-3600);
        QTest::newRow("its wall clock a day ahead") << qint64(24 * 3600);
    }
    void theRegisterOpeningShowsTheWallClock() {
        QFETCH(qint64, fuso);
        ApiFixture f([&](DevServer &s) { s.setZoneOffset(fuso); });
        DevServer &server = f.server();
        forgetServerWallClock(server, f.api());
        CaixasProvider caixas(&f.api());
        QVERIFY(awaitTask(caixas.abrirCaixa(1, 100)));
        QVERIFY(f.api().relogio().paredeMs());
        PdvProvider pdv(&f.api());
        loseNextAnswer(server, POST, kVendas, true);
        pdv.adicionarProduto(produto(1, 27.9), 2);
        QVERIFY(awaitTask(pdv.finalizarVenda(1, {{"pix", 55.8}})).incerto);
        QCOMPARE(awaitTask(pdv.verificarEnvioIncerto()).resultado, ResultadoVerificacao::Registrado);
        QVERIFY(!pdv.envioIncerto());
        QCOMPARE(server.requestsTo(POST, kVendas).size(), 1);
        const QList<QJsonObject> vendas = server.store().find("vendas", [](const QJsonObject &v) {
            const QJsonArray itens = v.value("itens").toArray();
            return v.value("caixa_id").toInteger() == 1 && itens.size() == 1 &&
                   itens.first().toObject().value("produto_id").toInteger() == 1;
        });
        QCOMPARE(vendas.size(), 1);
    }

    // An opening whose answer was lost, found done by reading the register: the time read is when it was
    // opened, not the wall clock now, and is no witness of it.
    void anOpeningFoundByALookUpShowsNoWallClock_data() {
        QTest::addColumn<bool>("deNovo");
        QTest::newRow("looked up") << false;
        QTest::newRow("opened again") << true;
    }
    void anOpeningFoundByALookUpShowsNoWallClock() {
        QFETCH(bool, deNovo);
        ApiFixture f([](DevServer &s) { s.setZoneOffset(-3600); });
        DevServer &server = f.server();
        forgetServerWallClock(server, f.api());
        CaixasProvider caixas(&f.api());
        const QString abrir = QStringLiteral("/api/caixas/1/abrir");
        loseNextAnswer(server, POST, abrir, true);
        QVERIFY(!awaitTask(caixas.abrirCaixa(1, 100)));
        QVERIFY(caixas.aberturaIncerta(1));
        if (deNovo)
            QVERIFY(awaitTask(caixas.abrirCaixa(1, 100)));
        else
            QCOMPARE(awaitTask(caixas.verificarAbertura(1)).resultado, ResultadoVerificacao::Registrado);
        QVERIFY(!caixas.aberturaIncerta(1));
        QCOMPARE(server.requestsTo(POST, abrir).size(), 1);
        QVERIFY(!f.api().relogio().paredeMs());
    }

    // A sale recorded over a lost answer and found (a minute ago), then the same sale again, its answer lost
    // before the server acted, with the server's zone two hours ahead of the till's: the first one is older
    // than the second's try on the server's wall clock, so the second is not taken for it and goes again.
    void anUnrecordedSaleLikeThePreviousOneIsNotLost() {
        ApiFixture f([](DevServer &s) { s.setZoneOffset(2 * 3600); });
        DevServer &server = f.server();
        forgetServerWallClock(server, f.api());
        PdvProvider pdv(&f.api());
        pdv.adicionarProduto(produto(2, 8.49), 1);
        QVERIFY(awaitTask(pdv.finalizarVenda(3, {{"dinheiro", 8.49}})).registrado);
        const auto mesmaVenda = [&pdv] {
            pdv.adicionarProduto(produto(1, 27.9), 2);
            return awaitTask(pdv.finalizarVenda(3, {{"pix", 55.8}}));
        };
        loseNextAnswer(server, POST, kVendas, true);
        QVERIFY(mesmaVenda().incerto);
        const Verificacao achada = awaitTask(pdv.verificarEnvioIncerto());
        QCOMPARE(achada.resultado, ResultadoVerificacao::Registrado);
        QVERIFY(achada.venda && achada.venda->id);
        const qint64 id = *achada.venda->id;
        const QJsonObject primeira = *server.store().get("vendas", id);
        server.store().update("vendas", id, shiftedTime(primeira, "criado_em", -60));
        loseNextAnswer(server, POST, kVendas, false);
        QVERIFY(mesmaVenda().incerto);
        QCOMPARE(awaitTask(pdv.verificarEnvioIncerto()).resultado, ResultadoVerificacao::NaoRegistrado);
        QCOMPARE(pdv.quantidadeLinhas(), 1);
        QVERIFY(awaitTask(pdv.finalizarVenda(3, {{"pix", 55.8}})).registrado);
        const QList<QJsonObject> iguais = server.store().find("vendas", [](const QJsonObject &v) {
            const QJsonArray itens = v.value("itens").toArray();
            return itens.size() == 1 && itens.first().toObject().value("produto_id").toInteger() == 1 &&
                   itens.first().toObject().value("quantidade").toDouble() == 2.0 &&
                   v.value("caixa_id").toInteger() == 3;
        });
        QCOMPARE(iguais.size(), 2);
    }
};

TAREVO_TEST_GUILESS_MAIN(TestFusoServidor)

} // namespace tst_fuso_servidor

#include "tst_fuso_servidor.moc"
