#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

class ApiClient;

// The catalogue of services.
class ServicosProvider : public QObject {
    Q_OBJECT
public:
    explicit ServicosProvider(ApiClient *api, QObject *parent = nullptr);

    const QList<QJsonObject> &servicos() const { return _servicos; }
    int total() const { return _total; }
    bool isLoading() const { return _isLoading; }

signals:
    void changed();

private:
    ApiClient *_api;
    QList<QJsonObject> _servicos;
    int _total = 0;
    bool _isLoading = false;
};
