/*
 * Tests the settlement arithmetic in AcertoCalculo. One test covers the per-item helpers pendente,
 * rotulo and pendentes. A data-driven test runs rows of sale lines and return strings through
 * montar against a fixed pair of pending items, and another checks the order and JSON body of the
 * entries it builds. The last test checks valorVendido. The helpers item and venda build the
 * fixtures that every test shares.
 */
#include <QTest>

#include "screens/consignacoes/acerto_calculo.h"
#include "test_main.h"

// Registers VendaLinha with the meta-type system so the Vendas list can be carried in a QTest data
// column and read back with QFETCH.
Q_DECLARE_METATYPE(AcertoCalculo::VendaLinha)

namespace tst_acerto_calculo {

// produtoId is 40 + id, so item 1 carries product 41, which is where the "#41" label in
// pendingAndLabel comes from.
ConsignacaoItem item(qint64 id, double quantidade, double preco, const char *descricao = "Blusa") {
    ConsignacaoItem i;
    i.id = id;
    i.produtoId = 40 + id;
    i.produtoDescricao = QString::fromUtf8(descricao);
    i.quantidade = quantidade;
    i.precoUnitario = preco;
    return i;
}

// Every line gets the date 1 June 2024, which reappears as "data_venda" "2024-06-01" in the entry
// bodies. The quantity stays a string so that commas, blanks and junk go through montar's own
// parsing.
AcertoCalculo::VendaLinha venda(std::optional<qint64> itemId, const QString &quantidade) {
    AcertoCalculo::VendaLinha v;
    v.itemId = itemId;
    v.quantidade = quantidade;
    v.data = QDate(2024, 6, 1);
    return v;
}

using Vendas = QList<AcertoCalculo::VendaLinha>;

// The settlement's arithmetic: the shared limit of an item, the entries in order and the sold value.
class TestAcertoCalculo : public QObject {
    Q_OBJECT

private slots:
    // pendente is quantity minus sold minus returned: 5 − 2 − 0.5 = 2.5. With no description,
    // rotulo falls back to "#" plus produtoId. pendentes drops item 2, whose 3 of 3 are sold, so
    // the second survivor is item 3. An empty consignment yields an empty list.
    void pendingAndLabel() {
        ConsignacaoItem i = item(1, 5, 10);
        i.quantidadeVendida = 2;
        i.quantidadeDevolvida = 0.5;
        QCOMPARE(AcertoCalculo::pendente(i), 2.5);
        i.produtoDescricao.reset();
        QCOMPARE(AcertoCalculo::rotulo(i), QStringLiteral("#41"));

        Consignacao c;
        ConsignacaoItem vendido = item(2, 3, 1);
        vendido.quantidadeVendida = 3;
        c.itens = QList<ConsignacaoItem>{i, vendido, item(3, 1, 1)};
        const QList<ConsignacaoItem> pendentes = AcertoCalculo::pendentes(c);
        QCOMPARE(pendentes.size(), 2);
        QCOMPARE(pendentes.at(1).id, 3);
        QVERIFY(AcertoCalculo::pendentes(Consignacao()).isEmpty());
    }

    // Returns are given per pending item by position: index 0 belongs to item 1 and index 1 to
    // item 2. An empty "recusa" means the entries were accepted. In the first row, 2 + 3 sold plus
    // 1 returned makes 6 against a pending 5.
    void entries_data() {
        QTest::addColumn<Vendas>("vendas");
        QTest::addColumn<QStringList>("devolucoes");
        QTest::addColumn<QString>("recusa");
        QTest::addColumn<int>("entradas");
        // Item 1 ("Blusa") pending 5, item 2 ("Saia") pending 3.
        QTest::newRow("sales and a return share the limit")
            << Vendas{venda(1, "2"), venda(1, "3")} << QStringList{"1", ""}
            << "Quantidade excede o pendente para Blusa" << 0;
        // 2 + 2 + 1 = 5, exactly the pending amount, and each non-empty line becomes its own
        // entry: two sales and one return.
        QTest::newRow("within the limit: two sales, one return")
            << Vendas{venda(1, "2"), venda(1, "2")} << QStringList{"1", ""} << "" << 3;
        // 3.0005 against a pending 3 passes, while 3.002 in the next row does not, so the
        // tolerance lies between those two excesses.
        QTest::newRow("a hair over the limit is accepted")
            << Vendas{venda(2, "3,0005")} << QStringList{} << "" << 1;
        QTest::newRow("more than the tolerance is refused")
            << Vendas{venda(2, "3.002")} << QStringList{} << "Quantidade excede o pendente para Saia" << 0;
        // The return alone, 4 on item 2, exceeds its pending 3 with no sale involved.
        QTest::newRow("a return alone over the limit")
            << Vendas{} << QStringList{"", "4"} << "Quantidade excede o pendente para Saia" << 0;
        // Both items exceed their limit. Saia is named because its total started first, even
        // though Blusa comes first among the pending items.
        QTest::newRow("the first item over, in the order its total began")
            << Vendas{venda(2, "9"), venda(1, "9")} << QStringList{}
            << "Quantidade excede o pendente para Saia" << 0;
        // The missing item, "abc", "" and "-1" are skipped, and so are the returns "0" and "x".
        // Only "1,5" on item 1 becomes an entry.
        QTest::newRow("lines without an item or a quantity are left out")
            << Vendas{venda(std::nullopt, "1"), venda(1, "abc"), venda(1, ""), venda(1, "-1"),
                      venda(1, "1,5")}
            << QStringList{"0", "x"} << "" << 1;
        // Every line is skipped, so nothing is left and montar refuses with this message instead
        // of returning zero entries.
        QTest::newRow("nothing to send")
            << Vendas{venda(1, ""), venda(std::nullopt, "2")} << QStringList{"", ""}
            << "Adicione ao menos uma venda ou devolução" << 0;
    }

    void entries() {
        QFETCH(Vendas, vendas);
        QFETCH(QStringList, devolucoes);
        QFETCH(QString, recusa);
        QFETCH(int, entradas);
        const QList<ConsignacaoItem> pendentes{item(1, 5, 19.9), item(2, 3, 10, "Saia")};
        const AcertoCalculo::Montagem m = AcertoCalculo::montar(pendentes, vendas, devolucoes);
        // value_or turns "no refusal" into an empty string, so it can be compared with the rows
        // that expect acceptance.
        QCOMPARE(m.recusa.value_or(QString()), recusa);
        QCOMPARE(m.itens.size(), entradas);
    }

    // Sales come first in the order given, even though item 2 precedes item 1, and returns follow.
    // The note is trimmed, a blank note is dropped, and the final customer's id is copied as is.
    void entriesInOrderAndTheirBody() {
        const QList<ConsignacaoItem> pendentes{item(1, 5, 19.9), item(2, 3, 10, "Saia")};
        AcertoCalculo::VendaLinha comCliente = venda(2, "1,5");
        comCliente.cliente = ClienteFinal{QJsonValue(7), QStringLiteral("Maria"), std::nullopt};
        comCliente.nota = QStringLiteral("  troca em 30 dias  ");
        AcertoCalculo::VendaLinha semCliente = venda(1, "2");
        semCliente.nota = QStringLiteral("   ");
        const AcertoCalculo::Montagem m =
            AcertoCalculo::montar(pendentes, {comCliente, semCliente}, {"1", ""});
        QVERIFY(!m.recusa);
        QCOMPARE(m.itens.size(), 3);
        QCOMPARE(m.itens.at(0).toJson(), (QJsonObject{{"consignacao_item_id", 2},
                                                      {"quantidade_vendida", 1.5},
                                                      {"quantidade_devolvida", 0},
                                                      {"cliente_final_id", 7},
                                                      {"data_venda", "2024-06-01"},
                                                      {"observacao", "troca em 30 dias"}}));
        // No final customer, no note: neither key.
        QCOMPARE(m.itens.at(1).toJson(), (QJsonObject{{"consignacao_item_id", 1},
                                                      {"quantidade_vendida", 2.0},
                                                      {"quantidade_devolvida", 0},
                                                      {"data_venda", "2024-06-01"}}));
        // A return entry carries no "data_venda" key, and its "quantidade_vendida" is 0.
        QCOMPARE(m.itens.at(2).toJson(),
                 (QJsonObject{
                     {"consignacao_item_id", 1}, {"quantidade_vendida", 0}, {"quantidade_devolvida", 1.0}}));
    }

    void soldValueInCents() {
        const QList<ConsignacaoItem> pendentes{item(1, 5, 19.9), item(2, 3, 0.1, "Saia")};
        // 3 × 19.90 + 3 × 0.10, exactly; an unknown item and returns do not count.
        const Cents valor = AcertoCalculo::valorVendido(
            pendentes, {venda(1, "3"), venda(2, "1"), venda(2, "2"), venda(9, "5"), venda(1, "x")});
        // Sales on the same item add up: 1 + 2 on item 2 gives 3 × 0.10 = 0.30, and with 59.70 for
        // item 1 that makes 6000 cents.
        QCOMPARE(valor, Cents::fromCents(6000));
    }
};

TAREVO_TEST_GUILESS_MAIN(TestAcertoCalculo)

} // namespace tst_acerto_calculo

#include "tst_acerto_calculo.moc"
