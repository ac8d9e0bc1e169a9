/*
 * Wires the suppliers list. The public constructor takes the provider from the context and
 * delegates to the private one. That one gives ListScreen a config whose search, statistic cards,
 * data source and "new" button all call into the provider. It then builds a seven-column table
 * that reads its rows from the provider and offers edit, inactivate and delete on each row. Each
 * action is a coroutine that waits on a dialog before it returns.
 */
#include "screens/fornecedores/fornecedores_screen.h"

#include "context/app_context.h"
#include "helpers/list_texts.h"
#include "providers/fornecedores_provider.h"
#include "screens/fornecedores/fornecedor_form_dialog.h"
#include "theme/app_theme.h"
#include "widgets/record_table_model.h"

#include <QTableView>

#include <functional>

FornecedoresScreen::FornecedoresScreen(AppContext &context, QWidget *parent)
    : FornecedoresScreen(context.provider<FornecedoresProvider>(), parent) {}

// The lambdas in the base's config capture provider directly rather than _provider, because the
// member is set only after the base is built. The provider must therefore outlive the screen.
FornecedoresScreen::FornecedoresScreen(FornecedoresProvider &provider, QWidget *parent)
    : ListScreen(
          {.nome = QStringLiteral("fornecedoresScreen"),
           .titulo = QStringLiteral("Fornecedores"),
           .busca = {.dica = QStringLiteral("Buscar fornecedor..."),
                     .definir =
                         [&provider](std::optional<QString> busca) { provider.setBusca(std::move(busca)); }},
           .novo = {QStringLiteral("Novo Fornecedor"), [this] { _abrirFormulario(); }},
           .cartoes =
               {{QStringLiteral("Total Fornecedores"), QStringLiteral("local_shipping"), &AppTheme::accent,
                 [&provider] { return QString::number(provider.total()); }},
                {QStringLiteral("Ativos"), QStringLiteral("check_circle"), &AppTheme::success,
                 [&provider] { return contagem(provider.fornecedores(), std::mem_fn(&Fornecedor::ativo)); }},
                {QStringLiteral("Inativos"), QStringLiteral("cancel"), &AppTheme::danger,
                 [&provider] { return contagem(provider.fornecedores(), std::not_fn(&Fornecedor::ativo)); }}},
           .fonte = fonteDe(provider, [&provider] { provider.carregarFornecedores(); }),
           .tituloErro = QStringLiteral("Erro ao carregar fornecedores"),
           .iconeVazio = QStringLiteral("local_shipping"),
           .textoVazio = QStringLiteral("Nenhum fornecedor encontrado")},
          parent)
    , _provider(provider) {
    using Acao = AcaoDeLinha<Fornecedor>;
    // colunaSelo 6 is the zero-based index of the last column, the Ativo/Inativo one built by
    // colunaAtivo, which is the seventh of the list.
    _modelo = montarTabela<Fornecedor>(
        {.aparencia = {.nome = QStringLiteral("fornecedoresTable"), .colunaSelo = 6},
         .colunas =
             {
                 {.header = QStringLiteral("Razao Social"),
                  .text = [](const Fornecedor &f) { return f.razaoSocial; },
                  .font = [](const Fornecedor &) { return demiBoldFont(); },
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
                  .font = [](const Fornecedor &) { return smallFont(13); },
                  .width = ColumnWidth::givesWay(56, 150)},
                 {.header = QStringLiteral("Cidade/UF"),
                  .text = [](const Fornecedor &f) { return cidadeUf(f.cidade, f.estado); },
                  .width = ColumnWidth::givesWay(56, 160)},
                 colunaAtivo(&Fornecedor::ativo, QStringLiteral("Ativo"), QStringLiteral("Inativo"),
                             &AppTheme::danger),
             },
         .linhas = [this] { return _provider.fornecedores(); },
         .acoes = {Acao::editar([this](const Fornecedor &f) { _abrirFormulario(f); }),
                   Acao::inativar([this](const Fornecedor &f) { _confirmarInativacao(f); }),
                   Acao::excluir([this](const Fornecedor &f) { _confirmarExclusao(f); })}});
}

// Without a supplier the form opens in create mode; with one it edits that supplier.
QCoro::Task<> FornecedoresScreen::_abrirFormulario(std::optional<Fornecedor> fornecedor) {
    // A save has reloaded the list inside the provider already.
    co_await abrir(new FornecedorFormDialog(_provider, std::move(fornecedor), this));
}

// The supplier is taken by value, so its name and id stay in the coroutine frame while the
// confirmation is open.
QCoro::Task<> FornecedoresScreen::_confirmarInativacao(Fornecedor fornecedor) {
    // Named first: g++ 12 destroys a braced temporary inside a co_await expression twice.
    ConfirmDialog::Pergunta pergunta{
        QStringLiteral("Inativar Fornecedor"),
        QStringLiteral(
            "Deseja inativar o fornecedor \"%1\"? Ele some das telas, mas o historico e preservado.")
            .arg(fornecedor.razaoSocial),
        QStringLiteral("Inativar"), ConfirmDialog::Tom::Aviso};
    // The local reference lets the action lambda capture the provider and the id, not this.
    FornecedoresProvider &provider = _provider;
    co_await inativar(
        this, std::move(pergunta),
        [&provider, id = fornecedor.id] { return provider.inativarFornecedor(id); },
        QStringLiteral("Fornecedor inativado"));
}

// Deletion passes two success messages, because the outcome can be either a removal or an
// inactivation, as the question itself warns.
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
    // semResposta carries a label and the provider's exclusaoIncerta check for this id, for the
    // case where the deletion call gets no answer.
    ConfirmDialog::SemResposta semResposta =
        ConfirmDialog::semResposta(QStringLiteral("a exclusao do fornecedor"), true,
                                   [&provider, id = fornecedor.id] { return provider.exclusaoIncerta(id); });
    co_await excluir(
        this, std::move(pergunta), [&provider, id = fornecedor.id] { return provider.excluirFornecedor(id); },
        QStringLiteral("Fornecedor removido"), QStringLiteral("Fornecedor inativado"),
        std::move(semResposta));
}
