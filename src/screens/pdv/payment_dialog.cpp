#include "screens/pdv/payment_dialog.h"

#include "context/app_context.h"
#include "helpers/formatting.h"
#include "helpers/json_readers.h"
#include "helpers/money.h"
#include "models/formas_pagamento.h"
#include "providers/auth_provider.h"
#include "providers/clientes_provider.h"
#include "providers/configuracoes_provider.h"
#include "providers/pdv_provider.h"
#include "screens/pdv/pdv_dialog_kit.h"
#include "theme/app_theme.h"
#include "widgets/accessible_choice.h"
#include "widgets/busy_button.h"
#include "widgets/icon_label.h"
#include "widgets/icons.h"
#include "widgets/money_field.h"
#include "widgets/request_dialog.h"
#include "widgets/search_picker.h"
#include "widgets/spinner.h"
#include "widgets/still_shown.h"
#include "widgets/theme_kit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using namespace pagamento;

namespace {

struct Metodo {
    QString codigo;
    QString icone;
};
const Metodo kMetodos[] = {{kDinheiro, QStringLiteral("payments")},
                           {kCartaoCredito, QStringLiteral("credit_card")},
                           {kCartaoDebito, QStringLiteral("payment")},
                           {kPix, QStringLiteral("qr_code_2")},
                           {kCrediario, QStringLiteral("calendar_month")}};

// One payment method: its icon above its label; chosen, tinted and outlined in the primary colour; disabled,
// faded.
QToolButton *metodoButton(const Metodo &m, QWidget *parent) {
    auto *button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("metodo_") + m.codigo);
    button->setText(FormasPagamento::rotuloOuCodigo(FormasPagamento::doCaixa(), m.codigo));
    button->setAccessibleName(FormasPagamento::rotuloOuCodigo(FormasPagamento::doCaixa(), m.codigo));
    button->setCheckable(true);
    AccessibleChoice::enable(button, AccessibleChoice::Kind::OneOfMany);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setIconSize(QSize(26, 26));
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setFixedHeight(76);
    button->setFocusPolicy(Qt::StrongFocus);
    Style::set(button, Style::Variant::Tile);
    return button;
}

void marcarMetodo(QToolButton *button, const QString &icone, bool escolhido, bool habilitado) {
    button->setChecked(escolhido);
    button->setEnabled(habilitado);
    QColor cor = escolhido ? AppTheme::accent() : AppTheme::textSecondary();
    if (!habilitado) cor.setAlphaF(0.4);
    button->setIcon(Icons::icon(icone, cor, 26));
}

// A choice among a few (instalment counts), highlighted when chosen.
void marcarEscolha(QPushButton *button, bool escolhido) {
    button->setChecked(escolhido);
    Style::set(button, escolhido ? Style::Variant::Filled : Style::Variant::Outlined);
}

// A small text in the plain text colour, of a given weight.
QLabel *pequeno(const QString &texto, QFont::Weight peso, QWidget *parent) {
    auto *label = new QLabel(texto, parent);
    QFont fonte = label->font();
    fonte.setPixelSize(AppTheme::pixelSize(Style::TextStyle::BodySmall));
    fonte.setWeight(peso);
    label->setFont(fonte);
    return label;
}

// "Limite de credito" ... "R$ 500,00": one line of the credit position.
QWidget *limiteRow(const QString &rotulo, double valor, std::optional<Style::Tone> tom, bool negrito,
                   QWidget *parent) {
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *label = pequeno(rotulo, negrito ? QFont::DemiBold : QFont::Normal, row);
    auto *value = pequeno(formatMoney(valor), negrito ? QFont::Bold : QFont::Medium, row);
    value->setObjectName(QStringLiteral("valor"));
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (tom) Style::set(value, *tom);
    layout->addWidget(label, 1);
    layout->addWidget(value);
    return row;
}

QLabel *heading(const QString &text, QWidget *parent) {
    return ThemeKit::label(text, Style::TextStyle::TitleSmall, parent);
}

} // namespace

PaymentDialog::PaymentDialog(AppContext &context, qint64 caixaId, QWidget *parent)
    : RequestDialog(parent)
    , _provider(context.provider<PdvProvider>())
    , _clientes(context.provider<ClientesProvider>())
    , _auth(context.auth())
    , _configuracoes(context.provider<ConfiguracoesProvider>())
    , _printService(context.printService())
    , _caixaId(caixaId) {
    setWindowTitle(QStringLiteral("Finalizar Venda"));
    setFixedWidth(560);
    setClosing(Closing::NotWhileBusy);
    // The sale stays unknown in its provider after the dialog closes, and shows again when it opens.
    setLostAnswerRecord({.name = QStringLiteral("a venda"),
                         .title = QStringLiteral("Venda"),
                         .feminine = true,
                         .confirmAfterNotFound = true,
                         .askBeforeClosing = false});

    QVBoxLayout *outer = DialogKit::column(this, 12);
    outer->addLayout(
        DialogKit::headerRow(this, QStringLiteral("point_of_sale"), QStringLiteral("Finalizar Venda")));

    // Above the content, which is disabled while a sale already sent is looked for.
    _avisoBox = new QFrame(this);
    _avisoBox->setObjectName(QStringLiteral("avisoIncerto"));
    ThemeKit::tintBox(_avisoBox, AppTheme::warning(), 8, 0.12, 0.6);
    auto *avisoLayout = new QHBoxLayout(_avisoBox);
    avisoLayout->setContentsMargins(12, 10, 12, 10);
    avisoLayout->addWidget(new IconLabel(QStringLiteral("warning"), 22, &AppTheme::warning, _avisoBox), 0,
                           Qt::AlignTop);
    _avisoTexto = ThemeKit::label(QString(), Style::TextStyle::BodyMedium, _avisoBox);
    _avisoTexto->setWordWrap(true);
    avisoLayout->addWidget(_avisoTexto, 1);
    _avisoBox->hide();
    outer->addWidget(_avisoBox);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    // The controls inside take the keyboard, not the area around them.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *conteudo = new QWidget(scroll);
    auto *layout = new QVBoxLayout(conteudo);
    layout->setContentsMargins(0, 0, 8, 0);
    layout->setSpacing(14);
    scroll->setWidget(conteudo);
    outer->addWidget(scroll, 1);

    _totalLabel = ThemeKit::label(QString(), Style::TextStyle::DisplayMedium, Style::Tone::Success, conteudo);
    _totalLabel->setObjectName(QStringLiteral("total"));
    _totalLabel->setAlignment(Qt::AlignCenter);
    layout->addWidget(_totalLabel);

    _entradasBox = new QWidget(conteudo);
    _entradasLayout = new QVBoxLayout(_entradasBox);
    _entradasLayout->setContentsMargins(0, 0, 0, 0);
    _entradasLayout->setSpacing(4);
    layout->addWidget(_entradasBox);
    _faltaLabel = ThemeKit::label(QString(), Style::TextStyle::TitleSmall, conteudo);
    _faltaLabel->setObjectName(QStringLiteral("falta"));
    _faltaLabel->setAlignment(Qt::AlignCenter);
    layout->addWidget(_faltaLabel);

    _metodos = _buildMetodos();
    layout->addWidget(_metodos);
    _dica = ThemeKit::label(QStringLiteral("Selecione a forma de pagamento"), Style::TextStyle::BodyMedium,
                            Style::Tone::Muted, conteudo);
    _dica->setAlignment(Qt::AlignCenter);
    layout->addWidget(_dica);
    _valorSection = _buildValorSection();
    layout->addWidget(_valorSection);
    _crediarioSection = _buildCrediarioSection();
    layout->addWidget(_crediarioSection);
    _dinheiroSection = _buildValorRecebidoSection();
    layout->addWidget(_dinheiroSection);
    layout->addStretch(1);

    QHBoxLayout *botoes = buttonRow({QStringLiteral("Confirmar Pagamento"), QStringLiteral("check_circle"),
                                     QString(), Style::Variant::Success});
    // The dialog closes by its cross, Escape or a click outside; it has no cancelling button.
    cancelButton()->hide();
    confirmButton()->setMinimumHeight(48);
    // Across the whole width: the row's leading stretch goes.
    for (int i = botoes->count() - 1; i >= 0; --i)
        if (botoes->itemAt(i)->spacerItem()) delete botoes->takeAt(i);
    outer->addLayout(botoes);

    // The totals shown follow the sale, except while it is being recorded: the cart empties on success.
    connect(&_provider, &PdvProvider::changed, this, [this] {
        if (!isBusy()) _refresh();
    });
    _scroll = scroll;
    _restaurarEnvioIncerto();
    _refresh();
    // The keyboard starts on the first method: the space bar chooses it, Tab moves on; over a sale already
    // sent, on the button that looks for it.
    if (isAnswerLost())
        confirmButton()->setFocus();
    else
        _focarMetodos();
}

// ---- derived values --------------------------------------------------------------------------------

double PaymentDialog::_total() const {
    return _provider.total();
}

std::optional<LimiteCrediario> PaymentDialog::_limite() const {
    return _limiteInfo;
}

bool PaymentDialog::_crediarioValido() const {
    const auto limite = _limite();
    return _clienteSelecionado && limite && limite->permite(_total());
}

// ---- building ------------------------------------------------------------------------------------------

QWidget *PaymentDialog::_buildMetodos() {
    auto *box = new QWidget(this);
    auto *grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(10);
    int i = 0;
    for (const Metodo &m : kMetodos) {
        QToolButton *button = metodoButton(m, box);
        grid->addWidget(button, i / 3, i % 3);
        _metodoBotoes.append({m.codigo, button});
        connect(button, &QToolButton::clicked, this,
                [this, codigo = m.codigo] { _selecionarMetodo(codigo); });
        ++i;
    }
    for (int c = 0; c < 3; ++c)
        grid->setColumnStretch(c, 1);
    return box;
}

QWidget *PaymentDialog::_buildValorSection() {
    auto *box = new QWidget(this);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    _valorTitulo = heading(QString(), box);
    layout->addWidget(_valorTitulo);
    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    _valorController = new MoneyField(box);
    _valorController->setAlignment(Qt::AlignCenter);
    _valorTitulo->setBuddy(_valorController);
    row->addWidget(_valorController, 1);
    auto *adicionar = new QPushButton(QStringLiteral("Adicionar"), box);
    ThemeKit::dialogButton(adicionar);
    row->addWidget(adicionar);
    layout->addLayout(row);
    connect(adicionar, &QPushButton::clicked, this, &PaymentDialog::_adicionarPagamento);
    return box;
}

QWidget *PaymentDialog::_buildValorRecebidoSection() {
    auto *box = new QWidget(this);
    box->setObjectName(QStringLiteral("secaoDinheiro"));
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    _recebidoTitulo = heading(QString(), box);
    layout->addWidget(_recebidoTitulo);
    _valorRecebidoController = new MoneyField(box);
    _valorRecebidoController->setAlignment(Qt::AlignCenter);
    _valorRecebidoController->setAccessibleName(QStringLiteral("Valor Recebido"));
    _recebidoTitulo->setBuddy(_valorRecebidoController);
    layout->addWidget(_valorRecebidoController);
    auto *rapidos = new QHBoxLayout;
    rapidos->setSpacing(8);
    for (int valor : valoresRapidos) {
        auto *button = new QPushButton(QStringLiteral("R$ %1").arg(valor), box);
        Style::set(button, Style::Variant::Outlined);
        ThemeKit::dialogButton(button);
        rapidos->addWidget(button, 1);
        connect(button, &QPushButton::clicked, this, [this, valor] { _addValorRapido(valor); });
    }
    layout->addLayout(rapidos);
    _trocoLabel = ThemeKit::label(QString(), Style::TextStyle::HeadlineSmall, box);
    _trocoLabel->setObjectName(QStringLiteral("troco"));
    _trocoLabel->setAlignment(Qt::AlignCenter);
    layout->addWidget(_trocoLabel);
    connect(_valorRecebidoController, &QLineEdit::textChanged, this, [this] {
        _calcularTroco();
        _refreshDinheiro();
    });
    // Enter once the cash is counted confirms, as the confirming button would.
    submitOnEnter(_valorRecebidoController);
    return box;
}

QWidget *PaymentDialog::_buildCrediarioSection() {
    auto *box = new QWidget(this);
    box->setObjectName(QStringLiteral("secaoCrediario"));
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(heading(QStringLiteral("Cliente"), box));

    ClientesProvider &clientes = _clientes;
    _clientesEncontrados = new SearchPickerModel<Cliente>(
        [](const Cliente &c) { return c.nome; },
        [&clientes](QString texto) { return clientes.buscarClientes(std::move(texto), false); },
        {.minimo = 2});
    _buscaCliente = new SearchPicker(
        _clientesEncontrados,
        [](QHBoxLayout *linha, const Cliente &cliente) {
            PickList::preencher(linha, {.icone = QStringLiteral("person"),
                                        .cor = &AppTheme::textSecondary,
                                        .titulo = cliente.nome,
                                        .detalhe = cliente.cpfCnpj,
                                        .tamanhoIcone = 18,
                                        .espacoDoDetalhe = 0});
        },
        {.dica = QStringLiteral("Buscar cliente por nome..."),
         .nome = QStringLiteral("Buscar cliente"),
         .corIcone = &AppTheme::textSecondary,
         .tamanhoIcone = 20,
         .carregando = SearchPicker::Carregando::AoLado},
        box);
    PickList *lista = _buscaCliente->lista();
    lista->setObjectName(QStringLiteral("clientesEncontrados"));
    // A bordered box under the field.
    lista->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    lista->setMaximumHeight(150);
    Style::set(lista, Style::Surface::FieldOutline);
    lista->setMargens(QMargins(2, 2, 2, 2));
    lista->setEspacamento(0);
    lista->setAltura(150, PickList::Janela::Ajustar);
    connect(_buscaCliente, &SearchPicker::escolhida, this,
            [this](int i) { _selecionarCliente(_clientesEncontrados->record(i)); });
    connect(_buscaCliente, &SearchPicker::mostrou, this, &PaymentDialog::_ajustarAltura);
    layout->addWidget(_buscaCliente);

    _clienteBox = new QFrame(box);
    _clienteBox->setObjectName(QStringLiteral("clienteEscolhido"));
    ThemeKit::tintBox(_clienteBox, AppTheme::primaryColor(), 8, 0.12, 0.5);
    auto *clienteLayout = new QHBoxLayout(_clienteBox);
    clienteLayout->setContentsMargins(12, 8, 6, 8);
    clienteLayout->addWidget(
        new IconLabel(QStringLiteral("person"), 20, &AppTheme::primaryColor, _clienteBox));
    _clienteNome = ThemeKit::label(QString(), Style::TextStyle::TitleSmall, _clienteBox);
    _clienteNome->setObjectName(QStringLiteral("clienteNome"));
    clienteLayout->addWidget(_clienteNome, 1);
    QToolButton *limpar = DialogKit::closeButton(_clienteBox);
    limpar->setToolTip(QStringLiteral("Remover cliente"));
    limpar->setAccessibleName(QStringLiteral("Remover cliente"));
    clienteLayout->addWidget(limpar);
    layout->addWidget(_clienteBox);

    _limiteSpinner = new Spinner(20, box);
    layout->addWidget(_limiteSpinner, 0, Qt::AlignHCenter);
    _limiteBox = new QFrame(box);
    _limiteBox->setObjectName(QStringLiteral("limiteCredito"));
    _limiteLayout = new QVBoxLayout(_limiteBox);
    _limiteLayout->setContentsMargins(12, 10, 12, 10);
    _limiteLayout->setSpacing(4);
    layout->addWidget(_limiteBox);

    _parcelasBox = new QWidget(box);
    auto *parcelasLayout = new QVBoxLayout(_parcelasBox);
    parcelasLayout->setContentsMargins(0, 0, 0, 0);
    parcelasLayout->setSpacing(8);
    parcelasLayout->addWidget(heading(QStringLiteral("Numero de Parcelas"), _parcelasBox));
    auto *grade = new QGridLayout;
    grade->setSpacing(6);
    int i = 0;
    for (int n : kParcelas) {
        auto *button = new QPushButton(QStringLiteral("%1x").arg(n), _parcelasBox);
        button->setCheckable(true);
        AccessibleChoice::enable(button, AccessibleChoice::Kind::OneOfMany);
        ThemeKit::dialogButton(button);
        grade->addWidget(button, i / 5, i % 5);
        _parcelaBotoes.append({n, button});
        connect(button, &QPushButton::clicked, this, [this, n] {
            _parcelas = n;
            _refreshCrediario();
        });
        ++i;
    }
    parcelasLayout->addLayout(grade);
    auto *resumo = new QFrame(_parcelasBox);
    resumo->setObjectName(QStringLiteral("resumoParcelas"));
    ThemeKit::tintBox(resumo, AppTheme::primaryColor(), 6, 0.08, 0.3);
    auto *resumoLayout = new QHBoxLayout(resumo);
    _parcelasResumo = ThemeKit::label(QString(), Style::TextStyle::TitleSmall, resumo);
    _parcelaValor = ThemeKit::label(QString(), Style::TextStyle::TitleSmall, resumo);
    _parcelaValor->setObjectName(QStringLiteral("valorParcela"));
    resumoLayout->addWidget(_parcelasResumo, 1);
    resumoLayout->addWidget(_parcelaValor);
    parcelasLayout->addWidget(resumo);
    layout->addWidget(_parcelasBox);

    _confirmarCrediarioBotao = new QPushButton(QStringLiteral("Confirmar Crediario"), box);
    ThemeKit::dialogButton(_confirmarCrediarioBotao);
    layout->addWidget(_confirmarCrediarioBotao);

    connect(limpar, &QToolButton::clicked, this, &PaymentDialog::_limparCliente);
    connect(_confirmarCrediarioBotao, &QPushButton::clicked, this, &PaymentDialog::_confirmarCrediario);
    return box;
}

const QList<Cliente> &PaymentDialog::clientesEncontrados() const {
    return _clientesEncontrados->rows()->rows();
}

bool PaymentDialog::isBuscandoClientes() const {
    return _clientesEncontrados->isLoading();
}

// ---- what the cashier does -------------------------------------------------------------------------------

void PaymentDialog::_selecionarMetodo(const QString &codigo) {
    if (_pagamentos.temCrediario()) return;
    if (codigo == kCrediario && !_pagamentos.isEmpty()) return;
    _formaSelecionada = codigo;
    _valorController->setText(textoDecimal(_pagamentos.faltante(_total())));
    _refresh();
    if (codigo == kCrediario) {
        if (!_clienteSelecionado) _buscaCliente->setFocus();
    } else {
        _valorController->setFocus();
        _valorController->selectAll();
    }
}

void PaymentDialog::_adicionarPagamento() {
    if (!_formaSelecionada) return;
    const std::optional<double> valor = parseBrDouble(_valorController->text());
    switch (_pagamentos.avaliar(valor, _total())) {
    case Pagamentos::Valor::Ignorado:
        return;
    case Pagamentos::Valor::ExcedeRestante:
        SnackBar::show(this, QStringLiteral("Valor excede o total restante"), SnackBar::Kind::Failure);
        return;
    case Pagamentos::Valor::Aceito:
        break;
    }
    _pagamentos.adicionar({*_formaSelecionada, *valor});
    _formaSelecionada.reset();
    _valorController->clear();
    _calcularTroco();
    _refresh();
    if (_dinheiroSection->isVisible()) {
        _valorRecebidoController->setFocus();
        _valorRecebidoController->selectAll();
    } else if (_pagamentos.completo(_total())) {
        confirmButton()->setFocus();
    } else {
        _focarMetodos();
    }
}

void PaymentDialog::_removerPagamento(int index) {
    _pagamentos.remover(index);
    if (_pagamentos.isEmpty()) _formaSelecionada.reset();
    _calcularTroco();
    _refresh();
    _focarMetodos();
}

void PaymentDialog::_focarMetodos() {
    // The keyboard goes back to the methods while something remains to be paid: the space bar chooses.
    if (!_metodos->isVisibleTo(this)) return;
    for (const auto &[codigo, button] : std::as_const(_metodoBotoes)) {
        if (button->isEnabled()) {
            button->setFocus();
            return;
        }
    }
}

void PaymentDialog::_calcularTroco() {
    _troco = _pagamentos.troco(parseBrDouble(_valorRecebidoController->text())).amount();
}

void PaymentDialog::_addValorRapido(int valor) {
    const double recebido = parseBrDoubleOrZero(_valorRecebidoController->text());
    _valorRecebidoController->setText(
        textoDecimal(Cents::of(recebido) + Cents::fromCents(qint64(valor) * 100)));
}

QCoro::Task<> PaymentDialog::_selecionarCliente(Cliente cliente) {
    const qint64 id = cliente.id;
    const QString nome = cliente.nome;
    // A search under way ends with the choice.
    _clientesEncontrados->limpar();
    _clienteSelecionado = cliente;
    _buscaCliente->campo()->setText(nome);
    _limiteInfo.reset();
    _verificandoLimite = true;
    _provider.setCliente(id, nome);
    _refresh();

    QPointer<PaymentDialog> self(this);
    const std::optional<LimiteCrediario> limite = co_await _provider.verificarLimiteCrediario(id);
    if (!stillShown(self)) co_return;
    // The answer counts only for the customer still chosen.
    if (!_clienteSelecionado || _clienteSelecionado->id != id) co_return;
    _limiteInfo = limite;
    _verificandoLimite = false;
    _refresh();
    // The keyboard goes on to the store-credit entry once the position allows it.
    if (_confirmarCrediarioBotao->isVisibleTo(this)) {
        _confirmarCrediarioBotao->setFocus();
        _scroll->ensureWidgetVisible(_confirmarCrediarioBotao);
    }
}

void PaymentDialog::_limparCliente() {
    _provider.limparCliente();
    _clienteSelecionado.reset();
    _limiteInfo.reset();
    _verificandoLimite = false;
    _buscaCliente->campo()->clear();
    _clientesEncontrados->limpar();
    _refresh();
    _buscaCliente->setFocus();
}

void PaymentDialog::_confirmarCrediario() {
    if (!_clienteSelecionado || _pagamentos.temCrediario() || !_crediarioValido()) return;
    _pagamentos.adicionar({kCrediario, _total()});
    _formaSelecionada.reset();
    _refresh();
    confirmButton()->setFocus();
}

// ---- confirmation ----------------------------------------------------------------------------------------

std::optional<QString> PaymentDialog::refusal() {
    const Confirmacao c = _pagamentos.confirmar(_total(), parseBrDouble(_valorRecebidoController->text()),
                                                _clienteSelecionado.has_value(), _limite(), _parcelas);
    if (c.bloqueio == Bloqueio::Nenhum) return std::nullopt;
    SnackBar::show(this, mensagem(c.bloqueio), SnackBar::Kind::Failure);
    return QString(); // refused; the message is shown
}

PaymentDialog::Preparo PaymentDialog::_preparo() const {
    Preparo preparo;
    preparo.concluida.operador = _auth.nomeUsuario();
    preparo.concluida.emitente = _provider.emitente();
    preparo.impressao =
        _configuracoes.getConfig(QStringLiteral("impressao_cupom"), QStringLiteral("perguntar"));
    const QString largura = _configuracoes.getConfig(QStringLiteral("largura_cupom"), QStringLiteral("80"));
    preparo.concluida.larguraMm = int(json::parseWholeText(largura).value_or(80));
    preparo.dinheiro = _pagamentos.temDinheiro();
    return preparo;
}

QCoro::Task<bool> PaymentDialog::_concluir(Preparo preparo, std::optional<VendaDocumento> venda) {
    QPointer<PaymentDialog> self(this);
    PdvProvider &provider = _provider;
    _aviso.reset();
    // Recorded: from here on the confirmation never sends again.
    if (preparo.dinheiro) {
        co_await provider.abrirGaveta();
        if (!stillShown(self)) co_return false;
    }
    preparo.concluida.venda = std::move(venda);
    preparo.concluida.troco = _troco;
    _concluida = preparo.concluida;
    _impressaoCupom = preparo.impressao;
    co_return true;
}

QCoro::Task<RequestDialog::Outcome> PaymentDialog::send() {
    // Read before anything is sent.
    const Preparo preparo = _preparo();
    const Confirmacao c = _pagamentos.confirmar(_total(), parseBrDouble(_valorRecebidoController->text()),
                                                _clienteSelecionado.has_value(), _limite(), _parcelas);
    PdvProvider &provider = _provider;
    QPointer<PaymentDialog> self(this);
    const RegistroDocumento registro =
        co_await provider.finalizarVenda(_caixaId, _pagamentos.entradas(), c.valorRecebido, c.parcelas);
    if (!stillShown(self)) co_return Outcome::failure();
    if (registro.incerto) co_return Outcome::unknown(provider.error().value_or(QString()));
    if (!registro.registrado) {
        const QString erro = provider.error().value_or(QString());
        SnackBar::show(this,
                       registro.enviado && !erro.isEmpty() ? erro : QStringLiteral("Erro ao finalizar venda"),
                       SnackBar::Kind::Failure);
        co_return Outcome::failure();
    }
    if (!co_await _concluir(preparo, registro.documento)) co_return Outcome::failure();
    co_return Outcome::success();
}

QCoro::Task<RequestDialog::LookUp> PaymentDialog::lookUp() {
    // The sale may be recorded already: it is looked for, never sent again blindly.
    const Preparo preparo = _preparo();
    PdvProvider &provider = _provider;
    QPointer<PaymentDialog> self(this);
    const Verificacao v = co_await provider.verificarEnvioIncerto();
    if (!stillShown(self) || v.resultado != ResultadoVerificacao::Registrado)
        co_return LookUp{v.resultado, {}, provider.error().value_or(QString())};
    if (!co_await _concluir(preparo, v.venda)) co_return LookUp{ResultadoVerificacao::Falhou, {}, {}};
    co_return LookUp{ResultadoVerificacao::Registrado, Outcome::success(), {}};
}

void PaymentDialog::showLostAnswer(LostAnswer state, const QString &text) {
    _aviso = state == LostAnswer::NotRecorded
                 ? QStringLiteral("A venda nao foi registrada. Confirme o pagamento para enviar de novo.")
                 : text;
    _refreshAviso();
    _ajustarAltura();
}

void PaymentDialog::lockForLostAnswer(bool) {
    // _refresh keeps what was sent as it was while the sale is unknown.
    _refresh();
}

void PaymentDialog::resendAccepted() {
    _provider.reenviarMesmoAssim();
}

void PaymentDialog::succeeded() {
    // The completion dialogs belong to the window that held this one, so they outlive it.
    QWidget *host = parentWidget();
    const pdv::VendaConcluida concluida = *_concluida;
    const QString impressao = _impressaoCupom;
    PrintService &printService = _printService;
    accept();
    if (host) pdv::concluirVenda(host, concluida, impressao, printService);
}

void PaymentDialog::busyChanged(bool busy) {
    if (busy) return;
    _refresh();
    // The content is disabled while the sale is looked for: the keyboard stays on the search.
    if (isAnswerLost()) confirmButton()->setFocus();
}

void PaymentDialog::keyPressEvent(QKeyEvent *event) {
    // Enter on the confirming button, where the keyboard lands once the payment is complete, confirms.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && focusWidget() == confirmButton()) {
        event->accept();
        if (confirmButton()->isEnabled()) submit();
        return;
    }
    RequestDialog::keyPressEvent(event);
}

// ---- showing ---------------------------------------------------------------------------------------------

void PaymentDialog::_refresh() {
    const double total = _total();
    _totalLabel->setText(formatMoney(total));
    _refreshEntradas();
    _refreshMetodos();
    _dica->setVisible(_pagamentos.isEmpty() && !_formaSelecionada);
    const bool valorVisivel = _formaSelecionada && *_formaSelecionada != kCrediario;
    _valorSection->setVisible(valorVisivel);
    if (valorVisivel)
        _valorTitulo->setText(
            QStringLiteral("Valor em ") +
            FormasPagamento::rotuloOuCodigo(FormasPagamento::doCaixa(), *_formaSelecionada));
    _valorController->setAccessibleName(_valorTitulo->text());
    _crediarioSection->setVisible((_formaSelecionada && *_formaSelecionada == kCrediario) ||
                                  _pagamentos.temCrediario());
    _refreshCrediario();
    _refreshDinheiro();

    _refreshAviso();

    _ajustarAltura();
    if (!isBusy()) {
        const bool completo = _pagamentos.completo(total);
        const bool incerto = isAnswerLost();
        // What was sent stays as it was while it is looked for.
        _scroll->widget()->setEnabled(!incerto);
        confirmButton()->setText(incerto    ? QStringLiteral("Verificar Venda")
                                 : completo ? QStringLiteral("Confirmar Pagamento")
                                            : QStringLiteral("Pagamento Incompleto"));
        confirmButton()->setAccessibleName(confirmButton()->text());
        confirmButton()->setEnabled(incerto || completo);
    }
}

QString PaymentDialog::aviso() const {
    return _avisoBox->isVisibleTo(this) ? _avisoTexto->text() : QString();
}

void PaymentDialog::_refreshAviso() {
    if (_aviso) _avisoTexto->setText(*_aviso);
    _avisoBox->setVisible(_aviso.has_value());
}

void PaymentDialog::_restaurarEnvioIncerto() {
    const std::optional<EnvioIncerto> &envio = _provider.envioIncerto();
    if (!envio || !envio->venda) return;
    // Opened again over a sale whose answer never came: what was sent, as it was sent.
    const VendaDraft &venda = *envio->venda;
    for (const Entrada &entrada : venda.pagamentos)
        _pagamentos.adicionar(entrada);
    if (venda.valorRecebido) _valorRecebidoController->setText(textoDecimal(Cents::of(*venda.valorRecebido)));
    if (venda.crediarioParcelas) _parcelas = *venda.crediarioParcelas;
    _calcularTroco();
    setAnswerLost(envio->falha);
    // Store credit shows its instalments beside its customer, whose position is asked again: should the
    // sale turn out not recorded, it is confirmed again as it was.
    if (_pagamentos.temCrediario() && venda.clienteId && _provider.clienteId() == venda.clienteId) {
        Cliente cliente;
        cliente.id = *venda.clienteId;
        cliente.nome = _provider.clienteNome().value_or(QString());
        _selecionarCliente(std::move(cliente));
    }
}

void PaymentDialog::_ajustarAltura() {
    // As tall as its content, up to what the window allows; beyond that the content scrolls.
    const QWidget *janela = parentWidget() ? parentWidget()->window() : nullptr;
    const int limite = std::max(240, (janela ? janela->height() : 800) - 200);
    _scroll->widget()->adjustSize();
    _scroll->setFixedHeight(std::min(_scroll->widget()->sizeHint().height(), limite));
    adjustSize();
    // Grown or shrunk on screen, it stays centred over the window instead of running off its bottom.
    if (isVisible() && janela) {
        const QRect area = janela->geometry();
        const int y = area.top() + std::max(0, (area.height() - frameGeometry().height()) / 2);
        move(pos().x(), y);
    }
}

void PaymentDialog::_refreshEntradas() {
    pdv::clearLayout(_entradasLayout);
    const QList<Entrada> &entradas = _pagamentos.entradas();
    for (int i = 0; i < entradas.size(); ++i) {
        auto *row = new QFrame(_entradasBox);
        row->setObjectName(QStringLiteral("entrada"));
        ThemeKit::tintBox(row, AppTheme::success(), 6, 0.08, 0.3);
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(10, 6, 4, 6);
        layout->addWidget(new IconLabel(QStringLiteral("check_circle"), 18, &AppTheme::success, row));
        layout->addWidget(
            ThemeKit::label(FormasPagamento::rotuloOuCodigo(FormasPagamento::doCaixa(), entradas[i].forma),
                            Style::TextStyle::BodyMedium, row),
            1);
        layout->addWidget(ThemeKit::label(formatMoney(entradas[i].valor), Style::TextStyle::TitleSmall,
                                          Style::Tone::Success, row));
        QToolButton *remover = DialogKit::closeButton(row);
        remover->setIconSize(QSize(16, 16));
        remover->setToolTip(QStringLiteral("Remover pagamento"));
        remover->setAccessibleName(
            QStringLiteral("Remover ") +
            FormasPagamento::rotuloOuCodigo(FormasPagamento::doCaixa(), entradas[i].forma));
        connect(remover, &QToolButton::clicked, this, [this, i] { _removerPagamento(i); });
        layout->addWidget(remover);
        _entradasLayout->addWidget(row);
    }
    pdv::showAdded(_entradasBox);
    _entradasBox->setVisible(!entradas.isEmpty());

    const Cents falta = _pagamentos.faltante(_total());
    if (!entradas.isEmpty() && !falta.isZero()) {
        _faltaLabel->setText(QStringLiteral("Falta: ") + formatMoney(falta.amount()));
        Style::set(_faltaLabel, Style::Tone::Warning);
        _faltaLabel->show();
    } else if (!entradas.isEmpty() && !_pagamentos.temDinheiro()) {
        _faltaLabel->setText(QStringLiteral("Pagamento completo"));
        Style::set(_faltaLabel, Style::Tone::Success);
        _faltaLabel->show();
    } else {
        _faltaLabel->hide();
    }
}

void PaymentDialog::_refreshMetodos() {
    _metodos->setVisible(!_pagamentos.faltante(_total()).isZero() && !_pagamentos.temCrediario());
    for (const auto &[codigo, button] : std::as_const(_metodoBotoes)) {
        const bool habilitado = codigo != kCrediario || _pagamentos.isEmpty();
        const auto icone = std::find_if(std::begin(kMetodos), std::end(kMetodos),
                                        [&](const Metodo &m) { return m.codigo == codigo; });
        marcarMetodo(button, icone->icone, _formaSelecionada == codigo, habilitado);
    }
}

void PaymentDialog::_refreshCrediario() {
    const bool escolhido = _clienteSelecionado.has_value();
    _buscaCliente->setVisible(!escolhido);

    _clienteBox->setVisible(escolhido);
    if (escolhido) _clienteNome->setText(_clienteSelecionado->nome);
    _limiteSpinner->setVisible(_verificandoLimite);

    pdv::clearLayout(_limiteLayout);
    const auto limite = _limite();
    _limiteBox->setVisible(limite && !_verificandoLimite);
    if (limite && !_verificandoLimite) {
        if (limite->bloqueado) {
            ThemeKit::tintBox(_limiteBox, AppTheme::danger(), 8, 0.12, 0.6);
            auto *row = new QHBoxLayout;
            row->addWidget(new IconLabel(QStringLiteral("block"), 20, &AppTheme::danger, _limiteBox));
            auto *texto = ThemeKit::label(QStringLiteral("Cliente bloqueado - parcelas em atraso"),
                                          Style::TextStyle::TitleSmall, Style::Tone::Danger, _limiteBox);
            texto->setObjectName(QStringLiteral("bloqueado"));
            row->addWidget(texto, 1);
            _limiteLayout->addLayout(row);
        } else {
            ThemeKit::tintBox(_limiteBox, AppTheme::success(), 8, 0.10, 0.5);
            _limiteLayout->addWidget(limiteRow(QStringLiteral("Limite de credito"), limite->limiteCredito,
                                               std::nullopt, false, _limiteBox));
            _limiteLayout->addWidget(limiteRow(QStringLiteral("Saldo devedor"), limite->saldoDevedor,
                                               Style::Tone::Warning, false, _limiteBox));
            _limiteLayout->addWidget(limiteRow(QStringLiteral("Disponivel"), limite->limiteDisponivel,
                                               Style::Tone::Success, true, _limiteBox));
        }
    }

    pdv::showAdded(_limiteBox);
    _parcelasBox->setVisible(escolhido);
    for (const auto &[n, button] : std::as_const(_parcelaBotoes))
        marcarEscolha(button, n == _parcelas);
    _parcelasResumo->setText(QStringLiteral("%1 x").arg(_parcelas));
    _parcelaValor->setText(formatMoney(_total() / _parcelas));

    _confirmarCrediarioBotao->setVisible(escolhido && !_pagamentos.temCrediario() && _crediarioValido());
}

void PaymentDialog::_refreshDinheiro() {
    const bool visivel = _pagamentos.completo(_total()) && _pagamentos.temDinheiro();
    _dinheiroSection->setVisible(visivel);
    if (!visivel) return;
    const Cents dinheiro = _pagamentos.dinheiro();
    // Never left empty: an empty field is the cash total, selected, so that what the cashier types next
    // replaces it instead of running on after it.
    if (_valorRecebidoController->text().isEmpty()) {
        const QSignalBlocker block(_valorRecebidoController);
        _valorRecebidoController->setText(textoDecimal(dinheiro));
        _valorRecebidoController->selectAll();
        _calcularTroco();
    }
    _recebidoTitulo->setText(QStringLiteral("Valor Recebido (Dinheiro: ") + formatMoney(dinheiro.amount()) +
                             QStringLiteral(")"));
    // A short amount shows by how much, in red; a change of nothing is never red.
    const Cents troco = Cents::of(_troco);
    _trocoLabel->setText(QStringLiteral("Troco: ") + formatMoney(troco.amount()));
    Style::set(_trocoLabel, troco < Cents() ? Style::Tone::Danger : Style::Tone::Success);
}
