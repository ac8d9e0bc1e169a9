#include "providers/compras_provider.h"

#include "config/api_config.h"
#include "helpers/envelope.h"
#include "services/api_client.h"

ComprasProvider::ComprasProvider(ApiClient *api, QObject *parent)
    : QObject(parent)
    , _api(api)
    , _lista(
          api, QStringLiteral("compras"), ListCount::Total, [this] { emit changed(); },
          [this] { return carregarCompras(); }) {}

QCoro::Task<> ComprasProvider::carregarCompras() {
    QueryParams query{{QStringLiteral("page"), QStringLiteral("1")},
                      {QStringLiteral("per_page"), QStringLiteral("50")}};
    co_await _lista.load(ApiConfig::compras(), query);
}

QCoro::Task<Compra> ComprasProvider::obterCompra(qint64 id) {
    const QJsonObject answer = co_await _api->get(ApiConfig::compraById(id));
    const std::optional<Compra> compra = envelope::recordOrNull<Compra>(answer, QStringLiteral("compra"));
    if (!compra) throw FormatException(QStringLiteral("Compra nao encontrada na resposta do servidor"));
    co_return *compra;
}

QCoro::Task<> ComprasProvider::criarCompra(CompraDraft compra) {
    co_await _lista.write(_api->post(ApiConfig::compras(), compra.toJson()));
}

QCoro::Task<> ComprasProvider::atualizarCompra(qint64 id, CompraDraft compra) {
    co_await _lista.write(_api->put(ApiConfig::compraById(id), compra.toJson()));
}

QCoro::Task<> ComprasProvider::excluirCompra(qint64 id) {
    co_await _lista.write(_api->del(ApiConfig::compraById(id)));
}

QCoro::Task<ImportacaoNfe> ComprasProvider::importarXml(QString xml) {
    const QJsonObject body{{QStringLiteral("xml_content"), xml}};
    const QJsonObject answer = co_await _api->post(ApiConfig::comprasImportarXml(), body);
    co_return ImportacaoNfe::fromJson(
        envelope::objectOrNull(answer, QStringLiteral("importacao")).value_or(QJsonObject()));
}
