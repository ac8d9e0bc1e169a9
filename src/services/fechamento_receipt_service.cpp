#include "services/fechamento_receipt_service.h"

#include "helpers/json_readers.h"
#include "models/formas_pagamento.h"

#include "services/pdf/pdf_document.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QLocale>

#include <cmath>
#include <stdexcept>

namespace {

// The value's own text: 3 prints "3", 2.5 prints "2.5"; absent or null gives the empty text.
QString jsonText(const QJsonValue &value) {
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
        const double d = value.toDouble();
        if (std::isfinite(d) && d == std::trunc(d) && std::abs(d) < 1e15) return QString::number(qint64(d));
        return QString::number(d, 'g', QLocale::FloatingPointShortest);
    }
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    default:
        return {};
    }
}

// Lenient number: a number as it is, other values parsed from their text, 0 when that fails.
double readNumber(const QJsonValue &value) {
    if (value.isDouble()) return value.toDouble();
    if (json::isAbsent(value)) return 0;
    bool ok = false;
    const double d = jsonText(value).trimmed().toDouble(&ok);
    return ok && std::isfinite(d) ? d : 0;
}

QString quantidade(const QJsonObject &item) {
    const QJsonValue value = item.value(QStringLiteral("quantidade"));
    return json::isAbsent(value) ? QStringLiteral("0") : jsonText(value);
}

} // namespace

QCoro::Task<QByteArray> FechamentoReceiptService::generate(QString nomeCaixa, MoneyFormatter formatMoney,
                                                           QString dataInicio, QString dataFim,
                                                           QJsonArray vendasPorForma,
                                                           QJsonArray movimentosPorCategoria,
                                                           double totalEntradas, double totalSaidas,
                                                           double saldoEsperado, int larguraMm) {
    co_return _build(nomeCaixa, formatMoney, dataInicio, dataFim, vendasPorForma, movimentosPorCategoria,
                     totalEntradas, totalSaidas, saldoEsperado, larguraMm);
}

QByteArray FechamentoReceiptService::_build(const QString &nomeCaixa, const MoneyFormatter &formatMoney,
                                            const QString &dataInicio, const QString &dataFim,
                                            const QJsonArray &vendasPorForma,
                                            const QJsonArray &movimentosPorCategoria, double totalEntradas,
                                            double totalSaidas, double saldoEsperado, int larguraMm) {
    using namespace pdf;
    const bool narrow = larguraMm == 58;
    Document doc = Document::roll(larguraMm, narrow ? 3 : 4);
    if (doc.contentWidth() <= 0) throw std::invalid_argument("Largura de cupom invalida");

    const TextStyle title{narrow ? 9.0 : 11.0, true};
    const TextStyle subtitle{narrow ? 8.0 : 10.0, true};
    const TextStyle header{narrow ? 8.0 : 9.0, true};
    const TextStyle body{narrow ? 7.0 : 8.0, false};
    const TextStyle small{narrow ? 6.0 : 7.0, false};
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
    doc.add(pdf::row(QStringLiteral("Emitido em:"),
                     QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm")), body));
    doc.add(_divider());

    if (!vendasPorForma.isEmpty()) {
        QList<QStringList> rows;
        for (const QJsonValue &value : vendasPorForma) {
            const QJsonObject item = value.toObject();
            rows << QStringList{_formatFormaPag(item.value(QStringLiteral("forma_pagamento"))),
                                quantidade(item),
                                formatMoney(readNumber(item.value(QStringLiteral("total"))))};
        }
        doc.add(text(QStringLiteral("VENDAS POR FORMA DE PAGAMENTO"), header));
        doc.add(spacer(4));
        doc.add(table({{QStringLiteral("FORMA"), flex()}, qtd, total}, rows, tableStyle));
        doc.add(_divider());
    }

    if (!movimentosPorCategoria.isEmpty()) {
        QList<QStringList> rows;
        for (const QJsonValue &value : movimentosPorCategoria) {
            const QJsonObject item = value.toObject();
            const bool entrada = item.value(QStringLiteral("tipo")) == QJsonValue(QStringLiteral("entrada"));
            rows << QStringList{entrada ? QStringLiteral("ENT") : QStringLiteral("SAI"),
                                _formatCategoria(item.value(QStringLiteral("categoria"))), quantidade(item),
                                formatMoney(readNumber(item.value(QStringLiteral("total"))))};
        }
        doc.add(text(QStringLiteral("MOVIMENTOS POR CATEGORIA"), header));
        doc.add(spacer(4));
        doc.add(table({{QStringLiteral("TIPO"), tipoWidth}, {QStringLiteral("CATEG."), flex()}, qtd, total},
                      rows, tableStyle));
        doc.add(_divider());
    }

    doc.add(pdf::row(QStringLiteral("Total Entradas:"), formatMoney(totalEntradas), header));
    doc.add(pdf::row(QStringLiteral("Total Saidas:"), formatMoney(totalSaidas), header));
    doc.add(spacer(4));
    doc.add(pdf::row(QStringLiteral("SALDO ESPERADO:"), formatMoney(saldoEsperado), subtitle));
    doc.add(_divider());
    doc.add(spacer(20));

    BoxStyle signature;
    signature.borderWidth = 0.5;
    signature.borderColor = Qt::black;
    signature.edges = Qt::TopEdge;
    signature.width = 150;
    signature.align = Qt::AlignHCenter;
    doc.add(box(nullptr, signature));
    doc.add(spacer(4));
    doc.add(text(QStringLiteral("Assinatura do Operador"), small, Qt::AlignHCenter));
    doc.add(spacer(8));

    return doc.toPdf();
}

pdf::BlockPtr FechamentoReceiptService::_divider() {
    return pdf::divider({0.5, QColor(117, 117, 117), 4, 4});
}

QString FechamentoReceiptService::_formatCategoria(const QJsonValue &categoria) {
    if (json::isAbsent(categoria)) return QStringLiteral("Manual");
    const QString received = jsonText(categoria);
    const QString key = received.toLower();
    if (key == u"venda") return QStringLiteral("Vendas");
    if (key == u"transferencia") return QStringLiteral("Transf.");
    if (key == u"manual") return QStringLiteral("Manual");
    if (key == u"importacao_csv") return QStringLiteral("Import. CSV");
    return QString(received).replace(u'_', u' ');
}

QString FechamentoReceiptService::_formatFormaPag(const QJsonValue &forma) {
    if (json::isAbsent(forma)) return QStringLiteral("OUTROS");
    const QString received = jsonText(forma);
    if (const auto rotulo =
            FormasPagamento::rotuloEm(FormasPagamento::doReciboDeFechamento(), received.toLower()))
        return *rotulo;
    return received.toUpper().replace(u'_', u' ');
}
