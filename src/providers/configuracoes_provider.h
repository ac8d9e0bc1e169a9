#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

#include "helpers/load_sequence.h"
#include "models/configuracao.h"
#include "models/emitente.h"
#include "models/usuario.h"
#include "models/usuario_draft.h"
#include "services/cadastro_pendente.h"

class ApiClient;

// The server-side configuration entries and the system's users. The loads keep their failure in `error`;
// the writes let the client's ApiException reach the caller. A user created whose answer never came stays
// pending (cadastroPendente()) until verificarUsuario looks for it by its login (as the server keeps logins
// apart, ignoring case) and the other fields sent.
class ConfiguracoesProvider : public QObject {
    Q_OBJECT
public:
    explicit ConfiguracoesProvider(ApiClient *api, QObject *parent = nullptr);

    const QList<Configuracao> &configuracoes() const { return _configuracoes; }
    const QList<Usuario> &usuarios() const { return _usuarios; }
    // Shared by both loads.
    bool isLoading() const { return _isLoading; }
    // A load of the configuration entries is under way (the shared flag above also follows the users').
    bool isLoadingConfigs() const { return _configsEmCurso > 0; }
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
    QCoro::Task<> criarUsuario(UsuarioDraft usuario);
    // Looks for the user whose answer never came among every user; found, the users are reloaded.
    QCoro::Task<ResultadoVerificacao> verificarUsuario();
    CadastroPendente &cadastroPendente() { return _cadastroPendente; }
    QCoro::Task<> atualizarUsuario(qint64 id, UsuarioDraft usuario);
    // The settings' user form: creates the user (no id) or updates the one with the id, from its draft.
    QCoro::Task<> salvarUsuario(std::optional<qint64> id, UsuarioDraft usuario);
    // A user is never removed: it is marked inactive ({"ativo": false}) and the list reloads.
    QCoro::Task<> inativarUsuario(qint64 id);

    // The company as issuer, kept by no one: the settings read it when their company page opens. A "data"
    // of null is an issuer with every field empty; any failure reaches the caller.
    QCoro::Task<Emitente> buscarEmitente();
    // Writes all fourteen keys; a failure reaches the caller. Nothing is reloaded.
    QCoro::Task<> salvarEmitente(Emitente emitente);

signals:
    void changed();
    // A load of the configuration entries succeeded (after changed()).
    void configsCarregadas();

private:
    // PUT of a user's changes (the whole draft, or the deactivation alone), then the users' reload.
    QCoro::Task<> _atualizarUsuario(qint64 id, QJsonObject body);

    ApiClient *_api;
    QList<Configuracao> _configuracoes;
    QList<Usuario> _usuarios;
    bool _isLoading = false;
    int _configsEmCurso = 0;
    std::optional<QString> _error;
    LoadSequence _configLoads;
    LoadSequence _usuarioLoads;
    CadastroPendente _cadastroPendente;
};
