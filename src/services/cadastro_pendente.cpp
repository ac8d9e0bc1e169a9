#include "services/cadastro_pendente.h"

#include "helpers/envelope.h"
#include "helpers/json_readers.h"
#include "helpers/list_total.h"
#include "services/api_client.h"

#include <QSet>

#include <cmath>
#include <limits>

namespace {

// A text as a form sends it and a server keeps it: trimmed, null and absent as the empty text.
QString textoDe(const QJsonValue &value) {
    return json::isAbsent(value) ? QString() : json::textOf(value).trimmed();
}

// A number in thousandths (the precision of every quantity; money has less).
qint64 milesimos(const QJsonValue &value) {
    const double numero = json::parseDouble(value);
    if (!std::isfinite(numero) || std::abs(numero) >= 9.0e15) return std::numeric_limits<qint64>::min();
    return std::llround(numero * 1000.0);
}

bool mesmoValor(const QJsonValue &registrado, const QJsonValue &enviado) {
    if (enviado.isArray() || enviado.isObject()) return true;
    // A flag goes as true or as 1 and comes back either way.
    if (enviado.isBool() || registrado.isBool())
        return json::parseBool(registrado) == json::parseBool(enviado);
    if (enviado.isDouble()) return milesimos(registrado) == milesimos(enviado);
    return textoDe(registrado) == textoDe(enviado);
}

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
    candidatos = envio_incerto::novos(candidatos, envio.conhecidos, [](const QJsonObject &linha) {
        return QString::number(json::readInt(linha, QStringLiteral("id")));
    });
    if (candidatos.size() == 1) *achado = candidatos.first();
    co_return candidatos.size();
}

} // namespace

namespace cadastro_incerto {

bool mesmoCadastro(const QJsonObject &registro, const QJsonObject &corpo, const ChaveDoCadastro &chave) {
    for (const QString &campo : chave.campos)
        if (textoDe(registro.value(campo)).compare(textoDe(corpo.value(campo)), chave.caixa) != 0)
            return false;
    for (auto it = corpo.begin(); it != corpo.end(); ++it) {
        if (chave.campos.contains(it.key()) || chave.mutaveis.contains(it.key())) continue;
        const QJsonValue registrado = registro.value(it.key());
        if (registrado.isUndefined()) continue;
        if (!mesmoValor(registrado, it.value())) return false;
    }
    return true;
}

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
