#pragma once

#include "helpers/load_sequence.h"
#include "models/caixa.h"
#include "models/caixa_movimento.h"
#include "providers/caixas_answers.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class ApiClient;
struct CsvItem;

// The answer of a closing: whether the server recorded it, and its "data" object when it sent one.
// A closing the server accepted without a "data" object is still a recorded closing.
struct FechamentoResultado {
    bool registrado = false;
    std::optional<QJsonObject> data;

    explicit operator bool() const { return registrado; }
};

// The cash registers, the selected one and every register request. One instance for the whole run,
// so the checkout and the registers screen see the same selection.
//
// Loads and reads catch every failure and keep its text in error(); writes answer false (or none) and
// never let a failure reach the caller.
class CaixasProvider : public QObject {
    Q_OBJECT
public:
    explicit CaixasProvider(ApiClient *api, QObject *parent = nullptr);

    const QList<Caixa> &caixas() const { return _caixas; }
    // Always a record of caixas() after a successful load.
    const std::optional<Caixa> &caixaSelecionada() const { return _caixaSelecionada; }
    const QList<CaixaMovimento> &movimentos() const { return _movimentos; }
    // The "data" of the last successful summary load (none before any, or when the server sent null).
    const std::optional<CaixaResumo> &resumo() const { return _resumo; }
    // True while a register or movement load runs.
    bool isLoading() const { return _loadsRunning > 0; }
    const std::optional<QString> &error() const { return _error; }

    QCoro::Task<> carregarCaixas();
    void selecionarCaixa(const Caixa &caixa);
    // Without caixaId: the selected register's movements; with neither, every movement the server lists.
    QCoro::Task<> carregarMovimentos(std::optional<qint64> caixaId = std::nullopt);
    QCoro::Task<> carregarResumo(qint64 caixaId);

    QCoro::Task<bool> abrirCaixa(qint64 caixaId, double valorInicial);
    // tipo: "entrada" or "saida"; the description is always sent, even empty.
    QCoro::Task<bool> lancamento(qint64 caixaId, QString tipo, double valor, QString descricao);
    // An empty description is left out of the request.
    QCoro::Task<bool> transferencia(qint64 origemId, qint64 destinoId, double valor, QString descricao);
    // The whole answer object; none on failure.
    QCoro::Task<std::optional<QJsonObject>> importarCsvBatch(qint64 caixaId, QList<CsvItem> itens);
    // The closing preview of a period; none on failure or when the server sent null.
    QCoro::Task<std::optional<FechamentoPrevia>> carregarFechamento(qint64 caixaId, QString dataInicio,
                                                                    QString dataFim);
    // The past closings; none on failure or when the server sent null.
    QCoro::Task<std::optional<QList<FechamentoRegistrado>>> carregarFechamentos(qint64 caixaId);
    // "saldo_informado" is sent only with a counted balance, "observacoes" only when not empty.
    QCoro::Task<FechamentoResultado> fecharCaixa(qint64 caixaId, QString dataInicio, QString dataFim,
                                                 QString observacoes, std::optional<double> saldoInformado);

signals:
    void changed();

private:
    QCoro::Task<> _recarregar(qint64 caixaId, bool comMovimentos);
    // A write's POST: the answer, or none after keeping the failure's text.
    QCoro::Task<std::optional<QJsonObject>> _postar(QString url, QJsonObject body);
    void _falhou(const std::exception &e);

    ApiClient *_api;
    QList<Caixa> _caixas;
    std::optional<Caixa> _caixaSelecionada;
    QList<CaixaMovimento> _movimentos;
    std::optional<CaixaResumo> _resumo;
    int _loadsRunning = 0;
    std::optional<QString> _error;

    // An older answer never replaces a newer one (the user switched registers meanwhile).
    LoadSequence _caixasLoads;
    LoadSequence _movimentosLoads;
    LoadSequence _resumoLoads;
};
