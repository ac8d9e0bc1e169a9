/*
 * Checks the cash closing receipt that FechamentoReceiptService::generate builds as a PDF. The
 * inputs are a box name, a money formatter, a period, a FechamentoPrevia and a paper width in
 * millimetres. Each test fills Inputs, turns them into a preview through the same fromJson the
 * dialog uses, and awaits the generated bytes. The bytes are loaded into a QPdfDocument over a
 * QBuffer. Assertions then look at the page size, at text boxes measured in points from the top
 * left, and at the text lines in order. No-break spaces in the extracted text are replaced by
 * plain spaces, so expected lines can be typed with ordinary spaces.
 */
#include "services/fechamento_receipt_service.h"
#include "test_main.h"
#include "test_support.h"

#include <QBuffer>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QtTest>

#include <memory>

namespace tst_fechamento_receipt {

// Brazilian Portuguese currency with the "R$" symbol: 1530.5 becomes "R$ 1.530,50", with a dot for
// thousands and a comma for decimals.
QString money(double v) {
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toCurrencyString(v, "R$");
}

// The totals are passed as given and are not summed from the lists: 1830.4 = 1530.5 + 299.9, and
// 1630.4 = 1830.4 - 200. The receipt prints them even when both lists are empty.
struct Inputs {
    QString nome = "Caixa Principal";
    QString inicio = "05/03/2024";
    QString fim = "06/03/2024";
    QJsonArray vendas;
    QJsonArray movimentos;
    double entradas = 1830.4;
    double saidas = 200;
    double saldo = 1630.4;
    int largura = 80;
};

QJsonArray sampleVendas() {
    return {QJsonObject{{"forma_pagamento", "dinheiro"}, {"quantidade", 12}, {"total", 1530.5}},
            QJsonObject{{"forma_pagamento", "pix"}, {"quantidade", 3}, {"total", 299.9}}};
}

QJsonArray sampleMovimentos() {
    return {
        QJsonObject{{"tipo", "entrada"}, {"categoria", "venda"}, {"quantidade", 12}, {"total", 1530.5}},
        QJsonObject{{"tipo", "saida"}, {"categoria", "transferencia"}, {"quantidade", 1}, {"total", 200}}};
}

// The receipt loaded back; the text with no-break spaces as plain ones.
struct Receipt {
    QByteArray bytes;
    // Members are destroyed in reverse declaration order, so doc goes before the buffer it was
    // loaded from.
    std::unique_ptr<QBuffer> buffer = std::make_unique<QBuffer>();
    std::unique_ptr<QPdfDocument> doc = std::make_unique<QPdfDocument>(nullptr);
    QString text;

    // Lines are split on CR LF, the separator the extracted text has between lines here.
    QStringList lines() const { return text.split(QStringLiteral("\r\n")); }
    QSizeF size() const { return doc->pagePointSize(0); }
    // The box of the first occurrence of s, in points from the top left corner.
    QRectF box(const QString &s) const {
        // The no-break space was replaced one character for one, so an index into text is still a
        // character index on page 0.
        const int at = int(text.indexOf(s));
        // A missing sample gives an empty rectangle of height 0, which the height checks then
        // reject.
        if (at < 0) return {};
        return doc->getSelectionAtIndex(0, at, int(s.size())).boundingRectangle();
    }
};

// The preview as the server sends it, read as the closing dialog reads it.
FechamentoPrevia previa(const Inputs &in) {
    return FechamentoPrevia::fromJson({{"vendas_por_forma_pagamento", in.vendas},
                                       {"movimentos_por_categoria", in.movimentos},
                                       {"total_entradas", in.entradas},
                                       {"total_saidas", in.saidas},
                                       {"saldo_esperado", in.saldo}});
}

std::unique_ptr<Receipt> generate(const Inputs &in) {
    auto r = std::make_unique<Receipt>();
    // awaitTask waits for the asynchronous result before the bytes are loaded.
    r->bytes = awaitTask(
        FechamentoReceiptService::generate(in.nome, money, in.inicio, in.fim, previa(in), in.largura));
    r->buffer->setData(r->bytes);
    r->buffer->open(QIODevice::ReadOnly);
    r->doc->load(r->buffer.get());
    // Only page 0 is read; a document that failed to load leaves text empty, and every line check
    // fails.
    if (r->doc->pageCount() > 0) r->text = r->doc->getAllText(0).text().replace(QChar(0x00A0), u' ');
    return r;
}

QString plain(QString s) {
    return s.replace(QChar(0x00A0), u' ');
}

// A JSON value from its text; "absent" gives an undefined value.
QJsonValue jsonValue(const QString &text) {
    // The text is wrapped in brackets because fromJson only parses an array or an object. This
    // lets bare values like 2.5, "abc" or null be read, while "absent" stays distinct from a JSON
    // null.
    if (text == u"absent") return QJsonValue(QJsonValue::Undefined);
    return QJsonDocument::fromJson(("[" + text + "]").toUtf8()).array().at(0);
}

class TestFechamentoReceipt : public QObject {
    Q_OBJECT

private slots:
    void page_data();
    void page();
    void textSizes();
    void columnWidths_data();
    void columnWidths();
    void content();
    void emptyLists();
    void labels_data();
    void labels();
    void quantitiesAndTotals_data();
    void quantitiesAndTotals();
    void invalidWidth();
};

void TestFechamentoReceipt::page_data() {
    QTest::addColumn<int>("largura");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("margin");
    // Width is millimetres times 72/25.4: 80 mm gives 226.77 points and 58 mm gives 164.41. The
    // margin is 3 mm (8.50 points) on 58 mm paper; 76 mm keeps the 4 mm (11.34 points) margin of
    // 80 mm.
    QTest::newRow("58 mm") << 58 << 164.41 << 8.50;
    QTest::newRow("80 mm") << 80 << 226.77 << 11.34;
    QTest::newRow("76 mm") << 76 << 215.43 << 11.34;
}

void TestFechamentoReceipt::page() {
    QFETCH(int, largura);
    QFETCH(double, width);
    QFETCH(double, margin);
    Inputs in;
    in.largura = largura;
    in.vendas = sampleVendas();
    in.movimentos = sampleMovimentos();
    const auto r = generate(in);

    QCOMPARE(r->doc->pageCount(), 1);
    QVERIFY2(qAbs(r->size().width() - width) < 0.01, qPrintable(QString::number(r->size().width())));

    // Left margin: the labels start there; right margin: the values end there.
    const QRectF label = r->box("Caixa:");
    // Glyph boxes can begin a little inside the pen position, hence up to 0.8 points of slack past
    // the margin.
    QVERIFY2(label.left() >= margin - 0.01 && label.left() < margin + 0.8,
             qPrintable(QString::number(label.left())));
    const QRectF value = r->box("Caixa Principal");
    // Values are right aligned: the box name must end one margin short of the page's right edge.
    const qreal right = width - value.right();
    QVERIFY2(right >= margin - 0.01 && right < margin + 0.8, qPrintable(QString::number(right)));
    const QRectF title = r->box("TAREVO PDV");
    QVERIFY(qAbs(title.center().x() - width / 2) < 0.5);
    QVERIFY2(title.top() > margin && title.top() < margin + 3, qPrintable(QString::number(title.top())));

    // The page ends 8 points and the bottom margin below the last line.
    const qreal below = r->size().height() - r->box("Assinatura do Operador").bottom();
    // The page height is fitted to the content: it ends 8 points plus the bottom margin below the
    // signature line.
    QVERIFY2(below >= 8 + margin && below < 8 + margin + 2.5, qPrintable(QString::number(below)));
}

void TestFechamentoReceipt::textSizes() {
    Inputs in;
    in.vendas = sampleVendas();
    in.largura = 58;
    const auto narrow = generate(in);
    in.largura = 80;
    const auto wide = generate(in);
    in.largura = 76;
    const auto other = generate(in);

    struct Style {
        const char *sample;
        double narrow, wide;
    };
    // Sizes in points for 58 mm and 80 mm paper. The box heights must keep the ratio of the sizes,
    // and 76 mm must match 80 mm, so only 58 mm paper gets the smaller type.
    const Style styles[] = {{"TAREVO PDV", 9, 11},      {"FECHAMENTO DE CAIXA", 8, 10},
                            {"SALDO ESPERADO:", 8, 10}, {"VENDAS POR FORMA", 8, 9},
                            {"Total Entradas:", 8, 9},  {"Caixa:", 7, 8},
                            {"DINHEIRO", 7, 8},         {"Assinatura do Operador", 6, 7}};
    for (const Style &s : styles) {
        const qreal n = narrow->box(s.sample).height(), w = wide->box(s.sample).height();
        // n > 0 also proves the sample was found on the narrow receipt.
        QVERIFY2(n > 0 && qAbs(w / n - s.wide / s.narrow) < 0.03, s.sample);
        QVERIFY2(qAbs(other->box(s.sample).height() - w) < 0.01, s.sample);
    }
    // Capitals with round letters stand about 0.775 of the size: the sizes are in points.
    QVERIFY(qAbs(narrow->box("TAREVO PDV").height() / 9 - 0.775) < 0.05);
    // The heading is bold: wider than the same size would be in the body face.
    QVERIFY(narrow->box("FECHAMENTO DE CAIXA").width() > 8 * 10);
}

void TestFechamentoReceipt::columnWidths_data() {
    QTest::addColumn<int>("largura");
    QTest::addColumn<double>("tipo");
    QTest::addColumn<double>("qtd");
    QTest::addColumn<double>("total");
    QTest::newRow("58 mm") << 58 << 28.0 << 20.0 << 42.0;
    QTest::newRow("80 mm") << 80 << 40.0 << 25.0 << 55.0;
}

void TestFechamentoReceipt::columnWidths() {
    QFETCH(int, largura);
    QFETCH(double, tipo);
    QFETCH(double, total);
    Inputs in;
    in.largura = largura;
    in.movimentos = sampleMovimentos();
    const auto r = generate(in);
    // Same margins as page_data: 3 mm on 58 mm paper, 4 mm otherwise.
    const qreal margin = largura == 58 ? 8.50 : 11.34;
    const qreal right = r->size().width() - margin;
    const qreal gap = 2; // between columns

    // TOTAL ends at the right margin, QTD ends one total width and a gap before it, and CATEG.
    // starts one type width and a gap after TIPO. On 80 mm, for example, QTD ends near 226.77 -
    // 11.34 - 55 - 2 = 158.43.
    QVERIFY(qAbs(r->box("TOTAL").right() - right) < 0.8);
    QVERIFY2(qAbs(r->box("QTD").right() - (right - total - gap)) < 0.8,
             qPrintable(QString::number(r->box("QTD").right())));
    QVERIFY(qAbs(r->box("TIPO").left() - margin) < 0.8);
    QVERIFY(qAbs(r->box("CATEG.").left() - (margin + tipo + gap)) < 0.8);
}

void TestFechamentoReceipt::content() {
    Inputs in;
    in.vendas = sampleVendas();
    in.movimentos = sampleMovimentos();
    // A negative expected balance prints with the minus after the symbol: "R$ -1.630,40".
    in.saldo = -1630.4;
    // The clock is read before and after generating, so a minute changing during the run still
    // matches one of the two.
    const QString before = QDateTime::currentDateTime().toString("dd/MM/yyyy HH:mm");
    const auto r = generate(in);
    const QString after = QDateTime::currentDateTime().toString("dd/MM/yyyy HH:mm");
    const QStringList lines = r->lines();

    const QStringList expected{
        "TAREVO PDV",
        "FECHAMENTO DE CAIXA",
        "Caixa: Caixa Principal",
        "Periodo: 05/03/2024 a 06/03/2024",
        "VENDAS POR FORMA DE PAGAMENTO",
        "FORMA QTD TOTAL",
        "DINHEIRO 12 " + plain(money(1530.5)),
        "PIX 3 R$ 299,90",
        "MOVIMENTOS POR CATEGORIA",
        "TIPO CATEG. QTD TOTAL",
        "ENT Vendas 12 R$ 1.530,50",
        "SAI Transf. 1 R$ 200,00",
        "Total Entradas: R$ 1.830,40",
        "Total Saidas: R$ 200,00",
        "SALDO ESPERADO: R$ -1.630,40",
        "Assinatura do Operador",
    };
    // Each line must be found after the one before. A missing line gives index -1, which never
    // exceeds last, so it fails as well.
    qsizetype last = -1;
    for (const QString &line : expected) {
        const qsizetype at = lines.indexOf(line);
        QVERIFY2(at > last, qPrintable(line + " in\n" + r->text));
        last = at;
    }
    QVERIFY2(lines.contains("Emitido em: " + before) || lines.contains("Emitido em: " + after),
             qPrintable(r->text));
}

void TestFechamentoReceipt::emptyLists() {
    Inputs in;
    // Default Inputs have empty lists: both sections and their column headers are left out, while
    // the header, period, totals and signature stay.
    const auto empty = generate(in);
    QCOMPARE(empty->doc->pageCount(), 1);
    for (const char *absent : {"VENDAS POR FORMA", "MOVIMENTOS POR CATEGORIA", "FORMA", "TIPO", "QTD"})
        QVERIFY2(!empty->text.contains(absent), absent);
    for (const char *present : {"TAREVO PDV", "FECHAMENTO DE CAIXA", "Caixa: Caixa Principal", "Periodo:",
                                "Emitido em:", "Total Entradas: R$ 1.830,40", "Total Saidas: R$ 200,00",
                                "SALDO ESPERADO: R$ 1.630,40", "Assinatura do Operador"})
        QVERIFY2(empty->text.contains(present), present);

    in.vendas = sampleVendas();
    in.movimentos = sampleMovimentos();
    // With both lists filled, the page is more than 40 points taller, since the height follows the
    // content.
    QVERIFY(generate(in)->size().height() > empty->size().height() + 40);
}

void TestFechamentoReceipt::labels_data() {
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("line");

    // Payment codes are matched in any case. Unknown codes turn underscores into spaces and are
    // shown in capitals. An absent or null code prints as OUTROS.
    const auto venda = [](const char *name, const QString &value, const QString &label) {
        QTest::newRow(name) << "vendas"
                            << "forma_pagamento" << value << label + " 1 R$ 10,00";
    };
    venda("dinheiro", "\"dinheiro\"", "DINHEIRO");
    venda("credit card in capitals", "\"CARTAO_CREDITO\"", "CARTAO CRED.");
    venda("debit card", "\"cartao_debito\"", "CARTAO DEB.");
    venda("pix", "\"Pix\"", "PIX");
    venda("crediario", "\"crediario\"", "CREDIARIO");
    venda("other code", "\"boleto_bancario\"", "BOLETO BANCARIO");
    venda("absent", "absent", "OUTROS");
    venda("null", "null", "OUTROS");

    const auto categoria = [](const char *name, const QString &value, const QString &label) {
        QTest::newRow(name) << "movimentos"
                            << "categoria" << value << "ENT " + label + " 1 R$ 10,00";
    };
    // Known categories get short labels. An unknown one keeps its case with underscores turned
    // into spaces, and an absent one counts as Manual.
    categoria("venda", "\"venda\"", "Vendas");
    categoria("transferencia", "\"Transferencia\"", "Transf.");
    categoria("manual", "\"MANUAL\"", "Manual");
    categoria("csv import", "\"importacao_csv\"", "Import. CSV");
    categoria("other category", "\"Sangria_Extra\"", "Sangria Extra");
    categoria("absent category", "absent", "Manual");

    const auto tipo = [](const char *name, const QString &value, const QString &label) {
        QTest::newRow(name) << "movimentos"
                            << "tipo" << value << label + " Vendas 1 R$ 10,00";
    };
    // Only the exact lower-case "entrada" prints ENT; "Entrada" and an absent type print SAI.
    tipo("entrada", "\"entrada\"", "ENT");
    tipo("Entrada in capitals", "\"Entrada\"", "SAI");
    tipo("saida", "\"saida\"", "SAI");
    tipo("absent type", "absent", "SAI");
}

void TestFechamentoReceipt::labels() {
    QFETCH(QString, list);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, line);

    // Movement rows get a valid type and category, so only the key under test varies. That key is
    // removed first, so "absent" really leaves it out.
    QJsonObject item{{"quantidade", 1}, {"total", 10}};
    if (list == u"movimentos") {
        item["tipo"] = "entrada";
        item["categoria"] = "venda";
    }
    item.remove(key);
    const QJsonValue v = jsonValue(value);
    if (!v.isUndefined()) item[key] = v;

    Inputs in;
    (list == u"vendas" ? in.vendas : in.movimentos) = QJsonArray{item};
    const auto r = generate(in);
    QVERIFY2(r->lines().contains(line), qPrintable(r->text));
}

void TestFechamentoReceipt::quantitiesAndTotals_data() {
    QTest::addColumn<QString>("quantidade");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("line");
    // Quantities print as plain numbers, so 2.5 stays "2.5", while totals go through money. Absent
    // or null values give 0, and numeric strings are parsed. Text that is not a number gives a
    // total of 0, and a negative total is kept.
    QTest::newRow("integers") << "3"
                              << "1234"
                              << "DINHEIRO 3 R$ 1.234,00";
    QTest::newRow("fractions") << "2.5"
                               << "0.5"
                               << "DINHEIRO 2.5 R$ 0,50";
    QTest::newRow("absent") << "absent"
                            << "absent"
                            << "DINHEIRO 0 R$ 0,00";
    QTest::newRow("null") << "null"
                          << "null"
                          << "DINHEIRO 0 R$ 0,00";
    QTest::newRow("texts") << "\"7\""
                           << "\"12.5\""
                           << "DINHEIRO 7 R$ 12,50";
    QTest::newRow("unreadable total") << "1"
                                      << "\"abc\""
                                      << "DINHEIRO 1 R$ 0,00";
    QTest::newRow("negative total") << "1"
                                    << "-5"
                                    << "DINHEIRO 1 R$ -5,00";
}

void TestFechamentoReceipt::quantitiesAndTotals() {
    QFETCH(QString, quantidade);
    QFETCH(QString, total);
    QFETCH(QString, line);
    QJsonObject item{{"forma_pagamento", "dinheiro"}};
    if (const QJsonValue q = jsonValue(quantidade); !q.isUndefined()) item["quantidade"] = q;
    if (const QJsonValue t = jsonValue(total); !t.isUndefined()) item["total"] = t;
    Inputs in;
    in.vendas = QJsonArray{item};
    const auto r = generate(in);
    QVERIFY2(r->lines().contains(line), qPrintable(r->text));
}

void TestFechamentoReceipt::invalidWidth() {
    // A width of 0 makes the task fail with a message instead of producing a PDF.
    const auto failure = failureOf(FechamentoReceiptService::generate("Caixa", money, "05/03/2024",
                                                                      "05/03/2024", FechamentoPrevia(), 0));
    QCOMPARE(failure, std::optional<QString>("Largura de cupom invalida"));
}

TAREVO_TEST_MAIN(TestFechamentoReceipt)

} // namespace tst_fechamento_receipt

#include "tst_fechamento_receipt.moc"
