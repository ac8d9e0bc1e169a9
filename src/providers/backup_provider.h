#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

#include "helpers/clock.h"

class ApiClient;

// Backup and restore of the server's whole database: the download saved as a ".sql" file where the user
// chooses, and a chosen file's text sent back to the server. The outcome of the last operation stays in
// `error` or `successMessage` until the next one or limparMensagens(), also while other screens are shown.
class BackupProvider : public QObject {
    Q_OBJECT
public:
    // What a transfer asks the user, answered by the screen's dialogs (tests answer themselves).
    struct Perguntas {
        // Where to save the download; none cancels.
        std::function<QCoro::Task<std::optional<QString>>(QString nomeProposto)> salvarComo;
        // The file to restore; none cancels.
        std::function<QCoro::Task<std::optional<QString>>()> abrir;
        // Whether to replace an existing file the user did not name as such (".sql" was added to the
        // chosen name). None of a question answers yes.
        std::function<QCoro::Task<bool>(QString caminho)> substituir;
    };

    explicit BackupProvider(ApiClient *api, QObject *parent = nullptr);

    // "Now", for the proposed file name.
    void setClock(Clock clock) { _clock = std::move(clock); }

    bool isLoading() const { return _isLoading; }
    const std::optional<QString> &error() const { return _error; }
    const std::optional<QString> &successMessage() const { return _successMessage; }

    // Downloads the backup, then asks where to save it and writes it whole (a failure leaves no partial
    // file). Never fails itself: the outcome is in error or successMessage (a cancel sets neither).
    QCoro::Task<> fazerBackup(Perguntas perguntas);
    // Asks for a file, reads it as strict UTF-8 and sends its text untouched. Never fails itself.
    QCoro::Task<> restaurarBackup(Perguntas perguntas);
    void limparMensagens();

    // Whether the login and password belong to an administrator, as the server judges them. A refusal
    // never signs out the user who asked.
    QCoro::Task<bool> validarAdmin(QString login, QString senha);
    // validarAdmin as the administrator dialog's check.
    std::function<QCoro::Task<bool>(QString, QString)> verificacaoAdmin() {
        return
            [this](QString login, QString senha) { return validarAdmin(std::move(login), std::move(senha)); };
    }

    // Writes the bytes whole through a temporary file renamed at the end, off the window's thread; throws a
    // MessageException on failure, leaving any earlier file as it was.
    static QCoro::Task<> gravar(QString caminho, QByteArray bytes);

signals:
    void changed();

private:
    void _comecar();
    void _terminar();

    ApiClient *_api;
    Clock _clock = systemClock();
    bool _isLoading = false;
    std::optional<QString> _error;
    std::optional<QString> _successMessage;
};
