#pragma once

#include "models/crediario_parcela.h"
#include "providers/record_list.h"

#include <QList>
#include <QObject>

class ApiClient;

// The store-credit instalments.
class CrediarioProvider : public QObject {
    Q_OBJECT
public:
    explicit CrediarioProvider(ApiClient *api, QObject *parent = nullptr);

    const QList<CrediarioParcela> &parcelas() const { return _lista.rows(); }
    int page() const { return _lista.page(); }
    bool isLoading() const { return _lista.isLoading(); }

signals:
    void changed();

private:
    ApiClient *_api;
    RecordList<CrediarioParcela> _lista;
};
