#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

class ApiClient;

// The sales and quotes lists.
class VendasProvider : public QObject {
    Q_OBJECT
public:
    explicit VendasProvider(ApiClient *api, QObject *parent = nullptr);

    const QList<QJsonObject> &vendas() const { return _vendas; }
    int total() const { return _total; }
    bool isLoading() const { return _isLoading; }

signals:
    void changed();

private:
    ApiClient *_api;
    QList<QJsonObject> _vendas;
    int _total = 0;
    bool _isLoading = false;
};
