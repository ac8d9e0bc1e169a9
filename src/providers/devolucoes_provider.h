#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

class ApiClient;

// The returns and exchanges.
class DevolucoesProvider : public QObject {
    Q_OBJECT
public:
    explicit DevolucoesProvider(ApiClient *api, QObject *parent = nullptr);

    const QList<QJsonObject> &devolucoes() const { return _devolucoes; }
    int total() const { return _total; }
    int page() const { return _page; }
    bool isLoading() const { return _isLoading; }
    const QString &error() const { return _error; }

signals:
    void changed();

private:
    ApiClient *_api;
    QList<QJsonObject> _devolucoes;
    int _total = 0;
    int _page = 1;
    bool _isLoading = false;
    QString _error;
};
