/*
 * Turns a finance screen's own Config into the generic list screen's Config, wiring every part to
 * one FinanceiroProvider. Cards read the provider's totals on each draw, the search box and chips
 * set the provider's filters and reload, and the first load fetches the list and the totals
 * together. The selected chip is read back from the filters the provider holds. All lambdas
 * capture the provider by reference, so it must outlive the screen.
 */
#include "screens/financeiro/financeiro_screen.h"

#include "providers/financeiro_provider.h"
#include "theme/app_theme.h"

namespace {

// What a chip filters by: everything, a status or a due window.
struct FiltroDeContas {
    // Todas is the default with an empty value; the defaulted equality lets a chip match, so
    // `status("pendente")` equals the Pendentes chip.
    enum class Tipo { Todas, Status, Vencimento } tipo = Tipo::Todas;
    QString valor;
    bool operator==(const FiltroDeContas &) const = default;

    static FiltroDeContas status(QString status) { return {Tipo::Status, std::move(status)}; }
    static FiltroDeContas vencimento(QString janela) { return {Tipo::Vencimento, std::move(janela)}; }
};
using ChipDeContas = ListScreen::ChipDe<FiltroDeContas>;

} // namespace

FinanceiroScreen::FinanceiroScreen(FinanceiroProvider &provider, Config config, QWidget *parent)
    : ListScreen(_configuracao(provider, std::move(config), this), parent) {}

ListScreen::Config FinanceiroScreen::_configuracao(FinanceiroProvider &provider, Config config,
                                                   FinanceiroScreen *tela) {
    QList<ListScreen::Cartao> cartoes;
    for (const Cartao &c : config.cartoes) {
        // Totals are read at each draw; before any load they fall back to a zeroed
        // FinanceiroTotais, so cards show zero amounts and counts.
        const auto totais = [&provider] { return provider.totais().value_or(FinanceiroTotais{}); };
        // The card's value and subtitle functions are wrapped to take no arguments, fetching fresh
        // totals each time.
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
        .chips = ListScreen::chipsDe<FiltroDeContas>(
            QStringLiteral("Filtrar:"),
            {ChipDeContas{QStringLiteral("Todas"), {}, accent},
             ChipDeContas{QStringLiteral("Pendentes"), FiltroDeContas::status(QStringLiteral("pendente")),
                          accent},
             ChipDeContas{QStringLiteral("Vencendo Hoje"), FiltroDeContas::vencimento(QStringLiteral("hoje")),
                          &AppTheme::warning},
             ChipDeContas{QStringLiteral("Em Atraso"), FiltroDeContas::vencimento(QStringLiteral("atrasado")),
                          &AppTheme::danger},
             ChipDeContas{QStringLiteral("Proximos 7 dias"),
                          FiltroDeContas::vencimento(QStringLiteral("semana")), accent},
             ChipDeContas{config.chipQuitadas, FiltroDeContas::status(config.statusQuitado),
                          &AppTheme::success},
             ChipDeContas{QStringLiteral("Canceladas"), FiltroDeContas::status(QStringLiteral("cancelado")),
                          accent}},
            [&provider, tela](const FiltroDeContas &filtro) {
                // Each chip sets one kind of filter, and every branch ends in the same reload.
                switch (filtro.tipo) {
                case FiltroDeContas::Tipo::Status:
                    provider.setStatusFiltro(filtro.valor);
                    break;
                case FiltroDeContas::Tipo::Vencimento:
                    provider.setFiltroVencimento(filtro.valor);
                    break;
                case FiltroDeContas::Tipo::Todas:
                    // "Todas" drops the search too; emptying the box would search on its own.
                    tela->limparBusca();
                    provider.limparFiltros();
                    break;
                }
                provider.carregar();
            },
            [&provider] {
                // A status filter wins over a due window, and neither gives Todas; for example, a
                // status of "pendente" selects Pendentes even if a window is also set.
                if (provider.statusFiltro() && !provider.statusFiltro()->isEmpty())
                    return FiltroDeContas::status(*provider.statusFiltro());
                if (provider.filtroVencimento() && !provider.filtroVencimento()->isEmpty())
                    return FiltroDeContas::vencimento(*provider.filtroVencimento());
                return FiltroDeContas{};
            }),
        .fonte = std::move(fonte),
        .tituloErro = config.tituloErro,
        .iconeVazio = config.iconeVazio,
        .textoVazio = config.textoVazio,
    };
}

// Refreshes at once so due-based badges are recomputed against the new today.
void FinanceiroScreen::setRelogio(Clock relogio) {
    _relogio = std::move(relogio);
    atualizar();
}

ListScreen::Aparencia FinanceiroScreen::aparencia(QString nome, int colunaStatus) {
    // Rows are 52 pixels high, and `colunaStatus` names the column painted as a badge.
    return {.nome = std::move(nome), .alturaLinha = 52, .celulasDoEstilo = true, .colunaSelo = colunaStatus};
}
