#include "screens/pdv/pdv_screen.h"

#include "context/app_context.h"
#include "providers/auth_provider.h"
#include "providers/caixas_provider.h"
#include "providers/clientes_provider.h"
#include "providers/configuracoes_provider.h"
#include "providers/devolucoes_provider.h"
#include "providers/pdv_provider.h"
#include "providers/theme_provider.h"
#include "screens/caixas/abrir_caixa_dialog.h"
#include "screens/pdv/balanca_fluxo.h"
#include "screens/pdv/consultar_preco_dialog.h"
#include "screens/pdv/discount_dialog.h"
#include "screens/pdv/informar_dialogs.h"
#include "screens/pdv/orcamentos.h"
#include "screens/pdv/payment_dialog.h"
#include "screens/pdv/pdv_dialog_kit.h"
#include "screens/pdv/pdv_dialogs.h"
#include "screens/pdv/troca_devolucao_dialog.h"
#include "screens/pdv/widgets/pdv_cart_table.h"
#include "screens/pdv/widgets/pdv_control_panel.h"
#include "screens/pdv/widgets/pdv_footer.h"
#include "screens/pdv/widgets/pdv_header.h"
#include "services/image_cache.h"
#include "services/scale_service.h"
#include "theme/app_theme.h"
#include "widgets/admin_auth_dialog.h"
#include "widgets/await_dialog.h"
#include "widgets/confirm_dialog.h"
#include "widgets/snack_bar.h"
#include "widgets/still_shown.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace {

constexpr int kLarguraPainel = 320;

// Shows a dialog of the screen, waits for its answer and disposes of it.
template <typename D> QCoro::Task<int> mostrar(D *dialogo) {
    QPointer<D> d(dialogo);
    const int resposta = co_await awaitDialog(d);
    if (d) d->deleteLater();
    co_return resposta;
}

// The loads on entry keep their own failures; none stops the others.
QCoro::Task<> carregarIgnorandoFalhas(QCoro::Task<> carga) {
    try {
        co_await std::move(carga);
    } catch (const std::exception &) {
    }
}

} // namespace

PdvScreen::PdvScreen(AppContext &context, std::function<void()> onExit, QWidget *parent)
    : QWidget(parent)
    , _context(context)
    , _provider(context.provider<PdvProvider>())
    , _onExit(std::move(onExit)) {
    setObjectName(QStringLiteral("pdvScreen"));
    // As its entry in the menu calls it.
    setAccessibleName(QStringLiteral("PDV - Frente de Caixa"));
    setAttribute(Qt::WA_StyledBackground);
    Style::set(this, Style::Surface::Page);
    setFocusPolicy(Qt::StrongFocus);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    _header = new PdvHeader(
        _provider,
        [this] {
            if (_onExit) _onExit();
        },
        this);
    layout->addWidget(_header);

    auto *meio = new QHBoxLayout;
    meio->setContentsMargins(0, 0, 0, 0);
    meio->setSpacing(0);
    ImageCache &imagens = context.provider<ImageCache>();
    _cartTable = new PdvCartTable(_provider, context.theme(), context.auth(), imagens, this);
    meio->addWidget(_cartTable, 1);
    PdvControlPanel::Acoes acoes;
    // Over a cart in doubt nothing waits for the scans: they cannot land in it.
    acoes.finalizar = [this] {
        _aposScansOuJa([this] {
            if (!_provider.isEmpty() && !_provider.isLoading()) _showPaymentDialog();
        });
    };
    acoes.cancelar = [this] { _confirmCancelSale(); };
    acoes.cliente = [this] { _showInformarCliente(); };
    acoes.orcamento = [this] {
        _aposScansOuJa([this] {
            if (!_provider.isEmpty() && !_provider.isLoading()) _salvarOrcamento();
        });
    };
    _controlPanel = new PdvControlPanel(_provider, imagens, std::move(acoes), this);
    _controlPanel->setFixedWidth(kLarguraPainel);
    meio->addWidget(_controlPanel);
    layout->addLayout(meio, 1);

    _footer = new PdvFooter(context.auth(), this);
    layout->addWidget(_footer);
    connect(&_provider, &PdvProvider::changed, this, [this] { pdv::apagarRecusaEmDuvida(this, _provider); });
    connect(_controlPanel, &PdvControlPanel::scansAplicados, this, [this] {
        std::function<void()> comando = std::exchange(_comandoAposScans, nullptr);
        if (comando && !QApplication::activeModalWidget() && isVisible()) comando();
    });

    // Giving the screen the focus gives it to the code field, so the first scan lands without a click; the
    // keys work from anywhere inside the screen all the same.
    setFocusProxy(_controlPanel->campoCodigo());

    // Every key inside the screen, wherever the focus is; observed, never consumed.
    qApp->installEventFilter(this);
    // The loads start once the first frame is on screen.
    QTimer::singleShot(0, this, [this] { _entrar(); });
}

PdvScreen::~PdvScreen() = default;

void PdvScreen::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    _controlPanel->campoCodigo()->setFocus(Qt::OtherFocusReason);
}

QCoro::Task<> PdvScreen::_entrar() {
    QPointer self(this);
    CaixasProvider &caixas = _context.provider<CaixasProvider>();
    // Started together; only the registers are waited for.
    carregarIgnorandoFalhas(_provider.carregarEmitente());
    carregarIgnorandoFalhas(_context.provider<ConfiguracoesProvider>().carregarConfigs());
    co_await carregarIgnorandoFalhas(caixas.carregarCaixas());
    if (!stillShown(self)) co_return;
    const auto &caixa = caixas.caixaSelecionada();
    if (caixa && caixa->isFechado()) co_await _mostrarAbrirCaixaObrigatorio();
}

// ---------------------------------------------------------------- keys

bool PdvScreen::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(watched);
        auto *tecla = static_cast<QKeyEvent *>(event);
        // A dialog over the screen is another window: its keys are not ours.
        if (widget == this || isAncestorOf(widget)) {
            // Once per press: a key the receiver leaves is offered to its parents as the same event, which
            // is not a second press.
            const bool subindo = tecla == _ultimaTecla && tecla->timestamp() == _ultimaTeclaQuando &&
                                 _ultimaTeclaAlvo && widget != _ultimaTeclaAlvo &&
                                 widget->isAncestorOf(_ultimaTeclaAlvo);
            if (!subindo) {
                _ultimaTecla = tecla;
                _ultimaTeclaQuando = tecla->timestamp();
                _ultimaTeclaAlvo = widget;
                // The journey up ends within this delivery; the next press may reuse the same address.
                QTimer::singleShot(0, this, [this] { _ultimaTecla = nullptr; });
                _handleKeyEvent(tecla);
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void PdvScreen::_aposScansOuJa(std::function<void()> comando) {
    // Scans wait while the cart is in doubt; a command refused or settling the doubt must not wait for them.
    if (_provider.carrinhoEmDuvida()) {
        comando();
        return;
    }
    _aposScans(std::move(comando));
}

void PdvScreen::_aposScans(std::function<void()> comando) {
    if (_controlPanel->scansPendentes() == 0) {
        comando();
        return;
    }
    if (!_comandoAposScans) _comandoAposScans = std::move(comando);
}

void PdvScreen::_handleKeyEvent(QKeyEvent *event) {
    // A key held down runs its action once.
    if (event->isAutoRepeat()) return;
    // The keys that act on the cart's lines wait for the scans still on their way, then test their
    // condition on the cart as it is by then.
    const auto temItens = [this] { return !_provider.isEmpty(); };
    // While a sale or quote is being recorded or looked for, nothing may start another one.
    const auto livre = [this] { return !_provider.isLoading() && !_provider.verificando(); };
    switch (event->key()) {
    case Qt::Key_F1:
        _showShortcutsHelp();
        break;
    case Qt::Key_F2:
        _aposScansOuJa([this, temItens] {
            if (temItens()) _showAlterarQuantidade();
        });
        break;
    case Qt::Key_F3:
        _showConsultarPreco();
        break;
    case Qt::Key_F4:
        // The weight goes into the last line: the one just scanned.
        _aposScansOuJa([this] { _showBalanca(); });
        break;
    case Qt::Key_F5:
        _abrirGaveta();
        break;
    case Qt::Key_F6:
        _showTrocaDevolucao();
        break;
    case Qt::Key_F7:
        _aposScansOuJa([this, temItens, livre] {
            if (temItens() && livre()) _salvarOrcamento();
        });
        break;
    case Qt::Key_F8:
        _showEscolherOrcamento();
        break;
    case Qt::Key_F9:
        _aposScansOuJa([this, temItens, livre] {
            if (temItens() && livre()) _showPaymentDialog();
        });
        break;
    case Qt::Key_F11:
        _showInformarVendedor();
        break;
    case Qt::Key_F12:
        // Scans still on their way are dropped if the sale is cancelled.
        if (temItens()) _confirmCancelSale();
        break;
    case Qt::Key_Delete:
        _aposScansOuJa([this, temItens] {
            if (temItens()) _deleteLastItem();
        });
        break;
    case Qt::Key_Escape:
        // Leaves at once, lines and all: the cart waits in the provider.
        if (_onExit) _onExit();
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------- payment and the register

QCoro::Task<> PdvScreen::_showPaymentDialog() {
    if (_provider.isEmpty() || _provider.isLoading()) co_return;
    if (_resolverEnvioIncerto()) co_return;
    // The register as selected now; the registers are not loaded again.
    const auto caixa = _context.provider<CaixasProvider>().caixaSelecionada();
    if (caixa && !caixa->isFechado()) {
        _abrirPaymentDialog(caixa->id);
        co_return;
    }
    // The payment does not follow by itself: F9 again once the register is open.
    co_await _mostrarAbrirCaixaObrigatorio();
}

QCoro::Task<> PdvScreen::_mostrarAbrirCaixaObrigatorio() {
    // Answered only by opening the register or going back; a click outside or Esc does not close it.
    co_await AbrirCaixaDialog::pedirAbertura(_context.provider<CaixasProvider>(), this);
}

// ---------------------------------------------------------------- cart commands

bool PdvScreen::_recusarEmDuvida() {
    return pdv::recusarEmDuvida(this, _provider);
}

QCoro::Task<> PdvScreen::_confirmCancelSale() {
    if (_provider.carrinhoEmDuvida()) {
        co_await _desistirEmDuvida();
        co_return;
    }
    QPointer self(this);
    PdvProvider &provider = _provider;
    // Named before the wait: g++ 12 destroys a braced temporary inside a co_await expression twice.
    ConfirmDialog::Pergunta pergunta{
        QStringLiteral("Cancelar Venda"), QStringLiteral("Deseja limpar todos os itens do carrinho?"),
        QStringLiteral("Sim, cancelar"), ConfirmDialog::Tom::Perigo, QStringLiteral("Nao")};
    const std::optional<bool> sim = co_await ConfirmDialog::perguntar(this, std::move(pergunta));
    if (!stillShown(self) || sim != true) co_return;
    if (!provider.limparCarrinho()) _recusarEmDuvida();
}

QCoro::Task<> PdvScreen::_desistirEmDuvida() {
    if (_provider.verificando()) co_return;
    QPointer self(this);
    PdvProvider &provider = _provider;
    const std::optional<EnvioIncerto> &envio = provider.envioIncerto();
    const bool venda = !envio || !envio->venda || envio->venda->isVenda();
    // Only the cashier can end a doubt the server's records cannot: the cart goes, and nothing is sent.
    ConfirmDialog::Pergunta pergunta =
        venda ? ConfirmDialog::Pergunta{QStringLiteral("Venda em verificacao"),
                                        QStringLiteral(
                                            "A venda enviada pode ter sido registrada no servidor: a "
                                            "tela Vendas mostra se foi. Ao desistir dela, o carrinho "
                                            "e esvaziado e nada e enviado."),
                                        QStringLiteral("Desistir da venda"), ConfirmDialog::Tom::Perigo,
                                        QStringLiteral("Voltar")}
              : ConfirmDialog::Pergunta{
                    QStringLiteral("Orcamento em verificacao"),
                    QStringLiteral("O orcamento enviado pode ter sido salvo no servidor: a "
                                   "tela Vendas mostra se foi. Ao desistir dele, o carrinho "
                                   "e esvaziado e nada e enviado."),
                    QStringLiteral("Desistir do orcamento"), ConfirmDialog::Tom::Perigo,
                    QStringLiteral("Voltar")};
    pergunta.icone = QStringLiteral("warning");
    const std::optional<bool> sim = co_await ConfirmDialog::perguntar(this, std::move(pergunta));
    if (!stillShown(self) || sim != true) co_return;
    provider.desistirDoEnvioIncerto();
}

QCoro::Task<> PdvScreen::_deleteLastItem() {
    if (_provider.isEmpty() || _recusarEmDuvida()) co_return;
    const int indice = _provider.quantidadeLinhas() - 1;
    if (_context.auth().papelUsuario() == QLatin1String("admin")) {
        _provider.removerItem(indice);
        co_return;
    }
    QPointer self(this);
    PdvProvider &provider = _provider;
    AdminAuthDialog::Verificacao verificar = provider.verificacaoAdmin();
    const bool autorizado = co_await AdminAuthDialog::autorizar(std::move(verificar), this);
    // The provider ignores an index no longer in the cart.
    if (!autorizado || !stillShown(self)) co_return;
    if (!provider.removerItem(indice)) _recusarEmDuvida();
}

QCoro::Task<> PdvScreen::_showAlterarQuantidade() {
    if (_provider.isEmpty() || _recusarEmDuvida()) co_return;
    const int indice = _provider.quantidadeLinhas() - 1;
    QPointer self(this);
    PdvProvider &provider = _provider;
    QPointer<QuantidadeDialog> dialogo = new QuantidadeDialog(provider.item(indice), this);
    co_await awaitDialog(dialogo);
    const std::optional<double> quantidade = dialogo ? dialogo->quantidade() : std::nullopt;
    if (dialogo) dialogo->deleteLater();
    if (!stillShown(self) || !quantidade) co_return;
    if (!provider.alterarQuantidade(indice, *quantidade)) _recusarEmDuvida();
}

QCoro::Task<> PdvScreen::_showShortcutsHelp() {
    QPointer self(this);
    QPointer<AtalhosDialog> dialogo = new AtalhosDialog(this);
    co_await awaitDialog(dialogo);
    const AtalhosDialog::AcaoRapida acao = dialogo ? dialogo->acao() : AtalhosDialog::AcaoRapida::Nenhuma;
    if (dialogo) dialogo->deleteLater();
    if (!stillShown(self)) co_return;
    if (acao == AtalhosDialog::AcaoRapida::Desconto) _showDiscountDialog();
    if (acao == AtalhosDialog::AcaoRapida::Gaveta) co_await _abrirGaveta();
}

QCoro::Task<> PdvScreen::_abrirGaveta() {
    QPointer self(this);
    PdvProvider &provider = _provider;
    const bool aberta = co_await provider.abrirGaveta();
    if (!self) co_return;
    if (aberta)
        SnackBar::show(this, QStringLiteral("Gaveta aberta"), SnackBar::Kind::Success, 1000,
                       QStringLiteral("check_circle"));
    else
        SnackBar::show(this, QStringLiteral("Gaveta nao respondeu"), SnackBar::Kind::Failure, 2000,
                       QStringLiteral("warning"));
}

// ---------------------------------------------------------------- hooks

namespace {

// A dialog over the checkout that answers nothing: it goes when it closes.
void mostrar(QDialog *dialogo) {
    dialogo->setAttribute(Qt::WA_DeleteOnClose);
    dialogo->open();
}

} // namespace

void PdvScreen::_showConsultarPreco() {
    mostrar(new pdv::ConsultarPrecoDialog(_provider, this));
}

void PdvScreen::_showBalanca() {
    if (_recusarEmDuvida()) return;
    mostrarBalanca(this, _context.provider<ConfiguracoesProvider>(), _provider, _context.scale());
}

void PdvScreen::_showTrocaDevolucao() {
    // Nothing follows when it closes: a return never touches the cart.
    mostrar(new TrocaDevolucaoDialog(_context.provider<DevolucoesProvider>(), this));
}

void PdvScreen::_salvarOrcamento() {
    // A sale in doubt is settled by F9; a quote of it would change what was sent.
    const std::optional<EnvioIncerto> &envio = _provider.envioIncerto();
    if (envio && envio->venda && envio->venda->isVenda()) {
        _recusarEmDuvida();
        return;
    }
    if (!_resolverEnvioIncerto()) pdv::salvarOrcamento(this, _provider);
}

bool PdvScreen::_resolverEnvioIncerto() {
    const std::optional<EnvioIncerto> &envio = _provider.envioIncerto();
    if (!envio) return false;
    // The sale or quote whose answer never came is settled first: it may be recorded.
    if (envio->venda && envio->venda->isVenda())
        _abrirPaymentDialog(envio->venda->caixaId.value_or(0));
    else
        pdv::salvarOrcamento(this, _provider);
    return true;
}

void PdvScreen::_showEscolherOrcamento() {
    if (_recusarEmDuvida()) return;
    pdv::escolherOrcamento(this, _provider);
}

void PdvScreen::_abrirPaymentDialog(qint64 caixaId) {
    // It records the sale, empties the cart and offers the receipt itself.
    mostrar(new PaymentDialog(_context, caixaId, this));
}

void PdvScreen::_showDiscountDialog() {
    if (_recusarEmDuvida()) return;
    const AuthProvider &auth = _context.auth();
    const DiscountDialog::Operador operador{auth.papelUsuario(), auth.maxDesconto()};
    PdvProvider &provider = _provider;
    const QString motivo = QStringLiteral("O desconto passa do limite de %1% deste operador. Informe as "
                                          "credenciais de um administrador.")
                               .arg(QLocale().toString(operador.maxDesconto));
    const auto autorizar = [&provider, motivo](QWidget *sobre) {
        return AdminAuthDialog::autorizar(provider.verificacaoAdmin(), sobre, {.motivo = motivo});
    };
    mostrar(new DiscountDialog(_provider, operador, autorizar, this));
}

void PdvScreen::_showInformarCliente() {
    if (_recusarEmDuvida()) return;
    mostrar(new pdv::InformarClienteDialog(_provider, _context.provider<ClientesProvider>(), this));
}

void PdvScreen::_showInformarVendedor() {
    if (_recusarEmDuvida()) return;
    mostrar(new pdv::InformarVendedorDialog(_provider, _context.provider<ConfiguracoesProvider>(), this));
}
