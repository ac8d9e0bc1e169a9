#pragma once

#include <QObject>
#include <QString>

class ApiClient;

// Backup and restore of the server's database.
class BackupProvider : public QObject {
    Q_OBJECT
public:
    explicit BackupProvider(ApiClient *api, QObject *parent = nullptr);

    bool isBusy() const { return _isBusy; }
    const QString &error() const { return _error; }
    const QString &sucesso() const { return _sucesso; }

signals:
    void changed();

private:
    ApiClient *_api;
    bool _isBusy = false;
    QString _error;
    QString _sucesso;
};
