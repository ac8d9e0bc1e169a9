#include "providers/vendas_provider.h"

#include "config/api_config.h"
#include "helpers/envelope.h"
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

void VendasProvider::limparFiltros() {
    _tipo.reset();
    _status.reset();
    _dataInicio.reset();
    _dataFim.reset();
    _busca.reset();
}

void VendasProvider::_falhou(const std::exception &e) {
    _error = failureText(e);
    emit changed();
}

QList<Venda> VendasProvider::filtrarPorNumero(QList<Venda> vendas, const QString &busca) {
    if (busca.isEmpty()) return vendas;
    vendas.removeIf([&busca](const Venda &v) { return !v.numero.contains(busca, Qt::CaseInsensitive); });
    return vendas;
}

QCoro::Task<> VendasProvider::carregarVendas() {
    const auto ticket = _loads.start();
    {
        RunningLoad running(_loadsRunning);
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
            const std::optional<qint64> total = listTotal(answer.value(QStringLiteral("total")));
            if (_loads.isCurrent(ticket)) {
                _total = int(total.value_or(rows.size()));
                _vendas = std::move(rows);
            }
        } catch (const std::exception &e) {
            if (_loads.isCurrent(ticket)) _error = failureText(e);
        }
    }
    emit changed();
}

QCoro::Task<std::optional<VendaDocumento>> VendasProvider::obterVenda(qint64 id) {
    try {
        const QJsonObject answer = co_await _api->get(ApiConfig::vendaById(id));
        co_return envelope::recordOrNull<VendaDocumento>(answer, QStringLiteral("venda"));
    } catch (const std::exception &e) {
        _falhou(e);
    }
    co_return std::nullopt;
}

QCoro::Task<bool> VendasProvider::cancelarVenda(qint64 id) {
    try {
        co_await _api->post(ApiConfig::vendaCancelar(id));
    } catch (const std::exception &e) {
        _falhou(e);
        co_return false;
    }
    co_await carregarVendas();
    co_return true;
}

QCoro::Task<VendaEscrita> VendasProvider::criarOrcamento(OrcamentoDraft orcamento) {
    EnvioIncerto tentativa;
    tentativa.corpo = orcamento.toJson();
    // The sales held are known: one alike among them was there before.
    tentativa.conhecidos = cadastro_incerto::idsDe(_vendas);
    const QJsonObject body = tentativa.corpo;
    _orcamentos.iniciar(_api->relogio(), std::move(tentativa));
    return _escrever(ApiConfig::vendas(), body, &_orcamentos);
}

QCoro::Task<qsizetype> VendasProvider::_procurarOrcamento(EnvioIncerto envio) {
    // More than one alike cannot be told apart: two are enough to know.
    EnvioIncerto procurado = envio;
    const QList<QJsonObject> achados = co_await envio_incerto::procurarVendas(_api, std::move(envio), 2);
    procurado.acertarHora(_api->relogio());
    co_return envio_incerto::semHoraConfiavel(achados.size(), procurado, envio_incerto::horasDe(achados));
}

QCoro::Task<ResultadoVerificacao> VendasProvider::verificarOrcamento() {
    QPointer self(this);
    const ResultadoVerificacao resultado = co_await envio_incerto::verificar(
        this, _orcamentos, [this](EnvioIncerto envio) { return _procurarOrcamento(std::move(envio)); },
        [this](const std::exception &e) { _falhou(e); });
    if (self && resultado == ResultadoVerificacao::Registrado) co_await carregarVendas();
    co_return resultado;
}

QCoro::Task<CatalogoResultados> VendasProvider::buscarItensOrcamento(QString texto) {
    return buscarProdutosEServicos(*_api, std::move(texto));
}

QCoro::Task<VendaEscrita> VendasProvider::converterOrcamento(qint64 id, QString formaPagamento,
                                                             double valorRecebido) {
    const QJsonObject body{{QStringLiteral("forma_pagamento"), formaPagamento},
                           {QStringLiteral("valor_recebido"), valorRecebido}};
    return _escrever(ApiConfig::vendaConverter(id), body);
}

QCoro::Task<VendaEscrita> VendasProvider::_escrever(QString url, QJsonObject body, EnvioPendente *envio) {
    VendaEscrita escrita;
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
        if (envio) envio->falhou(e);
        _falhou(e);
        co_return escrita;
    }
    if (!self) co_return escrita;
    if (envio) envio->registradoEm(respondido, criadoEm);
    co_await carregarVendas();
    co_return escrita;
}
