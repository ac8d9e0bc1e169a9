/*
 * Holds the returns list, one page under optional type and status filters with the server's count,
 * and the reading of one return, the search for the sale to return against, and the creation of a
 * return. Each load takes a ticket from _loads, and only the current one writes the list or its
 * error. Before a creation is posted, the sale's returns already listed and the ids on the page
 * are recorded in _envios. An answer that never comes leaves the send pending, so
 * verificarDevolucao looks for it on the server instead of posting again. Otherwise the user picks
 * a lookalike, gives up, or marks it unrecorded.
 */
#include "providers/devolucoes_provider.h"

#include "config/api_config.h"
#include "helpers/envelope.h"
#include "helpers/json_readers.h"
#include "providers/running_load.h"

#include "services/api_client.h"
#include "services/lista_do_servidor.h"

#include <QPointer>

DevolucoesProvider::DevolucoesProvider(ApiClient *api, QObject *parent)
    : QObject(parent)
    , _api(api) {}

// notificar chooses whether the stored text is also announced: obterDevolucao, the creation and
// the verification announce it, while the two sale searches only store it.
void DevolucoesProvider::_falhou(const std::exception &e, bool notificar) {
    _error = failureText(e);
    if (notificar) emit changed();
}

QCoro::Task<> DevolucoesProvider::carregarDevolucoes() {
    // A later call takes a newer ticket, and from then on this call's rows and error are dropped,
    // so an out-of-order reply cannot replace the newer page.
    const auto ticket = _loads.start();
    {
        RunningLoad running(_loadsRunning);
        _error.reset();
        // Announced before the request, so listeners see the old error cleared while it runs.
        emit changed();
        QueryParams query{{QStringLiteral("page"), QString::number(_page)},
                          {QStringLiteral("per_page"), QString::number(porPagina)}};
        if (_tipo) query.append({QStringLiteral("tipo"), *_tipo});
        if (_status) query.append({QStringLiteral("status"), *_status});
        try {
            const QJsonObject answer = co_await _api->get(ApiConfig::devolucoes(), query);
            QList<Devolucao> rows = envelope::records<Devolucao>(answer, QStringLiteral("devolucoes"));
            const std::optional<qint64> total = json::readOptionalInt(answer, QStringLiteral("total"));
            if (_loads.isCurrent(ticket)) {
                // With no "total" the count falls back to the rows received: 12 rows and no total
                // give 12.
                _total = int(total.value_or(rows.size()));
                _devolucoes = std::move(rows);
            }
        } catch (const std::exception &e) {
            // A superseded load's failure is dropped too, so it cannot mask the newer load's
            // result.
            if (_loads.isCurrent(ticket)) _error = failureText(e);
        }
    }
    // The block ends RunningLoad's life before this changed(), so the notification comes after it
    // has let go of _loadsRunning.
    emit changed();
}

// Sets the filter, goes back to page 1 and starts a load without awaiting it; the ticket lets a
// later change supersede it.
void DevolucoesProvider::setTipo(const QString &tipo) {
    _tipo = tipo;
    _page = 1;
    carregarDevolucoes();
}

void DevolucoesProvider::setStatus(const QString &status) {
    _status = status;
    _page = 1;
    carregarDevolucoes();
}

// Both filters are cleared before the single load, so only one request goes out.
void DevolucoesProvider::limparFiltros() {
    _tipo.reset();
    _status.reset();
    _page = 1;
    carregarDevolucoes();
}

// None both when the answer holds no return and when the request failed; only a failure sets
// error() and notifies.
QCoro::Task<std::optional<Devolucao>> DevolucoesProvider::obterDevolucao(qint64 id) {
    try {
        const QJsonObject answer = co_await _api->get(ApiConfig::devolucaoById(id));
        co_return envelope::recordOrNull<Devolucao>(answer, QStringLiteral("devolucao"));
    } catch (const std::exception &e) {
        _falhou(e, true);
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<VendaDocumento>> DevolucoesProvider::buscarVenda(QString numero) {
    try {
        const QJsonObject answer = co_await _api->get(ApiConfig::devolucaoBuscarVenda(numero));
        co_return envelope::recordOrNull<VendaDocumento>(answer, QStringLiteral("venda"));
    } catch (const std::exception &e) {
        _falhou(e, false);
    }
    co_return std::nullopt;
}

// An empty list means the search answered with no sale and none means it failed, so the caller can
// tell the two apart.
QCoro::Task<std::optional<QList<VendaEncontrada>>> DevolucoesProvider::buscarVendasPorValor(double valor) {
    try {
        const QJsonObject answer = co_await _api->get(ApiConfig::devolucaoBuscarVendasPorValor(valor));
        co_return envelope::records<VendaEncontrada>(answer, QStringLiteral("vendas"));
    } catch (const std::exception &e) {
        _falhou(e, false);
    }
    co_return std::nullopt;
}

QCoro::Task<DevolucaoResultado> DevolucoesProvider::criarDevolucao(DevolucaoDocumento documento,
                                                                   std::optional<VendaDocumento> venda) {
    DevolucaoResultado resultado;
    // The one sent may be recorded already: it is looked for before anything else goes.
    if (devolucaoIncerta()) {
        _error = QStringLiteral("Devolucao em verificacao: verifique a devolucao antes de registrar outra");
        emit changed();
        co_return resultado;
    }
    // The body is built before documento is moved into _enviada; the same body is posted and kept
    // for the look-up.
    const QJsonObject corpo = documento.toJson();
    _enviada = DevolucaoEnviada{std::move(documento), std::move(venda), {}};
    // The ids on the page right now. A look-up drops these, so only a return that appeared after
    // this point can be taken for the one sent.
    QStringList conhecidas;
    for (const Devolucao &d : std::as_const(_devolucoes))
        conhecidas.append(d.idTexto);
    _envios.iniciar(_api->relogio(), corpo, conhecidas);
    // The provider may be destroyed while suspended, so each resumption checks self before
    // touching members.
    QPointer self(this);
    // Until the server's wall clock is known, the sale's returns listed now are what a look-up tells this one
    // from older alike ones by.
    const auto listar = [this](EnvioIncerto envio) { return _listarAntes(std::move(envio)); };
    co_await envio_incerto::listarAntes(this, _envios, listar);
    if (!self) co_return resultado;
    try {
        const QJsonObject answer = co_await _api->post(ApiConfig::devolucoes(), corpo);
        if (!self) co_return resultado;
        // Hands _envios the id and the data_devolucao time read from the answer.
        _envios.registradoEm(envio_incerto::idRespondido(answer),
                             envio_incerto::horaRespondida(answer, QStringLiteral("data_devolucao")));
        resultado.registrada = true;
        // Recorded whatever "data" holds; only an object is handed back.
        if (const std::optional<QJsonObject> devolucao = envelope::objectIfAny(answer))
            resultado.devolucao = Devolucao::fromJson(*devolucao);
    } catch (const std::exception &e) {
        if (!self) co_return resultado;
        // incerta is set only when _envios classes the failure as Incerto. No failure reloads the
        // list.
        resultado.incerta = _envios.falhou(e) == Desfecho::Incerto;
        _falhou(e, true);
        co_return resultado;
    }
    // Reloaded only after a recorded creation and before the result goes back, so the list already
    // holds the write when the caller resumes.
    co_await carregarDevolucoes();
    co_return resultado;
}

// None when no send is pending or no document is kept; otherwise a copy of the document with the
// pending send's failure filled in.
std::optional<DevolucaoEnviada> DevolucoesProvider::devolucaoEnviada() const {
    const std::optional<EnvioIncerto> &pendente = _envios.pendente();
    if (!pendente || !_enviada) return std::nullopt;
    DevolucaoEnviada enviada = *_enviada;
    enviada.falha = pendente->falha;
    return enviada;
}

void DevolucoesProvider::desistirDaDevolucaoIncerta() {
    // Does nothing unless a send is uncertain. Otherwise it drops the send and its document and
    // clears the error the refusal or the failure left.
    if (!devolucaoIncerta()) return;
    _envios.esquecer();
    _enviada.reset();
    _error.reset();
    emit changed();
}

void DevolucoesProvider::reenviarMesmoAssim() {
    // Settles the pending send as NaoRegistrado without any search on the server; nothing is
    // posted here.
    _envios.apurado(ResultadoVerificacao::NaoRegistrado);
    emit changed();
}

namespace {

// The row's "id" turned into text by json::textOf; rows are matched against the known ids by this
// key.
QString idDaDevolucao(const QJsonObject &d) {
    return json::textOf(d.value(QStringLiteral("id")));
}

} // namespace

// The first page of the returns of the body's sale: venda_id 42 gives page=1 and venda_id=42.
// Listing before the post and searching after it use this same query, so both see the same rows.
QueryParams DevolucoesProvider::_consultaDaVenda(const QJsonObject &corpo) {
    return {{QStringLiteral("page"), QStringLiteral("1")},
            {QStringLiteral("per_page"), QString::number(porPagina)},
            {QStringLiteral("venda_id"), QString::number(json::readInt(corpo, QStringLiteral("venda_id")))}};
}

QCoro::Task<ListadosAntes> DevolucoesProvider::_listarAntes(EnvioIncerto envio) {
    const QJsonObject answer = co_await _api->get(ApiConfig::devolucoes(), _consultaDaVenda(envio.corpo));
    co_return envio_incerto::listadosAntesDe(
        envelope::objectsOrEmpty(answer, QStringLiteral("devolucoes")), porPagina,
        lista_do_servidor::contagem(answer, ListaDoServidor::Paginas::PaginaPorPagina), idDaDevolucao);
}

QCoro::Task<Achados> DevolucoesProvider::_procurar(EnvioIncerto envio, std::optional<QJsonObject> *achada) {
    const QJsonObject answer = co_await _api->get(ApiConfig::devolucoes(), _consultaDaVenda(envio.corpo));
    // envio is this call's own copy, so adjusting its time changes only this search, not the
    // pending send.
    envio.acertarHora(_api->relogio());
    QList<QJsonObject> candidatas;
    // Only rows not listed before the post, and of those only what devolucaoCandidata keeps, are
    // compared in full.
    for (const QJsonObject &linha :
         envio_incerto::listadosDepois(envelope::objectsOrEmpty(answer, QStringLiteral("devolucoes")),
                                       envio.listadosAntes, idDaDevolucao)) {
        if (!envio_incerto::devolucaoCandidata(linha, envio)) continue;
        QJsonObject devolucao = linha;
        if (!linha.value(QStringLiteral("itens")).isArray()) {
            // The list leaves the items out: the details carry them.
            const auto id = json::readOptionalInt(linha, QStringLiteral("id"));
            // A row without a readable id cannot be fetched, so it is skipped.
            if (!id) continue;
            // A failed detail fetch throws out of the whole search. Details without an object are
            // compared as an empty object.
            const QJsonObject detalhes = co_await _api->get(ApiConfig::devolucaoById(*id));
            devolucao = envelope::objectIfAny(detalhes).value_or(QJsonObject());
        }
        if (envio_incerto::mesmaDevolucao(devolucao, envio.corpo)) candidatas.append(devolucao);
    }
    // Candidates whose id was on the page at creation are dropped, because they existed before
    // this send.
    const QList<QJsonObject> novas = envio_incerto::novos(candidatas, envio.conhecidos, idDaDevolucao);
    QList<RegistroParecido> parecidas;
    for (const QJsonObject &d : novas)
        parecidas.append(
            {idDaDevolucao(d), json::textOf(d.value(QStringLiteral("data_devolucao"))), idDaDevolucao(d), d});
    Achados encontradas = envio_incerto::achados(envio, std::move(parecidas));
    // Written only when exactly one is counted; several leave it empty and are offered as
    // lookalikes instead.
    if (encontradas.quantos == 1) *achada = novas.first();
    co_return encontradas;
}

QCoro::Task<Verificacao> DevolucoesProvider::verificarDevolucao() {
    std::optional<QJsonObject> achada;
    QPointer self(this);
    // achada lives in this frame and the lambda writes it by reference, which holds because
    // verificar is awaited here. Search failures go to _falhou with notification.
    const ResultadoVerificacao resultado = co_await envio_incerto::verificar(
        this, _envios, [this, &achada](EnvioIncerto envio) { return _procurar(std::move(envio), &achada); },
        [this](const std::exception &e) { _falhou(e, true); });
    Verificacao verificacao{resultado};
    // Provider gone: only the outcome is returned, and nothing is read from members.
    if (!self) co_return verificacao;
    verificacao.parecidos = _envios.parecidos();
    // Only a recorded outcome carries a return and reloads the list.
    if (resultado != ResultadoVerificacao::Registrado) co_return verificacao;
    // Recorded without a single match read, devolucao stays empty.
    if (achada) verificacao.devolucao = Devolucao::fromJson(*achada);
    co_await carregarDevolucoes();
    co_return verificacao;
}

QCoro::Task<Verificacao> DevolucoesProvider::escolherParecida(QString chave) {
    // When chave is not among the last search's lookalikes, the default result is returned and the
    // list is not reloaded.
    const std::optional<RegistroParecido> escolhida = _envios.escolhido(chave);
    if (!escolhida) co_return Verificacao{};
    Verificacao verificacao{ResultadoVerificacao::Registrado};
    verificacao.devolucao = Devolucao::fromJson(escolhida->registro);
    co_await carregarDevolucoes();
    co_return verificacao;
}
