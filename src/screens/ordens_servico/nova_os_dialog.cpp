/*
 * Builds the new-order dialog: a customer combo inside a ListBody, a reference line and two
 * multi-line text fields. Customers load once, from the shared ClientesProvider, on a zero-delay
 * timer after construction. When the list arrives, the combo is refilled and the ListBody switches
 * to its table page. On confirm, refusal() checks that a customer is chosen and builds the draft
 * with the current time. send() posts that draft, and lookUp() searches for an earlier send whose
 * answer was lost, offering look-alike orders the user can settle on.
 */
#include "screens/ordens_servico/nova_os_dialog.h"

#include "providers/clientes_provider.h"
#include "providers/ordens_servico_provider.h"
#include "widgets/list_body.h"
#include "widgets/snack_bar.h"
#include "widgets/theme_kit.h"

#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Height is lines × line spacing + 18; with a spacing of 16, three lines give 66 pixels. Tab moves
// focus instead of typing a tab.
QPlainTextEdit *texto(int linhas, QWidget *parent) {
    auto *campo = new QPlainTextEdit(parent);
    campo->setTabChangesFocus(true);
    campo->setFixedHeight(campo->fontMetrics().lineSpacing() * linhas + 18);
    return campo;
}

} // namespace

NovaOsDialog::NovaOsDialog(OrdensServicoProvider &ordens, ClientesProvider &clientes, QWidget *parent)
    : RequestDialog(parent)
    , _ordensProvider(ordens)
    , _clientesProvider(clientes) {
    setObjectName(QStringLiteral("novaOsDialog"));
    setWindowTitle(QStringLiteral("Nova Ordem de Servico"));
    setClosing(Closing::NotWhileBusy);
    setLostAnswerRecord({QStringLiteral("a OS"), QStringLiteral("OS"), true});
    setFixedWidth(520);

    QVBoxLayout *layout = DialogKit::column(this, 6);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->addWidget(ThemeKit::label(windowTitle(), Style::TextStyle::TitleLarge, this));
    layout->addSpacing(10);

    _clienteArea = new ListBody(this, 28);
    auto *campo = new QWidget(_clienteArea);
    auto *campoLayout = new QVBoxLayout(campo);
    campoLayout->setContentsMargins(0, 0, 0, 0);
    campoLayout->setSpacing(6);
    _cliente = new QComboBox(campo);
    // The placeholder shows while the index is -1, which is the state after every load.
    _cliente->setPlaceholderText(QStringLiteral("Selecione um cliente"));
    DialogKit::addField(campoLayout, QStringLiteral("Cliente *"), _cliente);
    _clienteErro = ThemeKit::label(QStringLiteral("Selecione um cliente"), Style::TextStyle::BodySmall,
                                   Style::Tone::Danger, campo);
    _clienteErro->setObjectName(QStringLiteral("clienteErro"));
    _clienteErro->hide();
    campoLayout->addWidget(_clienteErro);
    _clienteArea->setLista(campo);
    _clienteArea->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    layout->addWidget(_clienteArea);
    layout->addSpacing(6);

    _pedido = DialogKit::addField(layout, QStringLiteral("Pedido / Referencia"), new QLineEdit(this));
    layout->addSpacing(6);
    _detalhes = DialogKit::addField(layout, QStringLiteral("Detalhes"), texto(3, this));
    layout->addSpacing(6);
    _observacoes = DialogKit::addField(layout, QStringLiteral("Observacoes"), texto(2, this));
    layout->addSpacing(14);
    layout->addLayout(buttonRow({.confirm = QStringLiteral("Criar OS"), .busyText = QString()}));

    // Any real pick hides the error. Index -1, as after clear() during a load, leaves the error as
    // it is.
    connect(_cliente, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0) {
            _clienteErro->hide();
            Style::setError(_cliente, false);
        }
    });
    // After the first frame.
    QTimer::singleShot(0, this, [this] { _carregarClientes(); });
}

QCoro::Task<> NovaOsDialog::_carregarClientes() {
    // The dialog can close while customers load. A null self after the await means it was
    // destroyed, so no widget is touched.
    QPointer<NovaOsDialog> self(this);
    ClientesProvider &provider = _clientesProvider;
    co_await provider.carregarClientes();
    if (!self) co_return;
    // Every customer of the provider's page, active or not; after a failed load, what it held before.
    _clientes.clear();
    _cliente->clear();
    for (const Cliente &c : provider.clientes()) {
        _clientes.append({c.id, c.nome});
        // Each item carries the customer id as its data, which refusal() reads back.
        _cliente->addItem(c.nome, c.id);
    }
    // No customer is preselected, so the user must choose one even when the list has a single
    // entry.
    _cliente->setCurrentIndex(-1);
    // carregandoClientes() reports this flag.
    _carregandoClientes = false;
    _clienteArea->mostrar(ListBody::Pagina::Tabela);
}

std::optional<QString> NovaOsDialog::refusal() {
    // The check runs on every confirm and both shows and clears the error, so a fixed choice loses
    // its red mark.
    const bool semCliente = _cliente->currentIndex() < 0;
    _clienteErro->setVisible(semCliente);
    Style::setError(_cliente, semCliente);
    if (semCliente) return QString(); // the field says what is wrong
    // clienteId comes from the item data stored at load, and inicio is the moment this check
    // passed.
    _ordem = OrdemServicoDraft{.clienteId = _cliente->currentData().toLongLong(),
                               .inicio = QDateTime::currentDateTime(),
                               .detalhes = _detalhes->toPlainText(),
                               .pedido = _pedido->text(),
                               .observacoes = _observacoes->toPlainText()};
    return std::nullopt;
}

QCoro::Task<RequestDialog::Outcome> NovaOsDialog::send() {
    OrdensServicoProvider &provider = _ordensProvider;
    const OsEscrita criada = co_await provider.criarOrdem(_ordem);
    // The server accepted it: done, with or without the order in its answer, so it is never sent twice.
    if (criada) co_return Outcome::success();
    // Not accepted but uncertain gives unknown. Anything else is a failure, with "Erro ao criar
    // OS" when the provider has no text.
    if (criada.incerta) co_return Outcome::unknown(provider.error().value_or(QString()));
    co_return Outcome::failure(provider.error().value_or(QStringLiteral("Erro ao criar OS")),
                               SnackBar::Kind::Failure);
}

QCoro::Task<RequestDialog::LookUp> NovaOsDialog::lookUp() {
    OrdensServicoProvider &provider = _ordensProvider;
    const ResultadoVerificacao resultado = co_await provider.verificarCriacao();
    // A found order counts as success.
    LookUp achado{resultado, Outcome::success(), provider.error().value_or(QString())};
    // The look-alikes are the orders the provider found that may be this one, offered for the user
    // to choose.
    achado.lookAlikes = provider.criacoesParecidas();
    // The lambda captures the provider by reference and found by value. It turns the user's pick,
    // by its chave, into a settled outcome through settledAs.
    achado.settle = [&provider, found = achado.found](RegistroParecido escolhido) {
        return settledAs(provider.escolherCriacaoParecida(escolhido.chave), found);
    };
    co_return achado;
}
