#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

class ApiClient;

// The payable accounts.
class ContasPagarProvider : public QObject {
    Q_OBJECT
public:
    explicit ContasPagarProvider(ApiClient *api, QObject *parent = nullptr);

    const QList<QJsonObject> &contas() const { return _contas; }
    int page() const { return _page; }
    bool isLoading() const { return _isLoading; }

signals:
    void changed();

private:
    ApiClient *_api;
    QList<QJsonObject> _contas;
    int _page = 1;
    bool _isLoading = false;
};
