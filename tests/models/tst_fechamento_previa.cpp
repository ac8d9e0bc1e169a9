/*
 * Checks how FechamentoPrevia::fromJson reads a closing preview from a server object and how its
 * entries label their codes. reading parses each row's JSON, reads it and compares it with a
 * preview built by previa; on mismatch it prints both through descrever. labels passes one code
 * through comCodigo into a sale's payment method and an entry movement's category, then checks
 * every label in dialog and receipt wording. typeLabels checks the movement type's two wordings.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include "models/fechamento_previa.h"
#include "test_main.h"

// Registers the type with Qt's meta-type system, so addColumn<FechamentoPrevia> and QFETCH can
// carry it as test data.
Q_DECLARE_METATYPE(FechamentoPrevia)

namespace tst_fechamento_previa {

using Venda = FechamentoPrevia::VendaPorForma;
using Movimento = FechamentoPrevia::MovimentoPorCategoria;
using Redacao = FechamentoPrevia::Redacao;

// Quotes present text and writes none when it is absent, so an empty code prints as "" and stays
// distinct from a missing one.
QString descrever(const std::optional<QString> &texto) {
    return texto ? u'"' + *texto + u'"' : QStringLiteral("none");
}

// The record in one line, for a failure's message.
QString descrever(const FechamentoPrevia &p) {
    // Prints sales first, then movements, then the three totals, each as name(fields). Quantities
    // are text and go in as they are, while totals go through arg's number formatting.
    QStringList partes;
    for (const Venda &v : p.vendasPorFormaPagamento)
        partes << QStringLiteral("venda(%1, %2, %3)")
                      .arg(descrever(v.formaPagamento), v.quantidade)
                      .arg(v.total);
    for (const Movimento &m : p.movimentosPorCategoria)
        partes << QStringLiteral("movimento(%1, %2, %3, %4)")
                      .arg(m.entrada ? QStringLiteral("entrada") : QStringLiteral("saida"),
                           descrever(m.categoria), m.quantidade)
                      .arg(m.total);
    partes
        << QStringLiteral("totais(%1, %2, %3)").arg(p.totalEntradas).arg(p.totalSaidas).arg(p.saldoEsperado);
    return partes.join(u' ');
}

// Builds a preview positionally. Totals default to 0, the value the rows expect when the server
// gives none or gives something unreadable.
FechamentoPrevia previa(QList<Venda> vendas, QList<Movimento> movimentos, double entradas = 0,
                        double saidas = 0, double saldo = 0) {
    return {std::move(vendas), std::move(movimentos), entradas, saidas, saldo};
}

// A preview with one sale and one entry, both of that code (as JSON, or "absent").
FechamentoPrevia comCodigo(const QByteArray &codigo) {
    // The sale's total of 1 and the movement's entrada type let labels check that the object was
    // read and the code landed under the right key.
    QJsonObject venda{{"total", 1}};
    QJsonObject movimento{{"tipo", "entrada"}};
    if (codigo != "absent") {
        // QJsonDocument parses only an object or array at the top level, so the code is wrapped in
        // brackets and the first element taken; this lets bare scalars such as 3, null or ""
        // through. "absent" skips this and leaves both keys out.
        const QJsonValue valor = QJsonDocument::fromJson("[" + codigo + "]").array().at(0);
        venda.insert("forma_pagamento", valor);
        movimento.insert("categoria", valor);
    }
    return FechamentoPrevia::fromJson({{"vendas_por_forma_pagamento", QJsonArray{venda}},
                                       {"movimentos_por_categoria", QJsonArray{movimento}}});
}

// The closing preview read from what the server sends, whatever the odd shape of a value, and its labels
// in the dialog's and the receipt's words.
class TestFechamentoPrevia : public QObject {
    Q_OBJECT

private slots:
    void reading_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<FechamentoPrevia>("esperada");

        // The normal shape: codes stay text, integer quantities become text such as "12", and
        // totals become doubles.
        QTest::newRow("as the server sends it")
            << QByteArray(R"({"vendas_por_forma_pagamento":[
                   {"forma_pagamento":"dinheiro","quantidade":12,"total":1530.5},
                   {"forma_pagamento":"pix","quantidade":3,"total":299.9}],
                 "movimentos_por_categoria":[
                   {"tipo":"entrada","categoria":"venda","quantidade":12,"total":1530.5},
                   {"tipo":"saida","categoria":"transferencia","quantidade":1,"total":200}],
                 "total_entradas":1830.4,"total_saidas":200,"saldo_esperado":1630.4})")
            << previa({{"dinheiro", "12", 1530.5}, {"pix", "3", 299.9}},
                      {{true, "venda", "12", 1530.5}, {false, "transferencia", "1", 200}}, 1830.4, 200,
                      1630.4);
        // Numeric text reads as a number, with surrounding spaces allowed (" 3.25 " gives 3.25)
        // and the sign kept; quantities still stay text.
        QTest::newRow("numbers as text")
            << QByteArray(
                   R"({"vendas_por_forma_pagamento":[{"forma_pagamento":"pix","quantidade":"7","total":"12.5"}],
                 "movimentos_por_categoria":[{"tipo":"saida","categoria":"manual","quantidade":"2","total":" 3.25 "}],
                 "total_entradas":"10","total_saidas":"2.5","saldo_esperado":"-7.5"})")
            << previa({{"pix", "7", 12.5}}, {{false, "manual", "2", 3.25}}, 10, 2.5, -7.5);
        // Every null reads as the default: no code, quantity "0", total 0, and a null type as an
        // exit, with entrada false.
        QTest::newRow("nulls")
            << QByteArray(
                   R"({"vendas_por_forma_pagamento":[{"forma_pagamento":null,"quantidade":null,"total":null}],
                 "movimentos_por_categoria":[{"tipo":null,"categoria":null,"quantidade":null,"total":null}],
                 "total_entradas":null,"total_saidas":null,"saldo_esperado":null})")
            << previa({{std::nullopt, "0", 0}}, {{false, std::nullopt, "0", 0}});
        // Missing keys read exactly as nulls do.
        QTest::newRow("missing keys")
            << QByteArray(R"({"vendas_por_forma_pagamento":[{}],"movimentos_por_categoria":[{}]})")
            << previa({{std::nullopt, "0", 0}}, {{false, std::nullopt, "0", 0}});
        // Each non-object element still yields one entry with defaults, so three elements give
        // three sales and an inner array gives one movement.
        QTest::newRow("an element that is no object reads as an empty one")
            << QByteArray(R"({"vendas_por_forma_pagamento":[5,"pix",null],"movimentos_por_categoria":[[]]})")
            << previa({{std::nullopt, "0", 0}, {std::nullopt, "0", 0}, {std::nullopt, "0", 0}},
                      {{false, std::nullopt, "0", 0}});
        // A list key holding a string or null yields an empty list, the same as a default preview.
        QTest::newRow("lists that are not lists")
            << QByteArray(R"({"vendas_por_forma_pagamento":"pix","movimentos_por_categoria":null})")
            << FechamentoPrevia();
        QTest::newRow("empty object") << QByteArray("{}") << FechamentoPrevia();
        // Non-decimal text ("abc", the comma form "1,5", "R$ 10"), booleans, arrays and objects
        // all read as 0. The absent movement list reads as empty.
        QTest::newRow("unreadable numbers")
            << QByteArray(R"({"vendas_por_forma_pagamento":[{"total":"abc"},{"total":"1,5"},{"total":true}],
                 "total_entradas":"R$ 10","total_saidas":[1],"saldo_esperado":{"valor":1}})")
            << previa({{std::nullopt, "0", 0}, {std::nullopt, "0", 0}, {std::nullopt, "0", 0}}, {});
        // A quantity keeps its JSON form as text: 2.5 becomes "2.5", true becomes "true", and
        // empty or non-numeric text stays as it came.
        QTest::newRow("quantities of other kinds")
            << QByteArray(R"({"vendas_por_forma_pagamento":[{"quantidade":2.5},{"quantidade":true},
                 {"quantidade":""},{"quantidade":"doze"}]})")
            << previa({{std::nullopt, "2.5", 0},
                       {std::nullopt, "true", 0},
                       {std::nullopt, "", 0},
                       {std::nullopt, "doze", 0}},
                      {});
        // A non-string code becomes its JSON text, so 3 gives "3" and false gives "false". An
        // empty code stays present as "" rather than absent.
        QTest::newRow("codes of other kinds")
            << QByteArray(R"({"vendas_por_forma_pagamento":[{"forma_pagamento":3},{"forma_pagamento":""}],
                 "movimentos_por_categoria":[{"tipo":"entrada","categoria":false}]})")
            << previa({{"3", "0", 0}, {"", "0", 0}}, {{true, "false", "0", 0}});
        // Only the exact lowercase text entrada marks an entry. Other capitals, a leading space or
        // a boolean true all read as exits.
        QTest::newRow("an entry is \"entrada\" exactly")
            << QByteArray(
                   R"({"movimentos_por_categoria":[{"tipo":"Entrada"},{"tipo":" entrada"},{"tipo":true},
                 {"tipo":"entrada"}]})")
            << previa({}, {{false, std::nullopt, "0", 0},
                           {false, std::nullopt, "0", 0},
                           {false, std::nullopt, "0", 0},
                           {true, std::nullopt, "0", 0}});
    }

    // Rejects malformed row JSON first, then compares the read preview with == and shows both
    // previews in the failure message.
    void reading() {
        QFETCH(QByteArray, json);
        QFETCH(FechamentoPrevia, esperada);
        QJsonParseError erro;
        const QJsonDocument documento = QJsonDocument::fromJson(json, &erro);
        QVERIFY2(erro.error == QJsonParseError::NoError, qPrintable(erro.errorString()));
        const FechamentoPrevia lida = FechamentoPrevia::fromJson(documento.object());
        QVERIFY2(lida == esperada,
                 qPrintable(descrever(lida) + QStringLiteral("\n   expected ") + descrever(esperada)));
    }

    // Each row gives one code and four expected labels: the payment method in dialog and receipt
    // wording, then the category in both.
    void labels_data() {
        QTest::addColumn<QByteArray>("codigo"); // as JSON, or "absent"
        QTest::addColumn<QString>("formaDialogo");
        QTest::addColumn<QString>("formaRecibo");
        QTest::addColumn<QString>("categoriaDialogo");
        QTest::addColumn<QString>("categoriaRecibo");

        // A missing key and a null code (next row) fall back alike: Outros, uppercased on the
        // receipt, as a method, and Manual as a category.
        QTest::newRow("absent") << QByteArray("absent") << "Outros"
                                << "OUTROS"
                                << "Manual"
                                << "Manual";
        QTest::newRow("null") << QByteArray("null") << "Outros"
                              << "OUTROS"
                              << "Manual"
                              << "Manual";
        QTest::newRow("cash") << QByteArray(R"("dinheiro")") << "Dinheiro"
                              << "DINHEIRO"
                              << "dinheiro"
                              << "dinheiro";
        // Known method codes match whatever their capitals, and the receipt shortens card names.
        // As a category the code is unknown, so underscores become spaces and capitals are kept.
        QTest::newRow("credit in capitals") << QByteArray(R"("CARTAO_CREDITO")") << "Cartao Credito"
                                            << "CARTAO CRED."
                                            << "CARTAO CREDITO"
                                            << "CARTAO CREDITO";
        QTest::newRow("debit") << QByteArray(R"("cartao_debito")") << "Cartao Debito"
                               << "CARTAO DEB."
                               << "cartao debito"
                               << "cartao debito";
        QTest::newRow("pix") << QByteArray(R"("Pix")") << "PIX"
                             << "PIX"
                             << "Pix"
                             << "Pix";
        QTest::newRow("other method") << QByteArray(R"("boleto_bancario")") << "boleto bancario"
                                      << "BOLETO BANCARIO"
                                      << "boleto bancario"
                                      << "boleto bancario";
        // venda is a known category, labelled Vendas, but an unknown method. As a method it shows
        // as given in the dialog and uppercased on the receipt.
        QTest::newRow("sale") << QByteArray(R"("venda")") << "venda"
                              << "VENDA"
                              << "Vendas"
                              << "Vendas";
        // The receipt shortens this category to Transf.; the import row below likewise gives
        // Import. CSV.
        QTest::newRow("transfer") << QByteArray(R"("Transferencia")") << "Transferencia"
                                  << "TRANSFERENCIA"
                                  << "Transferencia"
                                  << "Transf.";
        QTest::newRow("manual in capitals") << QByteArray(R"("MANUAL")") << "MANUAL"
                                            << "MANUAL"
                                            << "Manual"
                                            << "Manual";
        QTest::newRow("import") << QByteArray(R"("importacao_csv")") << "importacao csv"
                                << "IMPORTACAO CSV"
                                << "Importacao CSV"
                                << "Import. CSV";
        QTest::newRow("other category") << QByteArray(R"("Sangria_Extra")") << "Sangria Extra"
                                        << "SANGRIA EXTRA"
                                        << "Sangria Extra"
                                        << "Sangria Extra";
        // A number becomes its text and is labelled as an unknown code in all four places.
        QTest::newRow("a number") << QByteArray("3") << "3"
                                  << "3"
                                  << "3"
                                  << "3";
        // Empty text is a present code, so it shows empty instead of falling back to Outros or
        // Manual.
        QTest::newRow("empty text is a code") << QByteArray(R"("")") << ""
                                              << ""
                                              << ""
                                              << "";
    }

    // Checks that each list holds one entry, and that the total and the entry flag show
    // comCodigo's object was read as built. Then it compares the four labels.
    void labels() {
        QFETCH(QByteArray, codigo);
        QFETCH(QString, formaDialogo);
        QFETCH(QString, formaRecibo);
        QFETCH(QString, categoriaDialogo);
        QFETCH(QString, categoriaRecibo);
        const FechamentoPrevia p = comCodigo(codigo);
        QCOMPARE(p.vendasPorFormaPagamento.size(), 1);
        QCOMPARE(p.movimentosPorCategoria.size(), 1);
        const Venda &venda = p.vendasPorFormaPagamento.first();
        const Movimento &movimento = p.movimentosPorCategoria.first();
        QCOMPARE(venda.total, 1.0); // the code went where it was meant to
        QVERIFY(movimento.entrada);
        QCOMPARE(venda.rotuloForma(Redacao::Dialogo), formaDialogo);
        QCOMPARE(venda.rotuloForma(Redacao::Recibo), formaRecibo);
        QCOMPARE(movimento.rotuloCategoria(Redacao::Dialogo), categoriaDialogo);
        QCOMPARE(movimento.rotuloCategoria(Redacao::Recibo), categoriaRecibo);
    }

    // The type label follows the entrada flag: Entrada or Saida in the dialog, ENT or SAI on the
    // receipt.
    void typeLabels() {
        const Movimento entrada{.entrada = true};
        const Movimento saida{.entrada = false};
        QCOMPARE(entrada.rotuloTipo(Redacao::Dialogo), QStringLiteral("Entrada"));
        QCOMPARE(saida.rotuloTipo(Redacao::Dialogo), QStringLiteral("Saida"));
        QCOMPARE(entrada.rotuloTipo(Redacao::Recibo), QStringLiteral("ENT"));
        QCOMPARE(saida.rotuloTipo(Redacao::Recibo), QStringLiteral("SAI"));
    }
};

TAREVO_TEST_APPLESS_MAIN(TestFechamentoPrevia)

} // namespace tst_fechamento_previa

#include "tst_fechamento_previa.moc"
