#include <QJsonArray>
#include <QTest>

#include "backend_fixture.h"
#include "lost_answer.h"
#include "models/movimento_estoque_draft.h"
#include "models/orcamento_draft.h"
#include "models/ordem_servico_draft.h"
#include "models/produto.h"
#include "providers/caixas_provider.h"
#include "providers/estoque_provider.h"
#include "providers/ordens_servico_provider.h"
#include "providers/pdv_provider.h"
#include "providers/vendas_provider.h"
#include "services/api_client.h"
#include "test_main.h"
#include "test_support.h"

namespace tst_fuso_servidor {

const QString POST = QStringLiteral("POST");
const QString kVendas = QStringLiteral("/api/vendas");
const QString kLancamento = QStringLiteral("/api/caixas/lancamento");
const QString kMovimentar = QStringLiteral("/api/estoque/movimentos");
const QString kOrdens = QStringLiteral("/api/ordens-servico");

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

OrcamentoDraft orcamento(double quantidade) {
    return OrcamentoDraft{{{.produtoId = 2, .quantidade = quantidade, .precoUnitario = 8.49}}};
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

    // The first write of a session, before the server has shown this client its wall clock: a sale found
    // then cannot be held to the first try's time, and nothing else tells it from another till's alike
    // sale: the cashier is asked, nothing is decided nor sent again.
    void theFirstSaleBeforeTheWallClockIsKnownAsks() {
        ApiFixture f([](DevServer &s) { s.setZoneOffset(-3600); });
        DevServer &server = f.server();
        forgetServerWallClock(server, f.api());
        PdvProvider pdv(&f.api());
        loseNextAnswer(server, POST, kVendas, true);
        pdv.adicionarProduto(produto(1, 27.9), 2);
        QVERIFY(awaitTask(pdv.finalizarVenda(3, {{"pix", 55.8}})).incerto);
        QVERIFY(f.api().relogio().diferencaMs());
        QVERIFY(!f.api().relogio().paredeMs());
        QCOMPARE(awaitTask(pdv.verificarEnvioIncerto()).resultado, ResultadoVerificacao::Ambiguo);
        QVERIFY(pdv.envioIncerto());
        QCOMPARE(pdv.quantidadeLinhas(), 1);
        QCOMPARE(server.requestsTo(POST, kVendas).size(), 1);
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
