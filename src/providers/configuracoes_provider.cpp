#include "providers/configuracoes_provider.h"

#include <QJsonArray>

#include <stdexcept>

#include "config/api_config.h"
#include "services/api_client.h"

namespace {

// The answer's "data" must be a list of objects; anything else fails the whole load.
template <typename T> QList<T> readList(const QJsonObject &answer) {
    const QJsonValue data = answer.value(QStringLiteral("data"));
    if (!data.isArray()) throw std::runtime_error("Resposta invalida do servidor: lista esperada.");
    QList<T> records;
    for (const QJsonValue &element : data.toArray()) {
        if (!element.isObject())
            throw std::runtime_error("Resposta invalida do servidor: registro invalido na lista.");
        records.append(T::fromJson(element.toObject()));
    }
    return records;
}

} // namespace

ConfiguracoesProvider::ConfiguracoesProvider(ApiClient *api, QObject *parent)
    : QObject(parent)
    , _api(api) {}

QString ConfiguracoesProvider::getConfig(const QString &chave, const QString &padrao) const {
    for (const Configuracao &c : _configuracoes)
        if (c.chave == chave) return c.valor.value_or(padrao);
    return padrao;
}

QCoro::Task<> ConfiguracoesProvider::carregarConfigs() {
    const auto ticket = _configLoads.start();
    _isLoading = true;
    _error.reset();
    emit changed();
    try {
        // Named first: g++ 12 can destroy a temporary of a co_await expression twice.
        std::optional<QueryParams> semFiltro = QueryParams{};
        const QJsonObject answer = co_await _api->get(ApiConfig::configuracoes(), std::move(semFiltro));
        QList<Configuracao> loaded = readList<Configuracao>(answer);
        if (_configLoads.isCurrent(ticket)) _configuracoes = std::move(loaded);
    } catch (const std::exception &e) {
        if (_configLoads.isCurrent(ticket)) _error = failureText(e);
    }
    _isLoading = false;
    emit changed();
}

QCoro::Task<> ConfiguracoesProvider::salvarConfig(QString chave, QString valor) {
    const QJsonObject body{{QStringLiteral("valor"), valor}};
    co_await _api->put(ApiConfig::configuracaoByChave(chave), body);
    co_await carregarConfigs();
}

QCoro::Task<> ConfiguracoesProvider::carregarUsuarios() {
    const auto ticket = _usuarioLoads.start();
    _isLoading = true;
    _error.reset();
    emit changed();
    try {
        const QJsonObject answer = co_await _api->get(ApiConfig::usuarios());
        QList<Usuario> loaded = readList<Usuario>(answer);
        if (_usuarioLoads.isCurrent(ticket)) _usuarios = std::move(loaded);
    } catch (const std::exception &e) {
        if (_usuarioLoads.isCurrent(ticket)) _error = failureText(e);
    }
    _isLoading = false;
    emit changed();
}

QCoro::Task<> ConfiguracoesProvider::criarUsuario(QJsonObject dados) {
    co_await _api->post(ApiConfig::usuarios(), dados);
    co_await carregarUsuarios();
}

QCoro::Task<> ConfiguracoesProvider::atualizarUsuario(qint64 id, QJsonObject dados) {
    co_await _api->put(ApiConfig::usuarioById(id), dados);
    co_await carregarUsuarios();
}
