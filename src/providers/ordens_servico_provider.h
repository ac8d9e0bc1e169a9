#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

class ApiClient;

// The service orders.
class OrdensServicoProvider : public QObject {
    Q_OBJECT
public:
    explicit OrdensServicoProvider(ApiClient *api, QObject *parent = nullptr);

    const QList<QJsonObject> &ordens() const { return _ordens; }
    int total() const { return _total; }
    bool isLoading() const { return _isLoading; }

signals:
    void changed();

private:
    ApiClient *_api;
    QList<QJsonObject> _ordens;
    int _total = 0;
    bool _isLoading = false;
};
