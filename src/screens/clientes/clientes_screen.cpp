#include "screens/clientes/clientes_screen.h"

#include "context/app_context.h"
#include "helpers/list_texts.h"
#include "providers/clientes_provider.h"
#include "screens/clientes/cliente_form_dialog.h"
#include "theme/app_theme.h"
#include "theme/style_names.h"
#include "widgets/await_dialog.h"
#include "widgets/chip_delegate.h"
#include "widgets/confirm_dialog.h"
#include "widgets/icon_actions_delegate.h"
#include "widgets/list_body.h"
#include "widgets/list_screen_kit.h"
#include "widgets/list_table.h"
#include "widgets/record_table_model.h"
#include "widgets/stat_card.h"
#include "widgets/theme_kit.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

enum Coluna { Nome, Documento, Telefone, Email, CidadeUf, Status, Acoes };
enum Acao { Editar, Inativar, Excluir };

} // namespace

ClientesScreen::ClientesScreen(AppContext &context, QWidget *parent)
    : QWidget(parent)
    , _provider(context.provider<ClientesProvider>()) {
    setObjectName(QStringLiteral("clientesScreen"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(20);
    layout->addWidget(_buildTopBar());
    layout->addWidget(_buildStatCards());
    layout->addWidget(_buildBody(), 1);

    connect(&_provider, &ClientesProvider::changed, this, &ClientesScreen::_refresh);
    _refresh();
    // The first load, under the search the provider still holds, once the screen is shown.
    QTimer::singleShot(0, this, [this] { _provider.carregarClientes(); });
}

QWidget *ClientesScreen::_buildTopBar() {
    auto *barra = new QWidget(this);
    auto *row = new QHBoxLayout(barra);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    row->addWidget(ThemeKit::label(QStringLiteral("Clientes"), Style::TextStyle::HeadlineSmall, barra));

    _busca = ListScreenKit::searchField(barra, QStringLiteral("buscaClientes"),
                                        QStringLiteral("Buscar cliente..."),
                                        [this](const QString &texto) { _onSearch(texto); });
    row->addWidget(_busca);
    row->addStretch(1);

    auto *novo = ThemeKit::actionButton(QStringLiteral("add"), QStringLiteral("Novo Cliente"),
                                        Style::Variant::Filled, barra);
    row->addWidget(novo);
    connect(novo, &QPushButton::clicked, this, [this] { _abrirFormulario(); });
    return barra;
}

QWidget *ClientesScreen::_buildStatCards() {
    _total = new StatCard(QStringLiteral("Total Clientes"), QStringLiteral("people"), &AppTheme::accent);
    _fisicas = new StatCard(QStringLiteral("Pessoa Fisica"), QStringLiteral("person"), &AppTheme::success);
    _juridicas =
        new StatCard(QStringLiteral("Pessoa Juridica"), QStringLiteral("business"), &AppTheme::warning);
    return ListScreenKit::cardRow(this, {_total, _fisicas, _juridicas});
}

QWidget *ClientesScreen::_buildBody() {
    _corpo = new ListBody(this);
    auto *tentar = ThemeKit::actionButton(QStringLiteral("refresh"), QStringLiteral("Tentar novamente"),
                                          Style::Variant::Outlined);
    connect(tentar, &QPushButton::clicked, this, [this] { _provider.carregarClientes(); });
    _corpo->setErro(QStringLiteral("Erro ao carregar clientes"), tentar);
    _corpo->setVazia(QStringLiteral("people"), &AppTheme::textMuted,
                     QStringLiteral("Nenhum cliente encontrado"));

    const auto cidade = [](const Cliente &c) { return cidadeUf(c.cidade, c.estado); };
    _modelo = new RecordTableModel<Cliente>(
        {
            {.header = QStringLiteral("Nome"),
             .text = [](const Cliente &c) { return c.nome; },
             .font = [](const Cliente &) { return ListTable::semiBoldFont(); },
             .toolTip = [](const Cliente &c) { return c.nome; },
             .width = ColumnWidth::stretch(120, 200)},
            {.header = QStringLiteral("CPF/CNPJ"),
             .text = [](const Cliente &c) { return textOrDash(c.cpfCnpj); },
             .toolTip = [](const Cliente &c) { return textOrDash(c.cpfCnpj); },
             .width = ColumnWidth::value(64)},
            {.header = QStringLiteral("Telefone"),
             .text = [](const Cliente &c) { return textOrDash(c.telefone); },
             .toolTip = [](const Cliente &c) { return textOrDash(c.telefone); },
             .width = ColumnWidth::value(64)},
            {.header = QStringLiteral("Email"),
             .text = [](const Cliente &c) { return textOrDash(c.email); },
             .foreground = [](const Cliente &) { return AppTheme::textSecondary(); },
             .font = [](const Cliente &) { return ListTable::smallFont(12); },
             .toolTip = [](const Cliente &c) { return c.email.value_or(QString()); },
             .width = ColumnWidth::givesWay(56, 220)},
            {.header = QStringLiteral("Cidade/UF"),
             .text = cidade,
             .toolTip = cidade,
             .width = ColumnWidth::givesWay(56, 160)},
            {.header = QStringLiteral("Status"),
             .text =
                 [](const Cliente &c) {
                     return c.ativo ? QStringLiteral("Ativo") : QStringLiteral("Inativo");
                 },
             .foreground =
                 [](const Cliente &c) { return c.ativo ? AppTheme::success() : AppTheme::textMuted(); },
             .width = ColumnWidth::fit()},
            {.header = QStringLiteral("Acoes"),
             .text = [](const Cliente &) { return QString(); },
             .width = ColumnWidth::fit()},
        },
        this);
    _modelo->setRowKey(&Cliente::id);

    _tabela = new QTableView(_corpo);
    _tabela->setObjectName(QStringLiteral("clientesTable"));
    _tabela->setModel(_modelo);
    _tabela->setItemDelegateForColumn(Status, new ChipDelegate(_tabela));
    auto *acoes =
        new IconActionsDelegate({{QStringLiteral("edit"), QStringLiteral("Editar"), &AppTheme::accent},
                                 {QStringLiteral("block"), QStringLiteral("Inativar"), &AppTheme::warning},
                                 {QStringLiteral("delete"), QStringLiteral("Excluir"), &AppTheme::danger}},
                                _tabela);
    _tabela->setItemDelegateForColumn(Acoes, acoes);
    ListTable::prepare(_tabela, 44);
    _tabela->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    _tabela->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    _corpo->setLista(_tabela);

    acoes->nomearNasLinhas(_modelo);
    connect(acoes, &IconActionsDelegate::acionada, this, [this](int row, int acao) {
        if (row < 0 || row >= _modelo->rowCount()) return;
        const Cliente cliente = _modelo->record(row);
        if (acao == Editar)
            _abrirFormulario(cliente);
        else if (acao == Inativar)
            _confirmarInativacao(cliente);
        else
            _confirmarExclusao(cliente);
    });
    return _corpo;
}

ClientesScreen::Area ClientesScreen::area() const {
    return Area(_corpo->pagina());
}

void ClientesScreen::_refresh() {
    const QList<Cliente> &clientes = _provider.clientes();
    qsizetype fisicas = 0;
    qsizetype juridicas = 0;
    for (const Cliente &c : clientes) {
        if (c.tipoPessoa == QLatin1String("F")) ++fisicas;
        if (c.tipoPessoa == QLatin1String("J")) ++juridicas;
    }
    _total->setValor(QString::number(_provider.total()));
    _fisicas->setValor(QString::number(fisicas));
    _juridicas->setValor(QString::number(juridicas));
    _modelo->setRows(clientes);

    _corpo->mostrar(_provider.isLoading(), _provider.error(), clientes.isEmpty());
}

void ClientesScreen::_onSearch(const QString &texto) {
    _provider.setBusca(texto.isEmpty() ? std::nullopt : std::optional<QString>(texto));
    _provider.carregarClientes();
}

QCoro::Task<> ClientesScreen::_abrirFormulario(std::optional<Cliente> cliente) {
    QPointer<ClientesScreen> self(this);
    QPointer<ClienteFormDialog> dialog(new ClienteFormDialog(_provider, std::move(cliente), this));
    const int resposta = co_await awaitDialog(dialog);
    if (dialog) dialog->deleteLater();
    if (!self || resposta != QDialog::Accepted) co_return;
    // The provider reloaded after the write already; the screen asks once more, as it always has.
    _provider.carregarClientes();
}

QCoro::Task<> ClientesScreen::_confirmarInativacao(Cliente cliente) {
    // Named first: g++ 12 destroys a braced temporary inside a co_await expression twice.
    ConfirmDialog::Pergunta pergunta{
        QStringLiteral("Inativar Cliente"),
        QStringLiteral("Deseja inativar \"%1\"? Ele some das telas, mas o historico e preservado.")
            .arg(cliente.nome),
        QStringLiteral("Inativar"), ConfirmDialog::Tom::Aviso};
    ClientesProvider &provider = _provider;
    co_await ListScreenKit::inativar(
        this, std::move(pergunta), [&provider, id = cliente.id] { return provider.inativarCliente(id); },
        QStringLiteral("Cliente inativado"));
}

QCoro::Task<> ClientesScreen::_confirmarExclusao(Cliente cliente) {
    // Named first: g++ 12 destroys a braced temporary inside a co_await expression twice.
    ConfirmDialog::Pergunta pergunta{
        QStringLiteral("Confirmar Exclusao"),
        QStringLiteral("Deseja excluir \"%1\"?\n\nSe o cliente ja tiver vendas ou movimentacoes, ele sera "
                       "apenas inativado, para preservar o historico.")
            .arg(cliente.nome),
        QStringLiteral("Excluir"), ConfirmDialog::Tom::Perigo};
    ClientesProvider &provider = _provider;
    // Any accepted deletion is a success; the server may only have deactivated a customer with history.
    co_await ListScreenKit::excluir(
        this, std::move(pergunta), [&provider, id = cliente.id] { return provider.excluirCliente(id); },
        QStringLiteral("Cliente removido"));
}
