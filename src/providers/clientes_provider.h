#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

class ApiClient;

// The customers.
class ClientesProvider : public QObject {
    Q_OBJECT
public:
    explicit ClientesProvider(ApiClient *api, QObject *parent = nullptr);

    const QList<QJsonObject> &clientes() const { return _clientes; }
    int total() const { return _total; }
    int page() const { return _page; }
    bool isLoading() const { return _isLoading; }

signals:
    void changed();

private:
    ApiClient *_api;
    QList<QJsonObject> _clientes;
    int _total = 0;
    int _page = 1;
    bool _isLoading = false;
};
