#include "screens/fornecedores/fornecedores_screen.h"

#include "context/app_context.h"
#include "helpers/list_texts.h"
#include "providers/fornecedores_provider.h"
#include "screens/fornecedores/fornecedor_form_dialog.h"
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
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

enum Coluna { RazaoSocial, NomeFantasia, Cnpj, Telefone, Contato, CidadeUf, Status, Acoes };
enum Acao { Editar, Inativar, Excluir };

} // namespace

FornecedoresScreen::FornecedoresScreen(AppContext &context, QWidget *parent)
    : QWidget(parent)
    , _provider(context.provider<FornecedoresProvider>()) {
    setObjectName(QStringLiteral("fornecedoresScreen"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(20);
    layout->addWidget(_buildTopBar());
    layout->addWidget(_buildStatCards());
    layout->addWidget(_buildBody(), 1);

    connect(&_provider, &FornecedoresProvider::changed, this, &FornecedoresScreen::_refresh);
    _refresh();
    // The first load, under the search the provider still holds, once the screen is shown.
    QTimer::singleShot(0, this, [this] { _provider.carregarFornecedores(); });
}

QWidget *FornecedoresScreen::_buildTopBar() {
    auto *barra = new QWidget(this);
    auto *row = new QHBoxLayout(barra);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    row->addWidget(ThemeKit::label(QStringLiteral("Fornecedores"), Style::TextStyle::HeadlineSmall, barra));

    _busca = ListScreenKit::searchField(barra, QStringLiteral("buscaFornecedores"),
                                        QStringLiteral("Buscar fornecedor..."),
                                        [this](const QString &texto) { _onSearch(texto); });
    row->addWidget(_busca);
    row->addStretch(1);

    auto *novo = ThemeKit::actionButton(QStringLiteral("add"), QStringLiteral("Novo Fornecedor"),
                                        Style::Variant::Filled, barra);
    row->addWidget(novo);
    connect(novo, &QPushButton::clicked, this, [this] { _abrirFormulario(); });
    return barra;
}

QWidget *FornecedoresScreen::_buildStatCards() {
    _total = new StatCard(QStringLiteral("Total Fornecedores"), QStringLiteral("local_shipping"),
                          &AppTheme::accent);
    _ativos = new StatCard(QStringLiteral("Ativos"), QStringLiteral("check_circle"), &AppTheme::success);
    _inativos = new StatCard(QStringLiteral("Inativos"), QStringLiteral("cancel"), &AppTheme::danger);
    return ListScreenKit::cardRow(this, {_total, _ativos, _inativos});
}

QWidget *FornecedoresScreen::_buildBody() {
    _corpo = new ListBody(this);
    auto *tentar = ThemeKit::actionButton(QStringLiteral("refresh"), QStringLiteral("Tentar novamente"),
                                          Style::Variant::Outlined);
    connect(tentar, &QPushButton::clicked, this, [this] { _provider.carregarFornecedores(); });
    _corpo->setErro(QStringLiteral("Erro ao carregar fornecedores"), tentar);
    _corpo->setVazia(QStringLiteral("local_shipping"), &AppTheme::textMuted,
                     QStringLiteral("Nenhum fornecedor encontrado"));

    _modelo = new RecordTableModel<Fornecedor>(
        {
            {.header = QStringLiteral("Razao Social"),
             .text = [](const Fornecedor &f) { return f.razaoSocial; },
             .font = [](const Fornecedor &) { return ListTable::semiBoldFont(); },
             .toolTip = [](const Fornecedor &f) { return f.razaoSocial; },
             .width = ColumnWidth::stretch(120, 200)},
            {.header = QStringLiteral("Nome Fantasia"),
             .text = [](const Fornecedor &f) { return textOrDash(f.nomeFantasia); },
             .width = ColumnWidth::givesWay(56, 200)},
            {.header = QStringLiteral("CNPJ"),
             .text = [](const Fornecedor &f) { return textOrDash(f.cnpj); },
             .width = ColumnWidth::value(64)},
            {.header = QStringLiteral("Telefone"),
             .text = [](const Fornecedor &f) { return textOrDash(f.telefone); },
             .width = ColumnWidth::value(64)},
            {.header = QStringLiteral("Contato"),
             .text = [](const Fornecedor &f) { return textOrDash(f.contato); },
             .foreground = [](const Fornecedor &) { return AppTheme::textSecondary(); },
             .font = [](const Fornecedor &) { return ListTable::smallFont(13); },
             .width = ColumnWidth::givesWay(56, 150)},
            {.header = QStringLiteral("Cidade/UF"),
             .text = [](const Fornecedor &f) { return cidadeUf(f.cidade, f.estado); },
             .width = ColumnWidth::givesWay(56, 160)},
            {.header = QStringLiteral("Status"),
             .text =
                 [](const Fornecedor &f) {
                     return f.ativo ? QStringLiteral("Ativo") : QStringLiteral("Inativo");
                 },
             .foreground =
                 [](const Fornecedor &f) { return f.ativo ? AppTheme::success() : AppTheme::danger(); },
             .width = ColumnWidth::fit()},
            {.header = QStringLiteral("Acoes"),
             .text = [](const Fornecedor &) { return QString(); },
             .width = ColumnWidth::fit()},
        },
        this);
    _modelo->setRowKey(&Fornecedor::id);

    _tabela = new QTableView(_corpo);
    _tabela->setObjectName(QStringLiteral("fornecedoresTable"));
    _tabela->setModel(_modelo);
    _tabela->setItemDelegateForColumn(Status, new ChipDelegate(_tabela));
    auto *acoes =
        new IconActionsDelegate({{QStringLiteral("edit"), QStringLiteral("Editar"), &AppTheme::accent},
                                 {QStringLiteral("block"), QStringLiteral("Inativar"), &AppTheme::warning},
                                 {QStringLiteral("delete"), QStringLiteral("Excluir"), &AppTheme::danger}},
                                _tabela);
    _tabela->setItemDelegateForColumn(Acoes, acoes);
    acoes->nomearNasLinhas(_modelo);
    ListTable::prepare(_tabela, 44);
    _tabela->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    _tabela->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    _corpo->setLista(_tabela);

    connect(acoes, &IconActionsDelegate::acionada, this, [this](int row, int acao) {
        if (row < 0 || row >= _modelo->rowCount()) return;
        const Fornecedor fornecedor = _modelo->record(row);
        if (acao == Editar)
            _abrirFormulario(fornecedor);
        else if (acao == Inativar)
            _confirmarInativacao(fornecedor);
        else
            _confirmarExclusao(fornecedor);
    });
    return _corpo;
}

FornecedoresScreen::Area FornecedoresScreen::area() const {
    return Area(_corpo->pagina());
}

void FornecedoresScreen::_refresh() {
    const QList<Fornecedor> &fornecedores = _provider.fornecedores();
    const auto ativos =
        std::count_if(fornecedores.begin(), fornecedores.end(), [](const Fornecedor &f) { return f.ativo; });
    _total->setValor(QString::number(_provider.total()));
    _ativos->setValor(QString::number(ativos));
    _inativos->setValor(QString::number(fornecedores.size() - ativos));
    _modelo->setRows(fornecedores);

    _corpo->mostrar(_provider.isLoading(), _provider.error(), fornecedores.isEmpty());
}

void FornecedoresScreen::_onSearch(const QString &texto) {
    _provider.setBusca(texto.isEmpty() ? std::nullopt : std::optional<QString>(texto));
    _provider.carregarFornecedores();
}

QCoro::Task<> FornecedoresScreen::_abrirFormulario(std::optional<Fornecedor> fornecedor) {
    QPointer<FornecedorFormDialog> dialog(new FornecedorFormDialog(_provider, std::move(fornecedor), this));
    co_await awaitDialog(dialog);
    // A save has reloaded the list inside the provider already.
    if (dialog) dialog->deleteLater();
}

QCoro::Task<> FornecedoresScreen::_confirmarInativacao(Fornecedor fornecedor) {
    // Named first: g++ 12 destroys a braced temporary inside a co_await expression twice.
    ConfirmDialog::Pergunta pergunta{
        QStringLiteral("Inativar Fornecedor"),
        QStringLiteral(
            "Deseja inativar o fornecedor \"%1\"? Ele some das telas, mas o historico e preservado.")
            .arg(fornecedor.razaoSocial),
        QStringLiteral("Inativar"), ConfirmDialog::Tom::Aviso};
    FornecedoresProvider &provider = _provider;
    co_await ListScreenKit::inativar(
        this, std::move(pergunta),
        [&provider, id = fornecedor.id] { return provider.inativarFornecedor(id); },
        QStringLiteral("Fornecedor inativado"));
}

QCoro::Task<> FornecedoresScreen::_confirmarExclusao(Fornecedor fornecedor) {
    // Named first: g++ 12 destroys a braced temporary inside a co_await expression twice.
    ConfirmDialog::Pergunta pergunta{
        QStringLiteral("Confirmar Exclusao"),
        QStringLiteral(
            "Deseja realmente excluir o fornecedor \"%1\"?\n\nSe ele ja tiver produtos, compras ou "
            "movimentacoes, sera apenas inativado, para preservar o historico.")
            .arg(fornecedor.razaoSocial),
        QStringLiteral("Excluir"), ConfirmDialog::Tom::Perigo};
    FornecedoresProvider &provider = _provider;
    co_await ListScreenKit::excluir(
        this, std::move(pergunta), [&provider, id = fornecedor.id] { return provider.excluirFornecedor(id); },
        QStringLiteral("Fornecedor removido"));
}
