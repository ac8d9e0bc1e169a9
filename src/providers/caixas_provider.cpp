#include "providers/caixas_provider.h"

#include "config/api_config.h"
#include "helpers/envelope.h"
#include "helpers/json_readers.h"
#include "providers/running_load.h"
#include "services/api_client.h"
#include "services/extrato_import_service.h"

CaixasProvider::CaixasProvider(ApiClient *api, QObject *parent)
    : QObject(parent)
    , _api(api) {}

void CaixasProvider::_falhou(const std::exception &e) {
    _error = failureText(e);
    emit changed();
}

QCoro::Task<> CaixasProvider::carregarCaixas() {
    const auto ticket = _caixasLoads.start();
    {
        RunningLoad running(_loadsRunning);
        _error.reset();
        emit changed();
        try {
            const QJsonObject answer = co_await _api->get(ApiConfig::caixas());
            QList<Caixa> caixas = envelope::records<Caixa>(answer, QStringLiteral("caixas"));
            if (_caixasLoads.isCurrent(ticket)) {
                std::optional<Caixa> selecao;
                if (_caixaSelecionada) {
                    for (const Caixa &c : caixas) {
                        if (c.id == _caixaSelecionada->id) {
                            selecao = c;
                            break;
                        }
                    }
                }
                if (!selecao && !caixas.isEmpty()) selecao = caixas.first();
                _caixas = std::move(caixas);
                _caixaSelecionada = std::move(selecao);
            }
        } catch (const std::exception &e) {
            if (_caixasLoads.isCurrent(ticket)) _error = failureText(e);
        }
    }
    emit changed();
}

void CaixasProvider::selecionarCaixa(const Caixa &caixa) {
    _caixaSelecionada = caixa;
    emit changed();
}

QCoro::Task<> CaixasProvider::carregarMovimentos(std::optional<qint64> caixaId) {
    const auto ticket = _movimentosLoads.start();
    {
        RunningLoad running(_loadsRunning);
        _error.reset();
        emit changed();
        std::optional<qint64> id = caixaId;
        if (!id && _caixaSelecionada) id = _caixaSelecionada->id;
        std::optional<QueryParams> query;
        if (id) query = QueryParams{{QStringLiteral("caixa_id"), QString::number(*id)}};
        try {
            const QJsonObject answer = co_await _api->get(ApiConfig::caixaMovimentos(), query);
            QList<CaixaMovimento> movimentos =
                envelope::records<CaixaMovimento>(answer, QStringLiteral("movimentos"));
            if (_movimentosLoads.isCurrent(ticket)) _movimentos = std::move(movimentos);
        } catch (const std::exception &e) {
            if (_movimentosLoads.isCurrent(ticket)) _error = failureText(e);
        }
    }
    emit changed();
}

QCoro::Task<> CaixasProvider::carregarResumo(qint64 caixaId) {
    const auto ticket = _resumoLoads.start();
    _error.reset();
    try {
        const QJsonObject answer = co_await _api->get(ApiConfig::caixaResumo(caixaId));
        std::optional<CaixaResumo> resumo =
            envelope::recordOrNull<CaixaResumo>(answer, QStringLiteral("resumo"));
        if (!_resumoLoads.isCurrent(ticket)) co_return;
        _resumo = std::move(resumo);
        emit changed();
    } catch (const std::exception &e) {
        if (_resumoLoads.isCurrent(ticket)) _falhou(e);
    }
}

QCoro::Task<std::optional<QJsonObject>> CaixasProvider::_postar(QString url, QJsonObject body) {
    try {
        co_return co_await _api->post(url, body);
    } catch (const std::exception &e) {
        _falhou(e);
    }
    co_return std::nullopt;
}

QCoro::Task<> CaixasProvider::_recarregar(qint64 caixaId, bool comMovimentos) {
    co_await carregarCaixas();
    if (comMovimentos) co_await carregarMovimentos(caixaId);
}

QCoro::Task<bool> CaixasProvider::abrirCaixa(qint64 caixaId, double valorInicial) {
    _error.reset();
    QJsonObject body{{QStringLiteral("valor_inicial"), valorInicial}};
    const std::optional<QJsonObject> answer = co_await _postar(ApiConfig::caixaAbrir(caixaId), body);
    if (!answer) co_return false;
    co_await _recarregar(caixaId, true);
    co_return true;
}

QCoro::Task<bool> CaixasProvider::lancamento(qint64 caixaId, QString tipo, double valor, QString descricao) {
    _error.reset();
    QJsonObject body{{QStringLiteral("caixa_id"), caixaId},
                     {QStringLiteral("tipo"), tipo},
                     {QStringLiteral("valor"), valor},
                     {QStringLiteral("descricao"), descricao}};
    const std::optional<QJsonObject> answer = co_await _postar(ApiConfig::caixaLancamento(), body);
    if (!answer) co_return false;
    co_await _recarregar(caixaId, true);
    co_return true;
}

QCoro::Task<bool> CaixasProvider::transferencia(qint64 origemId, qint64 destinoId, double valor,
                                                QString descricao) {
    _error.reset();
    QJsonObject body{{QStringLiteral("caixa_origem_id"), origemId},
                     {QStringLiteral("caixa_destino_id"), destinoId},
                     {QStringLiteral("valor"), valor}};
    if (!descricao.isEmpty()) body.insert(QStringLiteral("descricao"), descricao);
    const std::optional<QJsonObject> answer = co_await _postar(ApiConfig::caixaTransferencia(), body);
    if (!answer) co_return false;
    co_await _recarregar(origemId, true);
    co_return true;
}

QCoro::Task<std::optional<QJsonObject>> CaixasProvider::importarCsvBatch(qint64 caixaId,
                                                                         QList<CsvItem> itens) {
    QJsonArray lista;
    for (const CsvItem &item : itens)
        lista.append(item.toJson());
    QJsonObject body{{QStringLiteral("caixa_id"), caixaId}, {QStringLiteral("itens"), lista}};
    const std::optional<QJsonObject> answer = co_await _postar(ApiConfig::caixaLancamentoBatch(), body);
    if (!answer) co_return std::nullopt;
    co_await _recarregar(caixaId, true);
    co_return answer;
}

QCoro::Task<std::optional<FechamentoPrevia>>
CaixasProvider::carregarFechamento(qint64 caixaId, QString dataInicio, QString dataFim) {
    const QueryParams query{{QStringLiteral("data_inicio"), dataInicio},
                            {QStringLiteral("data_fim"), dataFim}};
    try {
        const QJsonObject answer = co_await _api->get(ApiConfig::caixaFechamento(caixaId), query);
        co_return envelope::recordOrNull<FechamentoPrevia>(answer, QStringLiteral("fechamento"));
    } catch (const std::exception &e) {
        _falhou(e);
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<QList<FechamentoRegistrado>>> CaixasProvider::carregarFechamentos(qint64 caixaId) {
    try {
        const QJsonObject answer = co_await _api->get(ApiConfig::caixaFechamentos(caixaId));
        if (envelope::semDados(answer)) co_return std::nullopt;
        co_return envelope::records<FechamentoRegistrado>(answer, QStringLiteral("fechamentos"));
    } catch (const std::exception &e) {
        _falhou(e);
    }
    co_return std::nullopt;
}

QCoro::Task<FechamentoResultado> CaixasProvider::fecharCaixa(qint64 caixaId, QString dataInicio,
                                                             QString dataFim, QString observacoes,
                                                             std::optional<double> saldoInformado) {
    _error.reset();
    QJsonObject body{{QStringLiteral("data_inicio"), dataInicio}, {QStringLiteral("data_fim"), dataFim}};
    if (saldoInformado) body.insert(QStringLiteral("saldo_informado"), *saldoInformado);
    if (!observacoes.isEmpty()) body.insert(QStringLiteral("observacoes"), observacoes);
    FechamentoResultado resultado;
    try {
        const QJsonObject answer = co_await _api->post(ApiConfig::caixaFechar(caixaId), body);
        resultado.registrado = true;
        // The closing is recorded whatever "data" holds; only an object is handed back.
        resultado.data = envelope::objectIfAny(answer);
    } catch (const std::exception &e) {
        _falhou(e);
        co_return resultado;
    }
    co_await _recarregar(caixaId, false);
    co_return resultado;
}
