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

ContasLista::ContasLista(ApiClient *api, Conta::Natureza natureza, RotasConta rotas, QObject *parent)
    : FinanceiroLista(
          api,
          {.oQue = QStringLiteral("contas"),
           .lista = rotas.lista,
           .totais = rotas.totais,
           .quitar = rotas.quitar,
           .chaveForma = Conta::chaves(natureza).formaQuitacao,
           .chaveData = Conta::chaves(natureza).dataQuitacao},
          [natureza](const QJsonObject &row) { return Conta::fromJson(row, natureza); }, parent)
    , _natureza(natureza)
    , _conta(rotas) {}

QCoro::Task<> ContasLista::criarConta(ContaDraft conta) {
    const QJsonObject corpo = conta.toJson(_natureza);
    co_await escrever(_api->post(_rotas.lista(), corpo));
}

QCoro::Task<> ContasLista::atualizarConta(qint64 id, ContaDraft conta) {
    const QJsonObject corpo = conta.toJson(_natureza);
    co_await escrever(_api->put(_conta.porId(id), corpo));
}

QCoro::Task<> ContasLista::cancelarConta(qint64 id) {
    const QJsonObject vazio;
    co_await escrever(_api->post(_conta.cancelar(id), vazio));
}

QCoro::Task<> ContasLista::excluirConta(qint64 id) {
    co_await escrever(_api->del(_conta.porId(id)));
}
