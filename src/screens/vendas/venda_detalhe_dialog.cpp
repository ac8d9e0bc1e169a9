/*
 * Shows one sale read-only: a heading with its type, number, status and date, three info cards,
 * the payments when there are two or more, the items in a table, the totals and any notes. All of
 * it sits in one scroll area above a close row. The table is given the full height of its rows, so
 * only the dialog scrolls. The table's rows come from RecordTableModel over colunas().
 * ProdutoDelegate repaints the description cell of wholesale lines with a tag, and
 * larguraDoConteudo lets the narrow columns grow to fit their widest text.
 */
#include "screens/vendas/venda_detalhe_dialog.h"

#include "helpers/formatting.h"
#include "helpers/list_texts.h"
#include "models/formas_pagamento.h"
#include "screens/vendas/vendas_formato.h"
#include "theme/app_theme.h"
#include "theme/style_names.h"
#include "widgets/icon_label.h"
#include "widgets/pill_badge.h"
#include "widgets/record_table_model.h"
#include "widgets/request_dialog.h"
#include "widgets/theme_kit.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace venda_detalhe {

namespace {

// Right-aligned and vertically centred, for the numeric columns.
constexpr Qt::Alignment kDireita = Qt::AlignRight | Qt::AlignVCenter;
// Fixed row height in pixels, also used to size the table to its rows.
constexpr int kAlturaLinha = 34;
const QString kAtacado = QStringLiteral("ATACADO");

QString titulo(const VendaDocumento &venda) {
    return venda.tipo + QStringLiteral(" #") + venda.numero;
}

// The six columns, in order: position, description, quantity, unit price, discount and line total.
// A wholesale line's unit price shows demibold in the accent colour, and the total is always
// demibold in the success colour.
QList<RecordColumn<ItemDetalhe>> colunas() {
    const auto descricao = [](const ItemDetalhe &i) { return i.descricao(); };
    return {
        {.header = QStringLiteral("#"),
         .text = [](const ItemDetalhe &i) { return QString::number(i.posicao); }},
        {.header = QStringLiteral("Produto"), .text = descricao, .toolTip = descricao},
        {.header = QStringLiteral("Qtd"),
         .text = [](const ItemDetalhe &i) { return formatQuantidade(i.item.quantidade); },
         .alignment = kDireita},
        {.header = QStringLiteral("Unit."),
         .text = [](const ItemDetalhe &i) { return formatMoney(i.item.precoUnitario); },
         .alignment = kDireita,
         .foreground = [](const ItemDetalhe &i) { return i.item.atacado ? AppTheme::accent() : QColor(); },
         .font = [](const ItemDetalhe &i) { return i.item.atacado ? demiBoldFont() : QFont(); }},
        {.header = QStringLiteral("Desc."),
         .text = [](const ItemDetalhe &i) { return formatMoney(i.item.desconto); },
         .alignment = kDireita,
         .foreground = [](const ItemDetalhe &) { return AppTheme::textMuted(); }},
        {.header = QStringLiteral("Total"),
         .text = [](const ItemDetalhe &i) { return formatMoney(i.item.total); },
         .alignment = kDireita,
         .foreground = [](const ItemDetalhe &) { return AppTheme::success(); },
         .font = [](const ItemDetalhe &) { return demiBoldFont(); }},
    };
}

// The description on one line, cut with an ellipsis, followed by a small "ATACADO" tag for a line sold at
// the wholesale price.
class ProdutoDelegate : public QStyledItemDelegate {
public:
    ProdutoDelegate(const RecordTableModel<ItemDetalhe> *model, QObject *parent)
        : QStyledItemDelegate(parent)
        , _model(model) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override {
        // Lines not sold at wholesale are painted like any other cell.
        if (!_model->record(index.row()).item.atacado) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        // The style draws the cell's background, selection and focus with the text emptied, so the
        // text and tag can then be painted by hand over it.
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QString descricao = opt.text;
        opt.text.clear();
        const QWidget *widget = option.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

        QFont pequeno = opt.font;
        pequeno.setPixelSize(AppTheme::tagPixels);
        pequeno.setWeight(QFont::Bold);
        const QFontMetrics medidas(pequeno);
        // The tag is the word's width in the small bold font plus 10 pixels of padding.
        const int larguraTag = medidas.horizontalAdvance(kAtacado) + 10;
        // The same left margin as the plain cells' text.
        const int margem = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        const QRect area = opt.rect.adjusted(margem, 0, -margem, 0);
        // The text gets what is left after the tag and a 6-pixel gap, never less than zero. In a
        // 300-pixel area with a 60-pixel tag, the description is cut to 234 pixels.
        const int larguraTexto = std::max(0, area.width() - larguraTag - 6);
        const QString cortado = opt.fontMetrics.elidedText(descricao, Qt::ElideRight, larguraTexto);
        // The tag follows the text actually drawn, so a short description is not followed by a
        // wide empty gap.
        const int usada = opt.fontMetrics.horizontalAdvance(cortado);
        painter->save();
        painter->setPen(AppTheme::textPrimary());
        painter->drawText(QRect(area.left(), area.top(), larguraTexto, area.height()),
                          Qt::AlignLeft | Qt::AlignVCenter, cortado);
        // Placed 6 pixels after the text and centred on the cell, one pixel taller than the font
        // above and below.
        const QRect tag(area.left() + usada + 6, area.center().y() - (medidas.height() + 2) / 2, larguraTag,
                        medidas.height() + 2);
        QColor fundo = AppTheme::accent();
        fundo.setAlphaF(0.15f);
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(fundo);
        painter->drawRoundedRect(tag, 3, 3);
        painter->setFont(pequeno);
        painter->setPen(AppTheme::accent());
        painter->drawText(tag, Qt::AlignCenter, kAtacado);
        // restore undoes the pen, brush, font and antialiasing set here, leaving the painter as
        // the view passed it.
        painter->restore();
    }

private:
    const RecordTableModel<ItemDetalhe> *_model;
};

// The room a column's widest text (its header's included) takes in the table, with the cells' margins.
int larguraDoConteudo(const QTableView *tabela, int coluna) {
    const QAbstractItemModel *modelo = tabela->model();
    // The style's cell margin on both sides, plus 8 pixels of slack.
    const int margem =
        2 * (tabela->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, tabela) + 1) + 8;
    int largura = QFontMetrics(tabela->horizontalHeader()->font())
                      .horizontalAdvance(modelo->headerData(coluna, Qt::Horizontal).toString());
    // Each row is measured in its own font when the model gives one, resolved against the table
    // font. Demibold totals and wholesale prices therefore measure wider than plain text.
    for (int linha = 0; linha < modelo->rowCount(); ++linha) {
        const QModelIndex indice = modelo->index(linha, coluna);
        const QVariant fonte = indice.data(Qt::FontRole);
        const QFont font = fonte.isValid() ? fonte.value<QFont>().resolve(tabela->font()) : tabela->font();
        largura = std::max(largura, QFontMetrics(font).horizontalAdvance(indice.data().toString()));
    }
    return largura + margem;
}

// A totals line: the label at the left, the value at the right; an emphasised line in larger bold text.
QWidget *linhaDeTotal(const QString &rotulo, const QString &valor, bool enfase,
                      std::optional<Style::Tone> tom, QWidget *parent) {
    auto *linha = new QWidget(parent);
    auto *layout = new QHBoxLayout(linha);
    layout->setContentsMargins(0, 0, 0, 0);
    const Style::TextStyle estilo = enfase ? Style::TextStyle::TitleLarge : Style::TextStyle::BodyMedium;
    QLabel *r = ThemeKit::label(rotulo, estilo, linha);
    // The value takes the given tone, or the default one when none is given.
    QLabel *v = tom ? ThemeKit::label(valor, estilo, *tom, linha) : ThemeKit::label(valor, estilo, linha);
    // The object name joins "valor_" and the label, e.g. "valor_TOTAL", so each value can be found
    // by name.
    v->setObjectName(QStringLiteral("valor_") + rotulo);
    // Emphasis sets bold on both the label and the value, using the label's font as the base for
    // both.
    if (enfase) {
        QFont negrito = r->font();
        negrito.setBold(true);
        r->setFont(negrito);
        v->setFont(negrito);
    }
    layout->addWidget(r);
    layout->addStretch(1);
    layout->addWidget(v);
    return linha;
}

} // namespace

// A small card with a muted caption over a value. The caption also serves as the card's accessible
// name.
InfoCard::InfoCard(const QString &rotulo, const QString &valor, QWidget *parent)
    : QFrame(parent) {
    Style::setCard(this);
    setAccessibleName(rotulo);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(2);
    layout->addWidget(ThemeKit::label(rotulo, Style::TextStyle::LabelSmall, Style::Tone::Muted, this));
    _valor = ThemeKit::label(valor, Style::TextStyle::TitleSmall, this);
    _valor->setObjectName(QStringLiteral("infoValor"));
    layout->addWidget(_valor);
}

// Answers the text shown, as formatted by the caller.
QString InfoCard::valor() const {
    return _valor->text();
}

} // namespace venda_detalhe

using namespace venda_detalhe;

VendaDetalheDialog::VendaDetalheDialog(const VendaDocumento &venda, QWidget *parent)
    : QDialog(parent) {
    setModal(true);
    setWindowTitle(titulo(venda));
    setFixedWidth(680);
    // Never taller than the screen: its middle scrolls.
    const QScreen *tela = parent ? parent->screen() : QGuiApplication::primaryScreen();
    // The width stays 680. The height is 640, or the available screen height less 40 when that is
    // smaller, e.g. 560 on a 600-pixel-high area.
    resize(680, tela ? std::min(640, tela->availableGeometry().height() - 40) : 640);

    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    auto *rolagem = new QScrollArea(this);
    rolagem->setWidgetResizable(true);
    rolagem->setFrameShape(QFrame::NoFrame);
    rolagem->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *conteudo = new QWidget(rolagem);
    auto *layout = new QVBoxLayout(conteudo);
    layout->setContentsMargins(24, 20, 24, 12);
    layout->setSpacing(14);
    layout->addWidget(_buildCabecalho(venda));
    layout->addWidget(_buildInfoCards(venda));
    // The payments block appears only with two or more payments.
    if (venda.pagamentos.size() >= 2) layout->addWidget(_buildPagamentos(venda.pagamentos));
    layout->addWidget(_buildItens(venda));
    layout->addWidget(_buildTotais(venda));
    // The note appears only when observacoes is present and not empty.
    if (const QString obs = venda.observacoes.value_or(QString()); !obs.isEmpty()) {
        QLabel *nota = ThemeKit::label(QStringLiteral("Obs: ") + obs, Style::TextStyle::BodyMedium,
                                       Style::Tone::Muted, conteudo);
        nota->setObjectName(QStringLiteral("observacoes"));
        nota->setWordWrap(true);
        QFont italico = nota->font();
        italico.setItalic(true);
        nota->setFont(italico);
        layout->addWidget(nota);
    }
    // The stretch keeps the blocks at the top when the content is shorter than the dialog.
    layout->addStretch(1);
    rolagem->setWidget(conteudo);
    raiz->addWidget(rolagem, 1);

    auto *rodape = new QVBoxLayout;
    rodape->setContentsMargins(24, 8, 24, 16);
    // The close row sits outside the scroll area, so it stays in view however long the sale.
    DialogKit::addCloseRow(rodape, this);
    raiz->addLayout(rodape);
}

QWidget *VendaDetalheDialog::_buildCabecalho(const VendaDocumento &venda) {
    auto *cabecalho = new QWidget(this);
    auto *row = new QHBoxLayout(cabecalho);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    QLabel *tituloLabel = ThemeKit::label(titulo(venda), Style::TextStyle::HeadlineSmall, cabecalho);
    tituloLabel->setObjectName(QStringLiteral("tituloVenda"));
    QFont semi = tituloLabel->font();
    semi.setWeight(QFont::DemiBold);
    tituloLabel->setFont(semi);
    row->addWidget(tituloLabel);
    // The status text and colour both come from VendasFormato::statusBadge.
    const VendasFormato::Selo status = VendasFormato::statusBadge(venda.status);
    auto *selo = new PillBadge(status.texto, status.cor, cabecalho);
    selo->setObjectName(QStringLiteral("statusVenda"));
    row->addWidget(selo, 0, Qt::AlignVCenter);
    row->addStretch(1);
    QLabel *data = ThemeKit::label(formatDateTimeAsWrittenOrText(venda.criadoEm),
                                   Style::TextStyle::BodyMedium, Style::Tone::Secondary, cabecalho);
    data->setObjectName(QStringLiteral("dataVenda"));
    row->addWidget(data);
    return cabecalho;
}

QWidget *VendaDetalheDialog::_buildInfoCards(const VendaDocumento &venda) {
    auto *linha = new QWidget(this);
    auto *row = new QHBoxLayout(linha);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    // Three cards share the row with equal stretch. A missing payment form becomes a dash before
    // it is formatted.
    row->addWidget(new InfoCard(QStringLiteral("Forma Pagamento"),
                                VendasFormato::formatFormaPgto(textOrDashIfAbsent(venda.formaPagamento)),
                                linha),
                   1);
    row->addWidget(new InfoCard(QStringLiteral("Valor Recebido"), formatMoney(venda.valorRecebido), linha),
                   1);
    row->addWidget(new InfoCard(QStringLiteral("Troco"), formatMoney(venda.troco), linha), 1);
    return linha;
}

QWidget *VendaDetalheDialog::_buildPagamentos(const QList<VendaPagamento> &pagamentos) {
    auto *bloco = new QWidget(this);
    bloco->setObjectName(QStringLiteral("pagamentos"));
    auto *layout = new QVBoxLayout(bloco);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(ThemeKit::label(QStringLiteral("Pagamentos"), Style::TextStyle::TitleSmall, bloco));
    for (const VendaPagamento &p : pagamentos) {
        auto *row = new QHBoxLayout;
        row->setSpacing(8);
        row->addWidget(new IconLabel(QStringLiteral("payments"), 18, &AppTheme::textSecondary, bloco));
        // Each payment's form goes through FormasPagamento::rotuloOuCodigo with the sales-list
        // table; an absent one becomes a dash first.
        row->addWidget(ThemeKit::label(FormasPagamento::rotuloOuCodigo(FormasPagamento::daListaDeVendas(),
                                                                       textOrDashIfAbsent(p.formaPagamento)),
                                       Style::TextStyle::BodyMedium, bloco));
        row->addStretch(1);
        // The body's size in semibold: the style sheet decides a label's weight, not its font.
        QLabel *quanto = ThemeKit::label(formatMoney(p.valor), Style::TextStyle::TitleSmall, bloco);
        quanto->setObjectName(QStringLiteral("valorPagamento"));
        row->addWidget(quanto);
        layout->addLayout(row);
    }
    return bloco;
}

QWidget *VendaDetalheDialog::_buildItens(const VendaDocumento &venda) {
    auto *bloco = new QWidget(this);
    auto *layout = new QVBoxLayout(bloco);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(ThemeKit::label(QStringLiteral("Itens da Venda"), Style::TextStyle::TitleSmall, bloco));

    // The model is parented to the dialog and the delegate to the table, so both live as long as
    // the dialog.
    _itens = new RecordTableModel<ItemDetalhe>(colunas(), this);
    _itens->setRows(itensDe(venda));
    _tabela = new QTableView(bloco);
    _tabela->setObjectName(QStringLiteral("itensVenda"));
    _tabela->setAccessibleName(QStringLiteral("Itens da Venda"));
    _tabela->setModel(_itens);
    // Read-only, unselectable and unfocusable: the table only displays.
    _tabela->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _tabela->setSelectionMode(QAbstractItemView::NoSelection);
    _tabela->setFocusPolicy(Qt::NoFocus);
    _tabela->setShowGrid(false);
    _tabela->setWordWrap(false);
    _tabela->setTextElideMode(Qt::ElideRight);
    _tabela->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _tabela->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _tabela->verticalHeader()->hide();
    _tabela->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    _tabela->verticalHeader()->setDefaultSectionSize(kAlturaLinha);
    QHeaderView *cabecalho = _tabela->horizontalHeader();
    // "#" and "Produto" read from the left like their cells; the others say their own alignment.
    cabecalho->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Every column has a fixed width except the description, which stretches to fill what the
    // others leave.
    cabecalho->setSectionResizeMode(QHeaderView::Fixed);
    cabecalho->setSectionResizeMode(ColunaProduto, QHeaderView::Stretch);
    // Each narrow column keeps its width unless its widest text needs more: a weighed 1.234 or a total
    // of R$ 1.234,56 in semibold is never cut; the description gives up the room.
    _tabela->ensurePolished(); // measured in the fonts the style sheet gives it
    // Minimum widths in colunas() order. Each entry is a floor, and the larger of it and the
    // measured content wins. The zero, at the description, is skipped because that column
    // stretches.
    const int larguras[] = {30, 0, 45, 80, 70, 80};
    for (int c = 0; c < int(std::size(larguras)); ++c)
        if (larguras[c] > 0) _tabela->setColumnWidth(c, std::max(larguras[c], larguraDoConteudo(_tabela, c)));
    // Set only on the description column. The delegate reads each row's wholesale flag through the
    // same model.
    _tabela->setItemDelegateForColumn(ColunaProduto, new ProdutoDelegate(_itens, _tabela));
    // As tall as its rows: the dialog scrolls, not the table.
    _tabela->setFixedHeight(cabecalho->sizeHint().height() + kAlturaLinha * _itens->rowCount() +
                            2 * _tabela->frameWidth());
    layout->addWidget(_tabela);
    return bloco;
}

QWidget *VendaDetalheDialog::_buildTotais(const VendaDocumento &venda) {
    auto *caixa = new QFrame(this);
    caixa->setObjectName(QStringLiteral("totais"));
    Style::setCard(caixa);
    auto *layout = new QVBoxLayout(caixa);
    layout->setContentsMargins(14, 10, 14, 10);
    layout->setSpacing(6);
    layout->addWidget(
        linhaDeTotal(QStringLiteral("Subtotal"), formatMoney(venda.subtotal), false, std::nullopt, caixa));
    // The discount line shows only for a positive discount, prefixed "- " in the danger tone.
    if (const double desconto = venda.descontoValor; desconto > 0)
        layout->addWidget(linhaDeTotal(QStringLiteral("Desconto"),
                                       QStringLiteral("- ") + formatMoney(desconto), false,
                                       Style::Tone::Danger, caixa));
    layout->addWidget(ThemeKit::divider(caixa));
    // TOTAL is the emphasised line: larger, bold and in the success tone.
    layout->addWidget(
        linhaDeTotal(QStringLiteral("TOTAL"), formatMoney(venda.total), true, Style::Tone::Success, caixa));
    return caixa;
}
