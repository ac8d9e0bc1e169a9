#include "services/catalogo_busca.h"

#include "config/api_config.h"
#include "helpers/envelope.h"
#include "services/api_client.h"

QCoro::Task<CatalogoResultados> buscarProdutosEServicos(ApiClient &api, QString texto) {
    const QueryParams query{{QStringLiteral("busca"), texto}, {QStringLiteral("ativo"), QStringLiteral("1")}};
    // Both are under way before either is awaited.
    QCoro::Task<QJsonObject> produtos = api.get(ApiConfig::produtos(), query);
    QCoro::Task<QJsonObject> servicos = api.get(ApiConfig::servicos(), query);
    std::exception_ptr falha;
    QJsonObject respostaProdutos;
    QJsonObject respostaServicos;
    // The second answer is awaited even when the first failed, so that no request is left unwatched.
    try {
        respostaProdutos = co_await std::move(produtos);
    } catch (...) {
        falha = std::current_exception();
    }
    try {
        respostaServicos = co_await std::move(servicos);
    } catch (...) {
        if (!falha) falha = std::current_exception();
    }
    if (falha) std::rethrow_exception(falha);
    CatalogoResultados resultados;
    resultados.produtos = envelope::records<Produto>(respostaProdutos, QStringLiteral("produtos"));
    resultados.servicos = envelope::records<Servico>(respostaServicos, QStringLiteral("servicos"));
    co_return resultados;
}
