/*
 * Lays out the register-closing receipt as a PDF on a thermal roll: a heading block, a sales table
 * per payment form, a movements table per category, the totals and a signature line. generate only
 * hands back _build's result through its task. Width 58 picks the smaller fonts, column widths and
 * margin; any other width takes the larger ones.
 */
#include "services/fechamento_receipt_service.h"

#include "services/pdf/pdf_document.h"

#include <QDateTime>

#include <stdexcept>

QCoro::Task<QByteArray> FechamentoReceiptService::generate(QString nomeCaixa, MoneyFormatter formatMoney,
                                                           QString dataInicio, QString dataFim,
                                                           FechamentoPrevia previa, int larguraMm) {
    co_return _build(nomeCaixa, formatMoney, dataInicio, dataFim, previa, larguraMm);
}

QByteArray FechamentoReceiptService::_build(const QString &nomeCaixa, const MoneyFormatter &formatMoney,
                                            const QString &dataInicio, const QString &dataFim,
                                            const FechamentoPrevia &previa, int larguraMm) {
    using namespace pdf;
    // Only exactly 58 is narrow; 80 and every other width use the wider sizes.
    const bool narrow = larguraMm == 58;
    Document doc = Document::roll(larguraMm, narrow ? 3 : 4);
    // Thrown out of _build and so out of generate's task, before any block is added.
    if (doc.contentWidth() <= 0) throw std::invalid_argument("Largura de cupom invalida");

    const TextStyle title{narrow ? 9.0 : 11.0, true};
    const TextStyle subtitle{narrow ? 8.0 : 10.0, true};
    const TextStyle header{narrow ? 8.0 : 9.0, true};
    const TextStyle body{narrow ? 7.0 : 8.0, false};
    const TextStyle small{narrow ? 6.0 : 7.0, false};
    // TIPO, QTD and TOTAL get fixed widths; the flex column (FORMA or CATEG.) takes what remains,
    // so only it grows or shrinks with the roll.
    const Width tipoWidth = fixed(narrow ? 28 : 40);
    const TableColumn qtd{QStringLiteral("QTD"), fixed(narrow ? 20 : 25), Qt::AlignRight};
    const TableColumn total{QStringLiteral("TOTAL"), fixed(narrow ? 42 : 55), Qt::AlignRight};
    TableStyle tableStyle;
    tableStyle.header = header;
    tableStyle.body = body;
    tableStyle.vertical = Qt::AlignVCenter;
    tableStyle.headerSpacing = 2;
    // Keeps a right-aligned quantity from running into a total that fills its column.
    tableStyle.columnSpacing = 2;

    doc.add(text(QStringLiteral("TAREVO PDV"), title, Qt::AlignHCenter));
    doc.add(_divider());
    doc.add(text(QStringLiteral("FECHAMENTO DE CAIXA"), subtitle, Qt::AlignHCenter));
    doc.add(spacer(4));
    doc.add(pdf::row(QStringLiteral("Caixa:"), nomeCaixa, body));
    doc.add(pdf::row(QStringLiteral("Periodo:"), dataInicio + QStringLiteral(" a ") + dataFim, body));
    // Stamped with the local time the receipt is built, apart from the period it covers.
    doc.add(pdf::row(QStringLiteral("Emitido em:"),
                     QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm")), body));
    doc.add(_divider());

    constexpr auto recibo = FechamentoPrevia::Redacao::Recibo;
    // An empty list leaves out the section, its heading and its divider.
    if (!previa.vendasPorFormaPagamento.isEmpty()) {
        QList<QStringList> rows;
        for (const FechamentoPrevia::VendaPorForma &venda : previa.vendasPorFormaPagamento)
            rows << QStringList{venda.rotuloForma(recibo), venda.quantidade, formatMoney(venda.total)};
        doc.add(text(QStringLiteral("VENDAS POR FORMA DE PAGAMENTO"), header));
        doc.add(spacer(4));
        doc.add(table({{QStringLiteral("FORMA"), flex()}, qtd, total}, rows, tableStyle));
        doc.add(_divider());
    }

    // Same rule as the sales table: no movements, no section.
    if (!previa.movimentosPorCategoria.isEmpty()) {
        QList<QStringList> rows;
        for (const FechamentoPrevia::MovimentoPorCategoria &m : previa.movimentosPorCategoria)
            rows << QStringList{m.rotuloTipo(recibo), m.rotuloCategoria(recibo), m.quantidade,
                                formatMoney(m.total)};
        doc.add(text(QStringLiteral("MOVIMENTOS POR CATEGORIA"), header));
        doc.add(spacer(4));
        doc.add(table({{QStringLiteral("TIPO"), tipoWidth}, {QStringLiteral("CATEG."), flex()}, qtd, total},
                      rows, tableStyle));
        doc.add(_divider());
    }

    // Totals and the expected balance are always printed, even when both tables were left out.
    doc.add(pdf::row(QStringLiteral("Total Entradas:"), formatMoney(previa.totalEntradas), header));
    doc.add(pdf::row(QStringLiteral("Total Saidas:"), formatMoney(previa.totalSaidas), header));
    doc.add(spacer(4));
    doc.add(pdf::row(QStringLiteral("SALDO ESPERADO:"), formatMoney(previa.saldoEsperado), subtitle));
    doc.add(_divider());
    doc.add(spacer(20));

    // The signature line is an empty box drawn with its top edge only, 150 wide and centred.
    BoxStyle signature;
    signature.borderWidth = 0.5;
    signature.borderColor = Qt::black;
    signature.edges = Qt::TopEdge;
    signature.width = 150;
    signature.align = Qt::AlignHCenter;
    doc.add(box(nullptr, signature));
    doc.add(spacer(4));
    doc.add(text(QStringLiteral("Assinatura do Operador"), small, Qt::AlignHCenter));
    // Trailing space below the caption before the PDF ends.
    doc.add(spacer(8));

    return doc.toPdf();
}

pdf::BlockPtr FechamentoReceiptService::_divider() {
    // One shared style, so every section break on the receipt looks the same.
    return pdf::divider({0.5, QColor(117, 117, 117), 4, 4});
}
