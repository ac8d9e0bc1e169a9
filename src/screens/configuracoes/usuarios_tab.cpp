/*
 * Lists the provider's users in a table under a header holding a "Novo Usuario" button. An outer
 * ListBody shows the loading and error states, and an inner one shows the empty page. _refresh
 * runs on every provider change: it hands the current users to the RecordTableModel and updates
 * both bodies. Each row's edit icon opens UserFormDialog for that user. Its delete icon asks for
 * confirmation and then calls the provider's inactivation, so the user is inactivated rather than
 * removed.
 */
#include "screens/configuracoes/usuarios_tab.h"

#include "helpers/failure_text.h"
#include "providers/configuracoes_provider.h"
#include "screens/configuracoes/user_form_dialog.h"
#include "theme/app_theme.h"
#include "widgets/await_dialog.h"
#include "widgets/chip_delegate.h"
#include "widgets/confirm_dialog.h"
#include "widgets/icon_actions_delegate.h"
#include "widgets/list_body.h"
#include "widgets/list_table.h"
#include "widgets/record_table_model.h"
#include "widgets/request_dialog.h"
#include "widgets/snack_bar.h"
#include "widgets/theme_kit.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The order must match the order of the columns given to the model, because the values name
// columns when delegates are assigned.
enum Coluna { Nome, Login, Papel, Permissoes, Status, Acoes };
// The values follow the order of the icons given to IconActionsDelegate; the acionada signal
// reports actions by that index.
enum Acao { Editar, Excluir };

} // namespace

QColor UsuariosTab::corDoPapel(const QString &papel) {
    // The role is compared case-insensitively, and a role other than the four known ones gets the
    // muted colour.
    const QString p = papel.toLower();
    if (p == QLatin1String("admin")) return AppTheme::danger();
    if (p == QLatin1String("gerente")) return AppTheme::warning();
    if (p == QLatin1String("operador")) return AppTheme::accent();
    if (p == QLatin1String("vendedor")) return AppTheme::success();
    return AppTheme::textMuted();
}

QString UsuariosTab::permissoesDe(const Usuario &usuario, bool nomesCompletos) {
    QStringList partes;
    for (const Usuario::Permissao &p : Usuario::permissoes())
        if (usuario.*p.campo) partes << (nomesCompletos ? p.nome : p.codigo);
    return partes.isEmpty() ? QStringLiteral("-") : partes.join(QStringLiteral(", "));
}

UsuariosTab::UsuariosTab(ConfiguracoesProvider &provider, QWidget *parent)
    : QWidget(parent)
    , _provider(provider) {
    setObjectName(QStringLiteral("usuariosTab"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 16, 0, 16);
    _corpo = new ListBody(this);
    layout->addWidget(_corpo);

    // The error page's retry reloads the users through the provider.
    _corpo->setErro(QStringLiteral("Erro ao carregar usuarios"), [this] { _provider.carregarUsuarios(); });

    // Under the header, the users or the empty page.
    auto *conteudo = new QWidget(_corpo);
    auto *coluna = new QVBoxLayout(conteudo);
    coluna->setContentsMargins(0, 0, 0, 0);
    coluna->setSpacing(16);
    auto *cabecalho = new QHBoxLayout;
    cabecalho->addWidget(
        ThemeKit::label(QStringLiteral("Gerenciar Usuarios"), Style::TextStyle::TitleLarge, conteudo));
    cabecalho->addStretch(1);
    auto *novo = ThemeKit::actionButton(QStringLiteral("add"), QStringLiteral("Novo Usuario"),
                                        Style::Variant::Filled, conteudo);
    connect(novo, &QPushButton::clicked, this, [this] { _abrirFormularioUsuario(); });
    cabecalho->addWidget(novo);
    coluna->addLayout(cabecalho);

    _lista = new ListBody(conteudo);
    _lista->setVazia(QStringLiteral("people"), &AppTheme::textMuted,
                     QStringLiteral("Nenhum usuario cadastrado"));
    // Stretch 1 gives the list all the height left under the header.
    coluna->addWidget(_lista, 1);

    _modelo = new RecordTableModel<Usuario>(
        {
            {.header = QStringLiteral("Nome"),
             .text = [](const Usuario &u) { return u.nome; },
             .font = [](const Usuario &) { return boldFont(); },
             .toolTip = [](const Usuario &u) { return u.nome; },
             .width = ColumnWidth::stretch(120, 150)},
            {.header = QStringLiteral("Login"),
             .text = [](const Usuario &u) { return u.login; },
             .width = ColumnWidth::value(64)},
            {.header = QStringLiteral("Papel"),
             .text = [](const Usuario &u) { return u.papel; },
             .foreground = [](const Usuario &u) { return corDoPapel(u.papel); },
             .width = ColumnWidth::fit()},
            {.header = QStringLiteral("Permissoes"),
             .text = [](const Usuario &u) { return permissoesDe(u, false); },
             .foreground = [](const Usuario &) { return AppTheme::textSecondary(); },
             .toolTip = [](const Usuario &u) { return permissoesDe(u, true); },
             .width = ColumnWidth::givesWay(80, 400)},
            {.header = QStringLiteral("Status"),
             .text =
                 [](const Usuario &u) {
                     return u.ativo ? QStringLiteral("Ativo") : QStringLiteral("Inativo");
                 },
             .foreground =
                 [](const Usuario &u) { return u.ativo ? AppTheme::success() : AppTheme::danger(); },
             .width = ColumnWidth::fit()},
            // Painted as two icons; the text is what assistive technology reads.
            {.header = QStringLiteral("Acoes"),
             .text = [](const Usuario &) { return QStringLiteral("Editar, Excluir"); },
             .width = ColumnWidth::fit()},
        },
        this);
    _modelo->setRowKey(&Usuario::id);

    _tabela = new QTableView(_lista);
    _tabela->setObjectName(QStringLiteral("usuariosTable"));
    _tabela->setModel(_modelo);
    _tabela->setItemDelegateForColumn(Papel, new ChipDelegate(_tabela));
    _tabela->setItemDelegateForColumn(Status, new ChipDelegate(_tabela));
    auto *acoes =
        new IconActionsDelegate({{QStringLiteral("edit"), QStringLiteral("Editar"), &AppTheme::accent},
                                 {QStringLiteral("delete"), QStringLiteral("Excluir"), &AppTheme::danger}},
                                _tabela);
    _tabela->setItemDelegateForColumn(Acoes, acoes);
    ListTable::prepare(_tabela, 48);
    // Enter edits the current user, Delete deactivates it, the menu key lists both.
    acoes->setTecla(Excluir, Qt::Key_Delete);
    acoes->nomearNasLinhas(_modelo);
    _lista->setLista(_tabela);
    _corpo->setLista(conteudo);

    connect(acoes, &IconActionsDelegate::acionada, this, [this](int row, int acao) {
        // Drops a row index that no longer exists, for instance after a refresh has shrunk the
        // model.
        if (row < 0 || row >= _modelo->rowCount()) return;
        // A copy is taken, so a later refresh that replaces the rows does not change the user
        // handed to the dialog.
        const Usuario usuario = _modelo->record(row);
        if (acao == Editar)
            _abrirFormularioUsuario(usuario);
        else
            _confirmarExclusao(usuario);
    });
    connect(&_provider, &ConfiguracoesProvider::changed, this, &UsuariosTab::_refresh);
    _refresh();
}

void UsuariosTab::_refresh() {
    const QList<Usuario> &usuarios = _provider.usuarios();
    _modelo->setRows(usuarios);
    // The outer body switches between loading, error and the content.
    _corpo->mostrar(_provider.isLoading(), _provider.error(), false);
    // The inner body only switches between the table and the empty page.
    _lista->mostrar(false, std::nullopt, usuarios.isEmpty());
}

QCoro::Task<> UsuariosTab::_abrirFormularioUsuario(std::optional<Usuario> usuario) {
    // The dialog is a child of the tab and is destroyed with it; the QPointer shows whether it
    // still exists after the await.
    QPointer<UserFormDialog> dialog(new UserFormDialog(_provider, std::move(usuario), this));
    // Closed unconfirmed over a lost answer: the users reload as after a save, which may stand on the server.
    ConfiguracoesProvider &provider = _provider;
    // The lambda captures the provider and not the tab, and the connection's context is the tab,
    // so the handler stops when the tab is destroyed.
    connect(dialog, &RequestDialog::closedUnconfirmed, this, [&provider] { provider.carregarUsuarios(); });
    co_await awaitDialog(dialog);
    // A save has reloaded the users inside the provider already.
    if (dialog) dialog->deleteLater();
}

QCoro::Task<> UsuariosTab::_confirmarExclusao(Usuario usuario) {
    QPointer self(this);
    // Named first: g++ 12 destroys a braced temporary inside a co_await expression twice.
    ConfirmDialog::Pergunta pergunta{
        QStringLiteral("Confirmar Exclusao"),
        QStringLiteral("Deseja realmente excluir o usuario \"%1\"?").arg(usuario.nome),
        QStringLiteral("Excluir"), ConfirmDialog::Tom::Perigo};
    ConfiguracoesProvider &provider = _provider;
    // The lambda keeps the provider and the user's id, not `this` or the whole user, so it does
    // not rely on the tab staying alive.
    auto inativar = [&provider, id = usuario.id] { return provider.inativarUsuario(id); };
    try {
        // A failure of the confirmed inactivation arrives here as an exception.
        co_await ConfirmDialog::confirmarEExecutar(this, std::move(pergunta), std::move(inativar));
    } catch (const std::exception &e) {
        // The tab may have been destroyed while the confirmation or the call was pending; the
        // message is shown only if it still exists.
        if (self) SnackBar::show(this, QStringLiteral("Erro ao excluir: ") + failureText(e));
    }
}
