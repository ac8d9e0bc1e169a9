#include <QJsonArray>
#include <QTest>

#include "services/api_client.h"
#include "test_support.h"

namespace {

QJsonObject item(qint64 produtoId, double quantidade, double preco) {
    return {{"produto_id", produtoId}, {"quantidade", quantidade}, {"preco_unitario", preco}};
}

QJsonObject pagamento(const QString &forma, double valor) {
    return {{"forma_pagamento", forma}, {"valor", valor}};
}

} // namespace

// The stand-in backend's report figures come from the sales it recorded: finished sales by day, by payment
// method and by category, and the commissions of the sellers who have a percentage.
class TestRelatorioRoutes : public QObject {
    Q_OBJECT

    std::unique_ptr<TestBackend> backend;
    std::unique_ptr<ApiClient> api;

    DevStore &store() { return backend->server().store(); }
    QString url(const QString &path) const { return backend->url() + path; }
    qint64 registrar(const QJsonArray &itens, const QJsonArray &pagamentos, std::optional<qint64> vendedor,
                     const QString &quando) {
        QJsonObject body{{"tipo", "Venda"}, {"caixa_id", 3}, {"itens", itens}, {"pagamentos", pagamentos}};
        if (vendedor) body.insert("vendedor_id", *vendedor);
        const qint64 id =
            awaitTask(api->post(url("/api/vendas"), body)).value("data").toObject().value("id").toInteger();
        store().update("vendas", id, {{"criado_em", quando}});
        return id;
    }
    QJsonArray get(const QString &path, const QueryParams &query = {}) {
        return awaitTask(api->get(url(path), query)).value("data").toArray();
    }

private slots:
    void init() {
        backend = std::make_unique<TestBackend>();
        api = std::make_unique<ApiClient>();
        // Carla (seller 2) earns 1.5 %, Juliana (4) 3 %, the administrator (1) has no percentage.
        registrar({item(1, 2, 27.9)}, {pagamento("dinheiro", 55.8)}, 2, "2024-05-30T09:00:00");
        registrar({item(9, 1, 9.99), item(1, 1, 27.9)}, {pagamento("pix", 20), pagamento("dinheiro", 17.89)},
                  4, "2024-05-31T10:00:00");
        registrar({item(8, 10, 5.29)}, {pagamento("cartao_debito", 52.9)}, 1, "2024-05-31T18:00:00");
        const qint64 cancelada =
            registrar({item(1, 1, 27.9)}, {pagamento("dinheiro", 27.9)}, 4, "2024-05-31T19:00:00");
        awaitTask(api->post(url(QStringLiteral("/api/vendas/%1/cancelar").arg(cancelada))));
        // A sale of April stays out of May's figures.
        registrar({item(1, 1, 27.9)}, {pagamento("pix", 27.9)}, 2, "2024-04-10T10:00:00");
    }
    void cleanup() {
        api.reset();
        backend.reset();
    }

    void chartsOfAPeriod() {
        const QueryParams maio{{"data_inicio", "2024-05-01"}, {"data_fim", "2024-05-31"}};
        const QJsonArray dias = get("/api/vendas/resumo-diario", maio);
        QCOMPARE(
            dias,
            QJsonArray(
                {QJsonObject{{"data", "2024-05-30"}, {"total_vendas", 55.8}, {"quantidade_vendas", 1}},
                 QJsonObject{{"data", "2024-05-31"}, {"total_vendas", 90.79}, {"quantidade_vendas", 2}}}));
        const QJsonArray formas = get("/api/vendas/por-forma-pagamento", maio);
        QCOMPARE(
            formas,
            QJsonArray({QJsonObject{{"forma_pagamento", "dinheiro"}, {"quantidade", 2}, {"total", 73.69}},
                        QJsonObject{{"forma_pagamento", "cartao_debito"}, {"quantidade", 1}, {"total", 52.9}},
                        QJsonObject{{"forma_pagamento", "pix"}, {"quantidade", 1}, {"total", 20}}}));
        const QJsonArray categorias = get("/api/vendas/receita-por-categoria", maio);
        QCOMPARE(categorias, QJsonArray({QJsonObject{{"categoria", "Mercearia"}, {"total", 83.7}},
                                         QJsonObject{{"categoria", "Bebidas"}, {"total", 62.89}}}));
        // A period ending with its time, as the commissions send it, includes that day.
        QCOMPARE(get("/api/vendas/resumo-diario",
                     {{"data_inicio", "2024-05-31"}, {"data_fim", "2024-05-31 23:59:59"}})
                     .size(),
                 1);
        QVERIFY(get("/api/vendas/resumo-diario", {{"data_inicio", "2024-06-01"}, {"data_fim", "2024-06-30"}})
                    .isEmpty());
    }

    void commissions() {
        const QJsonObject answer =
            awaitTask(api->get(url("/api/vendas/comissoes"), QueryParams{{"page", "1"}, {"per_page", "2"}}));
        QCOMPARE(answer.value("pagination").toObject().value("total").toInteger(), 4);
        const QJsonArray pagina = answer.value("data").toArray();
        QCOMPARE(pagina.size(), 2);
        // Newest first: the cancelled sale's commission shows cancelled.
        QCOMPARE(pagina[0].toObject().value("status").toString(), QStringLiteral("cancelada"));
        QCOMPARE(pagina[1].toObject().value("vendedor_nome").toString(), QStringLiteral("Juliana Rocha"));
        QCOMPARE(pagina[1].toObject().value("valor_comissao").toDouble(), 1.14); // 3 % of 37.89
        QCOMPARE(pagina[1].toObject().value("percentual").toDouble(), 3.0);

        const QJsonArray resumo = get("/api/vendas/comissoes/resumo",
                                      {{"data_inicio", "2024-05-01"}, {"data_fim", "2024-05-31 23:59:59"}});
        QCOMPARE(resumo.size(), 2);
        const QJsonObject juliana = resumo[0].toObject();
        QCOMPARE(juliana.value("vendedor_nome").toString(), QStringLiteral("Juliana Rocha"));
        QCOMPARE(juliana.value("total_vendas").toInt(), 1); // the cancelled one does not count
        QCOMPARE(juliana.value("total_vendido").toDouble(), 37.89);
        QCOMPARE(resumo[1].toObject().value("total_comissao").toDouble(), 0.84); // 1.5 % of 55.8

        const QJsonArray daCarla = get("/api/vendas/comissoes", {{"vendedor_id", "2"}});
        QCOMPARE(daCarla.size(), 2); // May and April
        QVERIFY(failureOf(api->get(url("/api/vendas/comissoes"), QueryParams{{"data_inicio", "ontem"}})));
    }
};

QTEST_MAIN(TestRelatorioRoutes)
#include "tst_relatorio_routes.moc"
