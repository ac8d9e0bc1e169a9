/*
 * Builds the application's PDF reports with the pdf block library: a product list with chosen
 * columns, the sales, products, stock and commission reports, and a consignment delivery note.
 * Each starts from an A4 Document whose header block is built once and returned for every page,
 * and whose footer is rebuilt per page with its number and the page count. Content is then
 * appended in order as section titles, spacers, tables and summary boxes, and toPdf renders it
 * all. The generate* coroutines only stamp the current time and call the matching build* function,
 * which takes that time as a parameter.
 */
#include "services/report_pdf_service.h"

#include "helpers/cents.h"
#include "helpers/format_exception.h"
#include "helpers/formatting.h"
#include "helpers/list_texts.h"
#include "models/formas_pagamento.h"
#include "services/pdf/pdf_document.h"

#include <QPainter>

#include <cmath>

namespace {

using namespace pdf;

// Printed as the right-hand name in every header, on the left of every footer, and in place of an
// issuer with no name.
const QString kProduto = QStringLiteral("Tarevo PDV");
const QString kDateFormat = QStringLiteral("dd/MM/yyyy HH:mm");
// The product list gets narrower margins than the other reports, leaving more width for its chosen
// columns.
constexpr qreal kListMargin = 28;
constexpr qreal kReportMargin = 40;
constexpr qreal kSectionGap = 16;

const QColor kGrey757575(0x75, 0x75, 0x75);
const QColor kGrey616161(0x61, 0x61, 0x61);
const QColor kGrey9E9E9E(0x9E, 0x9E, 0x9E);
const QColor kRuleHeader(0xBD, 0xBD, 0xBD);
const QColor kRuleFooter(0xE0, 0xE0, 0xE0);
const QColor kTitleFill(0xF5, 0xF5, 0xF5);

// A horizontal rule of the given thickness centred in a band 1 pt high.
BlockPtr rule(qreal thickness, const QColor &color) {
    DividerStyle style;
    style.thickness = thickness;
    style.color = color;
    // The leftover of a 1 pt band is split above and below; thickness 0.5 gives 0.25 each side, so
    // every rule takes the same height.
    style.spaceAbove = (1 - thickness) / 2;
    style.spaceBelow = (1 - thickness) / 2;
    return divider(style);
}

// The items of a summary side by side, the free width shared out evenly around them; each item is its
// value over its label, centred.
class SummaryItemsBlock : public Block {
public:
    struct Item {
        QString value;
        QString label;
    };
    explicit SummaryItemsBlock(QList<Item> items)
        : _items(std::move(items)) {}

    // All items share one row, so the height depends on neither the width nor how many there are:
    // a value line, a 2 pt gap and a label line.
    qreal height(const Metrics &, qreal) const override {
        return Metrics::lineHeight(kValue) + kGap + Metrics::lineHeight(kLabel);
    }
    void paint(QPainter &p, const Metrics &m, const QRectF &rect) const override {
        if (_items.isEmpty()) return;
        QList<qreal> widths;
        qreal used = 0;
        for (const Item &item : _items) {
            // Each item is as wide as the wider of its two lines, and both lines are centred on
            // the same point.
            widths << std::max(m.width(item.value, kValue), m.width(item.label, kLabel));
            used += widths.last();
        }
        // The free width is cut into two equal margins per item. Example: a 400 pt row with items
        // 60 and 40 wide gives (400-100)/4 = 75, so the centres fall at 105 and 305. When the
        // items are wider than the row the margins are zero and they are packed from the left
        // edge.
        const qreal around = std::max<qreal>(0, rect.width() - used) / (2 * _items.size());
        qreal x = rect.left();
        for (qsizetype i = 0; i < _items.size(); ++i) {
            x += around;
            const qreal centre = x + widths[i] / 2;
            drawCentred(p, m, _items[i].value, kValue, centre, rect.top());
            drawCentred(p, m, _items[i].label, kLabel, centre,
                        rect.top() + Metrics::lineHeight(kValue) + kGap);
            x += widths[i] + around;
        }
    }

private:
    static void drawCentred(QPainter &p, const Metrics &m, const QString &text, const TextStyle &style,
                            qreal centre, qreal top) {
        p.setFont(m.font(style));
        p.setPen(style.color);
        // drawText takes the baseline, hence the ascent added to the line's top.
        p.drawText(QPointF(centre - m.width(text, style) / 2, top + Metrics::ascent(style)), text);
    }
    static inline const TextStyle kValue{12, true};
    static inline const TextStyle kLabel{8, false, kGrey757575};
    static constexpr qreal kGap = 2;
    QList<Item> _items;
};

// A section's title: the text on a box as wide as the text and its padding, with a bar along its left
// edge. A text wider than the page is cut at the page's width.
class SectionTitleBlock : public Block {
public:
    explicit SectionTitleBlock(QString text)
        : _text(std::move(text)) {}

    qreal height(const Metrics &, qreal) const override {
        return kPadding.top() + Metrics::lineHeight(kStyle) + kPadding.bottom();
    }
    void paint(QPainter &p, const Metrics &m, const QRectF &rect) const override {
        // The bar and horizontal padding are fixed; the text's width adds to them, and the total
        // is capped at the available width.
        const qreal inner = kBar + kPadding.left() + kPadding.right();
        const qreal width = std::min(rect.width(), inner + m.width(_text, kStyle));
        const QRectF box(rect.left(), rect.top(), width, height(m, rect.width()));
        p.fillRect(box, kTitleFill);
        p.fillRect(QRectF(box.left(), box.top(), kBar, box.height()), kGrey616161);
        // The clip is saved and restored so that cutting long text to the box does not carry over
        // to later painting.
        p.save();
        p.setClipRect(box);
        p.setFont(m.font(kStyle));
        p.setPen(kStyle.color);
        p.drawText(QPointF(box.left() + kBar + kPadding.left(),
                           box.top() + kPadding.top() + Metrics::ascent(kStyle)),
                   _text);
        p.restore();
    }

private:
    static inline const TextStyle kStyle{11, true};
    // QMarginsF takes left, top, right and bottom, so 8 pt each side and 4 pt above and below.
    static inline const QMarginsF kPadding{8, 4, 8, 4};
    static constexpr qreal kBar = 3;
    QString _text;
};

QString textOrEmpty(const std::optional<QString> &value) {
    return value.value_or(QString());
}

// A value of the issuer record; none when there is no record or it lacks the value.
std::optional<QString> valorDoEmitente(const std::optional<Emitente> &emitente,
                                       std::optional<QString> Emitente::*campo) {
    if (!emitente) return std::nullopt;
    // A pointer to member lets this one helper read any of the issuer's optional text fields.
    return (*emitente).*campo;
}

// Example: {"Rua A", "", "Centro"} joined by " - " gives "Rua A - Centro", so a missing part never
// leaves a doubled separator.
QString juntarNaoVazios(const QStringList &partes, const QString &separador) {
    QStringList presentes;
    for (const QString &parte : partes)
        if (!parte.isEmpty()) presentes << parte;
    return presentes.join(separador);
}

} // namespace

QString ReportPdfService::_formatQtd(double value) {
    // -0.0 compares equal to 0 and so also prints "0".
    if (value == 0) return QStringLiteral("0"); // never "-0"
    // isfinite keeps infinity and NaN off the whole-number path; they, like any fraction, take
    // three decimals. Example: 2.0 prints "2", 1.5 prints "1.500".
    if (std::isfinite(value) && value == std::trunc(value)) return QString::number(value, 'f', 0);
    return QString::number(value, 'f', 3);
}

QList<ProdutoColuna> ReportPdfService::produtoColunasDisponiveis() {
    // Each entry holds the key, the header text, how a product becomes its cell, and the column's
    // flex share of the table's width; the first entry is the fallback when a report chooses none.
    return {
        {QStringLiteral("descricao"), QStringLiteral("Descrição"),
         [](const Produto &p) { return p.descricao; }, 3},
        {QStringLiteral("codigo_barras"), QStringLiteral("Cód. Barras"),
         [](const Produto &p) { return textOrEmpty(p.codigoBarras); }, 1.5},
        {QStringLiteral("codigo_interno"), QStringLiteral("Cód. Interno"),
         [](const Produto &p) { return textOrEmpty(p.codigoInterno); }, 1},
        {QStringLiteral("categoria"), QStringLiteral("Categoria"),
         [](const Produto &p) { return textOrEmpty(p.categoriaNome); }, 1.5},
        {QStringLiteral("unidade"), QStringLiteral("Un"), [](const Produto &p) { return p.unidade; }, 0.6},
        {QStringLiteral("preco_custo"), QStringLiteral("Preço Custo"),
         [](const Produto &p) { return formatMoney(p.precoCusto); }, 1.2},
        {QStringLiteral("preco_venda"), QStringLiteral("Preço Venda"),
         [](const Produto &p) { return formatMoney(p.precoVenda); }, 1.2},
        {QStringLiteral("preco_atacado"), QStringLiteral("Preço Atacado"),
         [](const Produto &p) { return p.precoAtacado ? formatMoney(*p.precoAtacado) : QStringLiteral("-"); },
         1.2},
        {QStringLiteral("margem"), QStringLiteral("Margem %"),
         [](const Produto &p) { return QString::number(p.margemLucro, 'f', 1) + u'%'; }, 1},
        {QStringLiteral("estoque_atual"), QStringLiteral("Estoque"),
         [](const Produto &p) { return _formatQtd(p.estoqueAtual); }, 1},
        {QStringLiteral("estoque_minimo"), QStringLiteral("Est. Mín."),
         [](const Produto &p) { return _formatQtd(p.estoqueMinimo); }, 1},
        {QStringLiteral("ncm"), QStringLiteral("NCM"),
         [](const Produto &p) { return textOrEmpty(p.ncmCode); }, 1},
        {QStringLiteral("fornecedor"), QStringLiteral("Fornecedor"),
         [](const Produto &p) { return textOrEmpty(p.fornecedorNome); }, 1.5},
        {QStringLiteral("tamanho"), QStringLiteral("Tamanho"),
         [](const Produto &p) { return textOrEmpty(p.tamanho); }, 1},
    };
}

BlockPtr ReportPdfService::_buildPageFooter(int page, int pageCount) {
    const TextStyle style{7, false, kGrey9E9E9E};
    // The footer is rebuilt for each page so the page number and count are right on each one.
    return column({rule(0.5, kRuleFooter), spacer(4),
                   ends(kProduto, style, QStringLiteral("Pagina %1 de %2").arg(page).arg(pageCount), style)});
}

BlockPtr ReportPdfService::_buildSummaryRow(const QList<SummaryItem> &items) {
    QList<SummaryItemsBlock::Item> figures;
    for (const SummaryItem &item : items)
        figures << SummaryItemsBlock::Item{item.value, item.label};
    // A light rounded box with a thin border framing the summary figures.
    BoxStyle style;
    style.padding = QMarginsF(10, 10, 10, 10);
    style.fill = QColor(0xFA, 0xFA, 0xFA);
    style.borderWidth = 0.5;
    style.borderColor = kRuleFooter;
    style.radius = 4;
    return box(std::make_shared<SummaryItemsBlock>(figures), style);
}

TableStyle ReportPdfService::_tableStyle(bool compact) {
    TableStyle style;
    // Compact tables use text one point smaller and tighter cell padding than the normal ones.
    style.header = TextStyle{compact ? 8.0 : 9.0, true};
    style.body = TextStyle{compact ? 7.0 : 8.0, false};
    style.cellPadding = compact ? QMarginsF(6, 3, 6, 3) : QMarginsF(8, 4, 8, 4);
    style.vertical = Qt::AlignTop;
    style.headerAlign = Qt::AlignHCenter | Qt::AlignVCenter;
    style.gridWidth = 1;
    style.gridColor = Qt::black;
    style.headerFill = QColor(0xEE, 0xEE, 0xEE);
    return style;
}

BlockPtr ReportPdfService::_buildProdutoListHeader(const std::optional<Emitente> &emitente,
                                                   const std::optional<QString> &nomeCategoria,
                                                   const QDateTime &geradoEm) {
    // "nome_fantasia" wins whenever the record holds it, even empty.
    const std::optional<QString> fantasia = valorDoEmitente(emitente, &Emitente::nomeFantasia);
    // Example: a record with an empty "nome_fantasia" and a filled legal name gives an empty name
    // here, so the header falls back to kProduto.
    const QString nome =
        (fantasia ? *fantasia : valorDoEmitente(emitente, &Emitente::razaoSocial).value_or(QString()))
            .trimmed();
    // Absent record and absent field both read as an empty string, so each line below only tests
    // for emptiness.
    const auto campo = [&emitente](std::optional<QString> Emitente::*membro) {
        return valorDoEmitente(emitente, membro).value_or(QString());
    };

    QList<BlockPtr> linhas;
    linhas << ends(nome.isEmpty() ? kProduto : nome, TextStyle{16, true}, kProduto,
                   TextStyle{10, false, kGrey757575}, Qt::AlignTop);

    const TextStyle detalhe{8, false, kGrey616161};
    QStringList contato;
    if (const QString cnpj = campo(&Emitente::cnpj); !cnpj.isEmpty())
        contato << QStringLiteral("CNPJ: ") + cnpj;
    if (const QString tel = campo(&Emitente::telefone); !tel.isEmpty())
        contato << QStringLiteral("Tel: ") + tel;
    // The contact line appears only when the CNPJ or the phone is present, the two separated by
    // four spaces.
    if (!contato.isEmpty()) linhas << spacer(1) << text(contato.join(QStringLiteral("    ")), detalhe);

    // The address line depends on the street alone: number, district, city and state without a
    // street never print.
    if (!campo(&Emitente::endereco).isEmpty()) {
        // Example: street "Rua A", number "10", empty district, city "Recife", state "PE" give
        // "Rua A, 10 - Recife/PE".
        const QString rua =
            juntarNaoVazios({campo(&Emitente::endereco), campo(&Emitente::numero)}, QStringLiteral(", "));
        const QString cidade =
            juntarNaoVazios({campo(&Emitente::cidade), campo(&Emitente::estado)}, QStringLiteral("/"));
        linhas << spacer(1)
               << text(juntarNaoVazios({rua, campo(&Emitente::bairro), cidade}, QStringLiteral(" - ")),
                       detalhe);
    }

    // An absent and an empty category name both mean every category.
    const QString titulo = nomeCategoria && !nomeCategoria->isEmpty()
                               ? QStringLiteral("Lista de Produtos - Categoria: ") + *nomeCategoria
                               : QStringLiteral("Lista de Produtos - Todas as categorias");
    linhas << spacer(6)
           << ends(titulo, TextStyle{9, false, kGrey616161},
                   QStringLiteral("Gerado em: ") + geradoEm.toString(kDateFormat),
                   TextStyle{8, false, kGrey757575});
    linhas << spacer(8) << rule(0.5, kRuleHeader) << spacer(12);
    return column(linhas);
}

QCoro::Task<QByteArray> ReportPdfService::generateProdutoListReport(ProdutoListReport report) {
    co_return buildProdutoListReport(report, QDateTime::currentDateTime());
}

QByteArray ReportPdfService::buildProdutoListReport(const ProdutoListReport &report,
                                                    const QDateTime &geradoEm) {
    QList<ProdutoColuna> colunas = report.colunas;
    // With no chosen column the list still prints the first available one, the description.
    if (colunas.isEmpty()) colunas = {produtoColunasDisponiveis().first()};

    Document doc = Document::a4(report.paisagem ? QPageLayout::Landscape : QPageLayout::Portrait,
                                QMarginsF(kListMargin, kListMargin, kListMargin, kListMargin));
    const BlockPtr header = _buildProdutoListHeader(report.emitente, report.nomeCategoria, geradoEm);
    // The header block is built once and the same one is returned for every page; the page number
    // and count are ignored.
    doc.setHeader([header](int, int) { return header; });
    doc.setFooter(_buildPageFooter, 8);

    // An empty list still gets its header and footer, but a message instead of the table and no
    // summary.
    if (report.produtos.isEmpty()) {
        doc.add(text(QStringLiteral("Nenhum produto encontrado"), TextStyle{9, false}));
        return doc.toPdf();
    }

    QList<TableColumn> columns;
    bool comEstoque = false;
    for (const ProdutoColuna &coluna : colunas) {
        columns << TableColumn{coluna.label, flex(coluna.proporcao)};
        // The stock total is only shown when the current stock column is among those chosen.
        comEstoque = comEstoque || coluna.key == QLatin1String("estoque_atual");
    }
    QList<QStringList> rows;
    rows.reserve(report.produtos.size());
    // Stock is summed in thousandths (the unit's grams), so that 0.1 ten times makes 1, not 0.999...
    qint64 estoqueMilesimos = 0;
    for (const Produto &produto : report.produtos) {
        QStringList cells;
        cells.reserve(colunas.size());
        for (const ProdutoColuna &coluna : colunas)
            cells << coluna.value(produto);
        rows << cells;
        if (std::isfinite(produto.estoqueAtual))
            estoqueMilesimos += std::llround(produto.estoqueAtual * 1000);
    }
    doc.add(table(columns, rows, _tableStyle(true)));
    doc.add(spacer(12));

    // The product count is always shown; the stock total is added as a second figure only with its
    // column.
    QList<SummaryItem> resumo{{QStringLiteral("Produtos"), QString::number(report.produtos.size())}};
    if (comEstoque)
        resumo << SummaryItem{QStringLiteral("Estoque total"), _formatQtd(estoqueMilesimos / 1000.0)};
    doc.add(_buildSummaryRow(resumo));
    return doc.toPdf();
}

// ---- the reports' frame -------------------------------------------------------------------------

BlockPtr ReportPdfService::_buildPageHeader(const QString &title, const QString &subtitle,
                                            const QDateTime &geradoEm) {
    // The same frame as the list header without the issuer: the report's title over its subtitle
    // and generation time.
    return column({ends(title, TextStyle{16, true}, kProduto, TextStyle{10, false, kGrey757575}), spacer(2),
                   ends(subtitle, TextStyle{9, false, kGrey616161},
                        QStringLiteral("Gerado em: ") + geradoEm.toString(kDateFormat),
                        TextStyle{8, false, kGrey757575}),
                   spacer(8), rule(0.5, kRuleHeader), spacer(12)});
}

BlockPtr ReportPdfService::_sectionTitle(const QString &text) {
    return std::make_shared<SectionTitleBlock>(text);
}

Document ReportPdfService::_reportDocument(const QString &title, const QString &subtitle,
                                           const QDateTime &geradoEm) {
    // These reports are always portrait with wider margins than the product list.
    Document doc = Document::a4(QPageLayout::Portrait,
                                QMarginsF(kReportMargin, kReportMargin, kReportMargin, kReportMargin));
    const BlockPtr header = _buildPageHeader(title, subtitle, geradoEm);
    doc.setHeader([header](int, int) { return header; });
    doc.setFooter(_buildPageFooter, 8);
    return doc;
}

namespace {

// A stock figure that must have come as a JSON number when present (absent or null is 0).
double numeroEstrito(const NumeroEnviado &valor, const char *key) {
    // No text means absent or null and counts as 0; a text that never read as a number throws and
    // stops the whole report, naming the key and the text.
    if (!valor.texto) return 0;
    if (!valor.numero)
        throw FormatException(
            QStringLiteral("valor de \"%1\" nao numerico: %2").arg(QLatin1String(key), *valor.texto));
    return valor.lido;
}

TableColumn natural(const QString &header) {
    return TableColumn{header, pdf::natural()};
}

TableColumn relativa(const QString &header, qreal share) {
    return TableColumn{header, flex(share)};
}

} // namespace

QCoro::Task<QByteArray> ReportPdfService::generateVendasReport(VendasReport report) {
    co_return buildVendasReport(report, QDateTime::currentDateTime());
}

QCoro::Task<QByteArray> ReportPdfService::generateProdutosReport(ProdutosReport report) {
    co_return buildProdutosReport(report, QDateTime::currentDateTime());
}

QCoro::Task<QByteArray> ReportPdfService::generateEstoqueReport(EstoqueReport report) {
    co_return buildEstoqueReport(report, QDateTime::currentDateTime());
}

QCoro::Task<QByteArray> ReportPdfService::generateComissoesReport(ComissoesReport report) {
    co_return buildComissoesReport(report, QDateTime::currentDateTime());
}

QByteArray ReportPdfService::buildVendasReport(const VendasReport &report, const QDateTime &geradoEm) {
    Document doc = _reportDocument(QStringLiteral("Relatorio de Vendas"),
                                   QStringLiteral("Periodo: ") + report.periodo, geradoEm);
    doc.add(_buildSummaryRow({{QStringLiteral("Total Vendas"), formatMoney(report.valorVendas)},
                              {QStringLiteral("Qtd Vendas"), QString::number(report.qtdVendas)},
                              {QStringLiteral("Ticket Medio"), formatMoney(report.ticketMedio)},
                              {QStringLiteral("Total Descontos"), formatMoney(report.totalDescontos)}}));
    doc.add(spacer(kSectionGap));

    // A section with no rows is left out, title included; the summary and the latest sales title
    // always print.
    if (!report.vendasPorFormaPagamento.isEmpty()) {
        QList<QStringList> rows;
        for (const VendaPorForma &v : report.vendasPorFormaPagamento)
            rows << QStringList{FormasPagamento::rotuloOuCodigo(FormasPagamento::daVenda(), v.formaPagamento),
                                v.quantidade, formatMoney(v.total)};
        doc.add(_sectionTitle(QStringLiteral("Vendas por Forma de Pagamento"))).add(spacer(6));
        doc.add(table({natural(QStringLiteral("Forma de Pagamento")), natural(QStringLiteral("Quantidade")),
                       natural(QStringLiteral("Total"))},
                      rows, _tableStyle(false)));
        doc.add(spacer(kSectionGap));
    }
    if (!report.receitaPorCategoria.isEmpty()) {
        QList<QStringList> rows;
        for (const ReceitaCategoria &r : report.receitaPorCategoria)
            rows << QStringList{textOrDashIfAbsent(r.categoria), formatMoney(r.total)};
        doc.add(_sectionTitle(QStringLiteral("Receita por Categoria"))).add(spacer(6));
        doc.add(table({natural(QStringLiteral("Categoria")), natural(QStringLiteral("Total"))}, rows,
                      _tableStyle(false)));
        doc.add(spacer(kSectionGap));
    }

    doc.add(_sectionTitle(QStringLiteral("Ultimas Vendas"))).add(spacer(6));
    // With no sales the report ends here, the message under the title.
    if (report.vendas.isEmpty()) {
        doc.add(text(QStringLiteral("Nenhuma venda no periodo selecionado"), TextStyle{9, false}));
        return doc.toPdf();
    }
    QList<QStringList> rows;
    rows.reserve(report.vendas.size());
    for (const Venda &v : report.vendas)
        rows << QStringList{v.numero, v.status, textOrDashIfAbsent(v.formaPagamento), formatMoney(v.total),
                            formatServerDateTimeOrText(v.criadoEm)};
    // Relative widths: the date gets the widest share, 2.0 against 1.2 to 1.5 for the rest.
    doc.add(table({relativa(QStringLiteral("Numero"), 1.2), relativa(QStringLiteral("Status"), 1.2),
                   relativa(QStringLiteral("Forma Pgto"), 1.5), relativa(QStringLiteral("Total"), 1.5),
                   relativa(QStringLiteral("Data"), 2.0)},
                  rows, _tableStyle(true)));
    return doc.toPdf();
}

QByteArray ReportPdfService::buildProdutosReport(const ProdutosReport &report, const QDateTime &geradoEm) {
    Document doc = _reportDocument(QStringLiteral("Relatorio de Produtos"), report.titulo, geradoEm);
    if (!report.produtos.isEmpty()) {
        QList<QStringList> rows;
        rows.reserve(report.produtos.size());
        for (const Produto &p : report.produtos)
            rows << QStringList{p.descricao, textOrDashIfAbsent(p.categoriaNome), formatMoney(p.precoVenda),
                                textoDoNumero(p.estoqueAtual)};
        doc.add(_sectionTitle(report.titulo)).add(spacer(6));
        doc.add(table({relativa(QStringLiteral("Produto"), 3), relativa(QStringLiteral("Categoria"), 1.5),
                       relativa(QStringLiteral("Preco Venda"), 1.5), relativa(QStringLiteral("Estoque"), 1)},
                      rows, _tableStyle(true)));
    }
    if (!report.ranking.isEmpty()) {
        QList<TableColumn> columns{natural(QStringLiteral("#")), natural(QStringLiteral("Produto")),
                                   natural(QStringLiteral("Qtd Vendida"))};
        // The revenue column is added only for admins, in the header here and in each row below,
        // so cells and headers always match in count.
        if (report.isAdmin) columns << natural(QStringLiteral("Faturamento"));
        QList<QStringList> rows;
        for (qsizetype i = 0; i < report.ranking.size(); ++i) {
            const RankingProduto &r = report.ranking[i];
            // Rank is the position in the given order, counted from 1.
            QStringList cells{QString::number(i + 1), r.descricao, r.totalQuantidade};
            if (report.isAdmin) cells << formatMoney(r.totalFaturamento);
            rows << cells;
        }
        // The gap goes before the ranking title, since the products table above has none after it.
        doc.add(spacer(kSectionGap));
        doc.add(_sectionTitle(QStringLiteral("Ranking ") + report.periodoRanking)).add(spacer(6));
        doc.add(table(columns, rows, _tableStyle(true)));
    }
    // The empty message prints only when both sections were left out.
    if (report.produtos.isEmpty() && report.ranking.isEmpty())
        doc.add(text(QStringLiteral("Nenhum dado disponivel"), TextStyle{9, false}));
    return doc.toPdf();
}

QByteArray ReportPdfService::buildEstoqueReport(const EstoqueReport &report, const QDateTime &geradoEm) {
    Document doc =
        _reportDocument(QStringLiteral("Relatorio de Estoque"), QStringLiteral("Posicao atual"), geradoEm);
    doc.add(_buildSummaryRow(
        {{QStringLiteral("Total Itens"), QString::number(report.totalItens)},
         {QStringLiteral("Valor Estimado"), formatMoney(report.valorEstimado)},
         {QStringLiteral("Abaixo do Minimo"), QString::number(report.abaixoMinimo.size())}}));
    doc.add(spacer(kSectionGap));

    if (!report.abaixoMinimo.isEmpty()) {
        QList<QStringList> rows;
        for (const PosicaoEstoque &row : report.abaixoMinimo) {
            // These figures are read strictly, so a non-numeric value throws, while the general
            // position table below prints the text as sent.
            const double atual = numeroEstrito(row.estoqueAtual, "estoque_atual");
            const double minimo = numeroEstrito(row.estoqueMinimo, "estoque_minimo");
            rows << QStringList{row.descricao, textoDoNumero(atual), textoDoNumero(minimo),
                                textoDoNumero(std::trunc(minimo - atual))};
        }
        doc.add(_sectionTitle(QStringLiteral("Produtos Abaixo do Estoque Minimo"))).add(spacer(6));
        doc.add(
            table({relativa(QStringLiteral("Produto"), 3), relativa(QStringLiteral("Estoque Atual"), 1.2),
                   relativa(QStringLiteral("Estoque Minimo"), 1.2), relativa(QStringLiteral("Faltam"), 1)},
                  rows, _tableStyle(true)));
        doc.add(spacer(kSectionGap));
    }
    if (!report.posicao.isEmpty()) {
        QList<QStringList> rows;
        rows.reserve(report.posicao.size());
        for (const PosicaoEstoque &row : report.posicao)
            rows << QStringList{row.descricao, row.estoqueAtual.texto.value_or(QStringLiteral("0")),
                                formatMoney(row.precoVenda.lido)};
        doc.add(_sectionTitle(QStringLiteral("Posicao Geral de Estoque"))).add(spacer(6));
        doc.add(table({relativa(QStringLiteral("Produto"), 3), relativa(QStringLiteral("Estoque Atual"), 1.2),
                       relativa(QStringLiteral("Preco Venda"), 1.5)},
                      rows, _tableStyle(true)));
    }
    return doc.toPdf();
}

QByteArray ReportPdfService::buildComissoesReport(const ComissoesReport &report, const QDateTime &geradoEm) {
    QString subtitulo = QStringLiteral("Periodo: ") + report.periodo;
    // The seller is added to the subtitle only when a seller name is given.
    if (report.vendedorNome) subtitulo += QStringLiteral(" | Vendedor: ") + *report.vendedorNome;
    Document doc = _reportDocument(QStringLiteral("Relatorio de Comissoes"), subtitulo, geradoEm);
    doc.add(_buildSummaryRow(
        {{QStringLiteral("Total Comissoes"), formatMoney(report.totalComissao)},
         {QStringLiteral("Total Vendido"), formatMoney(report.totalVendido)},
         {QStringLiteral("Vendas com Comissao"), QString::number(report.qtdVendasComissao)}}));
    doc.add(spacer(kSectionGap));

    if (!report.resumo.isEmpty()) {
        QList<QStringList> rows;
        for (const ResumoComissao &r : report.resumo)
            rows << QStringList{r.vendedorNome, r.totalVendas, formatMoney(r.totalVendido),
                                formatPercentual(r.percentualMedio), formatMoney(r.totalComissao)};
        doc.add(_sectionTitle(QStringLiteral("Resumo por Vendedor"))).add(spacer(6));
        doc.add(table({relativa(QStringLiteral("Vendedor"), 2), relativa(QStringLiteral("Vendas"), 1),
                       relativa(QStringLiteral("Total Vendido"), 1.5), relativa(QStringLiteral("% Medio"), 1),
                       relativa(QStringLiteral("Comissao"), 1.5)},
                      rows, _tableStyle(true)));
        doc.add(spacer(kSectionGap));
    }
    if (!report.comissoes.isEmpty()) {
        QList<QStringList> rows;
        rows.reserve(report.comissoes.size());
        for (const Comissao &c : report.comissoes)
            rows << QStringList{u'#' + c.venda,
                                c.vendedorNome,
                                formatMoney(c.valorVenda),
                                formatPercentual(c.percentual),
                                formatMoney(c.valorComissao),
                                c.status,
                                formatServerDateTimeOrText(c.criadoEm)};
        doc.add(_sectionTitle(QStringLiteral("Detalhamento"))).add(spacer(6));
        doc.add(table({relativa(QStringLiteral("Venda"), 1), relativa(QStringLiteral("Vendedor"), 1.5),
                       relativa(QStringLiteral("Valor Venda"), 1.5), relativa(QStringLiteral("%"), 0.8),
                       relativa(QStringLiteral("Comissao"), 1.5), relativa(QStringLiteral("Status"), 1),
                       relativa(QStringLiteral("Data"), 1.8)},
                      rows, _tableStyle(true)));
    }
    if (report.resumo.isEmpty() && report.comissoes.isEmpty())
        doc.add(text(QStringLiteral("Nenhuma comissao no periodo selecionado"), TextStyle{9, false}));
    return doc.toPdf();
}

QCoro::Task<QByteArray> ReportPdfService::gerarRomaneioConsignacao(Consignacao consignacao,
                                                                   std::optional<QString> empresa) {
    co_return buildRomaneioConsignacao(consignacao, empresa, QDateTime::currentDateTime());
}

QByteArray ReportPdfService::buildRomaneioConsignacao(const Consignacao &consignacao,
                                                      const std::optional<QString> &empresa,
                                                      const QDateTime &geradoEm) {
    Document doc =
        _reportDocument(QStringLiteral("Romaneio de Consignacao"), empresa.value_or(QString()), geradoEm);
    const TextStyle dez{10, false};
    // Two columns aligned at the top: the number and the seller stacked on the left, taking the
    // free width, and the date on the right at its natural width.
    doc.add(columns(
        {{column({text(QStringLiteral("Numero: ") + consignacao.numero, TextStyle{10, true}),
                  text(QStringLiteral("Vendedora: ") + consignacao.parceiro(), dez)}),
          flex()},
         {text(QStringLiteral("Data: ") +
                   (consignacao.criadoEm ? formatDateTime(*consignacao.criadoEm) : QStringLiteral("-")),
               dez, Qt::AlignRight),
          pdf::natural()}},
        Qt::AlignTop));
    doc.add(spacer(14));
    doc.add(_sectionTitle(QStringLiteral("Produtos entregues em consignacao"))).add(spacer(6));

    QList<QStringList> rows;
    for (const ConsignacaoItem &item : consignacao.itens.value_or(QList<ConsignacaoItem>())) {
        // A missing description falls back to "#" and the product's id.
        QString produto = item.produtoDescricao.value_or(QStringLiteral("#%1").arg(item.produtoId));
        // The size is appended in parentheses only when it is present and not empty.
        if (item.produtoTamanho && !item.produtoTamanho->isEmpty())
            produto += QStringLiteral(" (%1)").arg(*item.produtoTamanho);
        // A fractional quantity keeps its fraction (2.5 prints 2.500), never rounded to a whole piece.
        rows << QStringList{produto, formatQuantidade(item.quantidade), formatMoney(item.precoUnitario),
                            formatMoney(Cents::ofLine(item.quantidade, item.precoUnitario).amount())};
    }
    // Its own table style: cells centred vertically, unlike the other reports' top-aligned ones.
    TableStyle estilo;
    estilo.header = TextStyle{9, true};
    estilo.body = TextStyle{8, false};
    estilo.cellPadding = QMarginsF(6, 4, 6, 4);
    estilo.vertical = Qt::AlignVCenter;
    estilo.gridWidth = 1;
    estilo.gridColor = Qt::black;
    estilo.headerFill = QColor(0xEE, 0xEE, 0xEE);
    // Each column sets its own alignment: product left, quantity centred, money right.
    doc.add(table({{QStringLiteral("Produto"), flex(3), Qt::AlignLeft},
                   {QStringLiteral("Qtd"), flex(1), Qt::AlignHCenter},
                   {QStringLiteral("Preco Unit."), flex(1.5), Qt::AlignRight},
                   {QStringLiteral("Subtotal"), flex(1.5), Qt::AlignRight}},
                  rows, estilo));
    doc.add(spacer(8));
    // The record's own total: the rows are not added up here.
    doc.add(text(QStringLiteral("Total: ") + formatMoney(consignacao.valorTotal), TextStyle{11, true},
                 Qt::AlignRight));
    doc.add(spacer(30));
    // The declaration the seller signs beneath, under a wide gap after the total.
    doc.add(text(QStringLiteral(
                     "Declaro ter recebido os produtos acima em consignacao para revenda, comprometendo-me a "
                     "prestar contas dos valores vendidos e a devolver os produtos nao vendidos."),
                 TextStyle{9, false}));
    doc.add(spacer(44));
    // The line to sign on is a box with only a top border, 260 pt wide and centred, with no
    // content inside.
    BoxStyle linha;
    linha.borderWidth = 1;
    linha.edges = Qt::TopEdge;
    linha.width = 260;
    linha.align = Qt::AlignHCenter;
    doc.add(box(nullptr, linha));
    doc.add(spacer(4));
    doc.add(text(QStringLiteral("Assinatura da vendedora"), TextStyle{9, false}, Qt::AlignHCenter));
    return doc.toPdf();
}
