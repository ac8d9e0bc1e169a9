#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

class ApiClient;

// The suppliers.
class FornecedoresProvider : public QObject {
    Q_OBJECT
public:
    explicit FornecedoresProvider(ApiClient *api, QObject *parent = nullptr);

    const QList<QJsonObject> &fornecedores() const { return _fornecedores; }
    int total() const { return _total; }
    int page() const { return _page; }
    bool isLoading() const { return _isLoading; }

signals:
    void changed();

private:
    ApiClient *_api;
    QList<QJsonObject> _fornecedores;
    int _total = 0;
    int _page = 1;
    bool _isLoading = false;
};
