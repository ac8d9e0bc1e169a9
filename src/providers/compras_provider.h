#pragma once

#include "models/compra.h"
#include "providers/record_list.h"

#include <QList>
#include <QObject>

class ApiClient;

// The purchases.
class ComprasProvider : public QObject {
    Q_OBJECT
public:
    explicit ComprasProvider(ApiClient *api, QObject *parent = nullptr);

    const QList<Compra> &compras() const { return _lista.rows(); }
    int total() const { return int(_lista.total()); }
    bool isLoading() const { return _lista.isLoading(); }

signals:
    void changed();

private:
    ApiClient *_api;
    RecordList<Compra> _lista;
};
