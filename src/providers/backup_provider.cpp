/*
 * Runs the backup screen's jobs: downloading a backup and saving it where the user chooses,
 * sending a chosen file to be restored, and checking admin credentials. Backup and restore bracket
 * their work with _comecar and _terminar, so the loading flag, the messages and changed() move
 * together. Questions to the user come through the Perguntas callbacks, and after every wait the
 * provider checks that it still exists.
 */
#include "providers/backup_provider.h"

#include "config/api_config.h"
#include "helpers/failure_text.h"
#include "helpers/utf8_file.h"
#include "services/api_client.h"
#include "services/backup_arquivo.h"

#include <QCoroFuture>
#include <QFileInfo>
#include <QPointer>
#include <QSaveFile>
#include <QtConcurrent/QtConcurrentRun>

#include <optional>

namespace {

// On a worker thread: the writes, and the flush to disk when the file is committed, take as long as a slow
// disk wants. Answers what went wrong, leaving any earlier file as it was.
std::optional<QString> gravarArquivo(const QString &caminho, const QByteArray &bytes) {
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failure at
    // any step leaves an existing file as it was.
    QSaveFile arquivo(caminho);
    const auto falha = [&arquivo] {
        return QStringLiteral("Nao foi possivel gravar o arquivo (%1)").arg(arquivo.errorString());
    };
    if (!arquivo.open(QIODevice::WriteOnly)) return falha();
    // A short write counts as a failure. The message is taken before cancelWriting so that it
    // still holds the write's error.
    if (arquivo.write(bytes) != bytes.size()) {
        const QString erro = falha();
        arquivo.cancelWriting();
        return erro;
    }
    if (!arquivo.commit()) return falha();
    return std::nullopt;
}

const QString kRestaurando = QStringLiteral(
    "o servidor nao respondeu a tempo e pode ainda estar restaurando o backup. Aguarde alguns minutos e "
    "confira os dados antes de tentar de novo.");

} // namespace

BackupProvider::BackupProvider(ApiClient *api, QObject *parent)
    : QObject(parent)
    , _api(api) {}

void BackupProvider::_comecar() {
    _isLoading = true;
    _error.reset();
    _successMessage.reset();
    emit changed();
}

void BackupProvider::_terminar() {
    _isLoading = false;
    emit changed();
}

void BackupProvider::limparMensagens() {
    _error.reset();
    _successMessage.reset();
    emit changed();
}

QCoro::Task<> BackupProvider::gravar(QString caminho, QByteArray bytes) {
    QFuture<std::optional<QString>> escrita =
        QtConcurrent::run(gravarArquivo, std::move(caminho), std::move(bytes));
    const std::optional<QString> falha = co_await escrita;
    if (falha) throw MessageException(*falha);
}

QCoro::Task<> BackupProvider::fazerBackup(Perguntas perguntas) {
    QPointer self(this);
    _comecar();
    try {
        QByteArray bytes = co_await _api->getBytes(ApiConfig::backupGerar());
        if (!self) co_return;
        const std::optional<QString> escolhido =
            co_await perguntas.salvarComo(BackupArquivo::nomeProposto(_clock()));
        if (!self) co_return;
        // A cancelled dialog, or an empty name, ends the job quietly, leaving no error and no
        // message.
        if (!escolhido || escolhido->isEmpty()) {
            _terminar();
            co_return;
        }
        const QString caminho = BackupArquivo::comExtensao(*escolhido);
        // The save dialog asked about the name the user typed, not about the one with ".sql" added.
        if (caminho != *escolhido && QFileInfo::exists(caminho)) {
            const bool substituir = co_await perguntas.substituir(caminho);
            if (!self) co_return;
            // Declining the replacement ends quietly, as a cancelled save dialog does.
            if (!substituir) {
                _terminar();
                co_return;
            }
        }
        co_await gravar(caminho, std::move(bytes));
        if (!self) co_return;
        _successMessage = QStringLiteral("Backup salvo em: ") + caminho;
    } catch (const std::exception &e) {
        // If the provider was destroyed during the wait that failed, nothing is touched.
        if (!self) co_return;
        _error = QStringLiteral("Erro ao gerar backup: ") + failureText(e);
    }
    _terminar();
}

QCoro::Task<> BackupProvider::restaurarBackup(Perguntas perguntas) {
    QPointer self(this);
    _comecar();
    try {
        const std::optional<QString> caminho = co_await perguntas.abrir();
        if (!self) co_return;
        if (!caminho || caminho->isEmpty()) {
            _terminar();
            co_return;
        }
        QString texto = Utf8::lerArquivo(*caminho);
        // A file without content is refused before anything is sent, with its own error text.
        if (!BackupArquivo::temConteudo(texto)) {
            _error = QStringLiteral("Arquivo de backup vazio");
            _terminar();
            co_return;
        }
        // The file's text is posted as the raw request body.
        co_await _api->postRaw(ApiConfig::backupRestaurar(), std::move(texto));
        if (!self) co_return;
        _successMessage = QStringLiteral("Backup restaurado com sucesso!");
    } catch (const std::exception &e) {
        if (!self) co_return;
        // Sent and never answered: the server may be restoring still, and a second restore now would run
        // over it.
        _error = QStringLiteral("Erro ao restaurar backup: ") +
                 (outcomeUnknown(e) ? kRestaurando : failureText(e));
    }
    _terminar();
}

QCoro::Task<bool> BackupProvider::validarAdmin(QString login, QString senha) {
    QJsonObject body{{QStringLiteral("login"), login}, {QStringLiteral("senha"), senha}};
    // The password is cleared once it is copied into the body. Any exception, whatever its cause,
    // answers false.
    senha.clear();
    try {
        co_await _api->postWithoutSignOut(ApiConfig::validarAdmin(), std::move(body));
        co_return true;
    } catch (const std::exception &) {
        co_return false;
    }
}
