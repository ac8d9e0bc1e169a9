#include "providers/backup_provider.h"

#include "config/api_config.h"
#include "helpers/failure_text.h"
#include "helpers/utf8_file.h"
#include "services/api_client.h"
#include "services/backup_arquivo.h"

#include <QCoroTimer>
#include <QFileInfo>
#include <QPointer>
#include <QSaveFile>

#include <algorithm>
#include <chrono>

namespace {

// Small enough that no chunk holds the window still on a slow disk.
constexpr qsizetype kPedaco = 4 * 1024 * 1024;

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
    QSaveFile arquivo(caminho);
    const auto falha = [&arquivo] {
        return MessageException(
            QStringLiteral("Nao foi possivel gravar o arquivo (%1)").arg(arquivo.errorString()));
    };
    if (!arquivo.open(QIODevice::WriteOnly)) throw falha();
    for (qsizetype inicio = 0; inicio < bytes.size(); inicio += kPedaco) {
        const qsizetype tamanho = std::min(kPedaco, bytes.size() - inicio);
        if (arquivo.write(bytes.constData() + inicio, tamanho) != tamanho) {
            const MessageException erro = falha();
            arquivo.cancelWriting();
            throw erro;
        }
        if (inicio + tamanho < bytes.size()) co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    }
    if (!arquivo.commit()) throw falha();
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
        if (!escolhido || escolhido->isEmpty()) {
            _terminar();
            co_return;
        }
        const QString caminho = BackupArquivo::comExtensao(*escolhido);
        // The save dialog asked about the name the user typed, not about the one with ".sql" added.
        if (caminho != *escolhido && QFileInfo::exists(caminho)) {
            const bool substituir = co_await perguntas.substituir(caminho);
            if (!self) co_return;
            if (!substituir) {
                _terminar();
                co_return;
            }
        }
        co_await gravar(caminho, std::move(bytes));
        if (!self) co_return;
        _successMessage = QStringLiteral("Backup salvo em: ") + caminho;
    } catch (const std::exception &e) {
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
        if (!BackupArquivo::temConteudo(texto)) {
            _error = QStringLiteral("Arquivo de backup vazio");
            _terminar();
            co_return;
        }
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
    senha.clear();
    try {
        co_await _api->postWithoutSignOut(ApiConfig::validarAdmin(), std::move(body));
        co_return true;
    } catch (const std::exception &) {
        co_return false;
    }
}
