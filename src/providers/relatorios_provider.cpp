/*
 * Loads the reports' three chart lists and two commission lists from the API and keeps them for
 * readers notified through changed(). Each of the three loads takes a ticket from its own
 * LoadSequence before its first await and sets its group's flag. After the answer, a load replaces
 * lists and clears the flag only while its ticket is still current, so an older answer never
 * overwrites a newer one. Every load emits changed() at its start and at its end, whether it
 * succeeded, failed or was overtaken.
 */
#include "providers/relatorios_provider.h"

#include "config/api_config.h"
#include "helpers/envelope.h"
#include "services/api_client.h"

namespace {

// Only the fields that are set give a pair, in the order seller, start, end. Example: only
// idVendedor 7 gives vendedor_id=7. An empty filter gives an empty list, which
// carregarResumoComissoes turns into no parameters.
QueryParams queryDe(const FiltroComissoes &filtro) {
    QueryParams query;
    if (filtro.idVendedor) query.append({QStringLiteral("vendedor_id"), QString::number(*filtro.idVendedor)});
    if (filtro.dataInicio) query.append({QStringLiteral("data_inicio"), *filtro.dataInicio});
    if (filtro.dataFim) query.append({QStringLiteral("data_fim"), *filtro.dataFim});
    return query;
}

} // namespace

RelatoriosProvider::RelatoriosProvider(ApiClient *api, QObject *parent)
    : QObject(parent)
    , _api(api) {}

QCoro::Task<> RelatoriosProvider::carregarDadosGraficos(QString dataInicio, QString dataFim) {
    // Taking the ticket before any await makes this the newest chart load; a later call makes this
    // ticket stale.
    const auto ticket = _graficos.start();
    _isLoadingGraficos = true;
    emit changed();

    const QueryParams query{{QStringLiteral("data_inicio"), dataInicio},
                            {QStringLiteral("data_fim"), dataFim}};
    // All three are under way before any is awaited, and each is awaited even after another failed, so
    // that no request is left unwatched.
    QCoro::Task<QJsonObject> diario = _api->get(ApiConfig::vendasResumoDiario(), query);
    QCoro::Task<QJsonObject> formas = _api->get(ApiConfig::vendasPorFormaPagamento(), query);
    QCoro::Task<QJsonObject> categorias = _api->get(ApiConfig::vendasReceitaPorCategoria(), query);
    // A failed task only sets falhou, and the answers already read are then thrown away below.
    bool falhou = false;
    QJsonObject respostas[3];
    QCoro::Task<QJsonObject> *tarefas[3] = {&diario, &formas, &categorias};
    for (int i = 0; i < 3; ++i) {
        try {
            respostas[i] = co_await std::move(*tarefas[i]);
        } catch (const std::exception &) {
            falhou = true;
        }
    }

    // A stale load touches neither the lists nor the flag, since a newer load owns them, but it
    // still emits changed() below.
    if (_graficos.isCurrent(ticket)) {
        if (!falhou) {
            // All three answers are parsed into locals before any member is assigned, so a bad
            // third answer leaves the first two lists untouched as well.
            try {
                auto novoDiario =
                    envelope::records<ResumoDiario>(respostas[0], QStringLiteral("resumo-diario"));
                auto novasFormas =
                    envelope::records<VendaPorForma>(respostas[1], QStringLiteral("por-forma-pagamento"));
                auto novasCategorias = envelope::records<ReceitaCategoria>(
                    respostas[2], QStringLiteral("receita-por-categoria"));
                _resumoDiario = std::move(novoDiario);
                _vendasPorFormaPagamento = std::move(novasFormas);
                _receitaPorCategoria = std::move(novasCategorias);
            } catch (const FormatException &) {
                // An answer of the wrong shape fails the load like a failed request: every list stays.
            }
        }
        // The flag is cleared after success and failure alike, but only by the current load.
        _isLoadingGraficos = false;
    }
    emit changed();
}

QCoro::Task<> RelatoriosProvider::carregarComissoes(FiltroComissoes filtro) {
    const auto ticket = _comissoesLoads.start();
    _carregandoComissoes = true;
    emit changed();
    // Only page 1 is ever asked, so rows beyond comissoesPorPagina are not loaded; the filter
    // pairs follow the paging pairs.
    QueryParams query{{QStringLiteral("page"), QStringLiteral("1")},
                      {QStringLiteral("per_page"), QString::number(comissoesPorPagina)}};
    query.append(queryDe(filtro));
    try {
        const QJsonObject answer = co_await _api->get(ApiConfig::comissoes(), query);
        auto linhas = envelope::records<Comissao>(answer, QStringLiteral("comissoes"));
        // The answer is parsed even when stale, but only the current load assigns; a parse error
        // goes to the catch and keeps the old rows.
        if (_comissoesLoads.isCurrent(ticket)) _comissoes = std::move(linhas);
    } catch (const std::exception &) {
        // Quiet: the previous rows stay.
    }
    // isLoadingComissoes ORs this flag with _carregandoResumo, so both loads must end before it
    // reads false.
    if (_comissoesLoads.isCurrent(ticket)) _carregandoComissoes = false;
    emit changed();
}

QCoro::Task<> RelatoriosProvider::carregarResumoComissoes(FiltroComissoes filtro) {
    const auto ticket = _resumoLoads.start();
    _carregandoResumo = true;
    emit changed();
    // No parameter at all when no filter is set.
    const QueryParams filtros = queryDe(filtro);
    std::optional<QueryParams> query;
    // An empty filter leaves query as std::nullopt, so get receives no parameter list rather than
    // an empty one.
    if (!filtros.isEmpty()) query = filtros;
    try {
        const QJsonObject answer = co_await _api->get(ApiConfig::comissoesResumo(), query);
        auto linhas = envelope::records<ResumoComissao>(answer, QStringLiteral("comissoes/resumo"));
        if (_resumoLoads.isCurrent(ticket)) _resumoComissoes = std::move(linhas);
    } catch (const std::exception &) {
        // Quiet: the previous rows stay.
    }
    if (_resumoLoads.isCurrent(ticket)) _carregandoResumo = false;
    emit changed();
}
