/*
 * Shows one consignment in a modal dialog: a header with its status badge, a scrolling column of
 * labelled values, an items table sized to fit all its rows, and one card per settlement. The
 * Cancel button exists only while the status is open or partial, and the print button only for
 * outgoing ("saida") consignments. Cancelling asks over the parent screen, closes this dialog
 * before the provider call and reports on that screen. Printing fetches the company name, renders
 * a PDF and hands it to the print service, and any error goes to the window's snack-bar host.
 */
#include "screens/consignacoes/detalhes_dialog.h"

#include "helpers/failure_text.h"
#include "helpers/formatting.h"
#include "printing/print_service.h"
#include "providers/consignacoes_provider.h"
#include "screens/consignacoes/acerto_calculo.h"
#include "screens/consignacoes/consignacao_textos.h"
#include "services/report_pdf_service.h"
#include "theme/app_theme.h"
#include "theme/style_names.h"
#include "widgets/confirm_dialog.h"
#include "widgets/list_table.h"
#include "widgets/record_table_model.h"
#include "widgets/request_dialog.h"
#include "widgets/snack_bar.h"
#include "widgets/theme_kit.h"

#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// A label in a column 120 wide, muted, and its value beside it, wrapping; both at their top line.
QWidget *infoRow(const QString &rotulo, const QString &valor, QWidget *parent) {
    auto *linha = new QWidget(parent);
    auto *row = new QHBoxLayout(linha);
    row->setContentsMargins(0, 0, 0, 0);
    QLabel *l =
        ThemeKit::label(rotulo + QLatin1Char(':'), Style::TextStyle::BodyMedium, Style::Tone::Muted, linha);
    l->setFixedWidth(120);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QLabel *v = ThemeKit::label(valor, Style::TextStyle::BodyMedium, linha);
    v->setWordWrap(true);
    v->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    v->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont f = v->font();
    f.setWeight(QFont::Medium);
    v->setFont(f);
    // Declares the value as the label's buddy, the relation Qt uses to pair a label with the
    // widget it describes.
    l->setBuddy(v);
    row->addWidget(l, 0, Qt::AlignTop);
    row->addWidget(v, 1, Qt::AlignTop);
    return linha;
}

} // namespace

DetalhesDialog::DetalhesDialog(ConsignacoesProvider &provider, PrintService &printService,
                               Consignacao consignacao, QWidget *parent)
    : QDialog(parent)
    , _provider(provider)
    , _printService(printService)
    , _consignacao(std::move(consignacao)) {
    setObjectName(QStringLiteral("detalhesConsignacaoDialog"));
    const QString titulo = QStringLiteral("Consignação ") + _consignacao.numero;
    setWindowTitle(titulo);
    setModal(true);
    const QScreen *tela = parent ? parent->screen() : QGuiApplication::primaryScreen();
    // The height is the smaller of 680 and 85% of the available screen height. For example, 1080
    // available gives 918, so 680; 700 available gives 595. With no screen it is 680.
    resize(650, std::min(680, tela ? tela->availableGeometry().height() * 85 / 100 : 680));

    QVBoxLayout *raiz = DialogKit::column(this);
    QHBoxLayout *cabecalho = DialogKit::headerRow(this, QStringLiteral("swap_vert"), titulo);
    const ConsignacaoTextos::Badge status = ConsignacaoTextos::status(_consignacao.status);
    QLabel *badge = ThemeKit::chip(status.texto, status.cor, this);
    badge->setObjectName(QStringLiteral("status"));
    // Inserted before the header row's last item, so the badge sits just ahead of whatever
    // headerRow places at the end.
    cabecalho->insertWidget(cabecalho->count() - 1, badge);
    raiz->addLayout(cabecalho);

    auto *rolagem = new QScrollArea(this);
    rolagem->setWidgetResizable(true);
    rolagem->setFrameShape(QFrame::NoFrame);
    auto *conteudo = new QWidget(rolagem);
    auto *layout = new QVBoxLayout(conteudo);
    layout->setContentsMargins(0, 0, 8, 0);
    layout->setSpacing(8);
    // Any tipo other than "saida" counts as incoming, as in ConsignacaoTextos::tipo. The same flag
    // later decides whether the print button exists.
    const bool saida = _consignacao.tipo == QLatin1String("saida");
    layout->addWidget(infoRow(
        QStringLiteral("Tipo"),
        saida ? QStringLiteral("Saída (Cliente)") : QStringLiteral("Entrada (Fornecedor)"), conteudo));
    layout->addWidget(infoRow(QStringLiteral("Parceiro"), _consignacao.parceiro(), conteudo));
    layout->addWidget(infoRow(QStringLiteral("Valor Total"), formatMoney(_consignacao.valorTotal), conteudo));
    layout->addWidget(
        infoRow(QStringLiteral("Valor Acertado"), formatMoney(_consignacao.valorAcertado), conteudo));
    // An absent or empty note adds no row, while a missing creation date still shows "-" below.
    if (_consignacao.observacoes && !_consignacao.observacoes->isEmpty())
        layout->addWidget(infoRow(QStringLiteral("Obs"), *_consignacao.observacoes, conteudo));
    layout->addWidget(infoRow(
        QStringLiteral("Data"),
        _consignacao.criadoEm ? formatDateTime(*_consignacao.criadoEm) : QStringLiteral("-"), conteudo));

    layout->addSpacing(8);
    layout->addWidget(ThemeKit::label(QStringLiteral("Itens"), Style::TextStyle::TitleSmall, conteudo));
    // The "Itens" heading always shows. The table and the history are built only for present,
    // non-empty lists, so _itens stays null when there are no items.
    if (_consignacao.itens && !_consignacao.itens->isEmpty()) layout->addWidget(_tabelaDeItens());
    if (_consignacao.acertos && !_consignacao.acertos->isEmpty()) layout->addWidget(_historico());
    layout->addStretch(1);
    rolagem->setWidget(conteudo);
    raiz->addWidget(rolagem, 1);

    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    if (ConsignacaoTextos::emAberto(_consignacao.status)) {
        _cancelar = ThemeKit::actionButton(QStringLiteral("cancel"), QStringLiteral("Cancelar"),
                                           Style::Variant::Outlined, this);
        Style::set(_cancelar, Style::Tone::Danger);
        botoes->addWidget(_cancelar);
        connect(_cancelar, &QPushButton::clicked, this, [this] { _cancelarConsignacao(); });
    }
    if (saida) {
        _romaneio = ThemeKit::actionButton(QStringLiteral("print"), QStringLiteral("Romaneio"),
                                           Style::Variant::Outlined, this);
        Style::set(_romaneio, Style::Tone::Accent);
        botoes->addWidget(_romaneio);
        connect(_romaneio, &QPushButton::clicked, this, [this] { _imprimirRomaneio(); });
    }
    auto *fechar = ThemeKit::actionButton(QString(), QStringLiteral("Fechar"), Style::Variant::Filled, this);
    botoes->addWidget(fechar);
    connect(fechar, &QPushButton::clicked, this, &QDialog::reject);
    // findChildren reaches every button made above. With autoDefault off, Enter does not press
    // whichever button has focus, such as Cancel.
    for (QPushButton *b : findChildren<QPushButton *>())
        b->setAutoDefault(false);
    raiz->addLayout(botoes);
}

QWidget *DetalhesDialog::_tabelaDeItens() {
    // Shows the label from AcertoCalculo::rotulo, plus the size in brackets when one is set. The
    // same text is the tooltip, so a clipped name can still be read.
    auto produto = [](const ConsignacaoItem &i) {
        QString texto = AcertoCalculo::rotulo(i);
        if (i.produtoTamanho && !i.produtoTamanho->isEmpty())
            texto += QStringLiteral("  [%1]").arg(*i.produtoTamanho);
        return texto;
    };
    constexpr Qt::Alignment centro = Qt::AlignCenter;
    _itens = new RecordTableModel<ConsignacaoItem>(
        {
            {.header = QStringLiteral("Produto"),
             .text = produto,
             .toolTip = produto,
             .width = ColumnWidth::stretch(120)},
            {.header = QStringLiteral("Qtd"),
             .text = [](const ConsignacaoItem &i) { return formatQuantidade(i.quantidade); },
             .alignment = centro,
             .width = ColumnWidth::fit()},
            {.header = QStringLiteral("Vendida"),
             .text = [](const ConsignacaoItem &i) { return formatQuantidade(i.quantidadeVendida); },
             .alignment = centro,
             .foreground = [](const ConsignacaoItem &) { return AppTheme::success(); },
             .width = ColumnWidth::fit()},
            {.header = QStringLiteral("Devolvida"),
             .text = [](const ConsignacaoItem &i) { return formatQuantidade(i.quantidadeDevolvida); },
             .alignment = centro,
             .foreground = [](const ConsignacaoItem &) { return AppTheme::warning(); },
             .width = ColumnWidth::fit()},
            {.header = QStringLiteral("Pendente"),
             .text = [](const ConsignacaoItem &i) { return formatQuantidade(AcertoCalculo::pendente(i)); },
             .alignment = centro,
             .foreground =
                 [](const ConsignacaoItem &i) {
                     // Any positive pending amount is red, and zero or less is muted; the column
                     // is bold either way.
                     return AcertoCalculo::pendente(i) > 0 ? AppTheme::danger() : AppTheme::textMuted();
                 },
             .font = [](const ConsignacaoItem &) { return boldFont(); },
             .width = ColumnWidth::fit()},
            {.header = QStringLiteral("Preço"),
             .text = [](const ConsignacaoItem &i) { return formatMoney(i.precoUnitario); },
             .alignment = Qt::AlignRight | Qt::AlignVCenter,
             .width = ColumnWidth::fit()},
        },
        this);
    _itens->setRows(*_consignacao.itens);
    auto *tabela = new QTableView(this);
    tabela->setObjectName(QStringLiteral("itensConsignacao"));
    tabela->setAccessibleName(QStringLiteral("Itens"));
    tabela->setModel(_itens);
    ListTable::prepare(tabela, 36);
    tabela->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The table's own scrolling is off, and its height is the header plus 36 per row plus 4. For
    // example, 3 items under a 30-high header give 30 + 108 + 4 = 142, so only the outer scroll
    // area scrolls.
    tabela->setFixedHeight(tabela->horizontalHeader()->sizeHint().height() + 36 * int(_itens->rowCount()) +
                           4);
    return tabela;
}

QWidget *DetalhesDialog::_historico() {
    auto *secao = new QWidget(this);
    auto *coluna = new QVBoxLayout(secao);
    coluna->setContentsMargins(0, 8, 0, 0);
    coluna->setSpacing(6);
    coluna->addWidget(
        ThemeKit::label(QStringLiteral("Histórico de Acertos"), Style::TextStyle::TitleSmall, secao));
    // One outlined card per settlement, in the record's order: the date or "-", the sold amount in
    // bold, and the payment form only when present.
    for (const ConsignacaoAcerto &acerto : std::as_const(*_consignacao.acertos)) {
        auto *cartao = new QFrame(secao);
        cartao->setObjectName(QStringLiteral("acerto"));
        Style::set(cartao, Style::Surface::Outline);
        auto *row = new QHBoxLayout(cartao);
        row->setContentsMargins(12, 8, 12, 8);
        row->addWidget(
            ThemeKit::label(acerto.criadoEm ? formatDateTime(*acerto.criadoEm) : QStringLiteral("-"),
                            Style::TextStyle::BodyMedium, cartao));
        row->addStretch(1);
        QLabel *valor = ThemeKit::label(formatMoney(acerto.valorVendido), Style::TextStyle::BodyMedium,
                                        Style::Tone::Success, cartao);
        QFont f = valor->font();
        f.setBold(true);
        valor->setFont(f);
        row->addWidget(valor);
        if (acerto.formaPagamento) {
            row->addStretch(1);
            row->addWidget(ThemeKit::label(*acerto.formaPagamento, Style::TextStyle::BodySmall,
                                           Style::Tone::Secondary, cartao));
        }
        coluna->addWidget(cartao);
    }
    return secao;
}

QCoro::Task<> DetalhesDialog::_cancelarConsignacao() {
    // Asked over the screen: the details close before the request, and the answer shows there.
    QPointer<QWidget> tela(parentWidget());
    QPointer<DetalhesDialog> self(this);
    ConfirmDialog::Pergunta pergunta = ConsignacaoTextos::perguntaDeCancelamento(_consignacao.numero);
    ConsignacoesProvider &provider = _provider;
    const qint64 id = _consignacao.id;
    // Runs only after confirmation. It closes this dialog, if it still exists, before awaiting the
    // provider, and it captures the provider and the id so the call does not depend on the dialog
    // afterwards.
    auto cancelar = [self, &provider, id]() -> QCoro::Task<bool> {
        if (self) self->close();
        co_return co_await provider.cancelarConsignacao(id);
    };
    // The question sits over the parent screen when there is one, else over this dialog.
    QWidget *sobre = tela ? tela.data() : static_cast<QWidget *>(this);
    ConfirmDialog::SemResposta semResposta = ConsignacaoTextos::semRespostaDoCancelamento(provider, id);
    const std::optional<bool> cancelada = co_await ConfirmDialog::confirmarEExecutar(
        sobre, std::move(pergunta), std::move(cancelar), std::move(semResposta));
    // No message when the result is empty or the screen has gone. Otherwise it shows success, or
    // the provider's error with a generic fallback.
    if (!cancelada || !tela) co_return;
    SnackBar::show(tela, *cancelada ? QStringLiteral("Consignação cancelada")
                                    : provider.error().value_or(QStringLiteral("Erro ao cancelar")));
}

QCoro::Task<> DetalhesDialog::_imprimirRomaneio() {
    // The message shows in the window even when the dialog has gone by then.
    QPointer<QWidget> host(SnackBar::hostFor(this));
    QPointer<DetalhesDialog> self(this);
    ConsignacoesProvider &provider = _provider;
    PrintService &impressao = _printService;
    // Copied into the coroutine frame before the first await, so printing keeps its data even if
    // the dialog is destroyed meanwhile.
    const Consignacao consignacao = _consignacao;
    // Awaited outside the try, so only a failure in generating or printing is caught below; the
    // optional name is passed on unchanged.
    const std::optional<QString> empresa = co_await provider.nomeDaEmpresa();
    try {
        const QByteArray pdf = co_await ReportPdfService::gerarRomaneioConsignacao(consignacao, empresa);
        // The print service gets the dialog while it exists, else the window host, which may
        // itself be null by then.
        QWidget *sobre = self ? static_cast<QWidget *>(self.data()) : host.data();
        co_await impressao.printPdf(pdf, QStringLiteral("Romaneio ") + consignacao.numero, sobre);
    } catch (const std::exception &e) {
        // failureText turns the exception into the message, and it shows only while the window
        // host still exists.
        if (host) SnackBar::show(host, QStringLiteral("Erro ao gerar romaneio: ") + failureText(e));
    }
}
