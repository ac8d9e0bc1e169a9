#pragma once

#include "models/conta_pagar.h"
#include "providers/record_list.h"

#include <QList>
#include <QObject>

class ApiClient;

// The payable accounts.
class ContasPagarProvider : public QObject {
    Q_OBJECT
public:
    explicit ContasPagarProvider(ApiClient *api, QObject *parent = nullptr);

    const QList<ContaPagar> &contas() const { return _lista.rows(); }
    int page() const { return _lista.page(); }
    bool isLoading() const { return _lista.isLoading(); }

signals:
    void changed();

private:
    ApiClient *_api;
    RecordList<ContaPagar> _lista;
};
