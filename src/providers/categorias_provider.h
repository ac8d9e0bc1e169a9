#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

class ApiClient;

// The product categories.
class CategoriasProvider : public QObject {
    Q_OBJECT
public:
    explicit CategoriasProvider(ApiClient *api, QObject *parent = nullptr);

    const QList<QJsonObject> &categorias() const { return _categorias; }
    bool isLoading() const { return _isLoading; }

signals:
    void changed();

private:
    ApiClient *_api;
    QList<QJsonObject> _categorias;
    bool _isLoading = false;
};
