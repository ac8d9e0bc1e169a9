#pragma once

#include "models/compra.h"
#include "providers/compras_answers.h"
#include "providers/record_list.h"
#include "services/envio_pendente.h"
#include "services/mudanca_pendente.h"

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
//
// A new purchase whose answer never came is kept until verificarCompra looks for it among the purchases: it
// is never sent again blindly (it would bring its stock in twice).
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
    // The new purchase whose answer never came, until verificarCompra settles it.
    bool compraIncerta() const { return _novas.pendente().has_value(); }
    // Looks for it among the first page of purchases, set aside those held before its first try: of its
    // supplier, final value (to a cent), NF-e key and payment method, then, fetched whole, of its notes and
    // items (product, quantity, unit price). Found, the list reloads as after the write; a failed search
    // reaches the caller and leaves it pending.
    QCoro::Task<ResultadoVerificacao> verificarCompra();
    QCoro::Task<> atualizarCompra(qint64 id, CompraDraft compra);
    // After a lost answer the purchase is read before anything goes again: answered not found, it is a
    // success; a failed reading reaches the caller and leaves it unknown.
    QCoro::Task<> excluirCompra(qint64 id);
    // The deletion of that purchase lost its answer and no reading has settled it.
    bool exclusaoIncerta(qint64 id) const;
    // Sends the whole text of an NF-e for the server to read; answers its reading (empty when the answer
    // had no "data" object). No reload.
    QCoro::Task<ImportacaoNfe> importarXml(QString xml);

signals:
    void changed();

private:
    // The POST of a new purchase, kept pending when its answer is lost.
    QCoro::Task<QJsonObject> _postarNova(QJsonObject body);
    QCoro::Task<qsizetype> _procurarCompra(EnvioIncerto envio);
    QCoro::Task<SituacaoDoRegistro> _situacaoDaExclusao(qint64 id);

    ApiClient *_api;
    RecordList<Compra> _lista;
    // Deletions whose answer never came, by their path.
    MudancaPendente _exclusoes{this};
    EnvioPendente _novas;
};
