#include "providers/financeiro_provider.h"

#include "services/api_client.h"

FinanceiroProvider::FinanceiroProvider(ApiClient *api, Rotas rotas, QObject *parent)
    : QObject(parent)
    , _api(api)
    , _rotas(std::move(rotas)) {}

void FinanceiroProvider::setStatusFiltro(std::optional<QString> status) {
    _statusFiltro = std::move(status);
    _filtroVencimento.reset();
}

void FinanceiroProvider::setFiltroVencimento(std::optional<QString> filtro) {
    _filtroVencimento = std::move(filtro);
    _statusFiltro.reset();
}

void FinanceiroProvider::limparFiltros() {
    _busca.reset();
    _statusFiltro.reset();
    _filtroVencimento.reset();
}

QueryParams FinanceiroProvider::consulta() const {
    QueryParams query{{QStringLiteral("limit"), QStringLiteral("50")},
                      {QStringLiteral("offset"), QStringLiteral("0")}};
    const auto seHouver = [&query](const QString &chave, const std::optional<QString> &valor) {
        if (valor && !valor->isEmpty()) query.append({chave, *valor});
    };
    seHouver(QStringLiteral("busca"), _busca);
    seHouver(QStringLiteral("status"), _statusFiltro);
    seHouver(QStringLiteral("filtro_vencimento"), _filtroVencimento);
    return query;
}

QJsonObject FinanceiroProvider::corpoQuitacao(const QString &forma, const QDate &data) const {
    return {{_rotas.chaveForma, forma}, {_rotas.chaveData, data.toString(Qt::ISODate)}};
}

QCoro::Task<QList<PessoaEscolha>> FinanceiroProvider::consultarPessoas(QString url) {
    const QueryParams limite{{QStringLiteral("limit"), QStringLiteral("500")}};
    try {
        const QJsonObject answer = co_await _api->getWithoutSignOut(std::move(url), limite, _limiteConsulta);
        co_return PessoaEscolha::listaDe(answer);
    } catch (const std::exception &) {
        // The choice then offers "Nenhum" alone; the form says nothing.
        co_return QList<PessoaEscolha>();
    }
}
