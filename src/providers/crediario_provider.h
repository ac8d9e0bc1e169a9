#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

class ApiClient;

// The store-credit instalments.
class CrediarioProvider : public QObject {
    Q_OBJECT
public:
    explicit CrediarioProvider(ApiClient *api, QObject *parent = nullptr);

    const QList<QJsonObject> &parcelas() const { return _parcelas; }
    int page() const { return _page; }
    bool isLoading() const { return _isLoading; }

signals:
    void changed();

private:
    ApiClient *_api;
    QList<QJsonObject> _parcelas;
    int _page = 1;
    bool _isLoading = false;
};
