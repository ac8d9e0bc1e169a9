#pragma once

#include "models/conta_receber.h"
#include "providers/record_list.h"

#include <QList>
#include <QObject>

class ApiClient;

// The receivable accounts.
class ContasReceberProvider : public QObject {
    Q_OBJECT
public:
    explicit ContasReceberProvider(ApiClient *api, QObject *parent = nullptr);

    const QList<ContaReceber> &contas() const { return _lista.rows(); }
    int page() const { return _lista.page(); }
    bool isLoading() const { return _lista.isLoading(); }

signals:
    void changed();

private:
    ApiClient *_api;
    RecordList<ContaReceber> _lista;
};
