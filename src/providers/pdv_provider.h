#pragma once

#include <QObject>
#include <QString>

class ApiClient;

// The sale in progress at the checkout.
class PdvProvider : public QObject {
    Q_OBJECT
public:
    explicit PdvProvider(ApiClient *api, QObject *parent = nullptr);

signals:
    void changed();

private:
    ApiClient *_api;
};
