#include <QJsonArray>
#include <QTest>

#include "backend_fixture.h"
#include "services/api_client.h"
#include "test_main.h"
#include "test_support.h"

namespace tst_consignacao_routes {

const QString kPath = QStringLiteral("/api/consignacoes");
constexpr qint64 kBolo = 22;   // counted in pieces
constexpr qint64 kBanana = 13; // weighed, in kilograms

// The stand-in's consignments move the stock as a server's do: the goods leave (out to a reseller) or enter
// (in from a supplier) when the consignment is made, the returns of a settlement come back, and a cancel
// undoes only what is still pending.
class TestConsignacaoRoutes : public QObject {
    Q_OBJECT

    std::unique_ptr<ApiFixture> f;

    double estoque(qint64 produtoId) {
        return f->server()
            .store()
            .get(QStringLiteral("produtos"), produtoId)
            ->value("estoque_atual")
            .toDouble();
    }

private slots:
    void init() { f = std::make_unique<ApiFixture>(); }
    void cleanup() { f.reset(); }

    void cancellingUndoesWhatIsStillPending_data() {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<double>("vendida");   // settled of the 4 cakes before the cancel
        QTest::addColumn<double>("devolvida"); // returned of the 4 cakes before the cancel
        QTest::newRow("out, nothing settled") << "saida" << 0.0 << 0.0;
        QTest::newRow("out, part sold and returned") << "saida" << 1.0 << 1.0;
        QTest::newRow("out, part returned only") << "saida" << 0.0 << 3.0;
        QTest::newRow("in, nothing settled") << "entrada" << 0.0 << 0.0;
        QTest::newRow("in, part sold and returned") << "entrada" << 1.0 << 1.0;
    }

    void cancellingUndoesWhatIsStillPending() {
        QFETCH(QString, tipo);
        QFETCH(double, vendida);
        QFETCH(double, devolvida);
        const bool saida = tipo == QLatin1String("saida");
        const double bolos = estoque(kBolo);
        const double bananas = estoque(kBanana);

        QJsonObject corpo{
            {"tipo", tipo},
            {"itens",
             QJsonArray{
                 QJsonObject{{"produto_id", kBolo}, {"quantidade", 4}, {"preco_unitario", 14.9}},
                 QJsonObject{{"produto_id", kBanana}, {"quantidade", 2.5}, {"preco_unitario", 6.98}}}}};
        corpo.insert(saida ? "cliente_id" : "fornecedor_id", saida ? 3 : 1);
        const QJsonObject criada = awaitTask(f->api().post(kPath, corpo))["data"].toObject();
        const qint64 id = criada["id"].toInteger();
        QVERIFY(id > 0);
        const double sinal = saida ? -1.0 : 1.0; // what the consignment did to the stock
        QCOMPARE(estoque(kBolo), bolos + sinal * 4);
        QCOMPARE(estoque(kBanana), bananas + sinal * 2.5);

        if (vendida > 0 || devolvida > 0) {
            const qint64 itemBolo = criada["itens"].toArray().at(0).toObject()["id"].toInteger();
            const QJsonObject acerto{{"forma_pagamento", "dinheiro"},
                                     {"itens", QJsonArray{QJsonObject{{"consignacao_item_id", itemBolo},
                                                                      {"quantidade_vendida", vendida},
                                                                      {"quantidade_devolvida", devolvida}}}}};
            awaitTask(f->api().post(kPath + QStringLiteral("/%1/acerto").arg(id), acerto));
            QCOMPARE(estoque(kBolo), bolos + sinal * (4 - devolvida));
        }

        awaitTask(f->api().post(kPath + QStringLiteral("/%1/cancelar").arg(id), QJsonObject()));
        // Only what was sold stays moved.
        QCOMPARE(estoque(kBolo), bolos + sinal * vendida);
        QCOMPARE(estoque(kBanana), bananas);
        QCOMPARE(f->server().store().get(QStringLiteral("consignacoes"), id)->value("status").toString(),
                 QStringLiteral("cancelada"));

        // A second cancel is refused and moves nothing again.
        QCOMPARE(failureOf(f->api().post(kPath + QStringLiteral("/%1/cancelar").arg(id), QJsonObject())),
                 QStringLiteral("Consignacao nao pode ser cancelada"));
        QCOMPARE(estoque(kBolo), bolos + sinal * vendida);
        QCOMPARE(estoque(kBanana), bananas);
    }
};

TAREVO_TEST_GUILESS_MAIN(TestConsignacaoRoutes)

} // namespace tst_consignacao_routes

#include "tst_consignacao_routes.moc"
