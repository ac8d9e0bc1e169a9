/*
 * Handles one create whose answer may be lost. criar records the send in an EnvioPendente before
 * posting, then marks it as registered by its answer or as failed. verificar hands that pending
 * send to envio_incerto::verificar, with a search that reads the whole list, keeps the rows that
 * match the key and body, and drops the ids known when the send went out. When the check ends as
 * Registrado, the id of a single match is kept and the owner reloads.
 */
#include "services/cadastro_pendente.h"

#include "helpers/envelope.h"
#include "helpers/json_readers.h"
#include "services/api_client.h"

namespace {

// How many records of the list, not held before the try, may be the one sent; the one when only one is.
QCoro::Task<qsizetype> procurarCadastro(ApiClient *api, ListaDoServidor lista, ChaveDoCadastro chave,
                                        EnvioIncerto envio, std::optional<QJsonObject> *achado) {
    const QList<QJsonObject> linhas = co_await lista_do_servidor::ler(api, std::move(lista));
    QList<QJsonObject> candidatos;
    for (const QJsonObject &linha : linhas)
        if (cadastro_incerto::mesmoCadastro(linha, envio.corpo, chave)) candidatos.append(linha);
    // Rows the provider already held when the send went out cannot be the new record, so their ids
    // are dropped after the match by key and body.
    candidatos = envio_incerto::novos(candidatos, envio.conhecidos,
                                      [](const QJsonObject &linha) { return cadastro_incerto::idDe(linha); });
    // The row is kept only when exactly one candidate remains; the count goes back to
    // envio_incerto::verificar, which decides from it.
    if (candidatos.size() == 1) *achado = candidatos.first();
    co_return candidatos.size();
}

} // namespace

CadastroPendente::CadastroPendente(QObject *dono, ApiClient *api, ListaDoServidor lista,
                                   ChaveDoCadastro chave, std::function<QCoro::Task<>()> recarregar)
    : _dono(dono)
    , _api(api)
    , _lista(std::move(lista))
    , _chave(std::move(chave))
    , _recarregar(std::move(recarregar)) {}

QCoro::Task<QJsonObject> CadastroPendente::criar(QJsonObject corpo, QStringList conhecidos) {
    // Recorded before the POST, with the ids known at that moment, so a failure in transit leaves
    // the send pending for a later search.
    _envio.iniciar(_api->relogio(), corpo, std::move(conhecidos));
    QPointer<QObject> vivo(_dono);
    ApiClient *api = _api;
    const QString url = _lista.url;
    std::optional<QJsonObject> enviado(std::move(corpo));
    try {
        QJsonObject answer = co_await api->post(url, std::move(enviado));
        // The owner may be gone once the answer arrives; then nothing of this object is touched
        // and the answer still goes to the caller.
        if (vivo) _envio.registrado(envio_incerto::idRespondido(answer));
        co_return answer;
    } catch (const std::exception &e) {
        if (vivo) _envio.falhou(e);
        throw;
    }
}

QCoro::Task<ResultadoVerificacao> CadastroPendente::verificar() {
    // The last search's failure text and found id are cleared so they cannot describe this one.
    _falha.reset();
    _encontradoId.reset();
    QPointer<QObject> vivo(_dono);
    ApiClient *api = _api;
    const ListaDoServidor lista = _lista;
    const ChaveDoCadastro chave = _chave;
    // Filled by the search, in this frame, which outlives it.
    std::optional<QJsonObject> achado;
    // The lambda holds the address of achado, which lives in this coroutine frame for as long as
    // the search is awaited.
    const auto procurar = [api, lista, chave, encontrado = &achado](EnvioIncerto envio) {
        return procurarCadastro(api, lista, chave, std::move(envio), encontrado);
    };
    const ResultadoVerificacao resultado = co_await envio_incerto::verificar(
        _dono, _envio, procurar, [this](const std::exception &e) { _falha = failureText(e); });
    if (!vivo) co_return ResultadoVerificacao::Falhou;
    if (resultado == ResultadoVerificacao::Registrado) {
        // Only a positive id from the found row is kept; otherwise encontradoId stays empty.
        if (achado)
            if (const qint64 id = json::readInt(*achado, QStringLiteral("id")); id > 0) _encontradoId = id;
        co_await _recarregar();
    }
    co_return resultado;
}
