/*
 * Checks how compra_itens::preencher turns the server's reading of an NF-e into the purchase
 * form's filling, given the known supplier and product ids and a fixed current moment. A
 * Preenchimento reports how many steps were applied, the supplier, the lines, how many lines had
 * no known product or were created by the server, the final value, the notes and the purchase
 * date. A malformed part stops the filling at its step and leaves later fields unset. The file
 * also checks the gross value in cents from valorBruto and the JSON body that CompraDraft::toJson
 * sends.
 */
#include <QJsonDocument>
#include <QTest>
#include <QTimeZone>

#include "models/compra.h"
#include "screens/compras/compra_itens.h"
#include "test_main.h"
#include "test_metatypes.h"

namespace tst_compra_itens {

using compra_itens::ItemCompra;
using compra_itens::Preenchimento;

// Text that does not parse as a JSON object yields an empty object.
QJsonObject json(const char *text) {
    return QJsonDocument::fromJson(text).object();
}

// Only these ids count as known; any other supplier or product id counts as not found.
const QSet<qint64> kFornecedores{1, 2, 3};
const QSet<qint64> kProdutos{10, 11, 12};

// A fixed moment, so the fallback purchase date is the same in every run.
QDateTime agora() {
    return QDateTime(QDate(2025, 3, 10), QTime(9, 30));
}

// The purchase form's filling from the server's reading of an NF-e, and the body it sends.
class TestCompraItens : public QObject {
    Q_OBJECT

private slots:
    // One answer per row: what the filling takes and where it stops.
    void filling_data() {
        QTest::addColumn<QByteArray>("resposta");
        QTest::addColumn<int>("etapas");
        QTest::addColumn<std::optional<qint64>>("fornecedor");
        // -1 stands for no line list in the filling at all, which is distinct from an empty list.
        QTest::addColumn<int>("itens");
        QTest::addColumn<int>("naoEncontrados");
        QTest::addColumn<int>("criados");
        QTest::addColumn<QString>("valorFinal");
        QTest::addColumn<QString>("observacoes");

        // The null id counts as not found and only auto_criado true counts as created; 364.4 shows
        // as "364.40", and the notes join the number and the series.
        QTest::newRow("the sample: one matched, one created, one unknown")
            << QByteArray(
                   R"({"fornecedor":{"fornecedor_id":1},"nfe":{"chave_nfe":"3524","numero":1234,"serie":"1",
                "data_emissao":"2024-05-01T10:20:30-03:00"},
                "itens":[{"produto_id":10,"quantidade":10,"preco_unitario":18.5},
                         {"produto_id":12,"quantidade":6,"preco_unitario":24.9,"auto_criado":true},
                         {"produto_id":null,"quantidade":2.5,"preco_unitario":12,"descricao_nfe":"TEMPERO"}],
                "totais":{"valor_nota":364.4}})")
            << 8 << std::optional<qint64>(1) << 3 << 1 << 1 << QStringLiteral("364.40")
            << QStringLiteral("NF-e: 1234 Serie: 1");
        // The null id and 77, which is not a known product, both count as not found; 11 is
        // matched.
        QTest::newRow("a null and an unknown product id")
            << QByteArray(
                   R"({"itens":[{"produto_id":null,"descricao_nfe":"A"},{"produto_id":77,"descricao_nfe":"B"},
                {"produto_id":11}]})")
            << 8 << std::optional<qint64>() << 3 << 2 << 0 << QString() << QString();
        // Only the JSON value true counts as created; 1 and the string "true" do not.
        QTest::newRow("auto_criado 1 is not true")
            << QByteArray(
                   R"({"itens":[{"produto_id":10,"auto_criado":1},{"produto_id":11,"auto_criado":"true"}]})")
            << 8 << std::optional<qint64>() << 2 << 0 << 0 << QString() << QString();
        // An unknown supplier is left unset without stopping the filling.
        QTest::newRow("a supplier outside the loaded list")
            << QByteArray(R"({"fornecedor":{"fornecedor_id":99}})") << 8 << std::optional<qint64>() << -1 << 0
            << 0 << QString() << QString();
        // A value of 0 sets no final value, and a null number sets no notes even though a series
        // is present.
        QTest::newRow("valor_nota 0 leaves the final value")
            << QByteArray(R"({"totais":{"valor_nota":0},"nfe":{"numero":null,"serie":"2"}})") << 8
            << std::optional<qint64>() << -1 << 0 << 0 << QString() << QString();
        // A number given as text is accepted, and a missing series leaves the notes ending in
        // "Serie: ".
        QTest::newRow("a series absent")
            << QByteArray(R"({"nfe":{"numero":"77"}})") << 8 << std::optional<qint64>() << -1 << 0 << 0
            << QString() << QStringLiteral("NF-e: 77 Serie: ");
        // A wrong shape for the lines or the NF-e part stops at 0 steps, so even the valid
        // supplier 1 is not applied.
        QTest::newRow("itens an object stops before any change")
            << QByteArray(R"({"fornecedor":{"fornecedor_id":1},"nfe":{"chave_nfe":"X"},"itens":{"a":1}})")
            << 0 << std::optional<qint64>() << -1 << 0 << 0 << QString() << QString();
        QTest::newRow("nfe a list stops before any change")
            << QByteArray(R"({"fornecedor":{"fornecedor_id":1},"nfe":[1]})") << 0 << std::optional<qint64>()
            << -1 << 0 << 0 << QString() << QString();
        QTest::newRow("a wrong fornecedor_id stops at the first step")
            << QByteArray(R"({"fornecedor":{"fornecedor_id":"1"},"nfe":{"chave_nfe":"X"}})") << 0
            << std::optional<qint64>() << -1 << 0 << 0 << QString() << QString();
        // The text quantity makes the lines unreadable: 4 steps, with supplier 2 already applied
        // but no lines and no value.
        QTest::newRow("an unreadable item stops at the lines, after the key")
            << QByteArray(R"({"fornecedor":{"fornecedor_id":2},"nfe":{"chave_nfe":"X"},
                "itens":[{"produto_id":10},{"produto_id":11,"quantidade":"2"}],"totais":{"valor_nota":5}})")
            << 4 << std::optional<qint64>(2) << -1 << 0 << 0 << QString() << QString();
        // A text total stops at 5 steps: the one line is kept, but neither the value nor the notes
        // from number 1 are filled.
        QTest::newRow("a value of text stops at the value")
            << QByteArray(R"({"itens":[{"produto_id":10}],"totais":{"valor_nota":"5"},"nfe":{"numero":1}})")
            << 5 << std::optional<qint64>() << 1 << 0 << 0 << QString() << QString();
        QTest::newRow("a fractional product id stops at the lines")
            << QByteArray(R"({"itens":[{"produto_id":10.5}]})") << 4 << std::optional<qint64>() << -1 << 0
            << 0 << QString() << QString();
        QTest::newRow("an empty answer")
            << QByteArray("{}") << 8 << std::optional<qint64>() << -1 << 0 << 0 << QString() << QString();
    }

    void filling() {
        QFETCH(QByteArray, resposta);
        QFETCH(int, etapas);
        QFETCH(std::optional<qint64>, fornecedor);
        QFETCH(int, itens);
        QFETCH(int, naoEncontrados);
        QFETCH(int, criados);
        QFETCH(QString, valorFinal);
        QFETCH(QString, observacoes);
        const QJsonObject answer = QJsonDocument::fromJson(resposta).object();
        // Protects against a malformed row: only the literal "{}" may yield an empty object.
        QVERIFY(!answer.isEmpty() || resposta == "{}");
        const Preenchimento p =
            compra_itens::preencher(ImportacaoNfe::fromJson(answer), kFornecedores, kProdutos, agora());
        QCOMPARE(p.etapas, etapas);
        QCOMPARE(p.importado(), etapas == Preenchimento::todasAsEtapas);
        QCOMPARE(p.fornecedorId, fornecedor);
        // -1 when no line list was produced, matching the -1 in the data rows.
        QCOMPARE(p.itens ? int(p.itens->size()) : -1, itens);
        QCOMPARE(p.naoEncontrados, naoEncontrados);
        QCOMPARE(p.criados, criados);
        QCOMPARE(p.valorFinal.value_or(QString()), valorFinal);
        QCOMPARE(p.observacoes.value_or(QString()), observacoes);
        // Every line holds either 0 for a product not found or one of the known ids; 77 never gets
        // through.
        if (p.itens)
            for (const ItemCompra &item : *p.itens)
                QVERIFY(item.produtoId == 0 || kProdutos.contains(item.produtoId));
    }

    void linesKeepTheInvoicesDescription() {
        const Preenchimento p = compra_itens::preencher(
            ImportacaoNfe::fromJson(json(
                R"({"itens":[{"produto_id":null,"descricao_nfe":"TEMPERO","quantidade":2.5,"preco_unitario":12},
                              {"produto_id":10}]})")),
            kFornecedores, kProdutos, agora());
        QVERIFY(p.itens);
        QCOMPARE(
            p.itens->at(0),
            (ItemCompra{.produtoId = 0, .quantidade = 2.5, .precoUnitario = 12, .descricaoNfe = "TEMPERO"}));
        // Absent numbers count 0, not the 1 of a line added by hand.
        QCOMPARE(p.itens->at(1), (ItemCompra{.produtoId = 10, .quantidade = 0, .precoUnitario = 0}));
    }

    void issueDate_data() {
        QTest::addColumn<QString>("emissao");
        QTest::addColumn<QString>("enviada");
        // A date with an offset is sent converted to UTC with a Z; a date without a zone is sent
        // without one; an unreadable date falls back to agora().
        QTest::newRow("zoned: sent in UTC")
            << QStringLiteral("2024-05-01T10:20:30-03:00") << QStringLiteral("2024-05-01T13:20:30.000Z");
        QTest::newRow("local") << QStringLiteral("2024-05-01T10:20:30")
                               << QStringLiteral("2024-05-01T10:20:30.000");
        QTest::newRow("not a date: the moment of filling")
            << QStringLiteral("ontem") << QStringLiteral("2025-03-10T09:30:00.000");
    }

    void issueDate() {
        QFETCH(QString, emissao);
        QFETCH(QString, enviada);
        QJsonObject resposta{{"nfe", QJsonObject{{"data_emissao", emissao}}}};
        const Preenchimento p =
            compra_itens::preencher(ImportacaoNfe::fromJson(resposta), kFornecedores, kProdutos, agora());
        QVERIFY(p.dataCompra);
        CompraDraft draft;
        // Copied into a draft, so the check covers the text the save body will actually carry.
        draft.dataCompra = *p.dataCompra;
        QCOMPARE(draft.toJson().value("data_compra").toString(), enviada);
    }

    void grossValueInCents() {
        // 0.1 + 0.2 of binary doubles, and three lines of 33.333...: each line is rounded to the cent first.
        const QList<ItemCompra> itens{{.produtoId = 1, .quantidade = 1, .precoUnitario = 0.1},
                                      {.produtoId = 2, .quantidade = 1, .precoUnitario = 0.2},
                                      {.produtoId = 3, .quantidade = 3, .precoUnitario = 33.333}};
        // 0.1 gives 10 cents, 0.2 gives 20, and 3 × 33.333 = 99.999 rounds to 10000; the total is
        // 10030.
        QCOMPARE(compra_itens::valorBruto(itens).value(), qint64(10030));
    }

    void saveBody() {
        CompraDraft d;
        d.fornecedorId = 3;
        d.dataCompra = QDateTime(QDate(2024, 5, 1), QTime(14, 3, 22, 123));
        d.valorFinal = 150;
        // A blank key is sent as null, and the notes are sent trimmed to "nota".
        d.chaveNfe = QStringLiteral("  ");
        d.observacoes = QStringLiteral(" nota ");
        // The braced values fill produtoId, quantidade and precoUnitario in that order.
        d.itens = {{10, 2.5, 12.5}};
        const QJsonObject body = d.toJson();
        // Unset fields still appear in the body: forma_pagamento as null and xml_importado as
        // false. The date is sent with milliseconds and without a zone.
        QCOMPARE(body, json(R"({"fornecedor_id":3,"data_compra":"2024-05-01T14:03:22.123","valor_final":150,
            "forma_pagamento":null,"chave_nfe":null,"xml_importado":false,"observacoes":"nota",
            "itens":[{"produto_id":10,"quantidade":2.5,"preco_unitario":12.5}]})"));
    }
};

TAREVO_TEST_GUILESS_MAIN(TestCompraItens)

} // namespace tst_compra_itens

#include "tst_compra_itens.moc"
