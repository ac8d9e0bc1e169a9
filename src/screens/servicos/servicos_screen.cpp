/*
 * The services list screen, described to ListScreen as data. Search text and the activity chip are
 * pushed into the shared ServicosProvider, which loads the list. The cards and table rows read
 * back from the provider, and the chips read back from _filtroSelecionado. Row actions open the
 * form dialog or a confirmation flow, each a coroutine handed to a base helper (abrirERecarregar,
 * executar or excluir).
 */
#include "screens/servicos/servicos_screen.h"

#include "context/app_context.h"
#include "helpers/formatting.h"
#include "providers/servicos_provider.h"
#include "screens/servicos/servico_form_dialog.h"
#include "theme/app_theme.h"

#include <QHeaderView>
#include <QTableView>

#include <functional>

namespace {

const Qt::Alignment kDireita = Qt::AlignRight | Qt::AlignVCenter;
} // namespace

// Takes the provider held by the context; all later work on services goes through that one
// reference.
ServicosScreen::ServicosScreen(AppContext &context, QWidget *parent)
    : ServicosScreen(context.provider<ServicosProvider>(), parent) {}

ServicosScreen::ServicosScreen(ServicosProvider &provider, QWidget *parent)
    : ListScreen(
          {.nome = QStringLiteral("servicosScreen"),
           .titulo = QStringLiteral("Servicos"),
           .subtitulo = QStringLiteral("Cadastro e gerenciamento de servicos"),
           .icone = QStringLiteral("build"),
           .faixa = true,
           .busca = {.dica = QStringLiteral("Buscar servico..."),
                     .definir =
                         [&provider](std::optional<QString> busca) { provider.setBusca(std::move(busca)); },
                     .aCadaTecla = true,
                     .linhaPropria = true},
           .novo = {QStringLiteral("Novo Servico"), [this] { _abrirFormulario(); }},
           .cartoes = {{QStringLiteral("Total"), QStringLiteral("build"), &AppTheme::accent,
                        [&provider] { return QString::number(provider.total()); }},
                       {QStringLiteral("Ativos"), QStringLiteral("check_circle"), &AppTheme::success,
                        [&provider] { return contagem(provider.servicos(), std::mem_fn(&Servico::ativo)); }},
                       {QStringLiteral("Inativos"), QStringLiteral("cancel"), &AppTheme::textMuted,
                        [&provider] { return contagem(provider.servicos(), std::not_fn(&Servico::ativo)); }}},
           .chips = {.lista = {{QStringLiteral("Todos"), QStringLiteral("todos")},
                               {QStringLiteral("Ativos"), QStringLiteral("ativos")},
                               {QStringLiteral("Inativos"), QStringLiteral("inativos")}},
                     .escolher = [this](const QString &valor) { _setFiltroAtivo(valor); },
                     .atual = [this] { return _filtroSelecionado; }},
           // The first load keeps the provider's search and filter (the service-order picker may have left
           // "active only" set), while the screen shows "Todos" and an empty box.
           .fonte = fonteDe(provider, [&provider] { provider.carregarServicos(); }),
           .textoVazio = QStringLiteral("Nenhum servico encontrado")},
          parent)
    , _provider(provider) {
    using Acao = AcaoDeLinha<Servico>;
    // The table has five columns. colunaSelo 4 is the zero-based index of the last one, the
    // Ativo/Inativo badge built by colunaAtivo. Rows are fetched from the provider through the
    // linhas callback rather than copied here.
    _modelo = montarTabela<Servico>(
        {.aparencia = {.nome = QStringLiteral("servicosTable"),
                       .alturaLinha = 48,
                       .barraHorizontal = false,
                       .colunaSelo = 4,
                       .emCartao = true},
         .colunas =
             {
                 {.header = QStringLiteral("ID"),
                  .text = [](const Servico &s) { return QString::number(s.id); },
                  .width = ColumnWidth::fit()},
                 {.header = QStringLiteral("Descricao"),
                  .text = [](const Servico &s) { return s.descricao; },
                  .width = ColumnWidth::stretch(120, 200)},
                 {.header = QStringLiteral("Preco"),
                  .text = [](const Servico &s) { return formatMoney(s.preco); },
                  .alignment = kDireita,
                  .width = ColumnWidth::fit()},
                 {.header = QStringLiteral("Comissao"),
                  .text = [](const Servico &s) { return formatMoney(s.comissaoFixa); },
                  .alignment = kDireita,
                  .width = ColumnWidth::fit()},
                 colunaAtivo(&Servico::ativo, QStringLiteral("Ativo"), QStringLiteral("Inativo"),
                             &AppTheme::textMuted),
             },
         .linhas = [this] { return _provider.servicos(); },
         .acoes = {Acao::editar([this](const Servico &s) { _abrirFormulario(s); }),
                   // Only an active service can be deactivated.
                   Acao::inativar([this](const Servico &s) { _confirmarInativacao(s); },
                                  [](const Servico &s) { return s.ativo; }),
                   Acao::excluir([this](const Servico &s) { _confirmarExclusao(s); })}});
    tabela()->horizontalHeader()->setFixedHeight(44);
}

void ServicosScreen::_setFiltroAtivo(const QString &valor) {
    _filtroSelecionado = valor;
    if (valor == QLatin1String("ativos"))
        _provider.setAtivo(QStringLiteral("1"));
    else if (valor == QLatin1String("inativos"))
        _provider.setAtivo(QStringLiteral("0"));
    else
        _provider.setAtivo(std::nullopt);
    _provider.carregarServicos();
}

// The service is moved into the dialog, which edits when one is given and creates when it is none.
// The dialog is parented to this screen.
QCoro::Task<> ServicosScreen::_abrirFormulario(std::optional<Servico> servico) {
    co_await abrirERecarregar(new ServicoFormDialog(_provider, std::move(servico), this));
}

// The Servico is taken by value, so the coroutine keeps its own copy while the confirmation is
// open.
QCoro::Task<> ServicosScreen::_confirmarInativacao(Servico servico) {
    // Named first: g++ 12 destroys a braced temporary inside a co_await expression twice.
    ConfirmDialog::Pergunta pergunta{
        QStringLiteral("Inativar Servico"),
        QStringLiteral("Deseja inativar o servico \"%1\"?").arg(servico.descricao),
        QStringLiteral("Inativar"), ConfirmDialog::Tom::Aviso};
    // The provider reference is copied into a local so the action lambda captures the provider,
    // and the id by value, rather than this.
    ServicosProvider &provider = _provider;
    co_await executar(
        this, std::move(pergunta), [&provider, id = servico.id] { return provider.inativarServico(id); },
        QStringLiteral("Servico inativado"), QStringLiteral("Erro ao inativar servico"));
}

QCoro::Task<> ServicosScreen::_confirmarExclusao(Servico servico) {
    // Named first: g++ 12 destroys a braced temporary inside a co_await expression twice.
    ConfirmDialog::Pergunta pergunta{
        QStringLiteral("Excluir Servico"),
        QStringLiteral(
            "Deseja excluir o servico \"%1\"?\n\nSe o servico ja tiver vendas ou ordens de servico, "
            "ele sera apenas inativado, para preservar o historico.")
            .arg(servico.descricao),
        QStringLiteral("Excluir"), ConfirmDialog::Tom::Perigo};
    ServicosProvider &provider = _provider;
    // The no-answer case gets a probe, provider.exclusaoIncerta(id), for a deletion of this id
    // whose result did not arrive. excluir receives two success texts because the server may
    // either delete the service or only deactivate it, as the question warns.
    ConfirmDialog::SemResposta semResposta =
        ConfirmDialog::semResposta(QStringLiteral("a exclusao do servico"), true,
                                   [&provider, id = servico.id] { return provider.exclusaoIncerta(id); });
    co_await excluir(
        this, std::move(pergunta), [&provider, id = servico.id] { return provider.excluirServico(id); },
        QStringLiteral("Servico removido"), QStringLiteral("Servico inativado"), std::move(semResposta));
}
