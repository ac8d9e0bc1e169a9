/*
 * Checks OrcamentoDraft two ways. toJson must produce the exact compact bytes of the request body,
 * and total() must give the expected sum. Each row builds a draft from its lines and pairs it with
 * the bytes and the total. Byte comparison pins key order, number formatting and which id key each
 * line carries.
 */
#include <QJsonDocument>
#include <QTest>

#include "models/orcamento_draft.h"
#include "test_main.h"

// Registers OrcamentoDraft with the meta-type system, so addColumn and QFETCH can carry it as a
// row value.
Q_DECLARE_METATYPE(OrcamentoDraft)

namespace tst_orcamento_draft {

// The body of a new quote of the sales history, as it travels, and its total.
class TestOrcamentoDraft : public QObject {
    Q_OBJECT

private slots:
    void body_data() {
        QTest::addColumn<OrcamentoDraft>("orcamento");
        QTest::addColumn<QByteArray>("corpo");
        QTest::addColumn<double>("total");
        // A draft without lines still sends a desconto of 0, an empty itens array and the tipo
        // "Orcamento".
        QTest::newRow("no lines") << OrcamentoDraft{}
                                  << QByteArray(R"({"desconto":0,"itens":[],"tipo":"Orcamento"})") << 0.0;
        // 3 × 8.49 = 25.47. The quantity 3.0 is written as 3, and no servico_id key appears.
        QTest::newRow("a product")
            << OrcamentoDraft{{{.produtoId = 2, .quantidade = 3.0, .precoUnitario = 8.49}}}
            << QByteArray(R"({"desconto":0,"itens":[{"preco_unitario":8.49,"produto_id":2,"quantidade":3}],)"
                          R"("tipo":"Orcamento"})")
            << 25.47;
        QTest::newRow("a service")
            << OrcamentoDraft{{{.servicoId = 1, .quantidade = 1.0, .precoUnitario = 10.0}}}
            << QByteArray(R"({"desconto":0,"itens":[{"preco_unitario":10,"quantidade":1,"servico_id":1}],)"
                          R"("tipo":"Orcamento"})")
            << 10.0;
        // The same id 7 on a service and on a product stays two lines, kept in the order given.
        // The total is 2 × 15.5 + 4.99 = 35.99.
        QTest::newRow("a service and a product of the same id, in their order")
            << OrcamentoDraft{{{.servicoId = 7, .quantidade = 2.0, .precoUnitario = 15.5},
                               {.produtoId = 7, .quantidade = 1.0, .precoUnitario = 4.99}}}
            << QByteArray(R"({"desconto":0,"itens":[{"preco_unitario":15.5,"quantidade":2,"servico_id":7},)"
                          R"({"preco_unitario":4.99,"produto_id":7,"quantidade":1}],"tipo":"Orcamento"})")
            << 35.99;
        // Each line is rounded to cents before summing: 3 × 0.335 = 1.005 gives 1.01, and two
        // lines give 2.02. Summing first would give 2.01.
        QTest::newRow("each line in whole cents")
            << OrcamentoDraft{{{.produtoId = 1, .quantidade = 3.0, .precoUnitario = 0.335},
                               {.produtoId = 2, .quantidade = 3.0, .precoUnitario = 0.335}}}
            << QByteArray(R"({"desconto":0,"itens":[{"preco_unitario":0.335,"produto_id":1,"quantidade":3},)"
                          R"({"preco_unitario":0.335,"produto_id":2,"quantidade":3}],"tipo":"Orcamento"})")
            << 2.02;
    }
    void body() {
        QFETCH(OrcamentoDraft, orcamento);
        QFETCH(QByteArray, corpo);
        QFETCH(double, total);
        QCOMPARE(QJsonDocument(orcamento.toJson()).toJson(QJsonDocument::Compact), corpo);
        // QCOMPARE on doubles uses a fuzzy comparison, so tiny binary rounding in amount() does
        // not fail the row, but a cent off does.
        QCOMPARE(orcamento.total().amount(), total);
    }
};

TAREVO_TEST_APPLESS_MAIN(TestOrcamentoDraft)

} // namespace tst_orcamento_draft

#include "tst_orcamento_draft.moc"
