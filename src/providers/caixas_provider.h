#pragma once

#include <QObject>

class ApiClient;

// The cash registers, the selected one and every register request.
class CaixasProvider : public QObject
{
    Q_OBJECT
public:
    explicit CaixasProvider(ApiClient *api, QObject *parent = nullptr);

signals:
    void changed();

private:
    ApiClient *_api;
};
