/*
 * Keeps the server's configuration entries and the system's users, and carries the writes on them
 * and on the issuer. Each load takes a ticket from its own LoadSequence and only the current
 * ticket's result or failure is stored, so a load that finishes after a newer one changes nothing.
 * Loads put their failure in the shared `_error` and emit changed() when they start and when they
 * end. Writes let their failure reach the caller and, once they succeed, reload the list they
 * touched. A new user goes through `_cadastroPendente`, which settles a creation whose answer was
 * lost.
 */
#include "providers/configuracoes_provider.h"

#include "config/api_config.h"
#include "helpers/envelope.h"
#include "services/api_client.h"

// The pending creation lists the users' path without pages, compares only "login" without regard
// to case, and gets carregarUsuarios as the reload it runs.
ConfiguracoesProvider::ConfiguracoesProvider(ApiClient *api, QObject *parent)
    : QObject(parent)
    , _api(api)
    , _cadastroPendente(
          this, api,
          {ApiConfig::usuarios(), ListaDoServidor::Paginas::Nenhuma, 0, QStringLiteral("usuarios")},
          {.campos = {QStringLiteral("login")}, .caixa = Qt::CaseInsensitive},
          [this] { return carregarUsuarios(); }) {}

QString ConfiguracoesProvider::getConfig(const QString &chave, const QString &padrao) const {
    // The first entry with the key wins; an entry whose value is absent yields the default, not a
    // later entry.
    for (const Configuracao &c : _configuracoes)
        if (c.chave == chave) return c.valor.value_or(padrao);
    return padrao;
}

QCoro::Task<> ConfiguracoesProvider::carregarConfigs() {
    const auto ticket = _configLoads.start();
    _isLoading = true;
    // Counted rather than flagged: with two config loads overlapping the count goes 2, then 1 when
    // the first ends, so isLoadingConfigs stays true while the shared `_isLoading` may already be
    // false.
    ++_configsEmCurso;
    _error.reset();
    emit changed();
    // Set only when this load stored its entries, so a superseded load never emits
    // configsCarregadas.
    bool carregou = false;
    try {
        // Named first: g++ 12 can destroy a temporary of a co_await expression twice.
        std::optional<QueryParams> semFiltro = QueryParams{};
        const QJsonObject answer = co_await _api->get(ApiConfig::configuracoes(), std::move(semFiltro));
        QList<Configuracao> loaded = envelope::records<Configuracao>(answer, QStringLiteral("configuracoes"));
        if (_configLoads.isCurrent(ticket)) {
            _configuracoes = std::move(loaded);
            carregou = true;
        }
    } catch (const std::exception &e) {
        if (_configLoads.isCurrent(ticket)) _error = failureText(e);
    }
    // Runs on success and on failure alike; `_isLoading` drops to false even when the other kind
    // of load is still running.
    --_configsEmCurso;
    _isLoading = false;
    emit changed();
    if (carregou) emit configsCarregadas();
}

QCoro::Task<> ConfiguracoesProvider::salvarConfig(QString chave, QString valor) {
    const QJsonObject body{{QStringLiteral("valor"), valor}};
    // A failed PUT throws here and skips the reload.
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
        QList<Usuario> loaded = envelope::records<Usuario>(answer, QStringLiteral("usuarios"));
        if (_usuarioLoads.isCurrent(ticket)) _usuarios = std::move(loaded);
    } catch (const std::exception &e) {
        if (_usuarioLoads.isCurrent(ticket)) _error = failureText(e);
    }
    _isLoading = false;
    emit changed();
}

QCoro::Task<QList<Usuario>> ConfiguracoesProvider::listarUsuarios() {
    const QJsonObject answer = co_await _api->get(ApiConfig::usuarios());
    co_return envelope::recordsOrEmpty<Usuario>(answer, QStringLiteral("usuarios"));
}

QCoro::Task<> ConfiguracoesProvider::criarUsuario(UsuarioDraft usuario) {
    // The ids of the users held now go along with the body so that a later look-up can set them
    // aside; the reload runs only after the creation succeeds.
    co_await _cadastroPendente.criar(usuario.toJson(), cadastro_incerto::idsDe(_usuarios));
    co_await carregarUsuarios();
}

QCoro::Task<ResultadoVerificacao> ConfiguracoesProvider::verificarUsuario() {
    return _cadastroPendente.verificar();
}

QCoro::Task<> ConfiguracoesProvider::atualizarUsuario(qint64 id, UsuarioDraft usuario) {
    return _atualizarUsuario(id, usuario.toJson());
}

QCoro::Task<> ConfiguracoesProvider::_atualizarUsuario(qint64 id, QJsonObject body) {
    co_await _api->put(ApiConfig::usuarioById(id), body);
    co_await carregarUsuarios();
}

QCoro::Task<> ConfiguracoesProvider::salvarUsuario(std::optional<qint64> id, UsuarioDraft usuario) {
    if (id) return atualizarUsuario(*id, std::move(usuario));
    return criarUsuario(std::move(usuario));
}

QCoro::Task<> ConfiguracoesProvider::inativarUsuario(qint64 id) {
    // Only the flag: the rest of the record stays as the server keeps it.
    return _atualizarUsuario(id, QJsonObject{{QStringLiteral("ativo"), false}});
}

QCoro::Task<Emitente> ConfiguracoesProvider::buscarEmitente() {
    const QJsonObject answer = co_await _api->get(ApiConfig::emitente());
    // An absent or null "data" gives an issuer with every field empty.
    co_return envelope::recordOrNull<Emitente>(answer, QStringLiteral("emitente")).value_or(Emitente{});
}

QCoro::Task<> ConfiguracoesProvider::salvarEmitente(Emitente emitente) {
    co_await _api->put(ApiConfig::emitente(), emitente.toJson());
}
