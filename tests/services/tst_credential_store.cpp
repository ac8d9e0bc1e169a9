#include <QCoreApplication>
#include <QCoroSignal>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "config/api_config.h"
#include "context/app_context.h"
#include "providers/auth_provider.h"
#include "services/api_client.h"
#include "services/auth_service.h"
#include "services/credential_store.h"
#include "test_main.h"
#include "test_support.h"

namespace tst_credential_store {

// Runs the operating system's credential store for real. On Linux the test starts itself again under a
// private session bus with a new, unlocked gnome-keyring in a temporary home, so the user's own keyring is
// never touched; without those programs, or when no Secret Service answers, it skips.

const char *kChildMarker = "TAREVO_KEYRING_SESSION";

int runUnderPrivateKeyring(int argc, char **argv) {
    const QString dbusRun = QStandardPaths::findExecutable(QStringLiteral("dbus-run-session"));
    const QString keyring = QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon"));
    if (dbusRun.isEmpty() || keyring.isEmpty()) return -1;
    QTemporaryDir home;
    if (!home.isValid()) return -1;
    const QString runtime = home.filePath(QStringLiteral("run"));
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kChildMarker), QStringLiteral("1"));
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));

    QStringList arguments{
        QStringLiteral("--"),
        QStringLiteral("sh"),
        QStringLiteral("-c"),
        QStringLiteral("printf tarevo | \"$1\" --unlock --components=secrets >/dev/null 2>&1; "
                       "shift; exec \"$@\""),
        QStringLiteral("sh"),
        keyring,
        QCoreApplication::applicationFilePath()};
    // argv[0] is the test's name, which the program of its area needs again.
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(dbusRun, arguments);
    if (!child.waitForStarted()) return -1;
    child.waitForFinished(-1);
    return child.exitStatus() == QProcess::NormalExit ? child.exitCode() : 1;
}

class TestCredentialStore : public QObject {
    Q_OBJECT

    std::unique_ptr<TempSettings> _settings;

private slots:
    void init() {
        _settings = std::make_unique<TempSettings>();
        KeychainCredentialStore store;
        // Nothing answers on this machine: the store must say so rather than keep anything elsewhere.
        if (!awaitTask(store.write(QStringLiteral("sonda"), QStringLiteral("x"))))
            QSKIP("No credential store answers here");
        awaitTask(store.remove(QStringLiteral("sonda")));
    }

    void cleanup() { _settings.reset(); }

    void roundTrip() {
        KeychainCredentialStore store;
        QCOMPARE(awaitTask(store.read(QStringLiteral("auth_token"))), std::nullopt);
        QVERIFY(awaitTask(store.write(QStringLiteral("auth_token"), QStringLiteral("segredo-123"))));
        QCOMPARE(awaitTask(store.read(QStringLiteral("auth_token"))), QStringLiteral("segredo-123"));
        // Another scope does not see it.
        KeychainCredentialStore other(QStringLiteral("outro-servico"));
        QCOMPARE(awaitTask(other.read(QStringLiteral("auth_token"))), std::nullopt);
        awaitTask(store.remove(QStringLiteral("auth_token")));
        QCOMPARE(awaitTask(store.read(QStringLiteral("auth_token"))), std::nullopt);
        awaitTask(store.remove(QStringLiteral("auth_token"))); // removing an absent key is quiet
    }

    void sessionSurvivesARestart() {
        TestBackend backend;
        saveServerUrl(backend.url());
        QString token;
        {
            AppContext first;
            QTRY_VERIFY(!first.auth().isLoading());
            QVERIFY(awaitTask(first.auth().login(QStringLiteral("caixa"), QStringLiteral("caixa123"))));
            token = first.auth().token().value_or(QString());
            // The session is saved in the background, after the frame could already show.
            QTRY_VERIFY(!first.authService().isSavingSession());
        }
        QSettings settings;
        settings.sync();
        QFile file(settings.fileName());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(!file.readAll().contains(token.toUtf8()));

        AppContext next;
        QTRY_VERIFY(!next.auth().isLoading());
        QVERIFY(next.auth().isAuthenticated());
        QCOMPARE(next.auth().token(), token);
        QCOMPARE(next.auth().nomeUsuario(), QStringLiteral("Pedro Santos"));

        awaitTask(next.auth().logout());
        QTRY_VERIFY(!next.authService().isSavingSession());
        QCOMPARE(awaitTask(KeychainCredentialStore().read(QStringLiteral("auth_token"))), std::nullopt);
    }
};

int runTests(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    if (!qEnvironmentVariableIsSet(kChildMarker)) {
        const int code = runUnderPrivateKeyring(argc, argv);
        if (code >= 0) return code;
    }
    TestCredentialStore test;
    return QTest::qExec(&test, argc, argv);
}

TAREVO_TEST_OWN_MAIN(runTests)

} // namespace tst_credential_store

#include "tst_credential_store.moc"
