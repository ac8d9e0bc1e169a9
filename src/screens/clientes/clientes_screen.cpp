/*
 * Builds the customers list on ListScreen. The configuration passed to the base ties the search
 * box, the "new" button, three summary cards and the data source to ClientesProvider. The
 * constructor body then builds the table, whose rows come from provider.clientes(), with per-row
 * edit, deactivate and delete actions. The AppContext constructor only looks the provider up and
 * delegates. Each action is a coroutine: the form opens through abrirERecarregar, while
 * deactivation and deletion first ask a ConfirmDialog question and then call the provider.
 */
#include "screens/clientes/clientes_screen.h"

#include "context/app_context.h"
#include "helpers/list_texts.h"
#include "providers/clientes_provider.h"
#include "screens/clientes/cliente_form_dialog.h"
#include "theme/app_theme.h"
#include "widgets/record_table_model.h"

#include <QTableView>

namespace {

// The cards count the loaded page of one person type; the total is the server's.
auto doTipo(QLatin1String tipo) {
    // The match on the type code is exact. For example, a page holding types F, F, J and "X" shows
    // 2 in Pessoa Fisica and 1 in Pessoa Juridica, and "X" counts in neither card.
    return [tipo](const Cliente &c) { return c.tipoPessoa == tipo; };
}

} // namespace

// Only looks up the shared provider and hands off to the private constructor.
ClientesScreen::ClientesScreen(AppContext &context, QWidget *parent)
    : ClientesScreen(context.provider<ClientesProvider>(), parent) {}

// The "new" button's lambda captures `this` during base construction. It runs only on a click,
// which comes after the screen is fully built.
ClientesScreen::ClientesScreen(ClientesProvider &provider, QWidget *parent)
    : ListScreen(
          {.nome = QStringLiteral("clientesScreen"),
           .titulo = QStringLiteral("Clientes"),
           .busca = {.dica = QStringLiteral("Buscar cliente..."),
                     .definir =
                         [&provider](std::optional<QString> busca) { provider.setBusca(std::move(busca)); }},
           .novo = {QStringLiteral("Novo Cliente"), [this] { _abrirFormulario(); }},
           .cartoes = {{QStringLiteral("Total Clientes"), QStringLiteral("people"), &AppTheme::accent,
                        [&provider] { return QString::number(provider.total()); }},
                       {QStringLiteral("Pessoa Fisica"), QStringLiteral("person"), &AppTheme::success,
                        [&provider] { return contagem(provider.clientes(), doTipo(QLatin1String("F"))); }},
                       {QStringLiteral("Pessoa Juridica"), QStringLiteral("business"), &AppTheme::warning,
                        [&provider] { return contagem(provider.clientes(), doTipo(QLatin1String("J"))); }}},
           .fonte = fonteDe(provider, [&provider] { provider.carregarClientes(); }),
           .tituloErro = QStringLiteral("Erro ao carregar clientes"),
           .iconeVazio = QStringLiteral("people"),
           .textoVazio = QStringLiteral("Nenhum cliente encontrado")},
          parent)
    , _provider(provider) {
    // One lambda serves as both the text and the tooltip of the city column.
    const auto cidade = [](const Cliente &c) { return cidadeUf(c.cidade, c.estado); };
    using Acao = AcaoDeLinha<Cliente>;
    // colunaSelo is 5, the zero-based index of the sixth column, the active/inactive column built
    // by colunaAtivo.
    _modelo = montarTabela<Cliente>(
        {.aparencia = {.nome = QStringLiteral("clientesTable"), .colunaSelo = 5},
         .colunas =
             {
                 {.header = QStringLiteral("Nome"),
                  .text = [](const Cliente &c) { return c.nome; },
                  .font = [](const Cliente &) { return demiBoldFont(); },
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
                  .font = [](const Cliente &) { return smallFont(12); },
                  .toolTip = [](const Cliente &c) { return c.email.value_or(QString()); },
                  .width = ColumnWidth::givesWay(56, 220)},
                 {.header = QStringLiteral("Cidade/UF"),
                  .text = cidade,
                  .toolTip = cidade,
                  .width = ColumnWidth::givesWay(56, 160)},
                 colunaAtivo(&Cliente::ativo, QStringLiteral("Ativo"), QStringLiteral("Inativo"),
                             &AppTheme::textMuted),
             },
         .linhas = [this] { return _provider.clientes(); },
         .acoes = {Acao::editar([this](const Cliente &c) { _abrirFormulario(c); }),
                   Acao::inativar([this](const Cliente &c) { _confirmarInativacao(c); }),
                   Acao::excluir([this](const Cliente &c) { _confirmarExclusao(c); })}});
}

// With no argument the form creates a customer; with one it edits that customer. The dialog is
// parented to this screen.
QCoro::Task<> ClientesScreen::_abrirFormulario(std::optional<Cliente> cliente) {
    co_await abrirERecarregar(new ClienteFormDialog(_provider, std::move(cliente), this));
}

// The customer is taken by value, so the coroutine keeps its own copy while it waits on the
// dialog.
QCoro::Task<> ClientesScreen::_confirmarInativacao(Cliente cliente) {
    // Named first: g++ 12 destroys a braced temporary inside a co_await expression twice.
    ConfirmDialog::Pergunta pergunta{
        QStringLiteral("Inativar Cliente"),
        QStringLiteral("Deseja inativar \"%1\"? Ele some das telas, mas o historico e preservado.")
            .arg(cliente.nome),
        QStringLiteral("Inativar"), ConfirmDialog::Tom::Aviso};
    // The lambda captures this local reference and the id instead of `this`.
    ClientesProvider &provider = _provider;
    // The provider call runs only if the question is accepted; the text after it is shown on
    // success.
    co_await inativar(
        this, std::move(pergunta), [&provider, id = cliente.id] { return provider.inativarCliente(id); },
        QStringLiteral("Cliente inativado"));
}

// Like deactivation, but with a danger-toned question and a fallback for a request whose answer
// never arrives.
QCoro::Task<> ClientesScreen::_confirmarExclusao(Cliente cliente) {
    // Named first: g++ 12 destroys a braced temporary inside a co_await expression twice.
    ConfirmDialog::Pergunta pergunta{
        QStringLiteral("Confirmar Exclusao"),
        QStringLiteral("Deseja excluir \"%1\"?\n\nSe o cliente ja tiver vendas ou movimentacoes, ele sera "
                       "apenas inativado, para preservar o historico.")
            .arg(cliente.nome),
        QStringLiteral("Excluir"), ConfirmDialog::Tom::Perigo};
    // A local reference, so the lambdas below capture neither `this` nor the customer.
    ClientesProvider &provider = _provider;
    // Any accepted deletion is a success; the server may only have deactivated a customer with history.
    ConfirmDialog::SemResposta semResposta =
        ConfirmDialog::semResposta(QStringLiteral("a exclusao do cliente"), true,
                                   [&provider, id = cliente.id] { return provider.exclusaoIncerta(id); });
    // Two success texts are passed, one for a real removal and one for the server settling the
    // request as a deactivation.
    co_await excluir(
        this, std::move(pergunta), [&provider, id = cliente.id] { return provider.excluirCliente(id); },
        QStringLiteral("Cliente removido"), QStringLiteral("Cliente inativado"), std::move(semResposta));
}
