#include "screens/shell/app_shell.h"

#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>

#include "app/app_context.h"
#include "providers/auth_provider.h"
#include "providers/configuracoes_provider.h"
#include "providers/theme_provider.h"
#include "screens/caixas/caixas_screen.h"
#include "screens/categorias/categorias_screen.h"
#include "screens/clientes/clientes_screen.h"
#include "screens/compras/compras_screen.h"
#include "screens/configuracoes/configuracoes_screen.h"
#include "screens/consignacoes/consignacoes_screen.h"
#include "screens/contas_pagar/contas_pagar_screen.h"
#include "screens/contas_receber/contas_receber_screen.h"
#include "screens/crediario/crediario_screen.h"
#include "screens/dashboard/dashboard_screen.h"
#include "screens/devolucoes/devolucoes_screen.h"
#include "screens/estoque/estoque_screen.h"
#include "screens/fornecedores/fornecedores_screen.h"
#include "screens/ordens_servico/ordens_servico_screen.h"
#include "screens/pdv/pdv_screen.h"
#include "screens/produtos/produtos_screen.h"
#include "screens/relatorios/relatorios_screen.h"
#include "screens/servicos/servicos_screen.h"
#include "screens/shell/sidebar.h"
#include "screens/vendas/vendas_screen.h"
#include "theme/app_theme.h"

AppShell::AppShell(AppContext &context, QWidget *parent)
    : QWidget(parent)
    , _context(context) {
    setObjectName(QStringLiteral("appShell"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    connect(&_context.auth(), &AuthProvider::changed, this, &AppShell::_rebuild);
    connect(&_context.theme(), &ThemeProvider::changed, this, &AppShell::_rebuild);
    _rebuild();
    // The configuration and the theme load once the first frame is on screen.
    QTimer::singleShot(0, this, [this]() { _carregarTema(); });
}

QWidget *AppShell::currentScreen() const {
    return _pdvMode ? static_cast<QWidget *>(_pdvScreen.data()) : _screen.data();
}

Sidebar *AppShell::sidebar() const {
    return _sidebar.data();
}

QWidget *AppShell::_createScreen(int index) {
    AppContext &c = _context;
    switch (index) {
    case 0:
        return new DashboardScreen(c, [this](int i) { _onMenuSelected(i); });
    case 2:
        return new ProdutosScreen(c);
    case 3:
        return new EstoqueScreen(c);
    case 4:
        return new VendasScreen(c);
    case 5:
        return new ComprasScreen(c);
    case 6:
        return new ClientesScreen(c);
    case 7:
        return new FornecedoresScreen(c);
    case 8:
        return new CategoriasScreen(c);
    case 9:
        return new CaixasScreen(c);
    case 10:
        return new ContasReceberScreen(c);
    case 11:
        return new ContasPagarScreen(c);
    case 12:
        return new CrediarioScreen(c);
    case 13:
        return new ServicosScreen(c);
    case 14:
        return new OrdensServicoScreen(c);
    case 15:
        return new DevolucoesScreen(c);
    case 16:
        return new RelatoriosScreen(c);
    case 17:
        return new ConfiguracoesScreen(c);
    case 18:
        return new ConsignacoesScreen(c);
    default:
        return new QWidget(); // index 1 runs in checkout mode and is never shown here
    }
}

void AppShell::_discard(QWidget *widget) {
    // Deferred: the screen or entry that asked for the change may still be handling its event.
    if (!widget) return;
    widget->hide();
    widget->setParent(nullptr);
    widget->deleteLater();
}

void AppShell::_rebuild() {
    // Signing out replaces the whole frame; nothing here needs to follow.
    if (!_context.auth().isAuthenticated()) return;

    if (_pdvMode) {
        if (_pdvScreen) return;
        _discard(_menuFrame);
        _menuFrame = nullptr;
        _sidebar = nullptr;
        _screen = nullptr;
        _screenIndex = -1;
        _pdvScreen = new PdvScreen(
            _context, [this]() { _exitPdv(); }, this);
        layout()->addWidget(_pdvScreen);
        _pdvScreen->show();
        _pdvScreen->setFocus(Qt::OtherFocusReason);
        return;
    }

    if (_pdvScreen) {
        _discard(_pdvScreen);
        _pdvScreen = nullptr;
    }
    const int effective = _context.auth().temPermissaoMenu(_selectedIndex) ? _selectedIndex : 0;
    if (!_menuFrame) {
        _menuFrame = new QWidget(this);
        _menuFrame->setObjectName(QStringLiteral("shellFrame"));
        auto *row = new QHBoxLayout(_menuFrame);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        _sidebar = new Sidebar(
            _context, effective, [this](int i) { _onMenuSelected(i); }, _menuFrame);
        row->addWidget(_sidebar);
        layout()->addWidget(_menuFrame);
        _menuFrame->show();
    }
    _sidebar->setSelectedIndex(effective);
    // The same entry keeps its screen and whatever it holds; another entry starts a new one.
    if (_screen && _screenIndex == effective) return;
    _discard(_screen);
    _screen = _createScreen(effective);
    _screenIndex = effective;
    _screen->setParent(_menuFrame);
    static_cast<QHBoxLayout *>(_menuFrame->layout())->addWidget(_screen, 1);
    _screen->show();
}

void AppShell::_onMenuSelected(int index) {
    if (!_context.auth().temPermissaoMenu(index)) return;
    if (index == checkoutIndex) {
        if (_pdvMode) return;
        QWidget *top = window();
        _stateBeforePdv = top->windowState();
        top->showFullScreen();
        _pdvMode = true;
    } else {
        _selectedIndex = index;
        _pdvMode = false;
    }
    _rebuild();
}

void AppShell::_exitPdv() {
    if (!_pdvMode) return;
    QWidget *top = window();
    if (_stateBeforePdv & Qt::WindowMaximized)
        top->showMaximized();
    else
        top->showNormal();
    _pdvMode = false;
    _rebuild();
}

QCoro::Task<> AppShell::_carregarTema() {
    QPointer self(this);
    AppContext *context = &_context;
    ConfiguracoesProvider &configuracoes = context->provider<ConfiguracoesProvider>();
    try {
        co_await configuracoes.carregarConfigs();
    } catch (const std::exception &) {
        // The provider keeps its own failure text; the frame and the theme stay as they were.
        co_return;
    }
    if (!self) co_return;
    context->theme().carregarConfigs(configuracoes);
}
