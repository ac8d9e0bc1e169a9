/*
 * Checks that the bodies sent for a service order, for one of its items and for its finishing step
 * come out byte for byte as expected. Each row serialises a draft with toJson. The slot writes it
 * in compact form and compares the bytes, so trimming, number form, timestamp precision and
 * defaults such as prestador_id are all pinned.
 */
#include <QJsonDocument>
#include <QTest>

#include "models/ordem_servico_draft.h"
#include "test_main.h"

namespace tst_ordem_servico_draft {

// The bodies the service-order writes send, byte for byte as they leave (Qt writes the keys in alphabetical
// order and a whole number without decimals).
class TestOrdemServicoDraft : public QObject {
    Q_OBJECT

private slots:
    void bodies_data() {
        QTest::addColumn<QJsonObject>("corpo");
        QTest::addColumn<QByteArray>("enviado");

        // The start carries 45 ms, so the body must show three-digit milliseconds as ".045". The
        // texts have leading, trailing or newline-only blanks to test trimming.
        OrdemServicoDraft ordem{.clienteId = 4,
                                .inicio = QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9, 45)),
                                .detalhes = QStringLiteral("  Troca de prateleiras "),
                                .pedido = QStringLiteral(" PED-7 "),
                                .observacoes = QStringLiteral("\n")};
        // A newline-only observacoes becomes "". prestador_id 1 is written although the draft
        // never sets it.
        QTest::newRow("new order: texts trimmed, the start to the millisecond")
            << ordem.toJson()
            << QByteArray(R"({"cliente_id":4,"data_inicio":"2024-03-05T07:08:09.045","detalhes":)"
                          R"("Troca de prateleiras","observacoes":"","pedido":"PED-7","prestador_id":1})");
        // Only the client and the start are given. Blank texts are still written as "", not left
        // out, and a whole minute still gets ":00.000".
        ordem = OrdemServicoDraft{.clienteId = 12, .inicio = QDateTime(QDate(2024, 12, 31), QTime(23, 59))};
        QTest::newRow("new order: blank texts, a whole second")
            << ordem.toJson()
            << QByteArray(R"({"cliente_id":12,"data_inicio":"2024-12-31T23:59:00.000","detalhes":"",)"
                          R"("observacoes":"","pedido":"","prestador_id":1})");

        // The same id is written under produto_id or servico_id depending on the Tipo passed to
        // toJson. Fractional quantities keep their decimals.
        const OsItemDraft fracao{.id = 18, .quantidade = 2.5, .precoUnitario = 49.9};
        QTest::newRow("product item")
            << fracao.toJson(OsItemDraft::Tipo::Produto)
            << QByteArray(R"({"preco_unitario":49.9,"produto_id":18,"quantidade":2.5})");
        const OsItemDraft inteiro{.id = 3, .quantidade = 1, .precoUnitario = 0};
        QTest::newRow("service item, whole numbers")
            << inteiro.toJson(OsItemDraft::Tipo::Servico)
            << QByteArray(R"({"preco_unitario":0,"quantidade":1,"servico_id":3})");
        // An item given only an id sends quantidade 1 and preco_unitario 0.
        QTest::newRow("a new item: one, at no price")
            << OsItemDraft{.id = 7}.toJson(OsItemDraft::Tipo::Produto)
            << QByteArray(R"({"preco_unitario":0,"produto_id":7,"quantidade":1})");

        // A default-built finishing draft sends forma_pagamento "Dinheiro".
        QTest::newRow("finish: Dinheiro unless chosen")
            << FinalizacaoOsDraft{}.toJson() << QByteArray(R"({"forma_pagamento":"Dinheiro"})");
        QTest::newRow("finish: the label as shown")
            << FinalizacaoOsDraft{QStringLiteral("Cartao Debito")}.toJson()
            << QByteArray(R"({"forma_pagamento":"Cartao Debito"})");
    }

    void bodies() {
        QFETCH(QJsonObject, corpo);
        QFETCH(QByteArray, enviado);
        // Compact form has no spaces, so equal bytes also mean equal key order and identical
        // number formatting.
        QCOMPARE(QJsonDocument(corpo).toJson(QJsonDocument::Compact), enviado);
    }
};

TAREVO_TEST_APPLESS_MAIN(TestOrdemServicoDraft)

} // namespace tst_ordem_servico_draft

#include "tst_ordem_servico_draft.moc"
