/*
 * Lays out the settings screen and links its tab bar to a `PageHost` that builds each page on
 * demand through `_criarPagina`. The configuration provider is taken from the context once and
 * shared by reference with every page except the backup page. The backup page gets its own
 * provider from the context.
 */
#include "screens/configuracoes/configuracoes_screen.h"

#include "context/app_context.h"
#include "providers/backup_provider.h"
#include "providers/configuracoes_provider.h"
#include "screens/configuracoes/aparencia_tab.h"
#include "screens/configuracoes/backup_tab.h"
#include "screens/configuracoes/empresa_tab.h"
#include "screens/configuracoes/sistema_tab.h"
#include "screens/configuracoes/usuarios_tab.h"
#include "widgets/icon_button.h"
#include "widgets/page_host.h"
#include "widgets/theme_kit.h"

#include <QHBoxLayout>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

ConfiguracoesScreen::ConfiguracoesScreen(AppContext &context, QWidget *parent)
    : QWidget(parent)
    , _context(context)
    , _provider(context.provider<ConfiguracoesProvider>()) {
    setObjectName(QStringLiteral("configuracoesScreen"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 0);
    layout->setSpacing(12);

    auto *titulo = new QHBoxLayout;
    titulo->addWidget(
        ThemeKit::label(QStringLiteral("Configuracoes"), Style::TextStyle::HeadlineSmall, this));
    titulo->addStretch(1);
    QToolButton *atualizar = new IconButton(QStringLiteral("refresh"), QStringLiteral("Atualizar"), this);
    titulo->addWidget(atualizar);
    layout->addLayout(titulo);
    connect(atualizar, &QToolButton::clicked, this, &ConfiguracoesScreen::_loadData);

    _tabController = new QTabBar(this);
    _tabController->setObjectName(QStringLiteral("configuracoesTabs"));
    _tabController->setDrawBase(true);
    _tabController->setExpanding(false);
    // The order must match the `Aba` enum, since the tab index is passed straight to
    // `_criarPagina` as an `Aba`.
    for (const char *rotulo : {"Empresa", "Usuarios", "Sistema", "Aparencia", "Backup"})
        _tabController->addTab(QString::fromLatin1(rotulo));
    _tabController->setAccessibleName(QStringLiteral("Abas de configuracoes"));
    layout->addWidget(_tabController);

    _paginas = new PageHost([this](int indice) { return _criarPagina(indice); }, this);
    layout->addWidget(_paginas, 1);

    // Shown directly, before the signal is connected. The bar already starts on index 0, so no
    // change is announced for the first page.
    _paginas->mostrar(Empresa);
    // QTabBar announces only real changes: choosing the tab already shown is silent.
    connect(_tabController, &QTabBar::currentChanged, this, &ConfiguracoesScreen::_onTabChanged);
    _loadData();
}

void ConfiguracoesScreen::_loadData() {
    _provider.carregarConfigs();
    _provider.carregarUsuarios();
}

void ConfiguracoesScreen::_onTabChanged(int indice) {
    // An index of -1 (no current tab) is ignored, as is a switch to the page already hosted, so
    // each real switch loads once.
    if (indice < 0 || indice == _paginas->indice()) return;
    _loadData();
    _paginas->mostrar(indice);
}

QWidget *ConfiguracoesScreen::_criarPagina(int indice) {
    switch (indice) {
    case Empresa:
        return new EmpresaTab(_provider);
    case Usuarios:
        return new UsuariosTab(_provider);
    case Sistema:
        return new SistemaTab(_provider);
    case Aparencia:
        return new AparenciaTab(_context.theme(), _provider);
    case Backup:
        return new BackupTab(_context.provider<BackupProvider>());
    default:
        // An unknown index builds no page.
        return nullptr;
    }
}
