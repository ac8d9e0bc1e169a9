/*
 * Checks, through Qt Test data tables, how the server's JSON rows become stock records and screen
 * text. It covers PosicaoEstoque's low flag, figure text, lenient and strict readings and totals,
 * MovimentoEstoque's quantity, date and direction, and EstoqueFormato's occurrence labels. Each
 * _data slot fills a table that the slot of the same name reads back with QFETCH. Rows are built
 * from JSON text through obj and rowWith, so each case decides exactly which JSON type a field
 * arrives as: number, text, null, flag or missing.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include "helpers/format_exception.h"
#include "helpers/formatting.h"
#include "models/estoque.h"
#include "screens/estoque/estoque_formato.h"
#include "test_main.h"

namespace tst_estoque_formato {

// Parses the text and returns its top-level object; unparsable or non-object text yields an empty
// object, so a mistyped case becomes a row with no fields rather than an error.
QJsonObject obj(const QString &json) {
    return QJsonDocument::fromJson(json.toUtf8()).object();
}

// A row holding `json` under `key`, or without the key when `json` is "absent".
QJsonObject rowWith(const char *key, const QString &json) {
    // Starts empty, so "absent" gives a row without the key, unlike "null", which stores the key
    // with a JSON null.
    QJsonObject row;
    if (json != u"absent")
        row.insert(QLatin1String(key), QJsonDocument::fromJson(("[" + json + "]").toUtf8()).array().at(0));
    return row;
}

// What the stock records and the stock screen make of the server's rows: the low status, the figures as they
// came, the occurrence labels and the dates of the history.
class TestEstoqueFormato : public QObject {
    Q_OBJECT

private slots:
    void lowStatus_data() {
        // Low holds only when estoque_minimo is a JSON number above zero and estoque_atual, read
        // as 0 when it is text, null or missing, is strictly below it: 4.999 < 5 is low, 5 = 5 is
        // not, and -3 against 0 is not.
        QTest::addColumn<QString>("row");
        QTest::addColumn<bool>("low");
        QTest::newRow("below the minimum") << R"({"estoque_atual":4,"estoque_minimo":5})" << true;
        QTest::newRow("fraction below") << R"({"estoque_atual":4.999,"estoque_minimo":5})" << true;
        QTest::newRow("equal is normal") << R"({"estoque_atual":5,"estoque_minimo":5})" << false;
        QTest::newRow("minimum zero is never low") << R"({"estoque_atual":-3,"estoque_minimo":0})" << false;
        QTest::newRow("no numbers") << R"({"descricao":"x"})" << false;
        // The text "20" is not read as a number, so this stock counts as 0 < 5 and is low despite
        // the digits.
        QTest::newRow("stock as text counts as 0") << R"({"estoque_atual":"20","estoque_minimo":5})" << true;
        QTest::newRow("minimum as text counts as 0")
            << R"({"estoque_atual":1,"estoque_minimo":"5"})" << false;
        QTest::newRow("null stock counts as 0") << R"({"estoque_atual":null,"estoque_minimo":2})" << true;
    }

    void lowStatus() {
        QFETCH(QString, row);
        QFETCH(bool, low);
        // Only the parsed record is asked; no screen is involved.
        QCOMPARE(PosicaoEstoque::fromJson(obj(row)).baixo(), low);
    }

    void figures_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("text");
        // Figures are kept as text: a whole number drops a ".0", a fraction keeps its digits, no
        // separator is added, and text passes through unchanged.
        QTest::newRow("whole") << "50"
                               << "50";
        QTest::newRow("whole sent with decimals") << "50.0"
                                                  << "50";
        QTest::newRow("fraction") << "25.5"
                                  << "25.5";
        QTest::newRow("no thousands separator") << "12345.25"
                                                << "12345.25";
        QTest::newRow("negative") << "-2"
                                  << "-2";
        QTest::newRow("text as it came") << R"("1,5 kg")"
                                         << "1,5 kg";
        // Missing and null both leave texto empty, so the test's own value_or default "-" appears.
        QTest::newRow("missing") << "absent"
                                 << "-";
        QTest::newRow("null") << "null"
                              << "-";
    }

    void figures() {
        QFETCH(QString, json);
        QFETCH(QString, text);
        // The same JSON goes through three fields, stock, minimum and a movement's quantity, so
        // all three are held to one formatting; quantidade is itself the optional, without a texto
        // member.
        const PosicaoEstoque atual = PosicaoEstoque::fromJson(rowWith("estoque_atual", json));
        QCOMPARE(atual.estoqueAtual.texto.value_or(QStringLiteral("-")), text);
        const PosicaoEstoque minimo = PosicaoEstoque::fromJson(rowWith("estoque_minimo", json));
        QCOMPARE(minimo.estoqueMinimo.texto.value_or(QStringLiteral("-")), text);
        const MovimentoEstoque movimento = MovimentoEstoque::fromJson(rowWith("quantidade", json));
        QCOMPARE(movimento.quantidade.value_or(QStringLiteral("-")), text);
    }

    // One record serves every reader of a stock figure: the stock screen's text and low rule (JSON numbers
    // alone), the reports' lenient number, and the document, which refuses a figure sent as anything else.
    void oneFigureForEveryReader_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("tela");         // the stock screen's cell
        QTest::addColumn<double>("soNumero");      // what its low rule compares
        QTest::addColumn<double>("valor");         // what the reports show, chart and sum
        QTest::addColumn<bool>("documentoAceita"); // a JSON number, or nothing at all
        // Traced: "2.50" as text shows as it came, gives 0 to the low rule, 2.5 to the reports and
        // is refused by the document; "2,7" and "1e400" give 0 even to the lenient reading, since
        // neither parses as a double in range.
        QTest::newRow("number") << "2.5"
                                << "2.5" << 2.5 << 2.5 << true;
        QTest::newRow("whole number") << "12.0"
                                      << "12" << 12.0 << 12.0 << true;
        QTest::newRow("number as text") << R"("2.50")"
                                        << "2.50" << 0.0 << 2.5 << false;
        QTest::newRow("text with blanks") << R"(" 3 ")"
                                          << " 3 " << 0.0 << 3.0 << false;
        QTest::newRow("text with a comma") << R"("2,7")"
                                           << "2,7" << 0.0 << 0.0 << false;
        QTest::newRow("text beyond the double range") << R"("1e400")"
                                                      << "1e400" << 0.0 << 0.0 << false;
        QTest::newRow("flag") << "true"
                              << "true" << 0.0 << 0.0 << false;
        // Null shows "0" only through the test's value_or default below, and the document accepts
        // it because nothing was sent.
        QTest::newRow("null") << "null"
                              << "0" << 0.0 << 0.0 << true;
        QTest::newRow("absent") << "absent"
                                << "0" << 0.0 << 0.0 << true;
    }

    void oneFigureForEveryReader() {
        QFETCH(QString, json);
        QFETCH(QString, tela);
        QFETCH(double, soNumero);
        QFETCH(double, valor);
        QFETCH(bool, documentoAceita);
        const PosicaoEstoque p = PosicaoEstoque::fromJson(rowWith("estoque_atual", json));
        // Here the default is "0", the stock screen's text for an empty figure, where the figures
        // test used "-".
        QCOMPARE(p.estoqueAtual.texto.value_or(QStringLiteral("0")), tela);
        QCOMPARE(p.estoqueAtual.soNumero(), soNumero);
        QCOMPARE(p.estoqueAtual.valor(), valor);
        // The lenient total casts each valor to an integer, so 2.5 counts 2 and 12.0 counts 12.
        QCOMPARE(TotaisEstoque::de({p}).totalItens, qint64(valor));
        // Starts true so that only a FormatException from estritos marks the figure as refused.
        bool aceita = true;
        try {
            QCOMPARE(TotaisEstoque::estritos({p}).totalItens, qint64(valor));
        } catch (const FormatException &e) {
            aceita = false;
            // The message names the field and quotes the figure exactly as the screen shows it,
            // blanks included.
            QCOMPARE(e.message(), QStringLiteral("\"estoque_atual\" nao e um numero: ") + tela);
        }
        QCOMPARE(aceita, documentoAceita);
    }

    // The position's totals: the items cut towards zero row by row, the value summed in cents; the price is
    // read as leniently as the stock, and refused by the document the same way.
    void totals() {
        const QList<PosicaoEstoque> posicao{
            PosicaoEstoque::fromJson(obj(R"({"estoque_atual":2.7,"preco_venda":10})")),
            PosicaoEstoque::fromJson(obj(R"({"estoque_atual":1.5,"preco_venda":4})")),
            PosicaoEstoque::fromJson(obj(R"({"estoque_atual":-0.5,"preco_venda":0.1})")),
            PosicaoEstoque::fromJson(obj(R"({"descricao":"sem numeros"})"))};
        const TotaisEstoque t = TotaisEstoque::de(posicao);
        // Items cut towards zero per row: 2.7 gives 2, 1.5 gives 1, -0.5 gives 0 and the row
        // without numbers gives 0, so 3.
        QCOMPARE(t.totalItens, 3);
        // 2.7 × 10 = 27.00, 1.5 × 4 = 6.00 and -0.5 × 0.1 = -0.05 add up in cents to 3295, that is
        // 32.95, compared exactly.
        QCOMPARE(t.valorEstimado, 32.95);
        // Strict reading accepts this list because every figure is a JSON number or missing.
        QCOMPARE(TotaisEstoque::estritos(posicao).valorEstimado, 32.95);

        const QList<PosicaoEstoque> precoEmTexto{
            PosicaoEstoque::fromJson(obj(R"({"estoque_atual":2,"preco_venda":"1.25"})"))};
        // The price text "1.25" is read leniently: 2 × 1.25 = 2.5.
        QCOMPARE(TotaisEstoque::de(precoEmTexto).valorEstimado, 2.5);
        QVERIFY_THROWS_EXCEPTION(FormatException, TotaisEstoque::estritos(precoEmTexto));
    }

    // The missing quantity of the below-minimum lists: the minimum less the stock, read leniently, cut
    // towards zero.
    void missing_data() {
        QTest::addColumn<QString>("row");
        QTest::addColumn<qint64>("faltam");
        // Traced: 5 - 2.5 = 2.5 cuts to 2; 5 - 7.5 = -2.5 cuts to -2, so a surplus shows as a
        // negative shortfall.
        QTest::newRow("fraction") << R"({"estoque_atual":2.5,"estoque_minimo":5})" << qint64(2);
        QTest::newRow("above the minimum") << R"({"estoque_atual":7.5,"estoque_minimo":5})" << qint64(-2);
        // Text is read here: 4.9 - 1 = 3.9 cuts to 3, unlike the low rule, which treats text as 0.
        QTest::newRow("numbers as text") << R"({"estoque_atual":"1","estoque_minimo":"4.9"})" << qint64(3);
        QTest::newRow("absent stock") << R"({"estoque_minimo":5})" << qint64(5);
        // 0 - (-1e300) far exceeds qint64, and the case expects the result held at 9e15.
        QTest::newRow("beyond what a shop stocks")
            << R"({"estoque_atual":-1e300,"estoque_minimo":0})" << qint64(9e15);
    }

    void missing() {
        QFETCH(QString, row);
        QFETCH(qint64, faltam);
        QCOMPARE(PosicaoEstoque::fromJson(obj(row)).faltam(), faltam);
    }

    void occurrences_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("label");
        // Known codes map to labels, the compound ones abbreviated; an unknown code comes back
        // unchanged and an empty one stays empty.
        QTest::newRow("venda") << "venda"
                               << "Venda";
        QTest::newRow("compra") << "compra"
                                << "Compra";
        QTest::newRow("ajuste") << "ajuste"
                                << "Ajuste";
        QTest::newRow("devolucao") << "devolucao"
                                   << "Devolucao";
        QTest::newRow("cadastro") << "cadastro"
                                  << "Cadastro";
        QTest::newRow("consignacao") << "consignacao"
                                     << "Consignacao";
        QTest::newRow("cancelamento_venda") << "cancelamento_venda"
                                            << "Cancel. Venda";
        QTest::newRow("exclusao_compra") << "exclusao_compra"
                                         << "Excl. Compra";
        QTest::newRow("ajuste_compra") << "ajuste_compra"
                                       << "Ajuste Compra";
        QTest::newRow("movimentacao_manual") << "movimentacao_manual"
                                             << "Manual";
        QTest::newRow("unknown as it came") << "perda"
                                            << "perda";
        QTest::newRow("missing is empty") << ""
                                          << "";
    }

    void occurrences() {
        QFETCH(QString, code);
        QFETCH(QString, label);
        QCOMPARE(EstoqueFormato::formatOcorrencia(code), label);
    }

    void dates_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("text");
        // Dates are shown as dd/MM/yyyy HH:mm from the time as written.
        QTest::newRow("local") << R"("2024-03-05T14:07:00")"
                               << "05/03/2024 14:07";
        // Seconds and milliseconds are dropped, not rounded: 14:07:59.999 shows 14:07.
        QTest::newRow("with milliseconds") << R"("2024-03-05T14:07:59.999")"
                                           << "05/03/2024 14:07";
        // An offset or Z is ignored, so 23:30-03:00 stays 23:30 and is not moved to another zone.
        QTest::newRow("zone is not applied") << R"("2024-03-05T23:30:00-03:00")"
                                             << "05/03/2024 23:30";
        QTest::newRow("utc as written") << R"("2024-03-05T01:00:00Z")"
                                        << "05/03/2024 01:00";
        QTest::newRow("space separator") << R"("2024-03-05 14:07:00")"
                                         << "05/03/2024 14:07";
        QTest::newRow("date alone") << R"("2024-03-05")"
                                    << "05/03/2024 00:00";
        // Text that is not a date, or a day that does not exist like 30 February, is shown exactly
        // as received.
        QTest::newRow("not a date") << R"("ontem")"
                                    << "ontem";
        QTest::newRow("impossible date") << R"("2024-02-30T10:00:00")"
                                         << "2024-02-30T10:00:00";
        QTest::newRow("empty") << R"("")"
                               << "";
        // Empty and missing both give empty text.
        QTest::newRow("missing") << "absent"
                                 << "";
    }

    void dates() {
        QFETCH(QString, json);
        QFETCH(QString, text);
        QCOMPARE(
            formatDateTimeAsWrittenOrText(MovimentoEstoque::fromJson(rowWith("criado_em", json)).criadoEm),
            text);
    }

    void stockInOrOut_data() {
        QTest::addColumn<QString>("row");
        QTest::addColumn<bool>("in");
        // Only the exact lowercase "entrada" counts as an entry; "Entrada" and a missing tipo both
        // count as a withdrawal.
        QTest::newRow("entrada") << R"({"tipo":"entrada"})" << true;
        QTest::newRow("saida") << R"({"tipo":"saida"})" << false;
        QTest::newRow("other") << R"({"tipo":"Entrada"})" << false;
        QTest::newRow("none") << "{}" << false;
    }

    void stockInOrOut() {
        QFETCH(QString, row);
        QFETCH(bool, in);
        QCOMPARE(MovimentoEstoque::fromJson(obj(row)).entrada, in);
    }
};

TAREVO_TEST_GUILESS_MAIN(TestEstoqueFormato)

} // namespace tst_estoque_formato

#include "tst_estoque_formato.moc"
