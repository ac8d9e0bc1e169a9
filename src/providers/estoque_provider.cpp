#include "providers/estoque_provider.h"

#include "config/api_config.h"
#include "helpers/envelope.h"
#include "helpers/json_readers.h"
#include "services/api_client.h"
#include "services/lista_do_servidor.h"

#include <QCoroFuture>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>
#include <exception>

namespace {

// From this many rows on, reading the answer's rows, freeing them and dropping the list they replace each
// take longer than a frame (the position of a large catalogue): all three happen on a worker thread.
constexpr qsizetype kLinhasNoLugar = 2000;

template <typename T> struct Linhas {
    QList<T> registros;
    std::optional<QString> erro;
};

template <typename T> Linhas<T> lerLinhas(const QJsonValue &data, const QString &nome) {
    try {
        return {json::readRecords<T>(data, nome), std::nullopt};
    } catch (const FormatException &e) {
        return {{}, e.message()};
    }
}

} // namespace

EstoqueProvider::EstoqueProvider(ApiClient *api, QObject *parent)
    : QObject(parent)
    , _api(api) {}

QCoro::Task<> EstoqueProvider::carregarPosicao() {
    return _carregar(ApiConfig::estoquePosicao(), std::nullopt, &_posicao, &_posicaoLoads,
                     QStringLiteral("posicao"));
}

QCoro::Task<> EstoqueProvider::carregarAbaixoMinimo() {
    return _carregar(ApiConfig::estoqueAbaixoMinimo(), std::nullopt, &_abaixoMinimo, &_abaixoMinimoLoads,
                     QStringLiteral("abaixo-minimo"));
}

QCoro::Task<> EstoqueProvider::carregarHistorico(EstoqueHistoricoFiltro filtro) {
    QueryParams query;
    if (filtro.tipo && !filtro.tipo->isEmpty()) query.append({QStringLiteral("tipo"), *filtro.tipo});
    if (filtro.ocorrencia && !filtro.ocorrencia->isEmpty())
        query.append({QStringLiteral("ocorrencia"), *filtro.ocorrencia});
    if (filtro.dataInicio) query.append({QStringLiteral("data_inicio"), *filtro.dataInicio});
    if (filtro.dataFim) query.append({QStringLiteral("data_fim"), *filtro.dataFim});
    return _carregar(ApiConfig::estoqueHistorico(), query.isEmpty() ? std::nullopt : std::optional(query),
                     &_historico, &_historicoLoads, QStringLiteral("historico"));
}

template <typename T>
QCoro::Task<> EstoqueProvider::_carregar(QString url, std::optional<QueryParams> query, QList<T> *lista,
                                         LoadSequence *loads, QString nome) {
    const auto ticket = loads->start();
    ++_loadsRunning;
    _error.reset();
    emit changed();
    QList<T> anterior;
    try {
        QJsonObject answer = co_await _api->get(url, query);
        QJsonValue data = envelope::data(answer);
        Linhas<T> linhas;
        if (data.isArray() && data.toArray().size() >= kLinhasNoLugar) {
            // The worker holds the only reference to the rows, so they are freed there once read.
            answer = QJsonObject();
            linhas = co_await QtConcurrent::run(lerLinhas<T>, std::move(data), nome);
        } else {
            linhas = lerLinhas<T>(data, nome);
        }
        if (loads->isCurrent(ticket)) {
            if (linhas.erro) {
                _error = linhas.erro;
            } else {
                anterior = std::exchange(*lista, std::move(linhas.registros));
            }
        }
    } catch (const std::exception &e) {
        if (loads->isCurrent(ticket)) _error = failureText(e);
    }
    --_loadsRunning;
    emit changed();
    // Every view has taken the new rows by now; the old ones go away off the window's thread.
    if (anterior.size() >= kLinhasNoLugar)
        static_cast<void>(QtConcurrent::run([velhas = std::move(anterior)] {}));
}

// ------------------------------------------------------------------ a movement whose answer never came

namespace {

// A history row as the search tells one from another.
QString nomeDoMovimento(const MovimentoEstoque &m) {
    return QStringList{m.criadoEm,
                       m.produtoDescricao.value_or(QString()),
                       m.entrada ? QStringLiteral("entrada") : QStringLiteral("saida"),
                       m.ocorrencia,
                       m.quantidade.value_or(QString()),
                       m.observacoes.value_or(QString())}
        .join(u'|');
}

// Quantities are kept to the gram; none (a quantity that does not read) matches nothing.
std::optional<qint64> milesimos(double quantidade) {
    if (!std::isfinite(quantidade) || std::abs(quantidade) >= 9.0e15) return std::nullopt;
    return std::llround(quantidade * 1000.0);
}

bool mesmoMovimento(const MovimentoEstoque &m, const QJsonObject &corpo, const QString &produto) {
    if (m.entrada != (json::readText(corpo, QStringLiteral("tipo")) == QLatin1String("entrada")))
        return false;
    if (m.ocorrencia != json::readText(corpo, QStringLiteral("ocorrencia"))) return false;
    if (m.produtoDescricao.value_or(QString()).trimmed() != produto.trimmed()) return false;
    if (m.observacoes.value_or(QString()).trimmed() !=
        json::readText(corpo, QStringLiteral("observacoes")).trimmed())
        return false;
    if (!m.quantidade) return false;
    const std::optional<qint64> registrada = milesimos(json::parseDouble(QJsonValue(*m.quantidade)));
    return registrada && registrada == milesimos(json::readDouble(corpo, QStringLiteral("quantidade")));
}

} // namespace

QCoro::Task<MovimentoRegistrado> EstoqueProvider::registrarMovimento(MovimentoEstoqueDraft movimento) {
    const QJsonObject body = movimento.toJson();
    _movimentoEnviado.iniciar(_api->relogio(), body, _conhecidos());
    _produtoDoMovimento = movimento.produtoDescricao;
    QPointer self(this);
    // Until the server's wall clock is known, the history listed now is what a look-up tells this movement
    // from older alike ones by.
    const auto listar = [this](EnvioIncerto envio) { return _listarMovimentosAntes(std::move(envio)); };
    co_await envio_incerto::listarAntes(this, _movimentoEnviado, listar);
    if (!self) co_return MovimentoRegistrado{};
    QJsonObject answer;
    try {
        answer = co_await _api->post(ApiConfig::estoqueMovimentos(), body);
    } catch (const std::exception &e) {
        if (self) _movimentoEnviado.falhou(e);
        throw;
    }
    const MovimentoRegistrado registrado =
        MovimentoRegistrado::fromJson(envelope::objectIfAny(answer).value_or(QJsonObject()));
    // The movement answered is known from now on, as the history will name it.
    std::optional<QString> nome;
    if (!registrado.movimento.criadoEm.isEmpty()) nome = nomeDoMovimento(registrado.movimento);
    if (self) _movimentoEnviado.registradoEm(nome, registrado.movimento.criadoEm);
    co_return registrado;
}

QStringList EstoqueProvider::_conhecidos() const {
    QStringList nomes;
    nomes.reserve(_historico.size());
    for (const MovimentoEstoque &m : _historico)
        nomes.append(nomeDoMovimento(m));
    return nomes;
}

QueryParams EstoqueProvider::_consultaDoMovimento(const EnvioIncerto &envio) {
    const QJsonObject &corpo = envio.corpo;
    QueryParams query;
    for (const QString &chave : {QStringLiteral("tipo"), QStringLiteral("ocorrencia")})
        if (const QString valor = json::readText(corpo, chave); !valor.isEmpty())
            query.append({chave, valor});
    // A day below the first try on the server's wall clock, or on its Date's when that is all that is known
    // (its zone may put the try on another day). The rows are then held to the first try's second here.
    // Without the server's time, no bound.
    if (const std::optional<QDateTime> dia = envio.desdeNaParede ? envio.desdeNaParede : envio.desde)
        query.append({QStringLiteral("data_inicio"), dia->date().addDays(-1).startOfDay().toString(
                                                         QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"))});
    return query;
}

QCoro::Task<ListadosAntes> EstoqueProvider::_listarMovimentosAntes(EnvioIncerto envio) {
    const QJsonObject answer = co_await _api->get(ApiConfig::estoqueHistorico(), _consultaDoMovimento(envio));
    const QList<MovimentoEstoque> linhas =
        json::readRecords<MovimentoEstoque>(envelope::data(answer), QStringLiteral("historico"));
    // One GET lists the whole history: every movement it had, unless its count says otherwise.
    co_return envio_incerto::listadosAntesDe(
        linhas, linhas.size() + 1, lista_do_servidor::contagem(answer, ListaDoServidor::Paginas::Nenhuma),
        nomeDoMovimento);
}

QCoro::Task<Achados> EstoqueProvider::_procurarMovimento(EnvioIncerto envio) {
    const QJsonObject &corpo = envio.corpo;
    const QString produto = _produtoDoMovimento;
    const QJsonObject answer = co_await _api->get(ApiConfig::estoqueHistorico(), _consultaDoMovimento(envio));
    envio.acertarHora(_api->relogio());
    QList<MovimentoEstoque> depois;
    for (const MovimentoEstoque &m : envio_incerto::listadosDepois(
             json::readRecords<MovimentoEstoque>(envelope::data(answer), QStringLiteral("historico")),
             envio.listadosAntes, nomeDoMovimento))
        if (envio_incerto::desde(m.criadoEm, envio.inicio())) depois.append(m);
    // The history shows its movements by their time alone.
    QList<RegistroParecido> parecidos;
    for (const MovimentoEstoque &m : envio_incerto::novos(depois, envio.conhecidos, nomeDoMovimento))
        if (mesmoMovimento(m, corpo, produto))
            parecidos.append({QString(), m.criadoEm, nomeDoMovimento(m), {}});
    co_return envio_incerto::achados(envio, std::move(parecidos));
}

QCoro::Task<ResultadoVerificacao> EstoqueProvider::verificarMovimento() {
    std::exception_ptr falha;
    const auto procurar = [this](EnvioIncerto envio) { return _procurarMovimento(std::move(envio)); };
    const auto falhou = [&falha](const std::exception &) { falha = std::current_exception(); };
    const ResultadoVerificacao resultado =
        co_await envio_incerto::verificar(this, _movimentoEnviado, procurar, falhou);
    if (falha) std::rethrow_exception(falha);
    co_return resultado;
}
