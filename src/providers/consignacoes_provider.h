#pragma once

#include "models/consignacao.h"
#include "providers/record_list.h"

#include <QList>
#include <QObject>

class ApiClient;

// The consignments.
class ConsignacoesProvider : public QObject {
    Q_OBJECT
public:
    explicit ConsignacoesProvider(ApiClient *api, QObject *parent = nullptr);

    const QList<Consignacao> &consignacoes() const { return _lista.rows(); }
    int total() const { return int(_lista.total()); }
    int page() const { return _lista.page(); }
    bool isLoading() const { return _lista.isLoading(); }

signals:
    void changed();

private:
    ApiClient *_api;
    RecordList<Consignacao> _lista;
};
