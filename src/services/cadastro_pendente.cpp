#include "services/cadastro_pendente.h"

#include "helpers/envelope.h"
#include "helpers/json_readers.h"
#include "helpers/list_total.h"
#include "services/api_client.h"

#include <QSet>

#include <algorithm>

namespace {

// The answer's count of the list's records, when it gives one that reads.
std::optional<qint64> contagemDe(const QJsonObject &answer, ListaDoServidor::Paginas paginas) {
    try {
        if (paginas == ListaDoServidor::Paginas::PaginaPorPagina)
            if (const std::optional<qint64> total = paginationTotal(answer)) return total;
        return listTotal(answer.value(QStringLiteral("total")));
    } catch (const std::exception &) {
        return std::nullopt; // a count that does not read ends nothing: the pages do
    }
}

// How many records of the list, not held before the try, may be the one sent; the one when only one is.
QCoro::Task<qsizetype> procurarCadastro(ApiClient *api, ListaDoServidor lista, ChaveDoCadastro chave,
                                        EnvioIncerto envio, std::optional<QJsonObject> *achado) {
    const QList<QJsonObject> linhas = co_await cadastro_incerto::todos(api, std::move(lista));
    QList<QJsonObject> candidatos;
    for (const QJsonObject &linha : linhas)
        if (cadastro_incerto::mesmoCadastro(linha, envio.corpo, chave)) candidatos.append(linha);
    candidatos = envio_incerto::novos(candidatos, envio.conhecidos,
                                      [](const QJsonObject &linha) { return cadastro_incerto::idDe(linha); });
    if (candidatos.size() == 1) *achado = candidatos.first();
    co_return candidatos.size();
}

} // namespace

namespace cadastro_incerto {

QCoro::Task<QList<QJsonObject>> todos(ApiClient *api, ListaDoServidor lista) {
    using Paginas = ListaDoServidor::Paginas;
    QList<QJsonObject> linhas;
    QSet<qint64> vistos;
    const qint64 tamanho = std::max(1, lista.tamanho);
    for (qint64 pagina = 1;; ++pagina) {
        QueryParams query;
        if (lista.paginas == Paginas::LimiteDeslocamento)
            query = {{QStringLiteral("limit"), QString::number(tamanho)},
                     {QStringLiteral("offset"), QString::number(linhas.size())}};
        else if (lista.paginas == Paginas::PaginaPorPagina)
            query = {{QStringLiteral("page"), QString::number(pagina)},
                     {QStringLiteral("per_page"), QString::number(tamanho)}};
        std::optional<QueryParams> params;
        if (lista.paginas != Paginas::Nenhuma) params = std::move(query);
        const QJsonObject answer = co_await api->get(lista.url, std::move(params));
        const QList<QJsonObject> recebidas = envelope::objects(answer, lista.oque);
        bool novas = false;
        for (const QJsonObject &linha : recebidas) {
            const qint64 id = json::readInt(linha, QStringLiteral("id"));
            if (vistos.contains(id)) continue;
            vistos.insert(id);
            linhas.append(linha);
            novas = true;
        }
        if (lista.paginas == Paginas::Nenhuma || !novas) break;
        // A server that gives its count is read up to it, whatever size its pages are; one that does not
        // ends with its first short page.
        if (const std::optional<qint64> total = contagemDe(answer, lista.paginas)) {
            if (linhas.size() >= *total) break;
        } else if (recebidas.size() < tamanho) {
            break;
        }
    }
    co_return linhas;
}

} // namespace cadastro_incerto

CadastroPendente::CadastroPendente(QObject *dono, ApiClient *api, ListaDoServidor lista,
                                   ChaveDoCadastro chave, std::function<QCoro::Task<>()> recarregar)
    : _dono(dono)
    , _api(api)
    , _lista(std::move(lista))
    , _chave(std::move(chave))
    , _recarregar(std::move(recarregar)) {}

QCoro::Task<QJsonObject> CadastroPendente::criar(QJsonObject corpo, QStringList conhecidos) {
    _envio.iniciar(corpo, std::move(conhecidos));
    QPointer<QObject> vivo(_dono);
    ApiClient *api = _api;
    const QString url = _lista.url;
    std::optional<QJsonObject> enviado(std::move(corpo));
    try {
        QJsonObject answer = co_await api->post(url, std::move(enviado));
        if (vivo) _envio.registrado();
        co_return answer;
    } catch (const std::exception &e) {
        if (vivo) _envio.falhou(e);
        throw;
    }
}

QCoro::Task<ResultadoVerificacao> CadastroPendente::verificar() {
    _falha.reset();
    _encontrado.reset();
    QPointer<QObject> vivo(_dono);
    ApiClient *api = _api;
    const ListaDoServidor lista = _lista;
    const ChaveDoCadastro chave = _chave;
    // Filled by the search, in this frame, which outlives it.
    std::optional<QJsonObject> achado;
    const auto procurar = [api, lista, chave, encontrado = &achado](EnvioIncerto envio) {
        return procurarCadastro(api, lista, chave, std::move(envio), encontrado);
    };
    const ResultadoVerificacao resultado = co_await envio_incerto::verificar(
        _dono, _envio, procurar, [this](const std::exception &e) { _falha = failureText(e); });
    if (!vivo) co_return ResultadoVerificacao::Falhou;
    if (resultado == ResultadoVerificacao::Registrado) {
        _encontrado = achado;
        co_await _recarregar();
    }
    co_return resultado;
}
