/*
 * Exercises backup and restore at three levels. First come the dev server's dump and restore
 * routes and their role check. Next is BackupProvider's fazerBackup and restaurarBackup, with
 * Escolhas answering the save, open and replace prompts and recording what was asked. Last is
 * BackupTab, where each action first passes through AdminAuthDialog. Each test gets a new
 * ContextFixture and temporary folder, and the provider's clock is fixed, so the proposed file
 * name is known in advance. Provider results are read from successMessage, error and isLoading
 * once the returned task has been awaited.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "context/app_context.h"
#include "context_fixture.h"
#include "providers/auth_provider.h"
#include "providers/backup_provider.h"
#include "routes.h"
#include "screens/configuracoes/backup_tab.h"
#include "services/api_client.h"
#include "services/backup_arquivo.h"
#include "test_main.h"
#include "test_support.h"
#include "widget_helpers.h"
#include "widgets/admin_auth_dialog.h"
#include "widgets/busy_button.h"
#include "widgets/confirm_dialog.h"
#include "widgets/file_dialogs.h"

namespace tst_backup {

using namespace std::chrono_literals;

const QString kGerar = QStringLiteral("/api/backup/gerar");
const QString kRestaurar = QStringLiteral("/api/backup/restaurar");
const QString kValidar = QStringLiteral("/api/auth/validar-admin");

// QVERIFY returns from this helper when the open fails, so nothing is written and the test records
// the failure.
void escrever(const QString &caminho, const QByteArray &bytes) {
    QFile f(caminho);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A file that is missing or unreadable reads as an empty array, so later checks fail by comparison
// rather than on an exception.
QByteArray ler(const QString &caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Answers of a user who picks files and answers the replace question; records what was asked.
struct Escolhas {
    // An empty optional stands for a cancelled dialog; both salvarComo and abrir return it
    // unchanged.
    std::optional<QString> caminho;
    bool substitui = false;
    QStringList nomesPropostos;
    QStringList perguntasDeSubstituir;

    // The lambdas capture this, so each Escolhas must live until the provider task using its
    // Perguntas has been awaited; every test below awaits within the same scope.
    BackupProvider::Perguntas perguntas() {
        return {
            .salvarComo = [this](QString nome) -> QCoro::Task<std::optional<QString>> {
                nomesPropostos << nome;
                co_return caminho;
            },
            .abrir = [this]() -> QCoro::Task<std::optional<QString>> { co_return caminho; },
            .substituir = [this](QString arquivo) -> QCoro::Task<bool> {
                perguntasDeSubstituir << arquivo;
                co_return substitui;
            },
        };
    }
};

// The backup's download and restore, the stand-in's dump of its store, and the tab with its administrator
// check.
class TestBackup : public QObject {
    Q_OBJECT

    std::unique_ptr<ContextFixture> f;
    std::unique_ptr<QTemporaryDir> pasta;

    DevServer &server() { return f->server(); }
    BackupProvider &provider() { return f->provider<BackupProvider>(); }
    QString arquivo(const QString &nome) { return pasta->filePath(nome); }

    // The login "pessoa_" plus the role is what the dialog tests later type as the administrator
    // login.
    void signIn(const QString &papel) {
        QVERIFY(f->signInAs({{"papel", papel}, {"login", "pessoa_" + papel}}));
    }

private slots:
    void init() {
        f = std::make_unique<ContextFixture>();
        f->context->api().setTimeouts(3s, 3s);
        pasta = std::make_unique<QTemporaryDir>();
        // The provider reads this clock for the proposed name: seconds are kept, milliseconds
        // dropped, and colons become hyphens.
        provider().setClock([] { return QDateTime(QDate(2025, 3, 2), QTime(9, 5, 3, 250)); });
    }

    void cleanup() {
        f.reset();
        pasta.reset();
    }

    // ---------------------------------------------------------------- the stand-in's routes

    void onlyAnAdministratorDumpsOrRestores_data() {
        QTest::addColumn<QString>("papel");
        QTest::addColumn<int>("status");
        QTest::newRow("gerente") << "gerente" << 403;
        QTest::newRow("operador") << "operador" << 403;
        // Only admin gets 200; gerente and operador are both refused on the dump and on the
        // restore.
        QTest::newRow("admin") << "admin" << 200;
    }

    void onlyAnAdministratorDumpsOrRestores() {
        QFETCH(QString, papel);
        QFETCH(int, status);
        signIn(papel);
        if (status == 200) {
            // An admin's dump begins with the dev server's header line, which
            // restoreTakesBackItsOwnDumpsOnly relies on.
            QVERIFY(awaitTask(f->context->api().getBytes(kGerar)).startsWith("-- tarevo-devserver dump"));
            return;
        }
        QVERIFY(failureOf(f->context->api().getBytes(kGerar)).has_value());
        QVERIFY(failureOf(f->context->api().postRaw(kRestaurar, "x")).has_value());
        // Both refusals leave the session signed in.
        QVERIFY(f->context->auth().isAuthenticated()); // a refusal, not a sign-out
    }

    void restoreTakesBackItsOwnDumpsOnly() {
        signIn("admin");
        const QByteArray dump = awaitTask(f->context->api().getBytes(kGerar));
        const qsizetype clientes = server().store().all("clientes").size();
        // Emptying clientes after the dump makes the restore's effect visible as the original
        // count coming back.
        server().store().replaceAll("clientes", QJsonArray{});
        awaitTask(f->context->api().postRaw(kRestaurar, QString::fromUtf8(dump)));
        QCOMPARE(server().store().all("clientes").size(), clientes);
        QVERIFY(f->context->auth().isAuthenticated()); // the session outlives the restore
        // A dump right after the restore still succeeds, so the restore did not break the session.
        QVERIFY(awaitTask(f->context->api().getBytes(kGerar)).size() > 0);

        // Plain SQL and a dump header over a malformed body are refused with the same message, and
        // the check at the end shows the store was left untouched.
        for (const QString &lixo : {QStringLiteral("DROP TABLE clientes;"),
                                    QStringLiteral("-- tarevo-devserver dump 1\n{\"colecoes\": 3}")}) {
            QCOMPARE(failureOf(f->context->api().postRaw(kRestaurar, lixo)),
                     std::optional<QString>(QStringLiteral("Arquivo de backup invalido")));
        }
        QCOMPARE(server().store().all("clientes").size(), clientes);
    }

    // ---------------------------------------------------------------- provider

    void savedNames_data() {
        QTest::addColumn<QString>("escolhido");
        QTest::addColumn<QString>("gravado");
        // ".sql" is added unless the name already ends in lower-case ".sql", so "copia.SQL"
        // becomes "copia.SQL.sql".
        QTest::newRow("copia") << "copia"
                               << "copia.sql";
        QTest::newRow("copia.SQL") << "copia.SQL"
                                   << "copia.SQL.sql";
        QTest::newRow("copia.sql") << "copia.sql"
                                   << "copia.sql";
    }

    void savedNames() {
        QFETCH(QString, escolhido);
        QFETCH(QString, gravado);
        signIn("admin");
        Escolhas usuario{.caminho = arquivo(escolhido)};
        awaitTask(provider().fazerBackup(usuario.perguntas()));
        // The dialog is offered one name, built from the fixed clock.
        QCOMPARE(usuario.nomesPropostos, QStringList{"tarevo_pdv_backup_2025-03-02T09-05-03.sql"});
        QCOMPARE(provider().successMessage(), std::optional<QString>("Backup salvo em: " + arquivo(gravado)));
        QCOMPARE(provider().error(), std::nullopt);
        QVERIFY(!provider().isLoading());
        QVERIFY(ler(arquivo(gravado)).startsWith("-- tarevo-devserver dump"));
        // Only the final file is in the folder, so any temporary used while writing was renamed or
        // removed.
        QCOMPARE(QDir(pasta->path()).entryList(QDir::Files), QStringList{gravado}); // no temporary left
    }

    void anAddedExtensionAsksBeforeReplacing_data() {
        QTest::addColumn<bool>("substitui");
        QTest::newRow("replace") << true;
        QTest::newRow("keep") << false;
    }

    void anAddedExtensionAsksBeforeReplacing() {
        QFETCH(bool, substitui);
        signIn("admin");
        escrever(arquivo("copia.sql"), "antigo");
        Escolhas usuario{.caminho = arquivo("copia"), .substitui = substitui};
        awaitTask(provider().fazerBackup(usuario.perguntas()));
        // Only the added extension triggers the question, and it names the final path with ".sql".
        QCOMPARE(usuario.perguntasDeSubstituir, QStringList{arquivo("copia.sql")});
        // Declining keeps the old bytes and sets neither a success message nor an error.
        QCOMPARE(ler(arquivo("copia.sql")) == "antigo", !substitui);
        QCOMPARE(provider().successMessage().has_value(), substitui);
        QCOMPARE(provider().error(), std::nullopt);

        // A name the user typed whole was asked about by the save dialog itself.
        usuario.caminho = arquivo("copia.sql");
        usuario.perguntasDeSubstituir.clear();
        awaitTask(provider().fazerBackup(usuario.perguntas()));
        QVERIFY(usuario.perguntasDeSubstituir.isEmpty());
    }

    void backupFailures() {
        signIn("admin");
        // A file that cannot be written leaves nothing behind.
        Escolhas usuario{.caminho = arquivo("nao-existe/copia.sql")};
        awaitTask(provider().fazerBackup(usuario.perguntas()));
        QVERIFY(provider().error()->startsWith("Erro ao gerar backup: Nao foi possivel gravar o arquivo"));
        // The missing folder is not created, so a failed write leaves no directory behind.
        QVERIFY(!QFileInfo::exists(arquivo("nao-existe")));

        // The server's refusal, with the download before the dialog: nothing asked.
        server().overrideRoute("GET", kGerar, DevOverride::json(500, {{"error", "Disco cheio"}}));
        usuario = Escolhas{.caminho = arquivo("copia.sql")};
        awaitTask(provider().fazerBackup(usuario.perguntas()));
        // The text shows both layers: the backup prefix, then the download error with its HTTP
        // status.
        QCOMPARE(provider().error().value_or("<nada>"),
                 QStringLiteral("Erro ao gerar backup: Erro ao baixar arquivo: 500"));
        // Because the download fails before the save dialog, no name was proposed.
        QVERIFY(usuario.nomesPropostos.isEmpty());
        QVERIFY(!QFileInfo::exists(arquivo("copia.sql")));

        // A cancelled dialog clears both texts and sets none.
        server().clearOverrides();
        // A default Escolhas has no path, so the save dialog reads as cancelled.
        usuario = Escolhas{};
        awaitTask(provider().fazerBackup(usuario.perguntas()));
        // The error left by the 500 case above is cleared as well.
        QCOMPARE(provider().error(), std::nullopt);
        QCOMPARE(provider().successMessage(), std::nullopt);
    }

    void restoreRefusesWhatIsNotText_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("erro");
        // Empty and whitespace-only files get the same "vazio" message.
        QTest::newRow("empty") << QByteArray() << "Arquivo de backup vazio";
        QTest::newRow("blank") << QByteArray(" \n\t \r\n") << "Arquivo de backup vazio";
        // The first 8 bytes are ASCII and 0xC3 then starts a sequence that 0x28 cannot continue;
        // the expected message reports byte 9.
        QTest::newRow("not UTF-8") << QByteArray("-- dump\n\xC3\x28")
                                   << "Erro ao restaurar backup: o arquivo nao esta em UTF-8 valido (byte 9)";
    }

    void restoreRefusesWhatIsNotText() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, erro);
        signIn("admin");
        escrever(arquivo("copia.sql"), bytes);
        Escolhas usuario{.caminho = arquivo("copia.sql")};
        awaitTask(provider().restaurarBackup(usuario.perguntas()));
        QCOMPARE(provider().error().value_or("<nada>"), erro);
        // These files are refused before any request, so no restore POST reaches the server.
        QVERIFY(server().requestsTo("POST", kRestaurar).isEmpty());
    }

    void restoreSendsTheTextWhole() {
        signIn("admin");
        const QByteArray dump = awaitTask(f->context->api().getBytes(kGerar));
        escrever(arquivo("copia.sql"), dump);
        Escolhas usuario{.caminho = arquivo("copia.sql")};
        awaitTask(provider().restaurarBackup(usuario.perguntas()));
        QCOMPARE(provider().successMessage(), std::optional<QString>("Backup restaurado com sucesso!"));
        // The file is sent byte for byte as the request body, labelled as UTF-8 plain text.
        const DevRequest pedido = server().requestsTo("POST", kRestaurar).first();
        QCOMPARE(pedido.body, dump);
        QCOMPARE(pedido.header("Content-Type"), QByteArray("text/plain; charset=utf-8"));
    }

    void aRestoreThatOutlivesTheWaitMayStillRun() {
        signIn("admin");
        // Only the first duration is shortened. The silent route never answers, so the wait runs
        // out and the error warns that the restore may still be running.
        f->context->api().setTimeouts(200ms, 3s);
        escrever(arquivo("copia.sql"), "-- qualquer coisa");
        server().overrideRoute("POST", kRestaurar, DevOverride::silent());
        Escolhas usuario{.caminho = arquivo("copia.sql")};
        awaitTask(provider().restaurarBackup(usuario.perguntas()));
        QVERIFY(provider().error()->startsWith(
            "Erro ao restaurar backup: o servidor nao respondeu a tempo e pode "
            "ainda estar restaurando o backup."));
    }

    // ---------------------------------------------------------------- tab and administrator check

    void wrongAdministratorKeepsTheUserSignedIn() {
        signIn("gerente");
        BackupTab tab(provider());
        tab.resize(900, 700);
        tab.show();
        tab.botaoBackup()->click();
        AdminAuthDialog *dialogo = nullptr;
        // The dialog opens after the click returns, so it is polled with QTRY.
        QTRY_VERIFY((dialogo = shownDialog<AdminAuthDialog>(&tab)));
        QVERIFY(buttonNamed(dialogo, "Confirmar"));
        auto *login = dialogo->findChild<QLineEdit *>("adminLogin");
        auto *senha = dialogo->findChild<QLineEdit *>("adminSenha");
        QCOMPARE(dialogo->focusWidget(), login);
        QTest::keyClicks(login, "pessoa_gerente");
        QTest::keyClick(login, Qt::Key_Return); // moves on, sends nothing
        QCOMPARE(dialogo->focusWidget(), senha);
        // Return in the login field only moves focus; nothing is validated yet.
        QVERIFY(server().requestsTo("POST", kValidar).isEmpty());
        QTest::keyClicks(senha, "errada");
        QTest::keyClick(senha, Qt::Key_Return);
        // A wrong password shows the error inside the dialog and does not sign the gerente out.
        QTRY_VERIFY(labelTexts(dialogo).contains("Login ou senha de administrador invalidos"));
        QVERIFY(f->context->auth().isAuthenticated());
        QCOMPARE(senha->text(), QStringLiteral("errada")); // kept for another try
        // Not dismissable: Esc leaves it open; "Cancelar" closes it and the password goes.
        QTest::keyClick(dialogo, Qt::Key_Escape);
        QVERIFY(dialogo->isVisible());
        buttonNamed(dialogo, "Cancelar")->click();
        QTRY_VERIFY(!shownDialog<AdminAuthDialog>(&tab));
        // After Cancelar no dump was asked for.
        QVERIFY(server().requestsTo("GET", kGerar).isEmpty());
    }

    void aManagerPassingTheGateIsRefusedByTheServer() {
        // The check only gates: the server judges /backup by the session's role.
        signIn("gerente");
        BackupTab tab(provider());
        tab.show();
        // An admin with a known password is seeded, so the dialog's check succeeds while the
        // session stays gerente.
        QJsonObject admin{{"papel", "admin"}, {"login", "dona"}, {"nome", "Dona"}, {"ativo", 1}};
        setUserPassword(admin, "segredo");
        server().store().create("usuarios", admin);
        // The save dialog answers with copia.sql for as long as this override object lives.
        FileDialogs::AnswerOverride escolha(
            [this](const FileDialogs::Request &) { return std::optional<QString>(arquivo("copia.sql")); });
        tab.botaoBackup()->click();
        AdminAuthDialog *dialogo = nullptr;
        QTRY_VERIFY((dialogo = shownDialog<AdminAuthDialog>(&tab)));
        dialogo->findChild<QLineEdit *>("adminLogin")->setText("  dona ");
        dialogo->findChild<QLineEdit *>("adminSenha")->setText(" segredo ");
        buttonNamed(dialogo, "Confirmar")->click();
        QTRY_VERIFY(tab.caixaErro()->isVisible());
        // Blanks around the login and password are trimmed before they are sent for validation.
        QCOMPARE(server().requestsTo("POST", kValidar).first().json(),
                 (QJsonObject{{"login", "dona"}, {"senha", "segredo"}}));
        // Validation passed, but the dump is still refused with 403 because the session's role is
        // gerente; the error box shows it and no file is written.
        QCOMPARE(tab.textoErro()->text(),
                 QStringLiteral("Erro ao gerar backup: Erro ao baixar arquivo: 403"));
        QVERIFY(f->context->auth().isAuthenticated());
        QVERIFY(!QFileInfo::exists(arquivo("copia.sql")));
        // Fechar hides the error box again.
        buttonNamed(&tab, "Fechar")->click();
        QVERIFY(!tab.caixaErro()->isVisible());
    }

    void buttonsFollowTheOneBusyFlag() {
        signIn("admin");
        BackupTab tab(provider());
        tab.show();
        // The delay keeps the download running while the buttons are checked.
        server().overrideRoute("GET", kGerar, DevOverride::delayed(300));
        Escolhas usuario{.caminho = arquivo("copia.sql")};
        // The task starts without being awaited, so the tab can be checked mid-run; both buttons
        // show busy texts because they share one busy flag.
        auto tarefa = provider().fazerBackup(usuario.perguntas());
        QVERIFY(!tab.botaoBackup()->isEnabled());
        QCOMPARE(tab.botaoBackup()->text(), QStringLiteral("Gerando..."));
        QCOMPARE(tab.botaoRestaurar()->text(), QStringLiteral("Restaurando..."));
        QVERIFY(!tab.botaoRestaurar()->isEnabled());
        awaitTask(std::move(tarefa));
        QCOMPARE(tab.botaoRestaurar()->text(), QStringLiteral("Restaurar Backup"));
        QVERIFY(tab.botaoRestaurar()->isEnabled());
        QVERIFY(tab.caixaSucesso()->isVisible());
        QCOMPARE(tab.textoSucesso()->text(), "Backup salvo em: " + arquivo("copia.sql"));
    }

    void restoreAsksAdministratorThenConfirmation() {
        signIn("admin");
        BackupTab tab(provider());
        tab.show();
        escrever(arquivo("copia.sql"), awaitTask(f->context->api().getBytes(kGerar)));
        // Only the file dialog titled "Selecionar Backup" gets a path; any other file dialog is
        // cancelled.
        FileDialogs::AnswerOverride escolha([this](const FileDialogs::Request &pedido) {
            return pedido.titulo == "Selecionar Backup" ? std::optional<QString>(arquivo("copia.sql"))
                                                        : std::nullopt;
        });
        // The first pass cancels the confirmation and the second confirms it, so exactly one
        // restore POST is expected at the end.
        for (const bool confirma : {false, true}) {
            tab.botaoRestaurar()->click();
            AdminAuthDialog *dialogo = nullptr;
            QTRY_VERIFY((dialogo = shownDialog<AdminAuthDialog>(&tab)));
            dialogo->findChild<QLineEdit *>("adminLogin")->setText("pessoa_admin");
            dialogo->findChild<QLineEdit *>("adminSenha")->setText("senha-teste");
            buttonNamed(dialogo, "Confirmar")->click();
            ConfirmDialog *pergunta = nullptr;
            QTRY_VERIFY((pergunta = shownDialog<ConfirmDialog>(&tab)));
            QVERIFY(tab.botaoRestaurar()->isEnabled()); // not busy before the file dialog
            (confirma ? pergunta->botaoConfirmar() : pergunta->botaoCancelar())->click();
            QTRY_VERIFY(!shownDialog<ConfirmDialog>(&tab));
        }
        QTRY_VERIFY(tab.caixaSucesso()->isVisible());
        QCOMPARE(tab.textoSucesso()->text(), QStringLiteral("Backup restaurado com sucesso!"));
        QCOMPARE(server().requestsTo("POST", kRestaurar).size(), 1);
    }

    void proposedName() {
        // The 123 milliseconds are dropped, and the time keeps its seconds with hyphens in place
        // of colons.
        QCOMPARE(BackupArquivo::nomeProposto(QDateTime(QDate(2025, 1, 31), QTime(14, 5, 9, 123))),
                 QStringLiteral("tarevo_pdv_backup_2025-01-31T14-05-09.sql"));
    }
};

TAREVO_TEST_MAIN(TestBackup)

} // namespace tst_backup

#include "tst_backup.moc"
