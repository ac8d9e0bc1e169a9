#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

class ApiClient;

// The product catalogue.
class ProdutosProvider : public QObject {
    Q_OBJECT
public:
    explicit ProdutosProvider(ApiClient *api, QObject *parent = nullptr);

    const QList<QJsonObject> &produtos() const { return _produtos; }
    const QList<QJsonObject> &categorias() const { return _categorias; }
    int total() const { return _total; }
    int page() const { return _page; }
    int perPage() const { return _perPage; }
    bool isLoading() const { return _isLoading; }

signals:
    void changed();

private:
    ApiClient *_api;
    QList<QJsonObject> _produtos;
    QList<QJsonObject> _categorias;
    int _total = 0;
    int _page = 1;
    int _perPage = 50;
    bool _isLoading = false;
};
