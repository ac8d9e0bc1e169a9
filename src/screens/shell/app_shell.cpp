#include "screens/shell/app_shell.h"

#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>

#include "context/app_context.h"
#include "providers/auth_provider.h"
#include "providers/configuracoes_provider.h"
#include "providers/menu_entries.h"
#include "providers/theme_provider.h"
#include "screens/shell/screen_registry.h"
#include "screens/shell/sidebar.h"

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
    return _pdvMode ? _pdvScreen.data() : _screen.data();
}

Sidebar *AppShell::sidebar() const {
    return _sidebar.data();
}

QWidget *AppShell::_createScreen(int index) {
    // The checkout (index 1) runs in checkout mode and is created there.
    return ScreenRegistry::create(
        index, {_context, [this](int i) { _onMenuSelected(i); }, [this]() { _exitPdv(); }});
}

void AppShell::_discard(QWidget *widget) {
    // Deferred: the screen or entry that asked for the change may still be handling its event.
    if (!widget) return;
    widget->hide();
    widget->setParent(nullptr);
    widget->deleteLater();
}

void AppShell::_rebuild() {
    // Signing out (or a 401 anywhere) replaces the whole frame with the sign-in screen, which never runs
    // full screen.
    if (!_context.auth().isAuthenticated()) {
        _restoreWindowState();
        return;
    }

    if (_pdvMode) {
        if (_pdvScreen) return;
        _discard(_menuFrame);
        _menuFrame = nullptr;
        _sidebar = nullptr;
        _screen = nullptr;
        _screenIndex = -1;
        _pdvScreen = _createScreen(checkoutIndex);
        _pdvScreen->setParent(this);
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
    _restoreWindowState();
    _rebuild();
}

void AppShell::_restoreWindowState() {
    if (!_pdvMode) return;
    _pdvMode = false;
    QWidget *top = window();
    if (_stateBeforePdv & Qt::WindowMaximized)
        top->showMaximized();
    else
        top->showNormal();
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
