#pragma once

#include "models/compra.h"
#include "providers/compras_answers.h"
#include "providers/record_list.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class ApiClient;

// The purchases: the first 50, newest as the server orders them, with the server's count. The load keeps
// its failure in error(); the look-up, the writes and the NF-e import let theirs reach the caller, and the
// writes reload the list after succeeding (any 2xx is a success, with or without "data").
class ComprasProvider : public QObject {
    Q_OBJECT
public:
    explicit ComprasProvider(ApiClient *api, QObject *parent = nullptr);

    const QList<Compra> &compras() const { return _lista.rows(); }
    // The server's count, or the number of purchases loaded when it sent none.
    int total() const { return int(_lista.total()); }
    bool isLoading() const { return _lista.isLoading(); }
    const std::optional<QString> &error() const { return _lista.error(); }

    // Never fails towards the caller. A later load supersedes one still running.
    QCoro::Task<> carregarCompras();
    // The whole purchase with its items; changes nothing here.
    QCoro::Task<Compra> obterCompra(qint64 id);
    QCoro::Task<> criarCompra(CompraDraft compra);
    QCoro::Task<> atualizarCompra(qint64 id, CompraDraft compra);
    QCoro::Task<> excluirCompra(qint64 id);
    // Sends the whole text of an NF-e for the server to read; answers its reading (empty when the answer
    // had no "data" object). No reload.
    QCoro::Task<ImportacaoNfe> importarXml(QString xml);

signals:
    void changed();

private:
    ApiClient *_api;
    RecordList<Compra> _lista;
};
