#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

class ApiClient;

// The consignments.
class ConsignacoesProvider : public QObject {
    Q_OBJECT
public:
    explicit ConsignacoesProvider(ApiClient *api, QObject *parent = nullptr);

    const QList<QJsonObject> &consignacoes() const { return _consignacoes; }
    int total() const { return _total; }
    int page() const { return _page; }
    bool isLoading() const { return _isLoading; }

signals:
    void changed();

private:
    ApiClient *_api;
    QList<QJsonObject> _consignacoes;
    int _total = 0;
    int _page = 1;
    bool _isLoading = false;
};
