#pragma once

#include "helpers/load_sequence.h"
#include "models/estoque.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class ApiClient;

// The filters of a history load; each one that is none is left out of the request.
struct EstoqueHistoricoFiltro {
    std::optional<QString> tipo;       // "entrada" or "saida"; sent only when not empty
    std::optional<QString> ocorrencia; // an occurrence code; sent only when not empty
    std::optional<QString> dataInicio; // sent as given whenever present
    std::optional<QString> dataFim;    // sent as given whenever present
};

// The stock area: the stock position of every product, the products below their minimum and the
// history of stock movements, each kept as the server's rows and as records read once from them, and the
// manual stock movement.
//
// One shared instance: the stock screen, the reports and the dashboard all load through it, so each
// load replaces the list that the others show. The three loads share one loading flag and one error
// text and catch every failure; registrarMovimento lets its failure reach the caller.
class EstoqueProvider : public QObject {
    Q_OBJECT
public:
    explicit EstoqueProvider(ApiClient *api, QObject *parent = nullptr);

    // The rows as sent, for the documents that read them strictly.
    const QList<QJsonObject> &posicao() const { return _posicao.linhas; }
    const QList<QJsonObject> &abaixoMinimo() const { return _abaixoMinimo.linhas; }
    const QList<QJsonObject> &historico() const { return _historico.linhas; }
    // The same rows as records; each pair is replaced together.
    const QList<PosicaoEstoque> &itensDaPosicao() const { return _posicao.registros; }
    const QList<PosicaoEstoque> &itensAbaixoMinimo() const { return _abaixoMinimo.registros; }
    const QList<MovimentoEstoque> &movimentos() const { return _historico.registros; }
    // True while any of the three loads runs.
    bool isLoading() const { return _loadsRunning > 0; }
    const std::optional<QString> &error() const { return _error; }

    QCoro::Task<> carregarPosicao();
    QCoro::Task<> carregarAbaixoMinimo();
    QCoro::Task<> carregarHistorico(EstoqueHistoricoFiltro filtro = {});

    // Sends one movement (its body is built by the movement dialog) and answers the server's answer.
    // Changes no list, no flag and no error text.
    QCoro::Task<QJsonObject> registrarMovimento(QJsonObject movimento);

signals:
    void changed();

private:
    template <typename T> struct Lista {
        QList<QJsonObject> linhas;
        QList<T> registros;
    };

    template <typename T>
    QCoro::Task<> _carregar(QString url, std::optional<QList<std::pair<QString, QString>>> query,
                            Lista<T> *lista, LoadSequence *loads, QString nome);

    ApiClient *_api;
    Lista<PosicaoEstoque> _posicao;
    Lista<PosicaoEstoque> _abaixoMinimo;
    Lista<MovimentoEstoque> _historico;
    int _loadsRunning = 0;
    std::optional<QString> _error;

    // Of two loads of one list, the later request wins even when its answer comes first.
    LoadSequence _posicaoLoads;
    LoadSequence _abaixoMinimoLoads;
    LoadSequence _historicoLoads;
};
