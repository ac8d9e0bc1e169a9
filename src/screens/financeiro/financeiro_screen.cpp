#include "screens/financeiro/financeiro_screen.h"

#include "providers/financeiro_provider.h"
#include "theme/app_theme.h"

namespace {

// The chips' values: none, a status or a due window.
const QString kTodas;
const QString kStatus = QStringLiteral("status:");
const QString kVencimento = QStringLiteral("vencimento:");
// Below this width a card of four cannot show an amount in the thousands whole.
constexpr int kLarguraDeQuatroCartoes = 1000;

} // namespace

FinanceiroScreen::FinanceiroScreen(FinanceiroProvider &provider, Config config, QWidget *parent)
    : ListScreen(_configuracao(provider, std::move(config), this), parent) {}

ListScreen::Config FinanceiroScreen::_configuracao(FinanceiroProvider &provider, Config config,
                                                   FinanceiroScreen *tela) {
    QList<ListScreen::Cartao> cartoes;
    for (const Cartao &c : config.cartoes) {
        const auto totais = [&provider] { return provider.totais().value_or(FinanceiroTotais{}); };
        cartoes.append({c.rotulo, c.icone, c.cor, [totais, valor = c.valor] { return valor(totais()); },
                        [totais, subtitulo = c.subtitulo] { return subtitulo(totais()); }});
    }
    const std::function<QColor()> accent = &AppTheme::accent;
    Fonte fonte = fonteDe(provider, [&provider] { provider.carregar(); });
    // The list and the totals together, under the filters the provider still holds.
    fonte.primeiraCarga = [&provider] {
        provider.carregar();
        provider.carregarTotais();
    };
    return {
        .nome = config.nome,
        .titulo = config.titulo,
        .busca = {.dica = config.dicaBusca,
                  .definir =
                      [&provider](std::optional<QString> busca) { provider.setBusca(std::move(busca)); }},
        .novo = {config.botaoNovo, [tela] { tela->novo(); }},
        .cartoes = cartoes,
        .larguraDeCartoesEmLinha = kLarguraDeQuatroCartoes,
        .chips = {
            .rotulo = QStringLiteral("Filtrar:"),
            .lista = {{QStringLiteral("Todas"), kTodas, accent},
                      {QStringLiteral("Pendentes"), kStatus + QStringLiteral("pendente"), accent},
                      {QStringLiteral("Vencendo Hoje"), kVencimento + QStringLiteral("hoje"),
                       &AppTheme::warning},
                      {QStringLiteral("Em Atraso"), kVencimento + QStringLiteral("atrasado"),
                       &AppTheme::danger},
                      {QStringLiteral("Proximos 7 dias"), kVencimento + QStringLiteral("semana"), accent},
                      {config.chipQuitadas, kStatus + config.statusQuitado, &AppTheme::success},
                      {QStringLiteral("Canceladas"), kStatus + QStringLiteral("cancelado"), accent}},
            .escolher =
                [&provider, tela](const QString &valor) {
                    if (valor.startsWith(kStatus)) {
                        provider.setStatusFiltro(valor.mid(kStatus.size()));
                    } else if (valor.startsWith(kVencimento)) {
                        provider.setFiltroVencimento(valor.mid(kVencimento.size()));
                    } else {
                        // "Todas" drops the search too; emptying the box would search on its own.
                        tela->limparBusca();
                        provider.limparFiltros();
                    }
                    provider.carregar();
                },
            .atual =
                [&provider] {
                    if (provider.statusFiltro() && !provider.statusFiltro()->isEmpty())
                        return kStatus + *provider.statusFiltro();
                    if (provider.filtroVencimento() && !provider.filtroVencimento()->isEmpty())
                        return kVencimento + *provider.filtroVencimento();
                    return kTodas;
                }},
        .fonte = std::move(fonte),
        .tituloErro = config.tituloErro,
        .iconeVazio = config.iconeVazio,
        .textoVazio = config.textoVazio,
    };
}

void FinanceiroScreen::setRelogio(Clock relogio) {
    _relogio = std::move(relogio);
    atualizar();
}

ListScreen::Aparencia FinanceiroScreen::aparencia(QString nome, int colunaStatus) {
    return {.nome = std::move(nome), .alturaLinha = 52, .celulasDoEstilo = true, .colunaSelo = colunaStatus};
}
