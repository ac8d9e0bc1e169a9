/*
 * Builds the payment dialog's store-credit section on top of a PaymentSession, which holds all of
 * its state. The widgets are a customer search backed by ClientesProvider, a box for the chosen
 * customer, a credit-limit area with its spinner, a grid of instalment buttons and a confirm
 * button. Choosing or clearing a customer and confirming go through the session and are then
 * announced with mudou or creditoConfirmado; the instalment buttons set the count and redraw at
 * once. refresh reads everything back from the session and decides what is visible, so every
 * widget pointer it uses is created in the constructor and the two build helpers first.
 */
#include "screens/pdv/crediario_section.h"

#include "helpers/formatting.h"
#include "providers/clientes_provider.h"
#include "screens/pdv/payment_delegates.h"
#include "screens/pdv/payment_session.h"
#include "screens/pdv/pdv_dialog_kit.h"
#include "theme/app_theme.h"
#include "widgets/accessible_choice.h"
#include "widgets/icon_label.h"
#include "widgets/request_dialog.h"
#include "widgets/search_picker.h"
#include "widgets/spinner.h"
#include "widgets/theme_kit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace pagamento;

CrediarioSection::CrediarioSection(PaymentSession &sessao, ClientesProvider &clientes, QWidget *parent)
    : QWidget(parent)
    , _sessao(sessao) {
    setObjectName(QStringLiteral("secaoCrediario"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(heading(QStringLiteral("Cliente"), this));

    // Each customer is labelled by name and searched through buscarClientes with false, with
    // minimo set to 2. The lambda holds clientes by reference, so the provider must outlive this
    // model.
    _clientesEncontrados = new SearchPickerModel<Cliente>(
        [](const Cliente &c) { return c.nome; },
        [&clientes](QString texto) { return clientes.buscarClientes(std::move(texto), false); },
        {.minimo = 2});
    _buscaCliente = new SearchPicker(
        _clientesEncontrados,
        [](QHBoxLayout *linha, const Cliente &cliente) {
            // Each row shows a person icon, the customer's name and cpfCnpj as the detail.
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
        this);
    PickList *lista = _buscaCliente->lista();
    lista->setObjectName(QStringLiteral("clientesEncontrados"));
    // A bordered box under the field.
    lista->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    // The 150 cap here and in setAltura below are kept the same, so the list never grows past the
    // height it is fitted to.
    lista->setMaximumHeight(150);
    Style::set(lista, Style::Surface::FieldOutline);
    lista->setMargens(QMargins(2, 2, 2, 2));
    lista->setEspacamento(0);
    lista->setAltura(150, PickList::Janela::Ajustar);
    // escolhida gives a row index, and record(i) turns it into the customer for that row of the
    // current results.
    connect(_buscaCliente, &SearchPicker::escolhida, this,
            [this](int i) { _selecionarCliente(_clientesEncontrados->record(i)); });
    // Forwarded so that the dialog can resize when the list appears or changes height.
    connect(_buscaCliente, &SearchPicker::mostrou, this, &CrediarioSection::alturaMudou);
    layout->addWidget(_buscaCliente);

    // The order in which widgets are added is the order on screen: search, chosen customer, limit
    // spinner, limit box, instalments, confirm.
    layout->addWidget(_buildClienteBox());
    _limiteSpinner = new Spinner(20, this);
    layout->addWidget(_limiteSpinner, 0, Qt::AlignHCenter);
    _limiteBox = new QFrame(this);
    _limiteBox->setObjectName(QStringLiteral("limiteCredito"));
    _limiteLayout = new QVBoxLayout(_limiteBox);
    _limiteLayout->setContentsMargins(12, 10, 12, 10);
    _limiteLayout->setSpacing(4);
    layout->addWidget(_limiteBox);
    layout->addWidget(_buildParcelas());

    _confirmarCrediarioBotao = new QPushButton(QStringLiteral("Confirmar Crediario"), this);
    ThemeKit::dialogButton(_confirmarCrediarioBotao);
    layout->addWidget(_confirmarCrediarioBotao);
    connect(_confirmarCrediarioBotao, &QPushButton::clicked, this, &CrediarioSection::_confirmarCrediario);
}

QWidget *CrediarioSection::_buildClienteBox() {
    _clienteBox = new QFrame(this);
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
    connect(limpar, &QToolButton::clicked, this, &CrediarioSection::_limparCliente);
    return _clienteBox;
}

QWidget *CrediarioSection::_buildParcelas() {
    _parcelasBox = new QWidget(this);
    auto *parcelasLayout = new QVBoxLayout(_parcelasBox);
    parcelasLayout->setContentsMargins(0, 0, 0, 0);
    parcelasLayout->setSpacing(8);
    parcelasLayout->addWidget(heading(QStringLiteral("Numero de Parcelas"), _parcelasBox));
    auto *grade = new QGridLayout;
    grade->setSpacing(6);
    int i = 0;
    // Five buttons to a row: button i goes to row i / 5 and column i % 5, so the sixth (i = 5)
    // starts row 1 at column 0.
    for (int n : kParcelas) {
        auto *button = new QPushButton(QStringLiteral("%1x").arg(n), _parcelasBox);
        button->setCheckable(true);
        AccessibleChoice::enable(button, AccessibleChoice::Kind::OneOfMany);
        ThemeKit::dialogButton(button);
        grade->addWidget(button, i / 5, i % 5);
        _parcelaBotoes.append({n, button});
        // Each lambda captures its own n. refresh then re-marks every button from the session's
        // count, so the checked state follows the session and not each button's own toggle.
        connect(button, &QPushButton::clicked, this, [this, n] {
            _sessao.setParcelas(n);
            refresh();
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
    return _parcelasBox;
}

const QList<Cliente> &CrediarioSection::clientesEncontrados() const {
    // The list held inside the model's rows; the reference stays valid only while the model lives
    // and changes with each search.
    return _clientesEncontrados->rows()->rows();
}

bool CrediarioSection::isBuscandoClientes() const {
    return _clientesEncontrados->isLoading();
}

void CrediarioSection::focarBusca() {
    // Once a customer is chosen, refresh hides the search, so focus goes there only when none is
    // chosen.
    if (!_sessao.clienteSelecionado()) _buscaCliente->setFocus();
}

void CrediarioSection::mostrarClienteRestaurado() {
    if (const std::optional<Cliente> &cliente = _sessao.clienteSelecionado())
        _buscaCliente->campo()->setText(cliente->nome);
}

void CrediarioSection::_selecionarCliente(Cliente cliente) {
    // A copy: a search under way ends with the choice, and its rows with it.
    _clientesEncontrados->limpar();
    _buscaCliente->campo()->setText(cliente.nome);
    _sessao._selecionarCliente(std::move(cliente));
    emit mudou();
}

// The session is cleared first, so the mudou handlers see no customer. The field and results are
// emptied, and focus returns to the search for the next customer.
void CrediarioSection::_limparCliente() {
    _sessao._limparCliente();
    _buscaCliente->campo()->clear();
    _clientesEncontrados->limpar();
    emit mudou();
    _buscaCliente->setFocus();
}

void CrediarioSection::_confirmarCrediario() {
    // When the session refuses the entry, nothing is emitted and the section stays as it was.
    if (!_sessao._confirmarCrediario()) return;
    emit creditoConfirmado();
}

void CrediarioSection::refresh() {
    const std::optional<Cliente> &cliente = _sessao.clienteSelecionado();
    const bool escolhido = cliente.has_value();
    // The search and the chosen-customer box are mutually exclusive: exactly one of them shows.
    _buscaCliente->setVisible(!escolhido);

    _clienteBox->setVisible(escolhido);
    if (escolhido) _clienteNome->setText(cliente->nome);
    const bool verificando = _sessao.isVerificandoLimite();
    _limiteSpinner->setVisible(verificando);

    // The limit widgets are rebuilt on every refresh, and clearing first keeps earlier ones from
    // piling up.
    pdv::clearLayout(_limiteLayout);
    const std::optional<LimiteCrediario> &limite = _sessao.limiteInfo();
    // While the limit is being checked, only the spinner shows, even if an older limit is still
    // held.
    _limiteBox->setVisible(limite && !verificando);
    if (limite && !verificando) mostrarLimite(*limite, _limiteBox, _limiteLayout);
    pdv::showAdded(_limiteBox);

    _parcelasBox->setVisible(escolhido);
    const int parcelas = _sessao.parcelas();
    for (const auto &[n, button] : std::as_const(_parcelaBotoes))
        marcarEscolha(button, n == parcelas);
    // Example: a total of 300.00 with 3 instalments shows "3 x" and the money text for 100.00.
    _parcelasResumo->setText(QStringLiteral("%1 x").arg(parcelas));
    _parcelaValor->setText(formatMoney(_sessao._total() / parcelas));

    // Shown only with a customer chosen, no store-credit entry among the payments yet, and the
    // session judging the credit valid.
    _confirmarCrediarioBotao->setVisible(escolhido && !_sessao.pagamentos().temCrediario() &&
                                         _sessao._crediarioValido());
}
