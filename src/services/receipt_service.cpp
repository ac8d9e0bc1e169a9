/*
 * Builds a sale's receipt as a one-page roll PDF. _build checks the width and the item list, then
 * adds blocks to a pdf::Document in a fixed order and returns its bytes: issuer or fixed title,
 * the sale's data, items, totals, payments, cash and change, closing. Styles picks the font sizes
 * and the item table's fixed column widths for 58 mm rolls and for every other width. ItensBlock
 * builds its table at the width it is given, widening the quantity column and taking room back
 * from the unit price when the description gets too narrow. generateReceipt wraps the synchronous
 * build in a coroutine.
 */
#include "services/receipt_service.h"

#include "helpers/cents.h"
#include "helpers/formatting.h"
#include "helpers/json_readers.h"
#include "models/formas_pagamento.h"
#include "services/pdf/pdf_document.h"

#include <QDateTime>
#include <QJsonArray>
#include <QRectF>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

using namespace pdf;

struct Styles {
    TextStyle title, heading, column, body, small;
    qreal qtd, unit, total;

    // Narrow means a 58 mm roll; qtd, unit and total are column widths in points.
    explicit Styles(bool narrow)
        : title{narrow ? 9.0 : 11.0, true}
        , heading{narrow ? 8.0 : 10.0, true}
        , column{narrow ? 8.0 : 9.0, true}
        , body{narrow ? 7.0 : 8.0, false}
        , small{narrow ? 6.0 : 7.0, false}
        , qtd(narrow ? 16 : 20)
        , unit(narrow ? 35 : 45)
        , total(narrow ? 40 : 50) {}
};

// A price column: two decimals with a point, no currency sign; rounded to the cent like the totals.
QString decimal2(double value) {
    const Cents cents = Cents::of(value);
    // The value is rounded to the cent before formatting, and zero is printed from the literal 0.0
    // so it never carries a sign.
    return QString::number(cents.isZero() ? 0.0 : cents.amount(), 'f', 2);
}

// "dd/MM/yyyy HH:mm:ss" of the time as written (a text with a zone in UTC); anything else unchanged.
QString dataVenda(const QString &criadoEm) {
    const auto parsed = json::parseIso8601(criadoEm.trimmed());
    // The text is trimmed only for parsing; when it does not parse, the original text is returned
    // as it came.
    return parsed ? parsed->toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : criadoEm;
}

// A sale's method in full and in capitals; an unknown code in capitals.
QString pagLabel(const QString &code) {
    return FormasPagamento::rotuloOuCodigo(FormasPagamento::daVenda(), code).toUpper();
}

// The issuer's lines under the title: name, address, CNPJ, telephone; only those that have text.
QList<BlockPtr> cabecalhoEmitente(const Emitente &emitente, const Styles &s) {
    const auto text = [](const std::optional<QString> &valor) { return valor.value_or(QString()); };
    QList<BlockPtr> blocks;
    // A trade name that is present wins even when it is empty, and then no name line is printed.
    const QString nome = emitente.nomeFantasia ? *emitente.nomeFantasia : text(emitente.razaoSocial);
    if (!nome.isEmpty()) blocks << pdf::text(nome, s.title, Qt::AlignHCenter);

    QStringList partes;
    const QString endereco = text(emitente.endereco);
    if (!endereco.isEmpty()) {
        const QString numero = text(emitente.numero);
        // The number is shown only after an address, and the state only after a city; either one
        // alone is dropped.
        partes << (numero.isEmpty() ? endereco : endereco + QStringLiteral(", ") + numero);
    }
    const QString bairro = text(emitente.bairro);
    if (!bairro.isEmpty()) partes << bairro;
    const QString cidade = text(emitente.cidade);
    if (!cidade.isEmpty()) {
        const QString estado = text(emitente.estado);
        partes << (estado.isEmpty() ? cidade : cidade + QStringLiteral(" - ") + estado);
    }
    // The parts form one wrapped, centred line, for example "Rua A, 10  Centro  Cidade - UF".
    if (!partes.isEmpty()) blocks << pdf::text(partes.join(QStringLiteral("  ")), s.small, Qt::AlignHCenter);

    const QString cnpj = text(emitente.cnpj);
    if (!cnpj.isEmpty()) blocks << pdf::text(QStringLiteral("CNPJ: ") + cnpj, s.small, Qt::AlignHCenter);
    const QString telefone = text(emitente.telefone);
    if (!telefone.isEmpty())
        blocks << pdf::text(QStringLiteral("Tel: ") + telefone, s.small, Qt::AlignHCenter);
    return blocks;
}

// The items table. The roll's column widths hold unless the content needs more: the quantity column widens
// to its widest quantity, so that "0.250kg" never breaks across two lines, and when that leaves the
// description narrower than its heading, the unit price gives back what it does not use.
class ItensBlock : public Block {
public:
    ItensBlock(QList<QStringList> rows, const Styles &s)
        : _rows(std::move(rows))
        , _s(s) {}

    // Both height and paint go through table(), which reuses the table built for the same width.
    qreal height(const Metrics &m, qreal width) const override { return table(m, width)->height(m, width); }
    void paint(QPainter &p, const Metrics &m, const QRectF &rect) const override {
        table(m, rect.width())->paint(p, m, rect);
    }

private:
    static constexpr qreal kGap = 2; // between columns

    BlockPtr table(const Metrics &m, qreal width) const {
        // The cache is mutable because height and paint are const; a different width rebuilds the
        // table.
        if (_table && _width == width) return _table;
        // The heading in the column style and every row's cell in the body style, rounded up to a
        // whole point; a short row counts as an empty cell.
        const auto widest = [&](int column, const QString &header) {
            qreal w = m.width(header, _s.column);
            for (const QStringList &row : _rows)
                w = std::max(w, m.width(row.value(column), _s.body));
            return std::ceil(w);
        };
        const qreal qtd = std::max(_s.qtd, widest(0, QStringLiteral("QTD")));
        // Example for a 58 mm roll with 3 mm margins: the content width is 147.40, so the
        // description gets 147.40 - 16 - 35 - 40 - 6 = 50.40.
        const qreal descricao = width - qtd - _s.unit - _s.total - 3 * kGap;
        const qreal falta = std::ceil(m.width(QStringLiteral("DESCRICAO"), _s.column)) - descricao;
        // Suppose the quantities widen qtd to 28 and the description heading measures 45: the
        // description then has 38.40, falta is 6.60, and unit becomes 28.4 unless a unit price or
        // the heading needs more. When falta is 0 or less the style width is kept.
        const qreal unit = falta > 0 ? std::max(_s.unit - falta, widest(2, QStringLiteral("UNIT"))) : _s.unit;

        TableStyle style;
        style.header = _s.column;
        style.body = _s.body;
        style.vertical = Qt::AlignTop;
        style.headerSpacing = 2;
        style.columnSpacing = kGap;
        // Only the description is flexible, so it takes what the fixed columns and gaps leave, and
        // its text is cut to two lines.
        _table = pdf::table({{QStringLiteral("QTD"), fixed(qtd), Qt::AlignLeft},
                             {QStringLiteral("DESCRICAO"), flex(), Qt::AlignLeft, 2},
                             {QStringLiteral("UNIT"), fixed(unit), Qt::AlignRight},
                             {QStringLiteral("TOTAL"), fixed(_s.total), Qt::AlignRight}},
                            _rows, style);
        _width = width;
        return _table;
    }

    QList<QStringList> _rows;
    Styles _s;
    mutable BlockPtr _table;
    mutable qreal _width = 0;
};

} // namespace

QCoro::Task<QByteArray> ReceiptService::generateReceipt(QString operador, int larguraMm, VendaDocumento venda,
                                                        std::optional<Emitente> emitente) {
    // The parameters are taken by value, so they live in the coroutine frame while the build runs;
    // an exception thrown by _build reaches whoever awaits the task.
    co_return _build(operador, larguraMm, venda, emitente);
}

QString ReceiptService::_formatQtd(const QString &unidade, double quantidade) {
    const QString un = unidade.toLower();
    // Both "kg" and "g" are printed with three decimals and a "kg" suffix: 0.25 with "g" gives
    // "0.250kg".
    if (un == u"kg" || un == u"g") return QString::number(quantidade, 'f', 3) + QStringLiteral("kg");
    // A whole quantity prints without decimals (2.0 gives "2"); the 1e15 bound keeps the qint64
    // conversion in range. Anything else gets three decimals (1.5 gives "1.500").
    if (std::isfinite(quantidade) && quantidade == std::trunc(quantidade) && std::abs(quantidade) < 1e15)
        return QString::number(qint64(quantidade));
    return QString::number(quantidade, 'f', 3);
}

pdf::BlockPtr ReceiptService::_divider() {
    // 0.4588 of 255 is about 117, the same grey as the DividerStyle default, with 4 pt above and
    // below.
    return pdf::divider({0.5, QColor::fromRgbF(0.4588, 0.4588, 0.4588), 4, 4});
}

QByteArray ReceiptService::_build(const QString &operador, int larguraMm, const VendaDocumento &venda,
                                  const std::optional<Emitente> &emitente) {
    // Only exactly 58 mm counts as narrow; every other width gets the larger styles and 4 mm
    // margins.
    const bool narrow = larguraMm == 58;
    const Styles s(narrow);
    pdf::Document doc = pdf::Document::roll(larguraMm, narrow ? 3 : 4);
    // Example: an 8 mm roll with 4 mm margins leaves a content width of 0 and is refused.
    if (doc.contentWidth() <= 0) throw std::invalid_argument("Largura de cupom invalida");

    // A malformed list fails before anything is laid out.
    if (venda.listaInvalida) throw FormatException(*venda.listaInvalida);
    const QList<VendaPagamento> &pagamentos = venda.pagamentos;
    // A missing payment code becomes an empty code.
    const auto forma = [](const std::optional<QString> &codigo) { return codigo.value_or(QString()); };

    // 1. Header.
    if (emitente) {
        for (const BlockPtr &block : cabecalhoEmitente(*emitente, s))
            doc.add(block);
    } else {
        doc.add(pdf::text(QStringLiteral("TAREVO PDV"), s.title, Qt::AlignHCenter));
    }

    // 2-3. Title and the sale's data.
    doc.add(_divider());
    doc.add(pdf::text(QStringLiteral("CUPOM DE VENDA"), s.heading, Qt::AlignHCenter));
    doc.add(pdf::spacer(2));
    doc.add(pdf::row(QStringLiteral("Venda #:"), venda.numero, s.body));
    doc.add(pdf::row(QStringLiteral("Data:"), dataVenda(venda.criadoEm), s.body));
    doc.add(pdf::row(QStringLiteral("Operador:"), operador, s.body));

    // 4. Items.
    QList<QStringList> rows;
    rows.reserve(venda.itens.size());
    for (const VendaItem &item : venda.itens) {
        // A missing unit becomes empty and takes the whole-number formatting path.
        rows << QStringList{_formatQtd(item.unidade.value_or(QString()), item.quantidade),
                            item.descricaoOu(QStringLiteral("Produto")), decimal2(item.precoUnitario),
                            decimal2(item.total)};
    }
    doc.add(_divider());
    doc.add(std::make_shared<ItensBlock>(rows, s));

    // 5. Totals.
    doc.add(_divider());
    doc.add(pdf::row(QStringLiteral("Subtotal:"), formatMoney(venda.subtotal), s.body));
    const double desconto = venda.descontoValor;
    // The discount row appears only for a positive discount.
    if (desconto > 0)
        doc.add(pdf::row(QStringLiteral("Desconto:"), QStringLiteral("- ") + formatMoney(desconto), s.body));
    doc.add(pdf::row(QStringLiteral("TOTAL:"), formatMoney(venda.total), s.heading));

    // 6. Payments.
    doc.add(_divider());
    // Two or more payments are listed one per row; otherwise a single row shows the one payment's
    // code, or the sale's own code when there is no payment list.
    if (pagamentos.size() >= 2) {
        doc.add(pdf::text(QStringLiteral("PAGAMENTOS:"), s.column));
        doc.add(pdf::spacer(2));
        for (const VendaPagamento &pagamento : pagamentos)
            doc.add(pdf::row(QStringLiteral("  ") + pagLabel(forma(pagamento.formaPagamento)),
                             formatMoney(pagamento.valor), s.body));
    } else {
        const QString codigo =
            pagamentos.isEmpty() ? forma(venda.formaPagamento) : forma(pagamentos.first().formaPagamento);
        doc.add(pdf::row(QStringLiteral("Forma Pgto:"), pagLabel(codigo), s.body));
    }

    // 7. Cash received and the server's change.
    const bool emDinheiro =
        !venda.comPagamentos
            ? forma(venda.formaPagamento) == u"dinheiro"
            : std::any_of(pagamentos.cbegin(), pagamentos.cend(), [](const VendaPagamento &pagamento) {
                  return pagamento.formaPagamento.value_or(QString()) == u"dinheiro";
              });
    const double recebido = venda.valorRecebido;
    // The change is printed as the server gave it and is not computed here; both rows need cash
    // and a positive amount received.
    if (emDinheiro && recebido > 0) {
        doc.add(pdf::row(QStringLiteral("Valor Recebido:"), formatMoney(recebido), s.body));
        doc.add(pdf::row(QStringLiteral("Troco:"), formatMoney(venda.troco), s.column));
    }

    // 8. Closing.
    doc.add(_divider());
    doc.add(pdf::spacer(4));
    doc.add(pdf::text(QStringLiteral("Obrigado pela preferencia!"), s.body, Qt::AlignHCenter));
    doc.add(pdf::spacer(2));
    doc.add(pdf::text(QStringLiteral("Tarevo PDV"), s.small, Qt::AlignHCenter));
    // The blank 8 pt below the last line becomes part of the growing page's height.
    doc.add(pdf::spacer(8));

    // toPdf throws std::runtime_error when the PDF cannot be started.
    return doc.toPdf();
}
