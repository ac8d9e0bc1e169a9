#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

class ApiClient;

// The reports and their charts.
class RelatoriosProvider : public QObject {
    Q_OBJECT
public:
    explicit RelatoriosProvider(ApiClient *api, QObject *parent = nullptr);

    bool isLoading() const { return _isLoading; }
    bool isLoadingComissoes() const { return _isLoadingComissoes; }

signals:
    void changed();

private:
    ApiClient *_api;
    bool _isLoading = false;
    bool _isLoadingComissoes = false;
};
