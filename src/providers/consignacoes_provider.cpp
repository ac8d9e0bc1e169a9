#include "providers/consignacoes_provider.h"

#include "config/api_config.h"
#include "helpers/envelope.h"
#include "models/emitente.h"
#include "services/api_client.h"

ConsignacoesProvider::ConsignacoesProvider(ApiClient *api, QObject *parent)
    : QObject(parent)
    , _api(api)
    , _lista(
          api, QStringLiteral("consignacoes"), ListCount::Pagination, [this] { emit changed(); },
          [this] { return carregarConsignacoes(); }) {}

QCoro::Task<> ConsignacoesProvider::carregarConsignacoes() {
    QueryParams query{{QStringLiteral("page"), QString::number(_lista.page())},
                      {QStringLiteral("per_page"), QString::number(porPagina)}};
    if (_tipo) query.append({QStringLiteral("tipo"), *_tipo});
    if (_status) query.append({QStringLiteral("status"), *_status});
    std::optional<QueryParams> params(std::move(query));
    co_await _lista.load(ApiConfig::consignacoes(), std::move(params));
}

void ConsignacoesProvider::setPage(int page) {
    _lista.setPage(page);
    carregarConsignacoes();
}

void ConsignacoesProvider::setTipo(std::optional<QString> tipo) {
    _tipo = std::move(tipo);
    setPage(1);
}

void ConsignacoesProvider::setStatus(std::optional<QString> status) {
    _status = std::move(status);
    setPage(1);
}

void ConsignacoesProvider::limparFiltros() {
    _tipo.reset();
    _status.reset();
    setPage(1);
}

QCoro::Task<std::optional<Consignacao>> ConsignacoesProvider::obterConsignacao(qint64 id) {
    try {
        const QJsonObject answer = co_await _api->get(ApiConfig::consignacaoById(id));
        co_return envelope::recordOrNull<Consignacao>(answer, QStringLiteral("consignacao"));
    } catch (const std::exception &e) {
        _lista.fail(e);
    }
    co_return std::nullopt;
}

QCoro::Task<CriacaoConsignacao> ConsignacoesProvider::criarConsignacao(ConsignacaoDraft consignacao) {
    QJsonObject answer;
    try {
        std::optional<QJsonObject> body(consignacao.toJson());
        answer = co_await _api->post(ApiConfig::consignacoes(), std::move(body));
    } catch (const std::exception &e) {
        _lista.fail(e);
        co_return CriacaoConsignacao{};
    }
    // A failed reload leaves its own text; the creation stands.
    co_await carregarConsignacoes();
    CriacaoConsignacao criacao;
    criacao.criada = true;
    try {
        if (const std::optional<QJsonObject> data = envelope::objectIfAny(answer))
            criacao.consignacao = Consignacao::fromJson(*data);
    } catch (const std::exception &) {
        // Recorded all the same: only the record could not be read.
    }
    co_return criacao;
}

QCoro::Task<bool> ConsignacoesProvider::_escrever(QCoro::Task<QJsonObject> request) {
    co_return co_await _lista.writeKeepingFailure(std::move(request));
}

QCoro::Task<bool> ConsignacoesProvider::cancelarConsignacao(qint64 id) {
    // Never without a body: the server expects a JSON object.
    std::optional<QJsonObject> vazio(QJsonObject{});
    QCoro::Task<QJsonObject> request = _api->post(ApiConfig::consignacaoCancelar(id), std::move(vazio));
    co_return co_await _escrever(std::move(request));
}

QCoro::Task<bool> ConsignacoesProvider::registrarAcerto(qint64 id, AcertoDraft acerto) {
    std::optional<QJsonObject> body(acerto.toJson());
    QCoro::Task<QJsonObject> request = _api->post(ApiConfig::consignacaoAcerto(id), std::move(body));
    co_return co_await _escrever(std::move(request));
}

QCoro::Task<QList<VendaGarantia>> ConsignacoesProvider::buscarGarantia(QString cliente, QString codigo) {
    QueryParams query;
    if (!codigo.isEmpty()) query.append({QStringLiteral("codigo"), codigo});
    if (!cliente.isEmpty()) query.append({QStringLiteral("cliente"), cliente});
    std::optional<QueryParams> params;
    if (!query.isEmpty()) params = query;
    const QJsonObject answer = co_await _api->get(ApiConfig::consignacoesGarantia(), std::move(params));
    co_return envelope::recordsOrEmpty<VendaGarantia>(answer, QStringLiteral("garantia"));
}

QCoro::Task<std::optional<RelatorioVendedora>>
ConsignacoesProvider::relatorioVendedora(qint64 vendedoraId, std::optional<QString> dataInicio,
                                         std::optional<QString> dataFim) {
    QueryParams query{{QStringLiteral("vendedora_id"), QString::number(vendedoraId)}};
    if (dataInicio) query.append({QStringLiteral("data_inicio"), *dataInicio});
    if (dataFim) query.append({QStringLiteral("data_fim"), *dataFim});
    std::optional<QueryParams> params(std::move(query));
    const QJsonObject answer =
        co_await _api->get(ApiConfig::consignacoesRelatorioVendedora(), std::move(params));
    co_return envelope::recordOrNull<RelatorioVendedora>(answer, QStringLiteral("relatorio"));
}

QCoro::Task<QList<ParceiroConsignacao>> ConsignacoesProvider::buscarParceiros(QString tipo, QString texto) {
    const bool vendedora = tipo == QLatin1String("saida");
    QueryParams query{{QStringLiteral("busca"), texto}};
    if (vendedora) query.append({QStringLiteral("is_vendedora"), QStringLiteral("1")});
    const QString url = vendedora ? ApiConfig::clientes() : ApiConfig::fornecedores();
    std::optional<QueryParams> params(std::move(query));
    const QJsonObject answer = co_await _api->get(url, std::move(params));
    co_return envelope::recordsOrEmpty<ParceiroConsignacao>(answer, QStringLiteral("parceiros"));
}

QCoro::Task<QList<Produto>> ConsignacoesProvider::buscarProdutos(QString texto) {
    QueryParams query{{QStringLiteral("busca"), texto}, {QStringLiteral("ativo"), QStringLiteral("1")}};
    std::optional<QueryParams> params(std::move(query));
    const QJsonObject answer = co_await _api->get(ApiConfig::produtos(), std::move(params));
    co_return envelope::recordsOrEmpty<Produto>(answer, QStringLiteral("produtos"));
}

QCoro::Task<QList<ClienteFinal>> ConsignacoesProvider::buscarClientesFinais(QString texto) {
    QueryParams query{{QStringLiteral("busca"), texto}};
    std::optional<QueryParams> params(std::move(query));
    const QJsonObject answer = co_await _api->get(ApiConfig::clientes(), std::move(params));
    co_return envelope::recordsOrEmpty<ClienteFinal>(answer, QStringLiteral("clientes"));
}

QCoro::Task<QList<ParceiroConsignacao>> ConsignacoesProvider::carregarVendedoras() {
    QueryParams query{{QStringLiteral("is_vendedora"), QStringLiteral("1")},
                      {QStringLiteral("per_page"), QStringLiteral("200")}};
    std::optional<QueryParams> params(std::move(query));
    const QJsonObject answer = co_await _api->get(ApiConfig::clientes(), std::move(params));
    co_return envelope::recordsOrEmpty<ParceiroConsignacao>(answer, QStringLiteral("vendedoras"));
}

QCoro::Task<std::optional<QString>> ConsignacoesProvider::nomeDaEmpresa() {
    try {
        const QJsonObject answer = co_await _api->get(ApiConfig::emitente());
        const std::optional<QJsonObject> data = envelope::objectOrNull(answer, QStringLiteral("emitente"));
        if (!data) co_return std::nullopt;
        const Emitente emitente = Emitente::fromJson(*data);
        if (emitente.nomeFantasia && !emitente.nomeFantasia->isEmpty()) co_return emitente.nomeFantasia;
        co_return emitente.razaoSocial;
    } catch (const std::exception &) {
        // The document is printed without a company name.
    }
    co_return std::nullopt;
}
