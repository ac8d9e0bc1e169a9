#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

#include "helpers/load_sequence.h"
#include "models/configuracao.h"
#include "models/usuario.h"

class ApiClient;

// The server-side configuration entries and the system's users. The loads keep their failure in `error`;
// the writes let the client's ApiException reach the caller.
class ConfiguracoesProvider : public QObject {
    Q_OBJECT
public:
    explicit ConfiguracoesProvider(ApiClient *api, QObject *parent = nullptr);

    const QList<Configuracao> &configuracoes() const { return _configuracoes; }
    const QList<Usuario> &usuarios() const { return _usuarios; }
    // Shared by both loads.
    bool isLoading() const { return _isLoading; }
    const std::optional<QString> &error() const { return _error; }

    // The value of the first entry with exactly this key; the default when there is none or it has no value.
    QString getConfig(const QString &chave, const QString &padrao = QString()) const;

    QCoro::Task<> carregarConfigs();
    // Writes one key and answers only after the entries have been reloaded.
    QCoro::Task<> salvarConfig(QString chave, QString valor);

    QCoro::Task<> carregarUsuarios();
    // The users as the server lists them, without keeping them (a picker's own list): an answer without
    // "data" lists none; any failure reaches the caller.
    QCoro::Task<QList<Usuario>> listarUsuarios();
    QCoro::Task<> criarUsuario(QJsonObject dados);
    QCoro::Task<> atualizarUsuario(qint64 id, QJsonObject dados);

signals:
    void changed();

private:
    ApiClient *_api;
    QList<Configuracao> _configuracoes;
    QList<Usuario> _usuarios;
    bool _isLoading = false;
    std::optional<QString> _error;
    LoadSequence _configLoads;
    LoadSequence _usuarioLoads;
};
