/*
 * Builds a modal dialog for one return. It has a header with an icon and the title, a divider, and
 * then a scrolling column. The column holds label/value rows, one box per returned item, the total
 * and, when positive, the credit generated. Each row is a widget named "info_" plus its label, and
 * it holds a QLabel named "valor". That naming is what lets info() read any value back by its
 * label text alone. Everything is built once in the constructor, and nothing updates it
 * afterwards.
 */
#include "screens/devolucoes/detalhes_devolucao_dialog.h"

#include "helpers/formatting.h"
#include "helpers/list_texts.h"
#include "models/devolucao.h"
#include "models/formas_pagamento.h"
#include "screens/devolucoes/devolucoes_formato.h"
#include "theme/app_theme.h"
#include "widgets/request_dialog.h"
#include "widgets/theme_kit.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Fixed width of the label column, so every value starts at the same x whatever the label's
// length.
constexpr int kLarguraRotulo = 100;

// A label and ":" in a fixed column, the value beside it.
QWidget *infoRow(const QString &rotulo, const QString &valor, QWidget *parent) {
    auto *linha = new QWidget(parent);
    // The bare label, without the colon, forms the key that info() searches for. Renaming a row's
    // label changes its key, and two rows with one label would leave findChild returning only one
    // of them.
    linha->setObjectName(QStringLiteral("info_") + rotulo);
    auto *row = new QHBoxLayout(linha);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    QLabel *r = ThemeKit::label(rotulo + QLatin1Char(':'), Style::TextStyle::BodyMedium,
                                Style::Tone::Secondary, linha);
    r->setFixedWidth(kLarguraRotulo);
    r->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QLabel *v = ThemeKit::label(valor, Style::TextStyle::BodyMedium, linha);
    v->setObjectName(QStringLiteral("valor"));
    // Wrapping is needed because the scroll area turns horizontal scrolling off, so a long reason
    // or note grows downwards. Selection lets the user copy a value.
    v->setWordWrap(true);
    v->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(r);
    // Stretch 1 gives the value all the width left after the fixed label column.
    row->addWidget(v, 1);
    return linha;
}

// One returned product: its description, quantity and state, and its subtotal.
QFrame *itemBox(const DevolucaoItem &item, QWidget *parent) {
    auto *caixa = new QFrame(parent);
    caixa->setObjectName(QStringLiteral("itemDevolvido"));
    Style::setCard(caixa);
    auto *row = new QHBoxLayout(caixa);
    row->setContentsMargins(12, 8, 12, 8);
    auto *textos = new QVBoxLayout;
    textos->setSpacing(2);
    // When the description is absent, the product id is shown after "Produto #".
    const QString descricao = item.produtoDescricao.value_or(QStringLiteral("Produto #") + item.produtoId);
    textos->addWidget(ThemeKit::label(descricao, Style::TextStyle::TitleSmall, caixa));
    // An absent state reads as "novo".
    textos->addWidget(ThemeKit::label(QStringLiteral("Qtd: ") + formatQuantidade(item.quantidade) +
                                          QStringLiteral(" | Estado: ") +
                                          item.estadoProduto.value_or(QStringLiteral("novo")),
                                      Style::TextStyle::BodySmall, Style::Tone::Muted, caixa));
    row->addLayout(textos, 1);
    row->addWidget(ThemeKit::label(formatMoney(item.subtotal), Style::TextStyle::TitleSmall, caixa));
    return caixa;
}

} // namespace

DetalhesDevolucaoDialog::DetalhesDevolucaoDialog(const Devolucao &devolucao, QWidget *parent)
    : QDialog(parent) {
    setModal(true);
    const QString titulo = QStringLiteral("Devolução #") + devolucao.idTexto;
    setWindowTitle(titulo);
    // The width is fixed at 550, while the height starts at 600 and can still change.
    setFixedWidth(550);
    resize(550, 600);

    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);
    auto *topo = new QVBoxLayout;
    topo->setContentsMargins(20, 14, 14, 10);
    topo->addLayout(DialogKit::headerRow(this, QStringLiteral("assignment_return"), titulo));
    raiz->addLayout(topo);
    raiz->addWidget(ThemeKit::divider(this));

    auto *rolagem = new QScrollArea(this);
    // The content is resized to the viewport's width, which, together with the hidden horizontal
    // bar, forces the rows to wrap rather than overflow.
    rolagem->setWidgetResizable(true);
    rolagem->setFrameShape(QFrame::NoFrame);
    rolagem->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *conteudo = new QWidget(rolagem);
    auto *layout = new QVBoxLayout(conteudo);
    layout->setContentsMargins(20, 14, 20, 20);
    layout->setSpacing(8);

    // Uses the sale's number when present, otherwise its id.
    const QString venda = devolucao.vendaNumero.value_or(devolucao.vendaId);
    layout->addWidget(infoRow(QStringLiteral("Venda"), QStringLiteral("#") + venda, conteudo));
    // Only the exact value "troca" reads as "Troca"; any other type, including an unexpected one,
    // shows "Devolução".
    layout->addWidget(infoRow(QStringLiteral("Tipo"),
                              devolucao.tipo == QLatin1String("troca") ? QStringLiteral("Troca")
                                                                       : QStringLiteral("Devolução"),
                              conteudo));
    layout->addWidget(
        infoRow(QStringLiteral("Cliente"), textOrDashIfAbsent(devolucao.clienteNome), conteudo));
    layout->addWidget(
        infoRow(QStringLiteral("Operador"), textOrDashIfAbsent(devolucao.usuarioNome), conteudo));
    layout->addWidget(infoRow(QStringLiteral("Motivo"), textOrDashIfAbsent(devolucao.motivo), conteudo));
    // Looks the refund form up in the details' own list of forms, not the one the table's badge
    // uses.
    layout->addWidget(
        infoRow(QStringLiteral("Restituição"),
                FormasPagamento::rotuloOuCodigo(FormasPagamento::restituicaoDoDetalheDeDevolucao(),
                                                devolucao.formaRestituicao),
                conteudo));
    layout->addWidget(
        infoRow(QStringLiteral("Data"), formatDateTimeAsWrittenOrDash(devolucao.dataDevolucao), conteudo));
    layout->addWidget(infoRow(QStringLiteral("Status"), textOrDashIfAbsent(devolucao.status), conteudo));
    // The notes row exists only for non-empty notes, so info("Observações") then returns an empty
    // string.
    if (const QString &obs = devolucao.observacoes; !obs.isEmpty())
        layout->addWidget(infoRow(QStringLiteral("Observações"), obs, conteudo));

    layout->addSpacing(4);
    layout->addWidget(ThemeKit::divider(conteudo));
    layout->addWidget(
        ThemeKit::label(QStringLiteral("Itens Devolvidos"), Style::TextStyle::TitleSmall, conteudo));
    // One box per item, in the order the list holds. With no items, the heading is followed
    // directly by the divider.
    for (const DevolucaoItem &item : devolucao.itens)
        layout->addWidget(itemBox(item, conteudo));

    layout->addWidget(ThemeKit::divider(conteudo));
    auto *total = new QHBoxLayout;
    total->addWidget(ThemeKit::label(QStringLiteral("TOTAL"), Style::TextStyle::TitleMedium, conteudo));
    total->addStretch(1);
    QLabel *valor = ThemeKit::label(formatMoney(devolucao.valorTotal), Style::TextStyle::TitleLarge,
                                    Style::Tone::Accent, conteudo);
    // Named so that the total label can be found by its object name.
    valor->setObjectName(QStringLiteral("valorTotal"));
    total->addWidget(valor);
    layout->addLayout(total);
    // The credit line appears only when a value is present and above zero. Absent, zero and
    // negative values all leave it out.
    if (const std::optional<double> credito = devolucao.creditoGerado; credito && *credito > 0) {
        auto *linha = new QHBoxLayout;
        linha->addWidget(ThemeKit::label(QStringLiteral("Crédito gerado"), Style::TextStyle::BodyMedium,
                                         Style::Tone::Success, conteudo));
        linha->addStretch(1);
        QLabel *gerado = ThemeKit::label(formatMoney(*credito), Style::TextStyle::TitleSmall,
                                         Style::Tone::Success, conteudo);
        gerado->setObjectName(QStringLiteral("creditoGerado"));
        linha->addWidget(gerado);
        layout->addLayout(linha);
    }
    // Keeps short content at the top of the viewport instead of spreading it.
    layout->addStretch(1);
    rolagem->setWidget(conteudo);
    raiz->addWidget(rolagem, 1);
}

QString DetalhesDevolucaoDialog::info(const QString &rotulo) const {
    // Searches all descendants by the row's name, then that row's "valor" label. An empty QString
    // comes back when either is missing.
    const auto *linha = findChild<QWidget *>(QStringLiteral("info_") + rotulo);
    const auto *valor = linha ? linha->findChild<QLabel *>(QStringLiteral("valor")) : nullptr;
    return valor ? valor->text() : QString();
}
