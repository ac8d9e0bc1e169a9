/*
 * Checks ReceiptService::generateReceipt by rendering a sale to PDF, loading the bytes back with
 * QPdfDocument, and testing page width, margins, font heights, column edges and printed lines
 * against expected values. Every check goes through generate(), which builds the sale and optional
 * issuer from JSON, awaits the receipt and keeps bytes, buffer and document together in a Receipt.
 * Positions come from selections on page 0, found by character index in the extracted text, so a
 * test that needs a later occurrence passes a start index. Data-driven slots vary the roll width,
 * discount, payments, quantities, issuer fields and date forms, and malformedLists expects a
 * failure that names the bad key.
 */
#include "services/receipt_service.h"

#include "test_main.h"
#include "test_support.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QtTest>

#include <memory>

namespace tst_receipt_service {

// The receipt loaded back; its text with no-break spaces as plain ones, one entry per printed line.
struct Receipt {
    QByteArray bytes;
    // Declared before doc so it is destroyed after it, because members are destroyed in reverse
    // order and the document reads from this device.
    std::unique_ptr<QBuffer> buffer = std::make_unique<QBuffer>();
    // Created with no parent, so the unique_ptr alone owns it.
    std::unique_ptr<QPdfDocument> doc = std::make_unique<QPdfDocument>(nullptr);
    QString text;

    // A receipt with no page leaves text empty, and splitting that gives a single empty entry, not
    // an empty list.
    QStringList lines() const { return text.split(QStringLiteral("\r\n")); }
    QSizeF size() const { return doc->pagePointSize(0); }
    // The box of the first occurrence of s, in points from the top left corner.
    QRectF box(const QString &s, qsizetype from = 0) const {
        // The index found in text is valid for the selection because replacing each no-break space
        // keeps every character in place.
        const int at = int(text.indexOf(s, from));
        // A missing string gives a null rectangle of height 0, which makes the size and margin
        // checks fail instead of crashing.
        if (at < 0) return {};
        return doc->getSelectionAtIndex(0, at, int(s.size())).boundingRectangle();
    }
};

// Roll width defaults to 80 mm, and with no issuer the receipt falls back to its own heading.
std::unique_ptr<Receipt> generate(const QJsonObject &venda, int largura = 80,
                                  std::optional<QJsonObject> emitente = std::nullopt,
                                  const QString &operador = QStringLiteral("Pedro Santos")) {
    auto r = std::make_unique<Receipt>();
    r->bytes = awaitTask(ReceiptService::generateReceipt(
        operador, largura, VendaDocumento::fromJson(venda),
        emitente ? std::optional(Emitente::fromJson(*emitente)) : std::nullopt));
    r->buffer->setData(r->bytes);
    // The buffer is opened read-only before load, which reads the PDF from this device.
    r->buffer->open(QIODevice::ReadOnly);
    r->doc->load(r->buffer.get());
    // Text is read only when a page exists. No-break spaces become plain ones so tests can match
    // strings such as "Pedro Santos" directly.
    if (r->doc->pageCount() > 0) r->text = r->doc->getAllText(0).text().replace(QChar(0x00A0), u' ');
    return r;
}

QJsonObject object(const char *json) {
    // Input that is not a JSON object yields an empty object, not an error.
    return QJsonDocument::fromJson(json).object();
}

// The total is passed in, not computed, so a test can give a total with an exact half cent, such
// as 0.25 * 44.9.
QJsonObject item(const QString &descricao, double quantidade, const QString &unidade, double preco,
                 double total) {
    return {{"produto_descricao", descricao},
            {"quantidade", quantidade},
            {"unidade", unidade},
            {"preco_unitario", preco},
            {"total", total}};
}

// A sale as the server answers it after POST /vendas.
QJsonObject sampleSale() {
    // Totals add up: 2 * 27.90 = 55.80, and 0.25 * 49.90 = 12.475 printed as 12.48, so the
    // subtotal is 55.80 + 12.48 = 68.28.
    return {{"id", 41},
            {"numero", "000123"},
            {"criado_em", "2024-03-05T14:07:09"},
            {"itens", QJsonArray{item("Arroz Tipo 1 5kg", 2, "un", 27.9, 55.8),
                                 item("Queijo Mussarela", 0.25, "kg", 49.9, 12.48)}},
            {"subtotal", 68.28},
            {"desconto_valor", 0},
            {"total", 68.28},
            {"pagamentos", QJsonArray{QJsonObject{{"forma_pagamento", "pix"}, {"valor", 68.28}}}}};
}

QJsonObject fullIssuer() {
    // numero is a JSON number, and content() expects it printed as "120" after the street.
    return object(R"({"nome_fantasia": "Mercadinho Boa Vista", "razao_social": "Mercadinho Boa Vista Ltda",
                      "cnpj": "12.345.678/0001-90", "endereco": "Rua das Flores", "numero": 120,
                      "bairro": "Centro", "cidade": "Sao Paulo", "estado": "SP", "telefone": "(11) 3456-7890"})");
}

class TestReceiptService : public QObject {
    Q_OBJECT

private slots:
    void page_data();
    void page();
    void textSizes();
    void columns_data();
    void columns();
    void content();
    void pricesRoundToTheCent();
    void discount_data();
    void discount();
    void payments_data();
    void payments();
    void quantities_data();
    void quantities();
    void issuer_data();
    void issuer();
    void date_data();
    void date();
    void growsWithItems();
    void malformedLists_data();
    void malformedLists();
};

// Widths are millimetres in points: 58 / 25.4 * 72 = 164.41, 80 gives 226.77 and 76 gives 215.43.
// Margins are 3 mm = 8.50 pt on the 58 roll and 4 mm = 11.34 pt otherwise.
void TestReceiptService::page_data() {
    QTest::addColumn<int>("largura");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("margin");
    QTest::newRow("58 mm") << 58 << 164.41 << 8.50;
    QTest::newRow("80 mm") << 80 << 226.77 << 11.34;
    QTest::newRow("76 mm") << 76 << 215.43 << 11.34;
}

void TestReceiptService::page() {
    QFETCH(int, largura);
    QFETCH(double, width);
    QFETCH(double, margin);
    const auto r = generate(sampleSale(), largura);

    QCOMPARE(r->doc->pageCount(), 1);
    QVERIFY2(qAbs(r->size().width() - width) < 0.01, qPrintable(QString::number(r->size().width())));
    const QRectF label = r->box("Operador:");
    // The label may start up to 0.8 pt inside the margin but no more than 0.01 pt outside it.
    QVERIFY2(label.left() >= margin - 0.01 && label.left() < margin + 0.8,
             qPrintable(QString::number(label.left())));
    // The operator's name is right-aligned, so the gap from its right edge to the page edge must
    // also equal the margin.
    const qreal right = width - r->box("Pedro Santos").right();
    QVERIFY2(right >= margin - 0.01 && right < margin + 0.8, qPrintable(QString::number(right)));
    // With no issuer the heading is "TAREVO PDV", centred within 0.5 pt and starting less than 3
    // pt below the top margin.
    const QRectF title = r->box("TAREVO PDV");
    QVERIFY(qAbs(title.center().x() - width / 2) < 0.5);
    QVERIFY2(title.top() > margin && title.top() < margin + 3, qPrintable(QString::number(title.top())));
    // 8 points and the bottom margin under the closing line.
    const qreal below = r->size().height() - r->box("Tarevo PDV", r->text.indexOf("preferencia")).bottom();
    QVERIFY2(below >= 8 + margin && below < 8 + margin + 2.5, qPrintable(QString::number(below)));
}

void TestReceiptService::textSizes() {
    QJsonObject venda = sampleSale();
    // Two payments plus money received and change make the PAGAMENTOS:, Valor Recebido: and Troco:
    // lines appear, so all styles can be measured.
    venda["pagamentos"] = QJsonArray{QJsonObject{{"forma_pagamento", "dinheiro"}, {"valor", 30}},
                                     QJsonObject{{"forma_pagamento", "pix"}, {"valor", 38.28}}};
    venda["valor_recebido"] = 50;
    venda["troco"] = 20;
    const auto narrow = generate(venda, 58, fullIssuer());
    const auto wide = generate(venda, 80, fullIssuer());
    const auto other = generate(venda, 76, fullIssuer());

    struct Style {
        const char *sample;
        double narrow, wide;
    };
    // Each entry gives point sizes on the 58 and 80 rolls. Since box height scales with font size,
    // the check compares height ratios, for example 11 / 9 = 1.222 within 0.04.
    const Style styles[] = {{"Mercadinho Boa Vista", 9, 11},
                            {"CUPOM DE VENDA", 8, 10},
                            {"TOTAL:", 8, 10},
                            {"DESCRICAO", 8, 9},
                            {"PAGAMENTOS:", 8, 9},
                            {"Troco:", 8, 9},
                            {"Operador:", 7, 8},
                            {"Valor Recebido:", 7, 8},
                            {"CNPJ:", 6, 7},
                            {"Obrigado pela preferencia!", 7, 8}};
    for (const Style &s : styles) {
        const qreal n = narrow->box(s.sample).height(), w = wide->box(s.sample).height();
        QVERIFY2(n > 0 && qAbs(w / n - s.wide / s.narrow) < 0.04, s.sample);
        // The 76 mm roll must use exactly the 80 mm sizes.
        QVERIFY2(qAbs(other->box(s.sample).height() - w) < 0.01, s.sample);
    }
    // The headings are bold: wider than the body face would draw them at the same size.
    QVERIFY(wide->box("CUPOM DE VENDA").width() > wide->box("Operador:").width() * 1.5);
}

void TestReceiptService::columns_data() {
    QTest::addColumn<int>("largura");
    QTest::addColumn<double>("unit");
    QTest::addColumn<double>("total");
    QTest::addColumn<double>("qtd");
    // Widths in points of the UNIT, TOTAL and QTD columns on each roll.
    QTest::newRow("58 mm") << 58 << 35.0 << 40.0 << 16.0;
    QTest::newRow("80 mm") << 80 << 45.0 << 50.0 << 20.0;
}

void TestReceiptService::columns() {
    QFETCH(int, largura);
    QFETCH(double, unit);
    QFETCH(double, total);
    QFETCH(double, qtd);
    QJsonObject venda = sampleSale();
    // A single short item keeps each price on one known row.
    venda["itens"] = QJsonArray{item("Arroz", 2, "un", 12.5, 25)};
    const auto r = generate(venda, largura);
    const qreal margin = largura == 58 ? 8.50 : 11.34;
    const qreal right = r->size().width() - margin;
    // Columns are 2 pt apart.
    const qreal gap = 2;

    QVERIFY(qAbs(r->box("TOTAL").right() - right) < 0.8);
    // For 80 mm the content ends at 226.77 - 11.34 = 215.43, so UNIT must end at 215.43 - 50 - 2 =
    // 163.43.
    QVERIFY2(qAbs(r->box("UNIT").right() - (right - total - gap)) < 0.8,
             qPrintable(QString::number(r->box("UNIT").right())));
    QVERIFY(qAbs(r->box("QTD").left() - margin) < 0.8);
    // The description starts after the quantity column: the given width, or "QTD" when that is wider.
    const qreal qtdWidth = std::max(qtd, std::ceil(r->box("QTD").width()));
    // For 80 mm, with "QTD" narrower than 20 pt, the description starts at 11.34 + 20 + 2 = 33.34.
    QVERIFY2(qAbs(r->box("DESCRICAO").left() - (margin + qtdWidth + gap)) < 1.0,
             qPrintable(QString::number(r->box("DESCRICAO").left())));
    // Prices with two decimals and a point, right-aligned in their columns.
    QVERIFY2(r->lines().contains("2 Arroz 12.50 25.00"), qPrintable(r->text));
    // Item amounts share the right edge of the TOTAL heading.
    QVERIFY(qAbs(r->box("25.00").right() - right) < 0.8);
}

// Half a cent rounds up as written, like the totals in currency (11.225 lies just below in binary).
void TestReceiptService::pricesRoundToTheCent() {
    QJsonObject venda = sampleSale();
    venda["itens"] =
        QJsonArray{item("Queijo", 0.25, "kg", 44.9, 0.25 * 44.9), item("Bala", 3, "un", 1.005, 3.015)};
    const auto r = generate(venda, 80);
    // A kg quantity is printed with three decimals and the unit attached: 0.25 becomes "0.250kg".
    QVERIFY2(r->lines().contains("0.250kg Queijo 44.90 11.23"), qPrintable(r->text));
    // 1.005 and 3.015 are both expected printed rounded up, as 1.01 and 3.02.
    QVERIFY2(r->lines().contains("3 Bala 1.01 3.02"), qPrintable(r->text));
}

void TestReceiptService::content() {
    // With a full issuer, its four header lines come before "CUPOM DE VENDA".
    const auto r = generate(sampleSale(), 80, fullIssuer());
    const QStringList expected{
        "Mercadinho Boa Vista",
        "Rua das Flores, 120 Centro Sao Paulo - SP",
        "CNPJ: 12.345.678/0001-90",
        "Tel: (11) 3456-7890",
        "CUPOM DE VENDA",
        "Venda #: 000123",
        "Data: 05/03/2024 14:07:09",
        "Operador: Pedro Santos",
        "QTD DESCRICAO UNIT TOTAL",
        "2 Arroz Tipo 1 5kg 27.90 55.80",
        "0.250kg Queijo Mussarela 49.90 12.48",
        "Subtotal: R$ 68,28",
        "TOTAL: R$ 68,28",
        "Forma Pgto: PIX",
        "Obrigado pela preferencia!",
        "Tarevo PDV",
    };
    const QStringList lines = r->lines();
    // The lines must appear in the listed order: each search starts just after the previous match,
    // and a missing line gives -1, which fails at > last.
    qsizetype last = -1;
    for (const QString &line : expected) {
        const qsizetype at = lines.indexOf(line, last + 1);
        QVERIFY2(at > last, qPrintable(line + " in\n" + r->text));
        last = at;
    }
    // An issuer's name replaces the "TAREVO PDV" heading, while the closing "Tarevo PDV" differs
    // in case and still matches below.
    QVERIFY(!r->text.contains("TAREVO PDV"));

    // The text read back shows one blank where two are printed: the address parts stand two blanks apart.
    const qreal oneBlank = r->box("Rua das").width() - r->box("Rua").width() - r->box("das").width();
    const qreal between = r->box("Centro").left() - r->box("120").right();
    QVERIFY2(between > 1.6 * oneBlank && between < 2.4 * oneBlank,
             qPrintable(QString::number(between) + " / " + QString::number(oneBlank)));
}

// Zero, absent and negative discounts print no line. A numeric string is read as a number, and
// amounts use a decimal comma after "- R$".
void TestReceiptService::discount_data() {
    QTest::addColumn<QJsonValue>("desconto");
    QTest::addColumn<QString>("line");
    QTest::newRow("zero") << QJsonValue(0) << QString();
    QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << QString();
    QTest::newRow("negative") << QJsonValue(-5) << QString();
    QTest::newRow("five") << QJsonValue(5) << "Desconto: - R$ 5,00";
    QTest::newRow("text") << QJsonValue("12.5") << "Desconto: - R$ 12,50";
    QTest::newRow("a cent") << QJsonValue(0.01) << "Desconto: - R$ 0,01";
}

void TestReceiptService::discount() {
    QFETCH(QJsonValue, desconto);
    QFETCH(QString, line);
    QJsonObject venda = sampleSale();
    // The key is removed first so the "absent" row really lacks it, because an Undefined value is
    // never stored.
    venda.remove("desconto_valor");
    if (!desconto.isUndefined()) venda["desconto_valor"] = desconto;
    const auto r = generate(venda);
    // An empty expected line means "Desconto" must appear nowhere.
    if (line.isEmpty())
        QVERIFY2(!r->text.contains("Desconto"), qPrintable(r->text));
    else
        QVERIFY2(r->lines().contains(line), qPrintable(r->text));
}

void TestReceiptService::payments_data() {
    QTest::addColumn<QString>("sale");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");

    // A single payment prints as one "Forma Pgto:" line with no list. Here, with pix, the amount
    // received and the change are not printed.
    QTest::newRow("pix alone") << R"({"pagamentos": [{"forma_pagamento": "pix", "valor": 100}],
                                      "valor_recebido": 100, "troco": 0})"
                               << QStringList{"Forma Pgto: PIX"}
                               << QStringList{"PAGAMENTOS:", "Valor Recebido:", "Troco:"};
    // Two payments print a list with one line per payment, and no "Forma Pgto:" line.
    QTest::newRow("cash and pix") << R"({"pagamentos": [{"forma_pagamento": "dinheiro", "valor": 30},
                                                         {"forma_pagamento": "pix", "valor": 70}],
                                         "valor_recebido": 50, "troco": 20})"
                                  << QStringList{"PAGAMENTOS:", "DINHEIRO R$ 30,00", "PIX R$ 70,00",
                                                 "Valor Recebido: R$ 50,00", "Troco: R$ 20,00"}
                                  << QStringList{"Forma Pgto:"};
    // The change printed is the server's, whatever the amounts would give.
    QTest::newRow("server's change") << R"({"pagamentos": [{"forma_pagamento": "dinheiro", "valor": 30}],
                                            "valor_recebido": 80.0, "troco": 49.99})"
                                     << QStringList{"Forma Pgto: DINHEIRO", "Valor Recebido: R$ 80,00",
                                                    "Troco: R$ 49,99"}
                                     << QStringList{"PAGAMENTOS:"};
    // A cash sale with no amount received prints neither the amount received nor the change.
    QTest::newRow("cash without amount received")
        << R"({"pagamentos": [{"forma_pagamento": "dinheiro", "valor": 30}], "troco": 0})"
        << QStringList{"Forma Pgto: DINHEIRO"} << QStringList{"Valor Recebido:", "Troco:"};
    // With no list, the sale's own forma_pagamento is used, and here the received and change lines
    // print.
    QTest::newRow("no list, sale's method")
        << R"({"forma_pagamento": "dinheiro", "valor_recebido": 20,
                                                   "troco": 5})"
        << QStringList{"Forma Pgto: DINHEIRO", "Valor Recebido: R$ 20,00", "Troco: R$ 5,00"}
        << QStringList{"PAGAMENTOS:"};
    // An empty list is a list: the sale's own method is printed but does not make it a cash sale.
    QTest::newRow("empty list")
        << R"({"pagamentos": [], "forma_pagamento": "dinheiro", "valor_recebido": 20})"
        << QStringList{"Forma Pgto: DINHEIRO"} << QStringList{"Valor Recebido:"};
    // A null list acts like an absent one, so the sale's method is printed.
    QTest::newRow("null list") << R"({"pagamentos": null, "forma_pagamento": "cartao"})"
                               << QStringList{"Forma Pgto: CARTAO"} << QStringList{"PAGAMENTOS:"};
    // With no method at all, the label is printed bare as "Forma Pgto:".
    QTest::newRow("nothing") << "{}" << QStringList{"Forma Pgto:"} << QStringList{"PAGAMENTOS:"};
    // Underscores become blanks and names are upper-cased. A payment with no method prints its
    // amount alone.
    QTest::newRow("labels")
        << R"({"pagamentos": [{"forma_pagamento": "cartao_credito", "valor": 1},
                                                  {"forma_pagamento": "cartao_debito", "valor": 2},
                                                  {"forma_pagamento": "crediario", "valor": 3},
                                                  {"forma_pagamento": "boleto", "valor": 4},
                                                  {"forma_pagamento": "Pix", "valor": 5},
                                                  {"valor": 6}]})"
        << QStringList{"CARTAO CREDITO R$ 1,00", "CARTAO DEBITO R$ 2,00", "CREDIARIO R$ 3,00",
                       "BOLETO R$ 4,00",         "PIX R$ 5,00",           "R$ 6,00"}
        << QStringList{"Forma Pgto:"};
}

void TestReceiptService::payments() {
    QFETCH(QString, sale);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);
    QJsonObject venda = sampleSale();
    // pagamentos is removed so rows without a list have none, then each key of the row overwrites
    // or adds to the sample sale.
    venda.remove("pagamentos");
    const QJsonObject changes = object(sale.toUtf8());
    for (auto it = changes.begin(); it != changes.end(); ++it)
        venda[it.key()] = it.value();
    const auto r = generate(venda);
    const QStringList lines = r->lines();
    for (const QString &line : present)
        QVERIFY2(lines.contains(line) || (line.startsWith("R$") && r->text.contains(line)),
                 qPrintable(line + " in\n" + r->text));
    for (const QString &text : absent)
        QVERIFY2(!r->text.contains(text), qPrintable(text + " in\n" + r->text));

    // Lines of a payment list stand two blanks in from the margin.
    if (lines.contains("PAGAMENTOS:")) {
        // The label is the first word of the second expected entry, for example "DINHEIRO". It is
        // looked up after "PAGAMENTOS:" and must stand 3 to 6 pt right of "Subtotal:".
        const QString label = present.value(1).section(' ', 0, 0);
        const qreal indent =
            r->box(label, r->text.indexOf("PAGAMENTOS:")).left() - r->box("Subtotal:").left();
        QVERIFY2(indent > 3 && indent < 6, qPrintable(label + ": " + QString::number(indent)));
    }
}

// Whole quantities print bare and fractions with three decimals. "kg" in any case and "g" both get
// the "kg" suffix, while other units get none.
void TestReceiptService::quantities_data() {
    QTest::addColumn<QString>("unidade");
    QTest::addColumn<double>("quantidade");
    QTest::addColumn<QString>("printed");
    QTest::newRow("whole units") << "un" << 2.0 << "2";
    QTest::newRow("fraction of a unit") << "un" << 1.5 << "1.500";
    QTest::newRow("kilograms") << "kg" << 0.25 << "0.250kg";
    QTest::newRow("grams, sent in kg") << "g" << 0.25 << "0.250kg";
    QTest::newRow("KG in capitals") << "KG" << 1.0 << "1.000kg";
    QTest::newRow("metres") << "m" << 1.5 << "1.500";
    QTest::newRow("no unit") << "" << 12.0 << "12";
    QTest::newRow("zero") << "un" << 0.0 << "0";
}

void TestReceiptService::quantities() {
    QFETCH(QString, unidade);
    QFETCH(double, quantidade);
    QFETCH(QString, printed);
    // The formatter is checked directly first, then through the printed receipt.
    QCOMPARE(ReceiptService::_formatQtd(unidade, quantidade), printed);

    // Printed whole on its own line, on both rolls.
    QJsonObject venda = sampleSale();
    venda["itens"] = QJsonArray{item("Produto X", quantidade, unidade, 10, 10 * quantidade)};
    for (int largura : {58, 80}) {
        const auto r = generate(venda, largura);
        // The leading CR LF and the trailing blank require the quantity to open its line whole,
        // even in the 16 pt column of the 58 roll.
        const QString line = printed + " Produto X 10.00 ";
        QVERIFY2(r->text.contains("\r\n" + line), qPrintable(line + " in\n" + r->text));
    }
}

void TestReceiptService::issuer_data() {
    QTest::addColumn<QString>("emitente");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");
    QTest::addColumn<QString>("firstLine");

    // Without an issuer, the heading comes first and no CNPJ or phone line is printed.
    QTest::newRow("none") << QString() << QStringList{"TAREVO PDV"} << QStringList{"CNPJ", "Tel:"}
                          << "TAREVO PDV";
    // razao_social takes the place of an absent or null nome_fantasia.
    QTest::newRow("fantasy name absent")
        << R"({"razao_social": "Boa Vista Ltda"})" << QStringList{"Boa Vista Ltda"}
        << QStringList{"TAREVO PDV", "CNPJ", "Tel:"} << "Boa Vista Ltda";
    QTest::newRow("fantasy name null")
        << R"({"nome_fantasia": null, "razao_social": "Boa Vista Ltda"})" << QStringList{"Boa Vista Ltda"}
        << QStringList{"TAREVO PDV"} << "Boa Vista Ltda";
    // An empty nome_fantasia prints no name at all, not even razao_social, so the CNPJ line comes
    // first.
    QTest::newRow("fantasy name empty")
        << R"({"nome_fantasia": "", "razao_social": "Boa Vista Ltda",
                                              "cnpj": "12.345.678/0001-90"})"
        << QStringList{"CNPJ: 12.345.678/0001-90"} << QStringList{"Boa Vista Ltda", "TAREVO PDV"}
        << "CNPJ: 12.345.678/0001-90";
    // With every field empty, no header is printed and the receipt opens with "CUPOM DE VENDA".
    QTest::newRow("all empty") << R"({"nome_fantasia": "", "cnpj": "", "telefone": null})" << QStringList{}
                               << QStringList{"TAREVO PDV", "CNPJ", "Tel:"} << "CUPOM DE VENDA";
    // An empty number drops the comma after the street.
    QTest::newRow("street without number") << R"({"nome_fantasia": "Loja", "endereco": "Rua A", "numero": "",
                                                 "cidade": "Osasco"})"
                                           << QStringList{"Rua A Osasco"} << QStringList{"Rua A,"} << "Loja";
    // A number is printed only with a street, and a state only with a city.
    QTest::newRow("number without street")
        << R"({"nome_fantasia": "Loja", "numero": "12", "bairro": "Centro", "estado": "SP"})"
        << QStringList{"Centro"} << QStringList{"12", "SP"} << "Loja";
    QTest::newRow("city with state") << R"({"nome_fantasia": "Loja", "cidade": "Osasco", "estado": "SP",
                                           "telefone": "1234"})"
                                     << QStringList{"Osasco - SP", "Tel: 1234"} << QStringList{"CNPJ"}
                                     << "Loja";
    // Numeric values print as text, and the 14-digit CNPJ prints in full.
    QTest::newRow("numbers as values") << R"({"nome_fantasia": 42, "cnpj": 12345678000190})"
                                       << QStringList{"42", "CNPJ: 12345678000190"} << QStringList{} << "42";
}

void TestReceiptService::issuer() {
    QFETCH(QString, emitente);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);
    QFETCH(QString, firstLine);
    std::optional<QJsonObject> issuer;
    // An empty string in the row means no issuer is passed.
    if (!emitente.isEmpty()) issuer = object(emitente.toUtf8());
    const auto r = generate(sampleSale(), 80, issuer);
    const QStringList lines = r->lines();
    QCOMPARE(lines.value(0), firstLine);
    for (const QString &line : present)
        QVERIFY2(lines.contains(line), qPrintable(line + " in\n" + r->text));
    // Absent strings are checked only in the header, since many appear later: "12" is inside
    // "000123" and "12.48".
    const QString head = r->text.left(r->text.indexOf("CUPOM DE VENDA"));
    for (const QString &text : absent)
        QVERIFY2(!head.contains(text), qPrintable(text + " in\n" + head));
}

// A zoned time is converted to UTC, so 14:07:09-03:00 becomes 17:07:09. Unreadable or impossible
// dates print as given, and empty or absent ones leave "Data:" bare.
void TestReceiptService::date_data() {
    QTest::addColumn<QJsonValue>("criadoEm");
    QTest::addColumn<QString>("printed");
    QTest::newRow("ISO with T") << QJsonValue("2024-03-05T14:07:09") << "05/03/2024 14:07:09";
    QTest::newRow("blank between") << QJsonValue("2024-03-05 14:07:09") << "05/03/2024 14:07:09";
    QTest::newRow("milliseconds") << QJsonValue("2024-03-05T14:07:09.123") << "05/03/2024 14:07:09";
    QTest::newRow("with zone, in UTC") << QJsonValue("2024-03-05T14:07:09-03:00") << "05/03/2024 17:07:09";
    QTest::newRow("Z") << QJsonValue("2024-03-05T23:59:59Z") << "05/03/2024 23:59:59";
    QTest::newRow("not a date") << QJsonValue("ontem a tarde") << "ontem a tarde";
    QTest::newRow("impossible date") << QJsonValue("2024-02-30T10:00:00") << "2024-02-30T10:00:00";
    QTest::newRow("empty") << QJsonValue("") << "";
    QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << "";
}

void TestReceiptService::date() {
    QFETCH(QJsonValue, criadoEm);
    QFETCH(QString, printed);
    QJsonObject venda = sampleSale();
    venda.remove("criado_em");
    if (!criadoEm.isUndefined()) venda["criado_em"] = criadoEm;
    const auto r = generate(venda);
    // An empty expectation means the label alone, with no trailing blank.
    const QString expected = printed.isEmpty() ? QStringLiteral("Data:") : "Data: " + printed;
    QVERIFY2(r->lines().contains(expected), qPrintable(r->text));
}

void TestReceiptService::growsWithItems() {
    QJsonObject venda = sampleSale();
    // The empty sale is the base height for the comparison below.
    venda["itens"] = QJsonArray();
    const auto empty = generate(venda);
    QJsonArray itens;
    for (int i = 0; i < 30; ++i)
        itens.append(item(QStringLiteral("Produto %1").arg(i), 1, "un", 1, 1));
    // A description longer than two lines is cut at the second.
    itens.append(
        item("Biscoito recheado de chocolate com morango pacote economico familia grande", 1, "un", 2, 2));
    venda["itens"] = itens;
    // Thirty-one items on the narrow roll must still fit on a single page.
    const auto full = generate(venda, 58);
    QCOMPARE(full->doc->pageCount(), 1);
    // Each item must add at least 7 pt, so 30 items add more than 210 pt.
    QVERIFY(full->size().height() > empty->size().height() + 30 * 7);
    QVERIFY2(full->text.contains("Biscoito"), qPrintable(full->text));
    // "grande" ends the long description, so it falls past the second line and is cut off.
    QVERIFY2(!full->text.contains("grande"), qPrintable(full->text));
    // An item without a description prints "Produto".
    venda["itens"] = QJsonArray{QJsonObject{{"quantidade", 1}, {"preco_unitario", 3}, {"total", 3}}};
    // The other fields of a bare item print normally: 1, 3.00 and 3.00.
    QVERIFY(generate(venda)->lines().contains("1 Produto 3.00 3.00"));
}

void TestReceiptService::malformedLists_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QJsonValue>("value");
    // Each row puts a value of the wrong JSON type under a list key, or inside one.
    QTest::newRow("items as an object") << "itens" << QJsonValue(QJsonObject{{"a", 1}});
    QTest::newRow("item as a number") << "itens" << QJsonValue(QJsonArray{1});
    QTest::newRow("payments as text") << "pagamentos" << QJsonValue("pix");
    QTest::newRow("payment as a list") << "pagamentos" << QJsonValue(QJsonArray{QJsonArray{}});
}

void TestReceiptService::malformedLists() {
    QFETCH(QString, key);
    QFETCH(QJsonValue, value);
    QJsonObject venda = sampleSale();
    venda[key] = value;
    // The task must fail, and its message must name the key whose value is wrong.
    const auto failure =
        failureOf(ReceiptService::generateReceipt("Op", 80, VendaDocumento::fromJson(venda)));
    QVERIFY(failure);
    QVERIFY2(failure->contains(key), qPrintable(*failure));
}

TAREVO_TEST_MAIN(TestReceiptService)

} // namespace tst_receipt_service

#include "tst_receipt_service.moc"
