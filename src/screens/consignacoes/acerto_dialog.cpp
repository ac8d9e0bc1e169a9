/*
 * Builds the settlement screen from three widgets: BuscarClienteDialog picks a final customer
 * through a search, VendaLinhaWidget is one editable sale line, and AcertoDialog assembles
 * everything. AcertoDialog owns the pending items. Every sale line holds a reference to that list,
 * and the total shown is recomputed whenever a line changes or is added or removed. Through the
 * RequestDialog overrides, refusal() runs AcertoCalculo::montar and keeps its entries. send()
 * posts those entries with the payment method and observations, and lookUp() asks the provider
 * whether a settlement whose answer was lost got recorded.
 */
#include "screens/consignacoes/acerto_dialog.h"

#include "helpers/formatting.h"
#include "models/formas_pagamento.h"
#include "providers/consignacoes_provider.h"
#include "theme/app_theme.h"
#include "theme/style_names.h"
#include "widgets/await_dialog.h"
#include "widgets/date_picker_dialog.h"
#include "widgets/icons.h"
#include "widgets/search_picker.h"
#include "widgets/theme_kit.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Passed to the customer search model as its minimum.
constexpr int kMinimoBusca = 2;

// Not auto-default, so a focused field button does not become the dialog's default button and
// catch Enter.
QPushButton *botaoComIcone(const QString &icone, QWidget *parent) {
    auto *b = new QPushButton(parent);
    b->setIcon(Icons::icon(icone, AppTheme::textSecondary(), 18));
    Style::set(b, Style::Variant::Field);
    b->setAutoDefault(false);
    return b;
}

// At most 85 % of the screen's height.
void dimensionar(QDialog *dialog, int largura, int altura) {
    // Uses the parent's screen when there is a parent, else the primary screen; with no screen at
    // all the height is not capped. For example, 1000 available pixels cap 720 at 850 and leave it
    // as is, while 800 available cap it at 680.
    const QScreen *tela =
        dialog->parentWidget() ? dialog->parentWidget()->screen() : QGuiApplication::primaryScreen();
    const int maxima = tela ? tela->availableGeometry().height() * 85 / 100 : altura;
    dialog->resize(largura, std::min(altura, maxima));
}

} // namespace

// --- the final customer ------------------------------------------------------------------------------

BuscarClienteDialog::BuscarClienteDialog(ConsignacoesProvider &provider, QWidget *parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("buscarClienteDialog"));
    setWindowTitle(QStringLiteral("Selecionar cliente final"));
    setModal(true);
    resize(460, 380);
    QVBoxLayout *layout = DialogKit::column(this);
    layout->addLayout(DialogKit::headerRow(this, QStringLiteral("person_search"),
                                           QStringLiteral("Selecionar cliente final")));

    // The search lambda holds the provider by reference, so the provider must outlive this dialog.
    auto *clientes = new SearchPickerModel<ClienteFinal>(
        [](const ClienteFinal &c) { return c.nome; },
        [&provider](QString texto) { return provider.buscarClientesFinais(std::move(texto)); },
        {.minimo = kMinimoBusca});
    _picker = new SearchPicker(
        clientes,
        [](QHBoxLayout *linha, const ClienteFinal &c) {
            PickList::preencher(linha, {.icone = QStringLiteral("person"),
                                        .cor = &AppTheme::textSecondary,
                                        .titulo = c.nome,
                                        .detalhe = c.telefone,
                                        .tamanhoIcone = 18});
        },
        {.dica = QStringLiteral("Buscar por nome ou CPF..."),
         .nome = QStringLiteral("Buscar por nome ou CPF"),
         .carregando = SearchPicker::Carregando::AoLado,
         .vazio = QStringLiteral("Digite para buscar..."),
         .espacamento = layout->spacing()},
        this);
    _picker->lista()->setObjectName(QStringLiteral("resultadosCliente"));
    _picker->corpo()->setMaximumHeight(240);
    layout->addWidget(_picker, 1);

    auto *rodape = new QHBoxLayout;
    rodape->addStretch(1);
    auto *cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    cancelar->setAutoDefault(false);
    Style::set(cancelar, Style::Variant::Outlined);
    rodape->addWidget(cancelar);
    layout->addLayout(rodape);

    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(_picker, &SearchPicker::escolhida, this, [this, clientes](int i) {
        // The choice is stored before accept(), because escolher() reads escolhido() once the
        // dialog answers.
        _escolhido = clientes->record(i);
        accept();
    });
    _picker->setFocus();
}

QLineEdit *BuscarClienteDialog::busca() const {
    return _picker->campo();
}

PickList *BuscarClienteDialog::resultados() const {
    return _picker->lista();
}

QCoro::Task<std::optional<ClienteFinal>> BuscarClienteDialog::escolher(ConsignacoesProvider &provider,
                                                                       QWidget *parent) {
    // Guarded by QPointer, because the dialog can be destroyed with its parent while the await is
    // pending. In that case nothing is read and none is returned.
    QPointer<BuscarClienteDialog> dialog(new BuscarClienteDialog(provider, parent));
    const int resposta = co_await awaitDialog(dialog);
    std::optional<ClienteFinal> escolhido;
    if (dialog) {
        if (resposta == QDialog::Accepted) escolhido = dialog->escolhido();
        // Deleted later rather than at once, since the dialog has only just finished its event
        // handling.
        dialog->deleteLater();
    }
    co_return escolhido;
}

// --- a sale line -------------------------------------------------------------------------------------

VendaLinhaWidget::VendaLinhaWidget(const QList<ConsignacaoItem> &pendentes, QDate data, QWidget *parent)
    : QFrame(parent)
    , _pendentes(pendentes)
    , _dia(data) {
    // Keeps a reference to the pending list, which AcertoDialog's _pendentes member provides for
    // the dialog's lifetime.
    setObjectName(QStringLiteral("vendaLinha"));
    Style::set(this, Style::Surface::Outline);
    auto *coluna = new QVBoxLayout(this);
    coluna->setContentsMargins(10, 8, 10, 8);
    coluna->setSpacing(6);

    auto *primeira = new QHBoxLayout;
    _produto = new QComboBox(this);
    _produto->setAccessibleName(QStringLiteral("Produto"));
    _produto->setPlaceholderText(QStringLiteral("Produto"));
    for (const ConsignacaoItem &item : pendentes)
        _produto->addItem(AcertoCalculo::rotulo(item), item.id);
    // Starts with no product, so the placeholder shows and valor() leaves itemId empty until one
    // is chosen.
    _produto->setCurrentIndex(-1);
    primeira->addWidget(_produto, 3);
    _quantidade = new QLineEdit(this);
    _quantidade->setFixedWidth(64);
    _quantidade->setAlignment(Qt::AlignCenter);
    _quantidade->setPlaceholderText(QStringLiteral("Qtd"));
    _quantidade->setAccessibleName(QStringLiteral("Qtd"));
    _quantidade->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    primeira->addWidget(_quantidade);
    auto *excluir = new QToolButton(this);
    excluir->setIcon(Icons::icon(QStringLiteral("delete"), AppTheme::danger(), 20));
    excluir->setToolTip(QStringLiteral("Remover venda"));
    excluir->setAccessibleName(QStringLiteral("Remover venda"));
    excluir->setAutoRaise(true);
    primeira->addWidget(excluir);
    coluna->addLayout(primeira);

    auto *segunda = new QHBoxLayout;
    _cliente = botaoComIcone(QStringLiteral("person"), this);
    _cliente->setText(QStringLiteral("Cliente final"));
    _cliente->setAccessibleName(QStringLiteral("Cliente final"));
    Style::set(_cliente, Style::Tone::Muted);
    _data = botaoComIcone(QStringLiteral("calendar_today"), this);
    segunda->addWidget(_cliente, 1);
    segunda->addWidget(_data);
    coluna->addLayout(segunda);

    _nota = new QLineEdit(this);
    _nota->setPlaceholderText(QStringLiteral("Obs./garantia da peça (opcional)"));
    _nota->setAccessibleName(QStringLiteral("Obs./garantia da peça (opcional)"));
    coluna->addWidget(_nota);
    _pendente = ThemeKit::label(QString(), Style::TextStyle::BodySmall, Style::Tone::Muted, this);
    _pendente->hide();
    coluna->addWidget(_pendente);
    // Labels the date button and stores the day; it must come after _data is created.
    setData(data);

    // The pending label is refreshed before alterada, so the dialog recomputes the total with the
    // new item.
    connect(_produto, &QComboBox::currentIndexChanged, this, [this] {
        _mostrarPendente();
        emit alterada();
    });
    connect(_quantidade, &QLineEdit::textChanged, this, &VendaLinhaWidget::alterada);
    connect(excluir, &QToolButton::clicked, this, &VendaLinhaWidget::remover);
    connect(_cliente, &QPushButton::clicked, this, &VendaLinhaWidget::pedirCliente);
    connect(_data, &QPushButton::clicked, this, &VendaLinhaWidget::pedirData);
}

AcertoCalculo::VendaLinha VendaLinhaWidget::valor() const {
    AcertoCalculo::VendaLinha v;
    // With no product chosen (index -1) the line carries no item id, and the arithmetic skips it.
    if (_produto->currentIndex() >= 0) v.itemId = _produto->currentData().toLongLong();
    v.quantidade = _quantidade->text();
    v.nota = _nota->text();
    v.cliente = _clienteFinal;
    v.data = _dia;
    return v;
}

void VendaLinhaWidget::setCliente(const ClienteFinal &cliente) {
    _clienteFinal = cliente;
    _cliente->setText(cliente.nome);
    _cliente->setAccessibleName(QStringLiteral("Cliente final: %1").arg(cliente.nome));
    Style::set(_cliente, Style::Tone::Secondary);
}

void VendaLinhaWidget::setData(QDate data) {
    _dia = data;
    _data->setText(formatDate(data));
    _data->setAccessibleName(QStringLiteral("Data da venda: %1").arg(formatDate(data)));
}

void VendaLinhaWidget::_mostrarPendente() {
    const int i = _produto->currentIndex();
    _pendente->setVisible(i >= 0);
    // Hidden when no product is chosen; the upper bound guards an index the pending list cannot
    // match.
    if (i < 0 || i >= _pendentes.size()) return;
    const ConsignacaoItem &item = _pendentes.at(i);
    _pendente->setText(
        QStringLiteral("Pendente: %1 | %2/un")
            .arg(formatQuantidade(AcertoCalculo::pendente(item)), formatMoney(item.precoUnitario)));
}

// --- the settlement ----------------------------------------------------------------------------------

AcertoDialog::AcertoDialog(ConsignacoesProvider &provider, Consignacao consignacao, QWidget *parent,
                           Clock relogio)
    : RequestDialog(parent)
    , _provider(provider)
    , _consignacao(std::move(consignacao))
    , _relogio(std::move(relogio))
    , _pendentes(AcertoCalculo::pendentes(_consignacao)) {
    setObjectName(QStringLiteral("acertoDialog"));
    const QString titulo = QStringLiteral("Registrar Acerto - ") + _consignacao.numero;
    setWindowTitle(titulo);
    // Closing is blocked while the request is under way.
    setClosing(Closing::NotWhileBusy);
    setLostAnswerRecord({QStringLiteral("o acerto"), QStringLiteral("Acerto")});
    // Asks for 650 by 720, with the height capped to the screen as dimensionar does.
    dimensionar(this, 650, 720);

    QVBoxLayout *raiz = DialogKit::column(this);
    raiz->addLayout(DialogKit::headerRow(this, QStringLiteral("fact_check"), titulo));
    auto *rolagem = new QScrollArea(this);
    rolagem->setWidgetResizable(true);
    rolagem->setFrameShape(QFrame::NoFrame);
    rolagem->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *conteudo = new QWidget(rolagem);
    auto *layout = new QVBoxLayout(conteudo);
    layout->setContentsMargins(0, 0, 8, 0);
    layout->setSpacing(10);
    QLabel *dica =
        ThemeKit::label(QStringLiteral("Registre cada venda: produto, quantidade, cliente final e data (para "
                                       "a garantia). Use Devoluções para o que voltou."),
                        Style::TextStyle::BodySmall, Style::Tone::Muted, conteudo);
    dica->setWordWrap(true);
    layout->addWidget(dica);

    // With nothing pending there is no sales section, and _vendasLayout and _semVendas stay null.
    // _adicionarVenda is never reached then, and confirming is refused by montar for having no
    // entries.
    if (_pendentes.isEmpty()) {
        QLabel *nada = ThemeKit::label(QStringLiteral("Nenhum item pendente"), Style::TextStyle::BodyMedium,
                                       Style::Tone::Muted, conteudo);
        nada->setAlignment(Qt::AlignCenter);
        layout->addWidget(nada);
    } else {
        auto *cabecalho = new QHBoxLayout;
        cabecalho->addWidget(
            ThemeKit::label(QStringLiteral("Vendas"), Style::TextStyle::TitleSmall, conteudo));
        cabecalho->addStretch(1);
        auto *adicionar = ThemeKit::actionButton(QStringLiteral("add"), QStringLiteral("Adicionar venda"),
                                                 Style::Variant::Text, conteudo);
        adicionar->setAutoDefault(false);
        connect(adicionar, &QPushButton::clicked, this, &AcertoDialog::_adicionarVenda);
        cabecalho->addWidget(adicionar);
        layout->addLayout(cabecalho);
        _semVendas = ThemeKit::label(QStringLiteral("Nenhuma venda adicionada"), Style::TextStyle::BodyMedium,
                                     Style::Tone::Muted, conteudo);
        _semVendas->setAlignment(Qt::AlignCenter);
        layout->addWidget(_semVendas);
        _vendasLayout = new QVBoxLayout;
        _vendasLayout->setSpacing(8);
        layout->addLayout(_vendasLayout);

        layout->addWidget(
            ThemeKit::label(QStringLiteral("Devoluções (opcional)"), Style::TextStyle::TitleSmall, conteudo));
        // One return field per pending item, appended in the same order, so _devolucoesDigitadas()
        // lines up by position with montar's reading of devolucoes.
        for (const ConsignacaoItem &item : std::as_const(_pendentes)) {
            auto *linha = new QHBoxLayout;
            const QString rotulo =
                QStringLiteral("%1 (pend. %2)")
                    .arg(AcertoCalculo::rotulo(item), formatQuantidade(AcertoCalculo::pendente(item)));
            QLabel *nome = ThemeKit::label(rotulo, Style::TextStyle::BodyMedium, conteudo);
            linha->addWidget(nome, 1);
            auto *campo = new QLineEdit(conteudo);
            campo->setFixedWidth(90);
            campo->setAlignment(Qt::AlignCenter);
            campo->setPlaceholderText(QStringLiteral("Devolv."));
            campo->setAccessibleName(QStringLiteral("Devolv. %1").arg(AcertoCalculo::rotulo(item)));
            nome->setBuddy(campo);
            linha->addWidget(campo);
            layout->addLayout(linha);
            _devolucaoCtrls.append(campo);
        }
        // The first sale line is added here, before _valor exists; _atualizarValor's guard covers
        // that.
        _adicionarVenda();
    }

    auto *rotuloForma =
        ThemeKit::label(QStringLiteral("Forma de Pagamento"), Style::TextStyle::TitleSmall, conteudo);
    layout->addWidget(rotuloForma);
    _forma = new QComboBox(conteudo);
    for (const FormaPagamento &forma : FormasPagamento::doAcerto())
        _forma->addItem(forma.rotulo, forma.codigo);
    rotuloForma->setBuddy(_forma);
    _forma->setAccessibleName(QStringLiteral("Forma de Pagamento"));
    layout->addWidget(_forma);
    _observacoes = new QPlainTextEdit(conteudo);
    _observacoes->setTabChangesFocus(true);
    _observacoes->setPlaceholderText(QStringLiteral("Observações (opcional)"));
    _observacoes->setAccessibleName(QStringLiteral("Observações (opcional)"));
    _observacoes->setFixedHeight(_observacoes->fontMetrics().lineSpacing() * 2 + 18);
    layout->addWidget(_observacoes);
    layout->addStretch(1);
    rolagem->setWidget(conteudo);
    raiz->addWidget(rolagem, 1);

    QHBoxLayout *rodape = buttonRow({.confirm = QStringLiteral("Registrar Acerto"),
                                     .busyText = QString(),
                                     .variant = Style::Variant::Success});
    // A consignment of type "saida" labels the total as money to receive; any other type labels it
    // as money to pay.
    const bool saida = _consignacao.tipo == QLatin1String("saida");
    rodape->insertWidget(
        0, ThemeKit::label(saida ? QStringLiteral("Valor a receber: ") : QStringLiteral("Valor a pagar: "),
                           Style::TextStyle::BodyMedium, this));
    _valor = ThemeKit::label(QString(), Style::TextStyle::TitleMedium, Style::Tone::Success, this);
    _valor->setObjectName(QStringLiteral("valorVendido"));
    rodape->insertWidget(1, _valor);
    raiz->addLayout(rodape);
    // Shows the starting total now that _valor exists.
    _atualizarValor();
}

void AcertoDialog::_adicionarVenda() {
    // Each new line is dated with the clock's current day.
    auto *linha = new VendaLinhaWidget(_pendentes, _relogio().date(), this);
    _vendasLayout->addWidget(linha);
    _vendas.append(linha);
    connect(linha, &VendaLinhaWidget::alterada, this, &AcertoDialog::_atualizarValor);
    connect(linha, &VendaLinhaWidget::remover, this,
            [this, linha] { _removerVenda(int(_vendas.indexOf(linha))); });
    connect(linha, &VendaLinhaWidget::pedirCliente, this, [this, linha] { _selecionarClienteFinal(linha); });
    connect(linha, &VendaLinhaWidget::pedirData, this, [this, linha] { _selecionarData(linha); });
    _semVendas->hide();
    _atualizarValor();
}

void AcertoDialog::_removerVenda(int index) {
    if (index < 0 || index >= _vendas.size()) return;
    // Taken out of _vendas at once so the total no longer counts it, hidden, and deleted later
    // because its own signal is still being delivered.
    VendaLinhaWidget *linha = _vendas.takeAt(index);
    linha->hide();
    linha->deleteLater();
    _semVendas->setVisible(_vendas.isEmpty());
    _atualizarValor();
}

QCoro::Task<> AcertoDialog::_selecionarClienteFinal(VendaLinhaWidget *linha) {
    // The line can be removed while the customer dialog is open; the guard then drops the choice.
    QPointer<VendaLinhaWidget> alvo(linha);
    const std::optional<ClienteFinal> escolhido = co_await BuscarClienteDialog::escolher(_provider, this);
    // Closed without a choice keeps the customer there was.
    if (alvo && escolhido) alvo->setCliente(*escolhido);
}

QCoro::Task<> AcertoDialog::_selecionarData(VendaLinhaWidget *linha) {
    QPointer<VendaLinhaWidget> alvo(linha);
    QPointer<DatePickerDialog> dialog(
        new DatePickerDialog(linha->valor().data, QDate(2020, 1, 1), _relogio().date().addDays(1), this));
    const int resposta = co_await awaitDialog(dialog);
    if (dialog) {
        // The date is applied only when accepted and while the line still exists; the picker is
        // deleted whenever it survived the await.
        if (resposta == QDialog::Accepted && alvo) alvo->setData(dialog->selectedDate());
        dialog->deleteLater();
    }
}

QList<AcertoCalculo::VendaLinha> AcertoDialog::_linhas() const {
    QList<AcertoCalculo::VendaLinha> linhas;
    for (const VendaLinhaWidget *l : _vendas)
        linhas.append(l->valor());
    return linhas;
}

QList<QString> AcertoDialog::_devolucoesDigitadas() const {
    QList<QString> textos;
    for (const QLineEdit *campo : _devolucaoCtrls)
        textos.append(campo->text());
    return textos;
}

Cents AcertoDialog::_valorVendido() const {
    return AcertoCalculo::valorVendido(_pendentes, _linhas());
}

void AcertoDialog::_atualizarValor() {
    if (!_valor) return; // the first line comes before the bottom row
    // The total counts only sales of pending items; returns never change it.
    _valor->setText(formatMoney(_valorVendido().amount()));
}

std::optional<QString> AcertoDialog::refusal() {
    // _montados is replaced on every call; a refusal leaves it empty, so a stale list from an
    // earlier attempt is never sent.
    AcertoCalculo::Montagem m = AcertoCalculo::montar(_pendentes, _linhas(), _devolucoesDigitadas());
    _montados = std::move(m.itens);
    return m.recusa;
}

QCoro::Task<RequestDialog::Outcome> AcertoDialog::send() {
    AcertoDraft acerto;
    acerto.formaPagamento = _forma->currentData().toString();
    acerto.observacoes = _observacoes->toPlainText();
    // Sends the entries built by the last refusal() call, not the fields as they stand now.
    acerto.itens = _montados;
    const qint64 id = _consignacao.id;
    ConsignacoesProvider &provider = _provider;
    // The provider and the id are copied to locals first, so nothing after the await reads members
    // of the dialog.
    const Desfecho desfecho = co_await provider.registrarAcerto(id, std::move(acerto));
    // Registrado succeeds and Incerto reports an unknown outcome with the provider's error, or an
    // empty text. Falhou falls through to a failure with the provider's error or a default
    // message.
    switch (desfecho) {
    case Desfecho::Registrado:
        co_return Outcome::success(QStringLiteral("Acerto registrado com sucesso"));
    case Desfecho::Incerto:
        co_return Outcome::unknown(provider.error().value_or(QString()));
    case Desfecho::Falhou:
        break;
    }
    co_return Outcome::failure(provider.error().value_or(QStringLiteral("Erro ao registrar acerto")));
}

QCoro::Task<RequestDialog::LookUp> AcertoDialog::lookUp() {
    ConsignacoesProvider &provider = _provider;
    // The check's result comes with the same success outcome send() gives, and with the provider's
    // error or an empty text.
    const ResultadoVerificacao resultado = co_await provider.verificarAcerto();
    co_return LookUp{resultado, Outcome::success(QStringLiteral("Acerto registrado com sucesso")),
                     provider.error().value_or(QString())};
}
