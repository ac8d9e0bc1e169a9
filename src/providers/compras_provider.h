#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

class ApiClient;

// The purchases.
class ComprasProvider : public QObject {
    Q_OBJECT
public:
    explicit ComprasProvider(ApiClient *api, QObject *parent = nullptr);

    const QList<QJsonObject> &compras() const { return _compras; }
    int total() const { return _total; }
    bool isLoading() const { return _isLoading; }

signals:
    void changed();

private:
    ApiClient *_api;
    QList<QJsonObject> _compras;
    int _total = 0;
    bool _isLoading = false;
};
