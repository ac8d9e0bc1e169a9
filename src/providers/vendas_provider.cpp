/*
 * Runs the sales history's list load and its single-document writes against the API, keeping rows,
 * total, filters and the last error text for screens notified through changed(). A load takes a
 * ticket from _loads and counts itself in _loadsRunning, so only the newest answer replaces the
 * list and isLoading stays true until every load is done. Writes whose answer was lost are kept in
 * _orcamentos for quote creation, or in _mudancas by path for cancellation and conversion, which
 * read the server before sending again. Coroutines that touch members after an await hold a
 * QPointer and stop early if the provider was destroyed meanwhile.
 */
#include "providers/vendas_provider.h"

#include "config/api_config.h"
#include "helpers/envelope.h"
#include "helpers/format_exception.h"
#include "helpers/json_readers.h"
#include "helpers/list_total.h"
#include "providers/running_load.h"
#include "services/api_client.h"
#include "services/cadastro_incerto.h"
#include "services/envio_incerto_vendas.h"

#include <QPointer>

VendasProvider::VendasProvider(ApiClient *api, QObject *parent)
    : QObject(parent)
    , _api(api) {}

void VendasProvider::setDataRange(const QString &inicio, const QString &fim) {
    _dataInicio = inicio;
    _dataFim = fim;
}

// Only clears the filters; nothing reloads until carregarVendas is called.
void VendasProvider::limparFiltros() {
    _tipo.reset();
    _status.reset();
    _dataInicio.reset();
    _dataFim.reset();
    _busca.reset();
}

// The operations' shared failure path: only the text is kept and the screens are told.
void VendasProvider::_falhou(const std::exception &e) {
    _error = failureText(e);
    emit changed();
}

// Example: search "12" keeps numbers "V-0012" and "120", drops "V-0034", and keeps their order.
QList<Venda> VendasProvider::filtrarPorNumero(QList<Venda> vendas, const QString &busca) {
    if (busca.isEmpty()) return vendas;
    vendas.removeIf([&busca](const Venda &v) { return !v.numero.contains(busca, Qt::CaseInsensitive); });
    return vendas;
}

QCoro::Task<> VendasProvider::carregarVendas() {
    // The ticket is taken first, so any load started after this one makes this answer stale.
    const auto ticket = _loads.start();
    {
        // The count goes down when this block ends, even after a throw, so it is already lowered
        // when the final changed() is emitted.
        RunningLoad running(_loadsRunning);
        // Every load, a stale one included, clears the error as it starts.
        _error.reset();
        emit changed();
        QueryParams query{{QStringLiteral("limit"), QString::number(porPagina)},
                          {QStringLiteral("offset"), QStringLiteral("0")}};
        if (_tipo) query.append({QStringLiteral("tipo"), *_tipo});
        if (_status) query.append({QStringLiteral("status"), *_status});
        if (_dataInicio) query.append({QStringLiteral("data_inicio"), *_dataInicio});
        if (_dataFim) query.append({QStringLiteral("data_fim"), *_dataFim});
        // The search of the load that was asked for, whatever the filters are when the answer comes.
        const QString busca = _busca.value_or(QString());
        try {
            const QJsonObject answer = co_await _api->get(ApiConfig::vendas(), query);
            // Everything is read before anything is replaced: a malformed answer changes nothing.
            QList<Venda> rows =
                filtrarPorNumero(envelope::records<Venda>(answer, QStringLiteral("vendas")), busca);
            // Without a usable total, the number of rows left after the search is used below.
            const std::optional<qint64> total = listTotal(answer.value(QStringLiteral("total")));
            if (_loads.isCurrent(ticket)) {
                _total = int(total.value_or(rows.size()));
                _vendas = std::move(rows);
            }
        } catch (const std::exception &e) {
            // A stale load's failure is dropped, leaving the newer load's rows and error.
            if (_loads.isCurrent(ticket)) _error = failureText(e);
        }
    }
    emit changed();
}

QCoro::Task<std::optional<VendaDocumento>> VendasProvider::obterVenda(qint64 id) {
    try {
        const QJsonObject answer = co_await _api->get(ApiConfig::vendaById(id));
        // A missing venda object also gives none, but sets no error text.
        co_return envelope::recordOrNull<VendaDocumento>(answer, QStringLiteral("venda"));
    } catch (const std::exception &e) {
        _falhou(e);
    }
    co_return std::nullopt;
}

QCoro::Task<bool> VendasProvider::cancelarVenda(qint64 id) {
    const QString url = ApiConfig::vendaCancelar(id);
    ApiClient *api = _api;
    // Tells after each await whether the provider still exists, so that no member of a destroyed
    // provider is touched.
    QPointer self(this);
    try {
        QCoro::Task<QJsonObject> pedido = _mudancas.mudar(
            url, QJsonObject(), [api, url] { return api->post(url); },
            [this, id](QJsonObject) { return _situacaoDoCancelamento(id); });
        co_await std::move(pedido);
    } catch (const std::exception &e) {
        if (self) _falhou(e);
        co_return false;
    }
    // Destroyed during the request: the cancellation still counts as done, but there is nothing
    // left to reload.
    if (!self) co_return true;
    co_await recarregar();
    co_return true;
}

bool VendasProvider::cancelamentoIncerto(qint64 id) const {
    return _mudancas.incerta(ApiConfig::vendaCancelar(id));
}

QCoro::Task<QJsonObject> VendasProvider::_documento(qint64 id) {
    const QJsonObject answer = co_await _api->get(ApiConfig::vendaById(id));
    const std::optional<QJsonObject> documento = envelope::objectOrNull(answer, QStringLiteral("venda"));
    // A missing venda object is thrown as a format failure, so no caller can take an empty object
    // for the document.
    if (!documento) throw FormatException(QStringLiteral("Venda ausente na resposta do servidor"));
    co_return *documento;
}

QCoro::Task<SituacaoDoRegistro> VendasProvider::_situacaoDoCancelamento(qint64 id) {
    const QJsonObject documento = co_await _documento(id);
    // Cancelled means the request took effect; any other status counts as the state before it.
    if (VendaDocumento::fromJson(documento).status == QLatin1String("cancelada"))
        co_return SituacaoDoRegistro::comoPedido(documento);
    co_return SituacaoDoRegistro::comoAntes();
}

QCoro::Task<SituacaoDoRegistro> VendasProvider::_situacaoDaConversao(qint64 id, QJsonObject corpo) {
    const QJsonObject lido = co_await _documento(id);
    const VendaDocumento documento = VendaDocumento::fromJson(lido);
    // Still a quote: the conversion did not happen.
    if (documento.status == QLatin1String("orcamento")) co_return SituacaoDoRegistro::comoAntes();
    if (documento.status == QLatin1String("cancelada"))
        co_return SituacaoDoRegistro::outra(QStringLiteral("O orcamento consta como cancelado."));
    // A sale now: converted, by the method sent unless the document names another.
    const QString forma = json::readText(corpo, QStringLiteral("forma_pagamento"));
    // Example: "pix" was sent and the document says "dinheiro", so it stands otherwise; "pix", or
    // no method or an empty one, counts as the conversion sent.
    if (documento.formaPagamento && !documento.formaPagamento->isEmpty() &&
        *documento.formaPagamento != forma)
        co_return SituacaoDoRegistro::outra(
            QStringLiteral("O orcamento ja consta como convertido em venda com outra forma de pagamento."));
    co_return SituacaoDoRegistro::comoPedido(lido);
}

QCoro::Task<VendaEscrita> VendasProvider::criarOrcamento(OrcamentoDraft orcamento) {
    EnvioIncerto tentativa;
    tentativa.corpo = orcamento.toJson();
    // The sales held are known: one alike among them was there before.
    tentativa.conhecidos = cadastro_incerto::idsDe(_vendas);
    const QJsonObject body = tentativa.corpo;
    // The attempt is registered in _orcamentos, stamped with the API client's clock, before the
    // server's quotes are listed or anything is posted.
    _orcamentos.iniciar(_api->relogio(), std::move(tentativa));
    QPointer self(this);
    // Until the server's wall clock is known, its quotes listed now are what a look-up tells this one from.
    ApiClient *api = _api;
    const auto listar = [api](EnvioIncerto envio) {
        return envio_incerto::listarVendasAntes(api, std::move(envio));
    };
    co_await envio_incerto::listarAntes(this, _orcamentos, listar);
    // Destroyed while listing: nothing was posted, so an unregistered write is returned.
    if (!self) co_return VendaEscrita{};
    co_return co_await _escrever(ApiConfig::vendas(), body, &_orcamentos);
}

QCoro::Task<Achados> VendasProvider::_procurarOrcamento(EnvioIncerto envio) {
    EnvioIncerto procurado = envio;
    const QList<QJsonObject> achados = co_await envio_incerto::procurarVendas(_api, std::move(envio));
    procurado.acertarHora(_api->relogio());
    co_return envio_incerto::achados(procurado, envio_incerto::parecidasDe(achados));
}

QCoro::Task<ResultadoVerificacao> VendasProvider::verificarOrcamento() {
    QPointer self(this);
    const ResultadoVerificacao resultado = co_await envio_incerto::verificar(
        this, _orcamentos, [this](EnvioIncerto envio) { return _procurarOrcamento(std::move(envio)); },
        [this](const std::exception &e) { _falhou(e); });
    // Only a quote found recorded reloads the history; other outcomes leave the list as it is.
    if (self && resultado == ResultadoVerificacao::Registrado) co_await recarregar();
    co_return resultado;
}

QCoro::Task<bool> VendasProvider::escolherOrcamentoParecido(QString chave) {
    // An unknown key changes nothing and skips the reload.
    if (!_orcamentos.escolhido(chave)) co_return false;
    co_await recarregar();
    co_return true;
}

QCoro::Task<CatalogoResultados> VendasProvider::buscarItensOrcamento(QString texto) {
    // Not awaited here, so failures reach the caller unchanged and no member of this provider is
    // touched.
    return buscarProdutosEServicos(*_api, std::move(texto));
}

QCoro::Task<VendaEscrita> VendasProvider::converterOrcamento(qint64 id, QString formaPagamento,
                                                             double valorRecebido) {
    const QJsonObject body{{QStringLiteral("forma_pagamento"), formaPagamento},
                           {QStringLiteral("valor_recebido"), valorRecebido}};
    const QString url = ApiConfig::vendaConverter(id);
    ApiClient *api = _api;
    VendaEscrita escrita;
    QPointer self(this);
    try {
        QCoro::Task<QJsonObject> pedido = _mudancas.mudar(
            url, body, [api, url, body] { return api->post(url, body); },
            [this, id](QJsonObject corpo) { return _situacaoDaConversao(id, std::move(corpo)); });
        const QJsonObject answer = co_await std::move(pedido);
        // Recorded even without a data object, so the caller is not led to convert again.
        escrita.registrada = true;
        escrita.data = envelope::objectIfAny(answer);
    } catch (const std::exception &e) {
        // Found standing otherwise (conversaoOutra), the history reloads as after the write.
        if (!self || !standsOtherwise(e)) {
            if (self) _falhou(e);
            co_return escrita;
        }
    }
    if (!self) co_return escrita;
    co_await recarregar();
    co_return escrita;
}

bool VendasProvider::conversaoIncerta(qint64 id) const {
    return _mudancas.incerta(ApiConfig::vendaConverter(id));
}

std::optional<QString> VendasProvider::conversaoOutra(qint64 id) const {
    return _mudancas.outra(ApiConfig::vendaConverter(id));
}

QCoro::Task<ApuracaoDaMudanca> VendasProvider::verificarConversao(qint64 id) {
    QPointer self(this);
    const ApuracaoDaMudanca apuracao = co_await _mudancas.verificar(ApiConfig::vendaConverter(id));
    // Reloads when the look found the quote converted or standing otherwise; an undecided look
    // leaves the list as it is.
    if (self && (apuracao.resultado == ResultadoVerificacao::Registrado || apuracao.outra))
        co_await recarregar();
    co_return apuracao;
}

QCoro::Task<VendaEscrita> VendasProvider::_escrever(QString url, QJsonObject body, EnvioPendente *envio) {
    VendaEscrita escrita;
    // Read from the answer inside the try, so the pending quote is settled only after the post
    // succeeded.
    std::optional<QString> respondido;
    QString criadoEm;
    QPointer self(this);
    try {
        const QJsonObject answer = co_await _api->post(url, body);
        escrita.registrada = true;
        respondido = envio_incerto::idRespondido(answer);
        criadoEm = envio_incerto::horaRespondida(answer, QStringLiteral("criado_em"));
        // Recorded whatever "data" holds; only an object is handed back.
        escrita.data = envelope::objectIfAny(answer);
    } catch (const std::exception &e) {
        if (!self) co_return escrita;
        // Only quote creation passes envio, which keeps the attempt pending with its failure.
        if (envio) envio->falhou(e);
        _falhou(e);
        co_return escrita;
    }
    // Destroyed while waiting: envio points into the destroyed provider, so nothing is settled or
    // reloaded.
    if (!self) co_return escrita;
    // Settles the pending quote with the id and creation time the server answered, if it sent
    // them.
    if (envio) envio->registradoEm(respondido, criadoEm);
    co_await recarregar();
    co_return escrita;
}
