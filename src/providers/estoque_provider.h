#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

class ApiClient;

// The stock position, the products below their minimum and the stock history.
class EstoqueProvider : public QObject {
    Q_OBJECT
public:
    explicit EstoqueProvider(ApiClient *api, QObject *parent = nullptr);

    const QList<QJsonObject> &posicao() const { return _posicao; }
    const QList<QJsonObject> &abaixoMinimo() const { return _abaixoMinimo; }
    const QList<QJsonObject> &historico() const { return _historico; }
    bool isLoading() const { return _isLoading; }

signals:
    void changed();

private:
    ApiClient *_api;
    QList<QJsonObject> _posicao;
    QList<QJsonObject> _abaixoMinimo;
    QList<QJsonObject> _historico;
    bool _isLoading = false;
};
