/*
 * The category list screen and its form. CategoriasScreen sets up a ListScreen with a create
 * action, three counters computed from the provider's current list, a loader and the empty and
 * error texts, then builds a table whose rows come from the provider, with edit and delete buttons
 * per row. Editing and creating open CategoriaFormDialog, which calls the provider's create or
 * update; deleting passes through a confirmation before the provider's delete call.
 */
#include "screens/categorias/categorias_screen.h"

#include "context/app_context.h"
#include "providers/categorias_provider.h"
#include "services/api_exception.h"
#include "theme/app_theme.h"
#include "widgets/record_table_model.h"

#include <QLabel>
#include <QLineEdit>
#include <QTableView>

#include <functional>

// Takes the provider from the context and hands over to the private constructor.
CategoriasScreen::CategoriasScreen(AppContext &context, QWidget *parent)
    : CategoriasScreen(context.provider<CategoriasProvider>(), parent) {}

// The counters capture the provider itself, not _provider, because this member is set only after
// the base has been built.
CategoriasScreen::CategoriasScreen(CategoriasProvider &provider, QWidget *parent)
    : ListScreen(
          {.nome = QStringLiteral("categoriasScreen"),
           .titulo = QStringLiteral("Categorias"),
           .novo = {QStringLiteral("Nova Categoria"), [this] { _abrirFormulario(std::nullopt); }},
           // The counters, over the list as last loaded.
           .cartoes =
               {{QStringLiteral("Total Categorias"), QStringLiteral("category"), &AppTheme::accent,
                 [&provider] { return QString::number(provider.categorias().size()); }},
                {QStringLiteral("Ativas"), QStringLiteral("check_circle"), &AppTheme::success,
                 [&provider] { return contagem(provider.categorias(), std::mem_fn(&Categoria::ativo)); }},
                {QStringLiteral("Inativas"), QStringLiteral("cancel"), &AppTheme::danger,
                 [&provider] { return contagem(provider.categorias(), std::not_fn(&Categoria::ativo)); }}},
           .fonte = fonteDe(provider, [&provider] { provider.carregarCategorias(); }),
           .tituloErro = QStringLiteral("Erro ao carregar categorias"),
           .iconeVazio = QStringLiteral("category"),
           .textoVazio = QStringLiteral("Nenhuma categoria encontrada")},
          parent)
    , _provider(provider) {
    // The column order must match the Coluna enum: ID, name, status, then the actions column.
    _modelo = montarTabela<Categoria>(
        {.aparencia = {.nome = QStringLiteral("categoriasTabela"), .colunaSelo = ColunaStatus},
         .colunas = {{.header = QStringLiteral("ID"),
                      .text = [](const Categoria &c) { return QString::number(c.id); },
                      .foreground = [](const Categoria &) { return AppTheme::textMuted(); },
                      .width = ColumnWidth::fit()},
                     {.header = QStringLiteral("Nome"),
                      .text = [](const Categoria &c) { return c.nome; },
                      .font = [](const Categoria &) { return demiBoldFont(); },
                      .width = ColumnWidth::stretch(120)},
                     colunaAtivo(&Categoria::ativo, QStringLiteral("Ativa"), QStringLiteral("Inativa"),
                                 &AppTheme::danger)},
         .linhas = [this] { return _provider.categorias(); },
         .acoes = {AcaoDeLinha<Categoria>::editar([this](const Categoria &c) { _abrirFormulario(c); }),
                   AcaoDeLinha<Categoria>::excluir([this](const Categoria &c) { _confirmarExclusao(c); })}});
    // Delete asks to delete the current category, as its row's button does.
    acoes()->setTecla(1, Qt::Key_Delete);
}

QCoro::Task<> CategoriasScreen::_abrirFormulario(std::optional<Categoria> categoria) {
    // The form has this screen as parent; the list is reloaded after a save.
    co_await abrirERecarregar(new CategoriaFormDialog(_provider, std::move(categoria), this));
}

// The category is taken by value so it stays alive across the suspensions below; a reference could
// be left dangling.
QCoro::Task<> CategoriasScreen::_confirmarExclusao(Categoria categoria) {
    // Named first: g++ 12 destroys a braced temporary inside a co_await expression twice.
    ConfirmDialog::Pergunta pergunta{
        QStringLiteral("Confirmar Exclusao"),
        QStringLiteral("Deseja realmente excluir a categoria \"%1\"?\n\nProdutos vinculados a esta categoria "
                       "ficarao sem categoria.")
            .arg(categoria.nome),
        QStringLiteral("Excluir"), ConfirmDialog::Tom::Perigo};
    // The lambdas capture this local reference and the id, not the screen.
    CategoriasProvider &provider = _provider;
    // On success the table shows the reloaded list, and nothing more.
    Avisos avisos{.prefixoFalha = QStringLiteral("Erro ao excluir: ")};
    // When the answer to a delete is lost, the provider is asked whether the delete of that id is
    // uncertain.
    avisos.semResposta =
        ConfirmDialog::semResposta(QStringLiteral("a exclusao da categoria"), true,
                                   [&provider, id = categoria.id] { return provider.exclusaoIncerta(id); });
    co_await executar(
        this, std::move(pergunta), [&provider, id = categoria.id] { return provider.excluirCategoria(id); },
        std::move(avisos));
}

// ---------------------------------------------------------------- the form

namespace {

// Spacing of this form: below the title, between label and field, and above the buttons.
const FormLook kAparenciaCategoria{.titleGap = 14, .labelGap = 10, .footGap = 18};

} // namespace

CategoriaFormDialog::CategoriaFormDialog(CategoriasProvider &provider, std::optional<Categoria> categoria,
                                         QWidget *parent)
    : RecordFormDialog(
          {.create = QStringLiteral("Nova Categoria"), .edit = QStringLiteral("Editar Categoria")},
          std::move(categoria), parent, kAparenciaCategoria)
    , _provider(provider) {
    setObjectName(QStringLiteral("categoriaFormDialog"));
    // The provider's pending create is handed over so a create whose answer was lost can be
    // recognised.
    setLostCreate({QStringLiteral("a categoria"), QStringLiteral("Categoria"), true},
                  provider.cadastroPendente());
    setMinimumWidth(380);
    // Filled with the category's name when editing, empty for a new one.
    _nomeCtrl = addText(rows(), QStringLiteral("Nome *"), record() ? record()->nome : QString());
    _nomeCtrl->setObjectName(QStringLiteral("nome"));
    // The name is mandatory; its error text shows on the line under the field.
    require(_nomeCtrl);
    _erro = errorLine(_nomeCtrl);
    addButtons();
    // Enter saves; while a save runs the base ignores it, so one Enter never sends two requests.
    connect(_nomeCtrl, &QLineEdit::returnPressed, this, [this] { submit(); });
    // Focus starts in the only field, so typing and Enter save at once.
    _nomeCtrl->setFocus();
}

CategoriaDraft CategoriaFormDialog::draft() const {
    return {_nomeCtrl->text()};
}

QCoro::Task<RequestDialog::Outcome> CategoriaFormDialog::send() {
    CategoriasProvider &provider = _provider;
    // A record id means an update of that category; without one a new category is created, watched
    // through the provider's pending create.
    const std::optional<qint64> id = recordId();
    CategoriaDraft categoria = draft();
    if (id) co_return co_await saving(provider.atualizarCategoria(*id, std::move(categoria)));
    co_return co_await creating(provider.criarCategoria(std::move(categoria)), &provider.cadastroPendente());
}
