#include "screens/categorias/categorias_screen.h"

#include "context/app_context.h"
#include "providers/categorias_provider.h"
#include "services/api_exception.h"
#include "theme/app_theme.h"
#include "widgets/await_dialog.h"
#include "widgets/chip_delegate.h"
#include "widgets/confirm_dialog.h"
#include "widgets/icon_actions_delegate.h"
#include "widgets/list_body.h"
#include "widgets/list_table.h"
#include "widgets/snack_bar.h"
#include "widgets/stat_card.h"
#include "widgets/still_shown.h"
#include "widgets/theme_kit.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

CategoriasScreen::CategoriasScreen(AppContext &context, QWidget *parent)
    : QWidget(parent)
    , _provider(context.provider<CategoriasProvider>()) {
    setObjectName(QStringLiteral("categoriasScreen"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(16);

    // The top bar.
    auto *barra = new QHBoxLayout;
    barra->addWidget(ThemeKit::label(QStringLiteral("Categorias"), Style::TextStyle::HeadlineSmall, this));
    barra->addStretch(1);
    QPushButton *nova = ThemeKit::actionButton(QStringLiteral("add"), QStringLiteral("Nova Categoria"),
                                               Style::Variant::Filled, this);
    nova->setObjectName(QStringLiteral("novaCategoria"));
    connect(nova, &QPushButton::clicked, this, [this] { _abrirFormulario(std::nullopt); });
    barra->addWidget(nova);
    layout->addLayout(barra);

    // The counters, over the list as last loaded.
    auto *cartoes = new QHBoxLayout;
    cartoes->setSpacing(16);
    _total = new StatCard(
        QStringLiteral("Total Categorias"), QStringLiteral("category"), [] { return AppTheme::accent(); },
        this);
    _ativas = new StatCard(
        QStringLiteral("Ativas"), QStringLiteral("check_circle"), [] { return AppTheme::success(); }, this);
    _inativas = new StatCard(
        QStringLiteral("Inativas"), QStringLiteral("cancel"), [] { return AppTheme::danger(); }, this);
    for (StatCard *c : {_total, _ativas, _inativas})
        cartoes->addWidget(c, 1);
    layout->addLayout(cartoes);

    // The body.
    _corpo = new ListBody(this);
    auto *tentar = new QPushButton(QStringLiteral("Tentar novamente"));
    Style::set(tentar, Style::Variant::Outlined);
    tentar->setAccessibleName(tentar->text());
    connect(tentar, &QPushButton::clicked, this, [this] { _provider.carregarCategorias(); });
    _corpo->setErro(QStringLiteral("Erro ao carregar categorias"), tentar);
    _corpo->erroTexto()->setObjectName(QStringLiteral("categoriasErro"));
    _corpo->setVazia(QStringLiteral("category"), &AppTheme::textMuted,
                     QStringLiteral("Nenhuma categoria encontrada"));

    _modelo = new RecordTableModel<Categoria>(
        {{.header = QStringLiteral("ID"),
          .text = [](const Categoria &c) { return QString::number(c.id); },
          .foreground = [](const Categoria &) { return AppTheme::textMuted(); },
          .width = ColumnWidth::fit()},
         {.header = QStringLiteral("Nome"),
          .text = [](const Categoria &c) { return c.nome; },
          .font =
              [](const Categoria &) {
                  QFont f;
                  f.setWeight(QFont::DemiBold);
                  return f;
              },
          .width = ColumnWidth::stretch(120)},
         {.header = QStringLiteral("Status"),
          .text =
              [](const Categoria &c) {
                  return c.ativo ? QStringLiteral("Ativa") : QStringLiteral("Inativa");
              },
          .foreground = [](const Categoria &c) { return c.ativo ? AppTheme::success() : AppTheme::danger(); },
          .width = ColumnWidth::fit()},
         {.header = QStringLiteral("Acoes"),
          .text = [](const Categoria &) { return QString(); },
          .width = ColumnWidth::fit()}},
        this);
    _modelo->setRowKey(&Categoria::id);
    _tabela = new QTableView(_corpo);
    ListTable::installHeader(_tabela);
    _tabela->setObjectName(QStringLiteral("categoriasTabela"));
    _tabela->setAccessibleName(QStringLiteral("Categorias"));
    _tabela->setModel(_modelo);
    _tabela->setSelectionBehavior(QAbstractItemView::SelectRows);
    _tabela->setSelectionMode(QAbstractItemView::SingleSelection);
    _tabela->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _tabela->setMouseTracking(true);
    _tabela->verticalHeader()->hide();
    _tabela->verticalHeader()->setDefaultSectionSize(44);
    _tabela->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    _tabela->setItemDelegateForColumn(ColunaStatus, new ChipDelegate(_tabela));
    _acoes = new IconActionsDelegate(
        {{QStringLiteral("edit"), QStringLiteral("Editar"), [] { return AppTheme::accent(); }},
         {QStringLiteral("delete"), QStringLiteral("Excluir"), [] { return AppTheme::danger(); }}},
        _tabela);
    _tabela->setItemDelegateForColumn(ColunaAcoes, _acoes);
    const auto editar = [this](int row) { _abrirFormulario(_modelo->record(row)); };
    const auto excluir = [this](int row) { _confirmarExclusao(_modelo->record(row)); };
    // Delete asks to delete the current category, as its row's button does.
    _acoes->setTecla(1, Qt::Key_Delete);
    _acoes->nomearNasLinhas(_modelo);
    connect(_acoes, &IconActionsDelegate::acionada, this, [editar, excluir](int row, int acao) {
        if (acao == 0)
            editar(row);
        else
            excluir(row);
    });
    _corpo->setLista(_tabela);
    layout->addWidget(_corpo, 1);

    connect(&_provider, &CategoriasProvider::changed, this, &CategoriasScreen::_atualizar);
    _atualizar();
    _provider.carregarCategorias();
}

void CategoriasScreen::_atualizar() {
    const QList<Categoria> &categorias = _provider.categorias();
    int ativas = 0;
    for (const Categoria &c : categorias)
        ativas += c.ativo ? 1 : 0;
    _total->setValor(QString::number(categorias.size()));
    _ativas->setValor(QString::number(ativas));
    _inativas->setValor(QString::number(categorias.size() - ativas));
    _modelo->setRows(categorias);
    _corpo->mostrar(_provider.isLoading(), _provider.error(), categorias.isEmpty());
}

QCoro::Task<> CategoriasScreen::_abrirFormulario(std::optional<Categoria> categoria) {
    QPointer self(this);
    CategoriasProvider *provider = &_provider;
    QPointer<CategoriaFormDialog> dialog = new CategoriaFormDialog(_provider, std::move(categoria), this);
    const int resposta = co_await awaitDialog(dialog);
    if (dialog) dialog->deleteLater();
    if (!stillShown(self) || resposta != QDialog::Accepted) co_return;
    provider->carregarCategorias();
}

QCoro::Task<> CategoriasScreen::_confirmarExclusao(Categoria categoria) {
    QPointer self(this);
    CategoriasProvider *provider = &_provider;
    ConfirmDialog::Pergunta pergunta{
        QStringLiteral("Confirmar Exclusao"),
        QStringLiteral("Deseja realmente excluir a categoria \"%1\"?\n\nProdutos vinculados a esta categoria "
                       "ficarao sem categoria.")
            .arg(categoria.nome),
        QStringLiteral("Excluir"), ConfirmDialog::Tom::Perigo};
    auto excluir = [provider, id = categoria.id] { return provider->excluirCategoria(id); };
    try {
        // Named first: g++ 12 destroys a temporary of a co_await expression twice.
        co_await ConfirmDialog::confirmarEExecutar(this, std::move(pergunta), std::move(excluir));
    } catch (const std::exception &e) {
        if (stillShown(self)) SnackBar::show(self, QStringLiteral("Erro ao excluir: ") + failureText(e));
    }
}

// ---------------------------------------------------------------- the form

namespace {

const FormLook kAparenciaCategoria{.titleGap = 14, .labelGap = 10, .footGap = 18};

} // namespace

CategoriaFormDialog::CategoriaFormDialog(CategoriasProvider &provider, std::optional<Categoria> categoria,
                                         QWidget *parent)
    : RecordFormDialog(
          {.create = QStringLiteral("Nova Categoria"), .edit = QStringLiteral("Editar Categoria")},
          std::move(categoria), parent, kAparenciaCategoria)
    , _provider(provider) {
    setObjectName(QStringLiteral("categoriaFormDialog"));
    setMinimumWidth(380);
    _nomeCtrl = addText(rows(), QStringLiteral("Nome *"), record() ? record()->nome : QString());
    _nomeCtrl->setObjectName(QStringLiteral("nome"));
    require(_nomeCtrl);
    _erro = errorLine(_nomeCtrl);
    addButtons();
    // Enter saves; while a save runs the base ignores it, so one Enter never sends two requests.
    connect(_nomeCtrl, &QLineEdit::returnPressed, this, [this] { submit(); });
    _nomeCtrl->setFocus();
}

CategoriaDraft CategoriaFormDialog::draft() const {
    return {_nomeCtrl->text()};
}

QCoro::Task<RequestDialog::Outcome> CategoriaFormDialog::send() {
    CategoriasProvider &provider = _provider;
    const std::optional<qint64> id = recordId();
    CategoriaDraft categoria = draft();
    if (id) co_return co_await saving(provider.atualizarCategoria(*id, std::move(categoria)));
    co_return co_await saving(provider.criarCategoria(std::move(categoria)));
}
