#pragma once

#include <QObject>
#include <QString>
#include <QCoroTask>

class ApiClient;

// The server-side configuration entries and the users.
class ConfiguracoesProvider : public QObject
{
    Q_OBJECT
public:
    explicit ConfiguracoesProvider(ApiClient *api, QObject *parent = nullptr);

    QCoro::Task<> carregarConfigs();
    QString getConfig(const QString &chave, const QString &padrao = QString()) const;

signals:
    void changed();

private:
    ApiClient *_api;
};
