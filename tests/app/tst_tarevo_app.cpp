/*
 * Runs the startup widget end to end against a local test backend and checks which screen it
 * settles on. Each test builds scoped settings, a backend, an installation folder, an AppContext
 * and a TarevoApp. It then polls setupState until it reaches serverConfig, serverOffline or ready,
 * or stays empty while the spinner is shown, and inspects the widget that home() holds. A fake
 * "net" script put first on PATH logs a nanosecond timestamp and its arguments for each run, and
 * netRuns parses that log, so tests can check which services were started and the pause between
 * them. The log is cleared before each test. Saved-session tests start from SavedSessionStart and
 * use the shared vault's hold and release to keep the credential store silent while the user
 * types.
 */
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <functional>

#include "app/startup.h"
#include "app/tarevo_app.h"
#include "config/api_config.h"
#include "context/app_context.h"
#include "look_walk_watch.h"
#include "memory_credential_store.h"
#include "providers/auth_provider.h"
#include "providers/configuracoes_provider.h"
#include "providers/theme_provider.h"
#include "screens/login/login_screen.h"
#include "screens/setup/server_config_screen.h"
#include "screens/shell/app_shell.h"
#include "services/api_client.h"
#include "services/auth_service.h"
#include "test_main.h"
#include "test_support.h"
#include "theme/app_theme.h"
#include "vendas_seed.h"
#include "widgets/charts/payment_pie_chart.h"
#include "widgets/charts/sales_line_chart.h"
#include "widgets/spinner.h"

namespace tst_tarevo_app {

using namespace std::chrono_literals;

// A program folder laid out like an installation, optionally with the server's files beside it.
struct Installation {
    // Removed with its contents when the Installation is destroyed, so each test gets a fresh
    // folder.
    QTemporaryDir root;

    // The app folder always exists. The server executable and the service tool are empty files one
    // level above it, so the program finds them beside its own folder. checkSetup expects
    // isServerMachine to follow serverMachine.
    Installation(bool serverMachine, bool serviceTool) {
        QDir(root.path()).mkpath(QStringLiteral("app"));
        if (serverMachine) {
            QDir(root.path()).mkpath(QStringLiteral("backend"));
            touch(root.filePath(QStringLiteral("backend/tarevo_backend.exe")));
        }
        if (serviceTool) {
            QDir(root.path()).mkpath(QStringLiteral("tools"));
            touch(root.filePath(QStringLiteral("tools/nssm.exe")));
        }
    }
    // The folder passed as programDir in options(); the other files sit next to it under the same
    // root.
    QString programDir() const { return root.filePath(QStringLiteral("app")); }

    // Opening for writing creates an empty file. A failed QVERIFY returns only from this helper,
    // but it still marks the running test as failed.
    static void touch(const QString &path) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
};

// Listens on port 0 so the system picks a free port, reads that port, then closes the socket. The
// returned address has nothing listening, so a probe to it is refused rather than left to time
// out.
QString closedPortUrl() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1").arg(port);
}

// Returns the first button with this exact text that would be visible if root were shown, so
// buttons on hidden pages are skipped. Returns nullptr when none matches.
QPushButton *buttonNamed(QWidget *root, const QString &text) {
    for (QPushButton *button : root->findChildren<QPushButton *>())
        if (button->text() == text && button->isVisibleTo(root)) return button;
    return nullptr;
}

// Matches only on accessibleName, with no visibility check. Returns nullptr when none matches, and
// callers pass the result straight to the key helpers.
QLineEdit *fieldNamed(QWidget *root, const QString &accessibleName) {
    for (QLineEdit *edit : root->findChildren<QLineEdit *>())
        if (edit->accessibleName() == accessibleName) return edit;
    return nullptr;
}

// A terminal whose last user ("gerente") left a session saved (the token in `vault`, the user in the
// settings), as the program finds it at its next start.
struct SavedSessionStart {
    TempSettings settings;
    TestBackend backend;
    Installation installation{false, false};
    // Shared so that every MemoryCredentialStore built on it later in the test reads and writes
    // the same entries this start saved.
    std::shared_ptr<MemoryCredentialStore::Vault> vault = std::make_shared<MemoryCredentialStore::Vault>();

    // Any QVERIFY failure here returns early from the constructor, so callers check
    // QTest::currentTestFailed before they use the object.
    SavedSessionStart() {
        saveServerUrl(backend.url());
        // This context is destroyed when the constructor ends; only the vault and the settings
        // carry the session into the test.
        AppContext first(std::make_unique<MemoryCredentialStore>(vault));
        QTRY_VERIFY(!first.auth().isLoading());
        QVERIFY(awaitTask(first.auth().login(QStringLiteral("gerente"), QStringLiteral("gerente123"))));
        // The save finishes after login returns, so the token is checked only once saving has
        // ended.
        QTRY_VERIFY(!first.authService().isSavingSession());
        QVERIFY(vault->entries.contains(QStringLiteral("auth_token")));
    }
};

// Runs `onShow` when `watched` is shown.
class ShowWatcher : public QObject {
public:
    // The filter is removed automatically when the watcher is destroyed. onShow runs on every Show
    // event, not only the first one.
    ShowWatcher(QWidget *watched, std::function<void()> onShow)
        : _onShow(std::move(onShow)) {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::Show) _onShow();
        // Returning false lets the Show event still reach the widget.
        return false;
    }

private:
    std::function<void()> _onShow;
};

// Searches recursively for labels with this object name and returns their texts in child order.
// The result is empty when none exist, which offlineScreenListsThisMachinesAddresses relies on.
QStringList labelTexts(QWidget *root, const QString &objectName) {
    QStringList out;
    for (QLabel *label : root->findChildren<QLabel *>(objectName))
        out.append(label->text());
    return out;
}

class TestTarevoApp : public QObject {
    Q_OBJECT

    QTemporaryDir _bin;
    // The fake net script appends to this file; init deletes it before each test row.
    QString _netLog;

    // Each "net" run, as its start time in nanoseconds and its arguments.
    QList<std::pair<qint64, QString>> netRuns() const {
        // Each line is "<nanoseconds> <arguments>" and is split at the first space. For example,
        // "150000000 start TarevoBackend" becomes (150000000, "start TarevoBackend"). The trailing
        // newline leaves an empty last piece, which is skipped. A missing log yields an empty
        // list.
        QList<std::pair<qint64, QString>> runs;
        QFile log(_netLog);
        if (!log.open(QIODevice::ReadOnly)) return runs;
        for (const QByteArray &line : log.readAll().split('\n')) {
            if (line.isEmpty()) continue;
            const qsizetype space = line.indexOf(' ');
            runs.append({line.left(space).toLongLong(), QString::fromUtf8(line.mid(space + 1))});
        }
        return runs;
    }

    TarevoApp::Options options(const Installation &installation) const {
        // Tests copy these defaults and change only the fields they exercise.
        TarevoApp::Options o;
        o.programDir = installation.programDir();
        // The start's server check waits as long as a loaded machine may need (under the sanitizers, with
        // the whole suite beside it, a check cut at 300 ms left the start on the offline screen, with no
        // retry tick before the test gave up); the test of a silent server shortens it.
        o.probeTimeout = 10s;
        o.retryInterval = 10s; // no tick unless a test asks for one
        // A retry tick's probe gives up after 200 ms; the retry tests shorten this further.
        o.retryProbeTimeout = 200ms;
        // checkSetup requires at least 150 000 000 ns, i.e. 150 ms, between the two net runs,
        // which matches this pause.
        o.servicePause = 150ms;
        o.serverConfigProbeTimeout = 300ms;
        // No network addresses by default, so the offline screen's address card stays empty unless
        // a test supplies a list.
        o.localIps = [] { return QStringList(); };
        return o;
    }

private slots:
    // The script and log live in _bin for the whole run. PATH is changed for this process, so
    // every child process the app starts finds the fake net before any real one.
    void initTestCase() {
        // A fake "net" first on PATH records each run.
        _netLog = _bin.filePath(QStringLiteral("net.log"));
        const QString script = _bin.filePath(QStringLiteral("net"));
        QFile file(script);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // date +%s%N prints the time in nanoseconds, and $* the arguments, so each run becomes one
        // line that netRuns can read.
        file.write(QStringLiteral("#!/bin/sh\necho \"$(date +%s%N) $*\" >> '%1'\n").arg(_netLog).toUtf8());
        file.close();
        // Without the executable bit the shell lookup on PATH would skip the script.
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The ':' separator gives the Unix form of PATH.
        qputenv("PATH", _bin.path().toLocal8Bit() + ':' + qgetenv("PATH"));
    }

    // Runs before every test function and every data row, so netRuns only ever sees the current
    // row's runs.
    void init() { QFile::remove(_netLog); }

    // The loops give 2 × 2 × 5 = 20 rows in which the service tool is present exactly on server
    // machines. The two extra rows cover a server machine without the tool.
    void checkSetup_data() {
        QTest::addColumn<bool>("configured");
        QTest::addColumn<bool>("serverMachine");
        QTest::addColumn<bool>("serviceTool");
        QTest::addColumn<QString>("probe");

        for (const bool configured : {false, true})
            for (const bool server : {false, true})
                for (const char *probe : {"200", "503", "timeout", "refused", "malformed"}) {
                    const QString name =
                        QStringLiteral("%1, %2, %3")
                            .arg(configured ? "configured" : "no address",
                                 server ? "server machine" : "terminal", QLatin1String(probe));
                    QTest::newRow(qPrintable(name))
                        << configured << server << server << QString::fromLatin1(probe);
                }
        QTest::newRow("configured, server machine without the service tool, 503")
            << true << true << false << "503";
        QTest::newRow("no address, server machine without the service tool, refused")
            << false << true << false << "refused";
    }
    void checkSetup() {
        QFETCH(bool, configured);
        QFETCH(bool, serverMachine);
        QFETCH(bool, serviceTool);
        QFETCH(QString, probe);

        TempSettings settings;
        TestBackend backend;
        Installation installation(serverMachine, serviceTool);

        // For "503" and "timeout" the health route is overridden; for "refused" the address points
        // at a closed port. For "malformed" the port 99999 is outside 0–65535, so no request
        // reaches the backend.
        QString url = backend.url();
        if (probe == "503")
            backend->overrideRoute("GET", "/api/health", DevOverride::json(503, {{"error", "iniciando"}}));
        else if (probe == "timeout")
            backend->overrideRoute("GET", "/api/health", DevOverride::silent());
        else if (probe == "refused")
            url = closedPortUrl();
        else if (probe == "malformed")
            url = QStringLiteral("http://127.0.0.1:99999");

        TarevoApp::Options opts = options(installation);
        // A silent server would otherwise keep the start waiting for the full 10 s probe timeout.
        if (probe == "timeout") opts.probeTimeout = 300ms;
        if (configured)
            saveServerUrl(url);
        else
            opts.localServerUrl = url; // the server's machine stores its own address without asking

        AppContext context;
        // The probe carries no credentials even when the client holds some.
        context.api().setToken(QStringLiteral("segredo"));
        // -1 means the offline state was never announced; otherwise it holds the number of net
        // runs seen at that moment.
        int servicesRunsAtOffline = -1;
        TarevoApp app(context, opts);
        connect(&app, &TarevoApp::setupStateChanged, this, [&]() {
            // Captured when the state changes, so a value of 2 proves both services were started
            // before the offline screen appeared.
            if (app.setupState() == TarevoApp::serverOffline) servicesRunsAtOffline = int(netRuns().size());
        });

        // Only a saved address or a server machine leads to a probe. For example, "no address,
        // terminal, 200" gives probed = false, so the expected state is serverConfig, with no
        // health request, no stored address, no net runs and no retrying.
        const bool probed = configured || serverMachine;
        const bool answers = probe == "200";
        const std::optional<QString> expected = !probed   ? std::optional(TarevoApp::serverConfig)
                                                : answers ? std::optional(TarevoApp::ready)
                                                          : std::optional(TarevoApp::serverOffline);
        // Five seconds covers the 300 ms silent-probe case and a slow start.
        QTRY_COMPARE_WITH_TIMEOUT(app.setupState(), expected, 5000);
        QCOMPARE(app.isServerMachine(), serverMachine);

        // The address: kept when configured, stored on the server's machine, left unset elsewhere.
        QSettings stored;
        if (configured || serverMachine)
            QCOMPARE(stored.value("server_url").toString(), url);
        else
            QVERIFY(!stored.contains("server_url"));

        const auto health = backend->requestsTo("GET", "/api/health");
        // The refused and malformed addresses never reach the backend, so only the other three
        // probes log a request, and exactly one each.
        const bool reachesBackend = probed && (probe == "200" || probe == "503" || probe == "timeout");
        QCOMPARE(health.size(), reachesBackend ? 1 : 0);
        for (const DevRequest &request : health)
            QVERIFY(request.header("Authorization").isEmpty());

        // The services start only on the server's machine with the tool present, before the offline screen.
        const bool startsServices = probed && !answers && serverMachine && serviceTool;
        const auto runs = netRuns();
        if (startsServices) {
            QCOMPARE(runs.size(), 2);
            QCOMPARE(runs[0].second, QStringLiteral("start TarevoMariaDB"));
            QCOMPARE(runs[1].second, QStringLiteral("start TarevoBackend"));
            QVERIFY2(runs[1].first - runs[0].first >= 150'000'000, "no pause between the two services");
            // Both runs had already happened when the offline state was announced.
            QCOMPARE(servicesRunsAtOffline, 2);
        } else {
            QCOMPARE(runs.size(), 0);
        }
        // Retrying depends on being a server machine, not on the tool: the row without the tool
        // and a 503 still retries.
        QCOMPARE(app.isRetrying(), probed && !answers && serverMachine);
    }

    // With a reachable server and no saved session, the ready state shows the sign-in screen.
    void readyFollowsTheSession() {
        TempSettings settings;
        TestBackend backend;
        Installation installation(false, false);
        saveServerUrl(backend.url());
        AppContext context;
        TarevoApp app(context, options(installation));
        QTRY_COMPARE(app.setupState(), std::optional(TarevoApp::ready));
        QVERIFY(app.home()->findChild<LoginScreen *>());
    }

    void signInNeverWaitsForAStoreThatHangs() {
        TempSettings settings;
        TestBackend backend;
        Installation installation(false, false);
        saveServerUrl(backend.url());
        auto vault = std::make_shared<MemoryCredentialStore::Vault>();
        // Store requests stay pending until release, so saving or reading the session never
        // completes.
        vault->hold(); // the store never answers in this test

        {
            // The 50 ms is the bounded wait the restart below relies on, set by this second
            // argument.
            AppContext context(std::make_unique<MemoryCredentialStore>(vault), 50ms);
            TarevoApp app(context, options(installation));
            app.show();
            QTRY_VERIFY(app.home()->findChild<LoginScreen *>());
            auto *screen = app.home()->findChild<LoginScreen *>();
            for (QLineEdit *edit : screen->findChildren<QLineEdit *>()) {
                if (edit->accessibleName() == QStringLiteral("Usuario")) QTest::keyClicks(edit, "caixa");
                if (edit->accessibleName() == QStringLiteral("Senha")) QTest::keyClicks(edit, "caixa123");
            }
            QPushButton *entrar = screen->findChild<QPushButton *>(QStringLiteral("entrar"));
            QVERIFY(entrar);
            entrar->click();
            // The main window opens although the held store has not answered the save.
            QTRY_VERIFY(app.home()->findChild<AppShell *>());
            // A pending store request exists and nothing was written, so sign-in did not wait for
            // the save.
            QVERIFY(vault->waiting > 0);
            QVERIFY(vault->entries.isEmpty());
        }

        // A restart with the store still silent offers the sign-in after the bounded wait.
        backend->clearLog();
        AppContext context(std::make_unique<MemoryCredentialStore>(vault), 50ms);
        TarevoApp app(context, options(installation));
        QTRY_VERIFY(app.home()->findChild<LoginScreen *>());
        QVERIFY(!context.auth().isAuthenticated());
        QVERIFY(backend->requestsTo("GET", "/api/emitente").isEmpty());
        // Releasing lets the pending requests finish, so the vault has none left when the test
        // ends.
        vault->release();
        QTRY_COMPARE(vault->waiting, 0);
    }

    // The program's start: the sign-in screen is drawn before the credential store is asked for the saved
    // session; a confirmed one then opens the main window, any other leaves the sign-in screen usable.
    void theSignInShowsBeforeTheSavedSession_data() {
        QTest::addColumn<QString>("restore");
        QTest::newRow("confirmed") << "confirmed";
        QTest::newRow("refused by the server") << "refused";
        QTest::newRow("store silent") << "silent";
    }
    void theSignInShowsBeforeTheSavedSession() {
        QFETCH(QString, restore);
        SavedSessionStart start;
        // SavedSessionStart reports failures through QVERIFY in its constructor, so the test stops
        // here.
        if (QTest::currentTestFailed()) return;
        TestBackend &backend = start.backend;
        const std::shared_ptr<MemoryCredentialStore::Vault> &vault = start.vault;
        if (restore == "refused")
            backend->overrideRoute("GET", "/api/emitente",
                                   DevOverride::json(401, {{"error", "Token expirado"}}));
        // Held before the context exists, so the first store request is caught.
        vault->hold();

        // WhenAsked defers the restore until the start asks for it. The silent row gets 50 ms so
        // its wait ends while the store stays held; the other rows get 10 s, long enough that only
        // the release ends it.
        AppContext context(std::make_unique<MemoryCredentialStore>(vault), restore == "silent" ? 50ms : 10s,
                           SessionRestore::WhenAsked);
        TarevoApp app(context, options(start.installation));
        QTRY_COMPARE(app.setupState(), std::optional(TarevoApp::ready));
        QVERIFY(app.home()->findChild<LoginScreen *>());
        QCOMPARE(vault->waiting, 0); // nothing is asked of the store before the screen has been drawn
        app.show();
        // Showing the window is what triggers exactly one request to the store.
        QTRY_COMPARE(vault->waiting, 1);
        // The silent row leaves the store held, so only the 50 ms bound ends the loading.
        if (restore != "silent") vault->release();
        QTRY_VERIFY(!context.auth().isLoading());

        if (restore == "confirmed") {
            QTRY_VERIFY(app.home()->findChild<AppShell *>());
            QCOMPARE(context.auth().nomeUsuario(), QStringLiteral("Carla Mendes"));
            return;
        }
        // Nobody was signed in behind the user's back, and the sign-in screen works as ever.
        QVERIFY(!context.auth().isAuthenticated());
        auto *screen = app.home()->findChild<LoginScreen *>();
        QVERIFY(screen);
        QTest::keyClicks(fieldNamed(screen, "Usuario"), "caixa");
        QTest::keyClicks(fieldNamed(screen, "Senha"), "caixa123");
        // Return in the password field submits, as the sign-in button would.
        QTest::keyClick(fieldNamed(screen, "Senha"), Qt::Key_Return);
        QTRY_VERIFY(app.home()->findChild<AppShell *>());
        QCOMPARE(context.auth().nomeUsuario(), QStringLiteral("Pedro Santos"));
        // Frees the request still pending from the silent row before the vault goes away.
        vault->release();
        QTRY_COMPARE(vault->waiting, 0);
    }

    // What the user types while the saved session is still being restored is theirs: the restore signs
    // nobody in behind them (not even for a moment), and the session they sign in to is the one shown.
    void whatTheUserTypesDuringTheRestoreStands_data() {
        QTest::addColumn<QString>("waitingOn"); // what the restore waits for when the user types
        QTest::addColumn<bool>("submits");      // Enter pressed before the restore ends
        QTest::newRow("typing while the store answers") << "store" << false;
        QTest::newRow("typing while the server checks the token") << "server" << false;
        QTest::newRow("signing in while the store answers") << "store" << true;
    }
    void whatTheUserTypesDuringTheRestoreStands() {
        QFETCH(QString, waitingOn);
        QFETCH(bool, submits);
        SavedSessionStart start;
        if (QTest::currentTestFailed()) return;
        TestBackend &backend = start.backend;
        const std::shared_ptr<MemoryCredentialStore::Vault> &vault = start.vault;
        // Captured before the restore runs so the rows that do not submit can show it survives
        // unchanged.
        const QString savedToken = vault->entries.value(QStringLiteral("auth_token"));
        if (waitingOn == "store")
            vault->hold();
        else
            backend->overrideRoute("GET", "/api/emitente", DevOverride::delayed(400));
        // Delaying the login by 300 ms keeps the submission pending across the release below, so
        // isBusy is still true at that check.
        if (submits) backend->overrideRoute("POST", "/api/auth/login", DevOverride::delayed(300));

        AppContext context(std::make_unique<MemoryCredentialStore>(vault), 10s, SessionRestore::WhenAsked);
        // Records the user at every authenticated notification. A single entry with the typed user
        // proves the saved user was never signed in, even briefly.
        QStringList signedIn; // who was signed in at each notification
        connect(&context.auth(), &AuthProvider::changed, this, [&]() {
            if (context.auth().isAuthenticated()) signedIn.append(context.auth().nomeUsuario());
        });
        TarevoApp app(context, options(start.installation));
        app.show();
        // The start checks the server first; under the sanitizers on a busy machine that takes seconds.
        QTRY_COMPARE_WITH_TIMEOUT(app.setupState(), std::optional(TarevoApp::ready), 20000);
        QVERIFY(app.home()->findChild<LoginScreen *>());
        // A QPointer becomes null if the screen is deleted, which the check below reports as a
        // replaced screen.
        QPointer<LoginScreen> screen = app.home()->findChild<LoginScreen *>();
        // Waits until the restore is really under way: the store has been asked once, or the token
        // check has reached the server.
        if (waitingOn == "store")
            QTRY_COMPARE(vault->waiting, 1);
        else
            QTRY_COMPARE(backend->requestsTo("GET", "/api/emitente").size(), 1);
        QVERIFY(context.auth().isLoading());

        QTest::keyClicks(fieldNamed(screen, "Usuario"), "caixa");
        if (submits) {
            QTest::keyClicks(fieldNamed(screen, "Senha"), "caixa123");
            QTest::keyClick(fieldNamed(screen, "Senha"), Qt::Key_Return);
            QVERIFY(screen->isBusy());
        }
        // Ends the store wait in the store rows. In the server row the store was never held, and
        // the delayed token check ends on its own.
        vault->release();
        QTRY_VERIFY(!context.auth().isLoading());
        if (!submits) {
            QVERIFY2(screen && app.home()->findChild<LoginScreen *>() == screen,
                     "the sign-in screen was replaced");
            QCOMPARE(fieldNamed(screen, "Usuario")->text(), QStringLiteral("caixa"));
            QVERIFY(!context.auth().isAuthenticated());
            // token() is empty, so the client holds no credential from the restored session.
            QVERIFY(!context.api().token()); // the client holds no token of the session left aside
            QCOMPARE(vault->entries.value(QStringLiteral("auth_token")),
                     savedToken); // kept for the next start
            QTest::keyClicks(fieldNamed(screen, "Senha"), "caixa123");
            QTest::keyClick(fieldNamed(screen, "Senha"), Qt::Key_Return);
        }
        QTRY_VERIFY(app.home()->findChild<AppShell *>());
        QCOMPARE(context.auth().nomeUsuario(), QStringLiteral("Pedro Santos"));
        QCOMPARE(signedIn, QStringList{QStringLiteral("Pedro Santos")});
        QTRY_VERIFY(!context.authService().isSavingSession());
        // The session the user opened replaced the saved token once saving finished.
        QCOMPARE(vault->entries.value(QStringLiteral("auth_token")), *context.api().token());
        // The saved session was dropped without a logout request, which would have invalidated it
        // on the server.
        QVERIFY(backend->requestsTo("POST", "/api/auth/logout").isEmpty());
    }

    // A mistyped password while the saved session is still being restored is refused and nothing more: no
    // sign-out is sent, the saved session stays, and the next start restores it.
    void aRefusedSignInDuringTheRestoreKeepsTheSavedSession_data() {
        QTest::addColumn<QString>("waitingOn"); // what the restore waits for when the user signs in
        QTest::newRow("while the server checks the token") << "server";
        QTest::newRow("while the store answers") << "store";
    }
    void aRefusedSignInDuringTheRestoreKeepsTheSavedSession() {
        QFETCH(QString, waitingOn);
        SavedSessionStart start;
        if (QTest::currentTestFailed()) return;
        TestBackend &backend = start.backend;
        const std::shared_ptr<MemoryCredentialStore::Vault> &vault = start.vault;
        const QString savedToken = vault->entries.value(QStringLiteral("auth_token"));
        if (waitingOn == "store")
            vault->hold();
        else
            backend->overrideRoute("GET", "/api/emitente", DevOverride::delayed(400));
        // Clears the login made by SavedSessionStart, so exactly one login request is counted
        // below.
        backend->clearLog();

        {
            AppContext context(std::make_unique<MemoryCredentialStore>(vault), 10s,
                               SessionRestore::WhenAsked);
            TarevoApp app(context, options(start.installation));
            app.show();
            QTRY_COMPARE_WITH_TIMEOUT(app.setupState(), std::optional(TarevoApp::ready), 20000);
            QPointer<LoginScreen> screen = app.home()->findChild<LoginScreen *>();
            QVERIFY(screen);
            if (waitingOn == "store")
                QTRY_COMPARE(vault->waiting, 1);
            else
                QTRY_COMPARE(backend->requestsTo("GET", "/api/emitente").size(), 1);
            QVERIFY(context.auth().isLoading());

            QTest::keyClicks(fieldNamed(screen, "Usuario"), "gerente");
            QTest::keyClicks(fieldNamed(screen, "Senha"), "errada");
            QTest::keyClick(fieldNamed(screen, "Senha"), Qt::Key_Return);
            // Busy ends once the refusal arrives, and only then is the error label checked.
            QTRY_VERIFY(!screen->isBusy());
            auto *error = screen->findChild<QLabel *>(QStringLiteral("loginError"));
            QVERIFY(error->isVisible());
            QCOMPARE(error->text(), QStringLiteral("Usuario ou senha invalidos"));
            // Exactly the one mistyped attempt was sent, with no retry or second login.
            QCOMPARE(backend->requestsTo("POST", "/api/auth/login").size(), 1);

            vault->release();
            QTRY_VERIFY(!context.auth().isLoading());
            QVERIFY(!context.auth().isAuthenticated());
            QTRY_VERIFY(!context.authService().isSavingSession());
            // The same screen instance remains, so nothing rebuilt the sign-in while the restore
            // ended.
            QCOMPARE(app.home()->findChild<LoginScreen *>(), screen.data());
            QVERIFY(backend->requestsTo("POST", "/api/auth/logout").isEmpty());
            QCOMPARE(vault->entries.value(QStringLiteral("auth_token")), savedToken);
            // The saved user's name stays in the settings along with the token.
            QCOMPARE(QSettings().value(QStringLiteral("user_name")).toString(),
                     QStringLiteral("Carla Mendes"));
        }

        // The next start finds the session and opens the main window with it.
        backend->clearOverrides();
        AppContext context(std::make_unique<MemoryCredentialStore>(vault), 10s, SessionRestore::WhenAsked);
        TarevoApp app(context, options(start.installation));
        app.show();
        // Twenty seconds covers the server check plus the restore under a loaded machine.
        QTRY_VERIFY_WITH_TIMEOUT(app.home()->findChild<AppShell *>(), 20000);
        QCOMPARE(context.auth().nomeUsuario(), QStringLiteral("Carla Mendes"));
        // The restored client uses exactly the token kept through the refused sign-in.
        QCOMPARE(context.api().token(), savedToken);
        QVERIFY(backend->requestsTo("POST", "/api/auth/logout").isEmpty());
    }

    // The window opens with its first screen: the sign-in when the server answers at once (no spinner
    // flashing before it), the spinner once the answer is late.
    void theWindowOpensWithItsFirstScreen_data() {
        QTest::addColumn<bool>("late");
        QTest::newRow("server answers at once") << false;
        QTest::newRow("server answers late") << true;
    }
    void theWindowOpensWithItsFirstScreen() {
        QFETCH(bool, late);
        TempSettings settings;
        TestBackend backend;
        Installation installation(false, false);
        saveServerUrl(backend.url());
        if (late)
            backend->overrideRoute("GET", "/api/health",
                                   DevOverride::delayed(3000, DevResponse::json(200, {})));

        AppContext context;
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        // Owned by the window, so it is deleted with it at the end of the test.
        auto *app = new TarevoApp(context, options(installation), &window);
        layout->addWidget(app);
        // The outer optional is set once the window is shown. The inner one is empty when no state
        // was decided yet, which means the spinner was showing.
        std::optional<std::optional<QString>> stateWhenShown;
        bool spinnerWhenShown = false;
        ShowWatcher watcher(&window, [&]() {
            // Captures the state and screen at the moment of showing.
            stateWhenShown = app->setupState();
            spinnerWhenShown = app->home() && app->home()->findChild<Spinner *>();
        });
        QElapsedTimer clock;
        clock.start();
        constexpr auto delay = 200ms;
        Startup::openWithFirstScreen(window, *app, delay);

        QTRY_VERIFY_WITH_TIMEOUT(stateWhenShown.has_value(), 20000);
        if (late) {
            // Allows 10% timer slack: 0.9 × 200 gives at least 180 ms before the window may show.
            QVERIFY(clock.elapsed() >= 0.9 * delay.count()); // not before the moment has passed
            QCOMPARE(*stateWhenShown, std::nullopt);
            QVERIFY(spinnerWhenShown);
        } else {
            QCOMPARE(*stateWhenShown, std::optional(TarevoApp::ready));
            QVERIFY(app->home()->findChild<LoginScreen *>());
        }
    }

    // The window opens within its screen: a 1024-wide till sees its right edge.
    void theWindowFitsItsScreen_data() {
        QTest::addColumn<QSize>("available");
        QTest::addColumn<QSize>("expected");
        // The rows fit width = clamp(available, 1024, 1280) and height = clamp(available, 600,
        // 720). For example, 800 × 560 is raised to 1024 × 600, and 1366 × 650 becomes 1280 × 650.
        QTest::newRow("wide screen") << QSize(1920, 1040) << QSize(1280, 720);
        QTest::newRow("1280 x 800") << QSize(1280, 760) << QSize(1280, 720);
        QTest::newRow("1024 x 768") << QSize(1024, 728) << QSize(1024, 720);
        QTest::newRow("short screen") << QSize(1366, 650) << QSize(1280, 650);
        QTest::newRow("under the least size") << QSize(800, 560) << QSize(1024, 600);
    }
    void theWindowFitsItsScreen() {
        QFETCH(QSize, available);
        QFETCH(QSize, expected);
        QCOMPARE(Startup::initialSize(available), expected);
    }

    void retryMovesOnAtTheFirst200() {
        TempSettings settings;
        TestBackend backend;
        // A server machine with the service tool, so an unanswered check leads to retrying.
        Installation installation(true, true);
        saveServerUrl(backend.url());
        backend->overrideRoute("GET", "/api/health", DevOverride::json(503, {}));

        AppContext context;
        TarevoApp::Options opts = options(installation);
        // Short ticks and probes let several retries happen within the default QTRY wait.
        opts.retryInterval = 60ms;
        opts.retryProbeTimeout = 40ms;
        TarevoApp app(context, opts);
        QTRY_COMPARE(app.setupState(), std::optional(TarevoApp::serverOffline));
        QVERIFY(app.isRetrying());
        // This title marks the retrying server machine; a terminal shows "Servidor Indisponivel"
        // instead.
        QVERIFY(labelTexts(app.home(), "offlineTitle").contains("Aguardando Servidor Iniciar..."));

        // Failed ticks change nothing.
        QTRY_VERIFY(backend->requestsTo("GET", "/api/health").size() >= 3);
        QCOMPARE(app.setupState(), std::optional(TarevoApp::serverOffline));

        // With the override gone, the next tick's probe gets 200.
        backend->clearOverrides();
        QTRY_COMPARE(app.setupState(), std::optional(TarevoApp::ready));
        QVERIFY(!app.isRetrying());
    }

    void changingTheServerStopsTheRetry() {
        TempSettings settings;
        TestBackend backend;
        Installation installation(true, true);
        saveServerUrl(backend.url());
        backend->overrideRoute("GET", "/api/health", DevOverride::json(503, {}));

        AppContext context;
        TarevoApp::Options opts = options(installation);
        // A 300 ms interval leaves room for the delayed 200 below to arrive while a tick's probe
        // is still open.
        opts.retryInterval = 300ms;
        opts.retryProbeTimeout = 250ms;
        TarevoApp app(context, opts);
        QTRY_COMPARE(app.setupState(), std::optional(TarevoApp::serverOffline));

        // A tick's probe is under way and will be answered 200 after the change, which happens the moment
        // the server receives that probe.
        QPushButton *change = buttonNamed(app.home(), "Alterar configuracao do servidor");
        QVERIFY(change);
        // The next probe is answered 200 only after 100 ms, by which time the click has already
        // changed the screen.
        backend->overrideRoute("GET", "/api/health", DevOverride::delayed(100, DevResponse::json(200, {})));
        bool changed = false;
        // The first request after this connection is the next tick's probe. Clicking at that
        // moment moves the screen while that probe is still pending.
        connect(&backend.server(), &DevServer::requestReceived, this, [&]() {
            if (!changed) {
                changed = true;
                change->click();
            }
        });
        QTRY_VERIFY(changed);
        // The late 200 did not move the screen on; the change of server discarded the pending
        // probe.
        QCOMPARE(app.setupState(), std::optional(TarevoApp::serverConfig));
        QVERIFY(!app.isRetrying());

        backend->clearOverrides();
        const auto afterChange = backend->requestsTo("GET", "/api/health").size();
        // 900 ms is three 300 ms intervals. An unchanged request count shows that no tick ran
        // after the change.
        QTest::qWait(900); // three intervals: nothing may move the screen on by itself
        QCOMPARE(app.setupState(), std::optional(TarevoApp::serverConfig));
        QCOMPARE(backend->requestsTo("GET", "/api/health").size(), afterChange);
    }

    void tryNowStopsTheRetryAndChecksAgain() {
        TempSettings settings;
        TestBackend backend;
        // A server machine without the tool: it retries but has no services to start.
        Installation installation(true, false);
        saveServerUrl(backend.url());
        backend->overrideRoute("GET", "/api/health", DevOverride::json(503, {}));
        AppContext context;
        TarevoApp app(context, options(installation));
        QTRY_COMPARE(app.setupState(), std::optional(TarevoApp::serverOffline));

        backend->clearOverrides();
        QPushButton *now = buttonNamed(app.home(), "Tentar Agora");
        QVERIFY(now);
        now->click();
        // The click resets the state synchronously; no event loop runs before this check.
        QCOMPARE(app.setupState(), std::optional<QString>()); // the spinner, at once
        QTRY_COMPARE(app.setupState(), std::optional(TarevoApp::ready));
        QVERIFY(!app.isRetrying());
    }

    void terminalWaitsForTheUser() {
        TempSettings settings;
        TestBackend backend;
        Installation installation(false, false);
        saveServerUrl(backend.url());
        backend->overrideRoute("GET", "/api/health", DevOverride::json(503, {}));
        AppContext context;
        TarevoApp app(context, options(installation));
        QTRY_COMPARE(app.setupState(), std::optional(TarevoApp::serverOffline));
        // A terminal does not retry on its own; it waits for the button.
        QVERIFY(!app.isRetrying());
        QVERIFY(labelTexts(app.home(), "offlineTitle").contains("Servidor Indisponivel"));
        // The offline screen shows the saved address it could not reach.
        QCOMPARE(labelTexts(app.home(), "serverAddress"), QStringList{backend.url()});

        backend->clearOverrides();
        QPushButton *again = buttonNamed(app.home(), "Tentar Novamente");
        QVERIFY(again);
        again->click();
        QTRY_COMPARE(app.setupState(), std::optional(TarevoApp::ready));
        // Two health requests: the one at start and the one sent on the click.
        QCOMPARE(backend->requestsTo("GET", "/api/health").size(), 2);
    }

    void offlineScreenListsThisMachinesAddresses_data() {
        QTest::addColumn<QStringList>("ips");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("none") << QStringList{} << QStringList{};
        // Each address is shown with :8080 appended.
        QTest::newRow("two cards") << QStringList{"192.168.0.7", "10.0.0.5"}
                                   << QStringList{"192.168.0.7:8080", "10.0.0.5:8080"};
    }
    void offlineScreenListsThisMachinesAddresses() {
        QFETCH(QStringList, ips);
        QFETCH(QStringList, lines);
        TempSettings settings;
        Installation installation(false, false);
        // No backend is needed, since a refused address leads straight to the offline screen.
        saveServerUrl(closedPortUrl());
        AppContext context;
        TarevoApp::Options opts = options(installation);
        opts.localIps = [ips] { return ips; };
        TarevoApp app(context, opts);
        // Shown so that isVisible reflects whether the card is hidden.
        app.show();
        QTRY_COMPARE(app.setupState(), std::optional(TarevoApp::serverOffline));
        QWidget *card = app.home()->findChild<QWidget *>("localIpCard");
        QVERIFY(card);
        // The card is hidden when there are no addresses to list.
        QCOMPARE(card->isVisible(), !lines.isEmpty());
        QCOMPARE(labelTexts(app.home(), "localIp"), lines);
    }

    void savedAddressRunsTheCheckAgain() {
        // A server that answers 404 is reachable: the address is stored and the check then finds it offline.
        TempSettings settings;
        TestBackend backend;
        Installation installation(false, false);
        backend->overrideRoute("GET", "/api/health", DevOverride::json(404, {{"error", "nao encontrado"}}));
        AppContext context;
        TarevoApp app(context, options(installation));
        // A terminal with no saved address shows the configuration screen at once, synchronously
        // and without probing, as the empty request log confirms.
        QCOMPARE(app.setupState(), std::optional(TarevoApp::serverConfig));
        QCOMPARE(backend->requests().size(), 0);

        auto *screen = qobject_cast<ServerConfigScreen *>(app.home());
        QVERIFY(screen);
        // The padding is trimmed: the stored address must equal backend.url().
        screen->ipField()->setText(" 127.0.0.1 ");
        screen->portField()->setText(QString::number(backend->port()));
        QPushButton *save = buttonNamed(screen, "Conectar e Salvar");
        QVERIFY(save);
        save->click();
        QTRY_COMPARE(app.setupState(), std::optional(TarevoApp::serverOffline));
        QCOMPARE(QSettings().value("server_url").toString(), backend.url());
        // Two health checks ran: one by the configuration screen before saving and one by the
        // check that follows.
        QCOMPARE(backend->requestsTo("GET", "/api/health").size(), 2);
    }

    void themeChangesReachTheWholeApplication() {
        TempSettings settings;
        TestBackend backend;
        Installation installation(false, false);
        saveServerUrl(backend.url());
        AppContext context;
        TarevoApp app(context, options(installation));
        // The window colour before any stored settings are loaded.
        QCOMPARE(qApp->palette().color(QPalette::Window), QColor::fromRgba(0xFF0D1117));

        // Configuration rows 3 and 4 hold the values the theme reads here, as the colour checks
        // below show.
        backend->store().update("configuracoes", 3, {{"valor", "light"}});
        backend->store().update("configuracoes", 4, {{"valor", "#2e7d32"}});
        ConfiguracoesProvider &configs = context.provider<ConfiguracoesProvider>();
        // Longer timeouts for the direct load of the settings.
        context.api().setTimeouts(2s, 2s);
        awaitTask(configs.carregarConfigs());
        // Applying the loaded settings changes the palette and style sheet of the whole
        // application, not only of the app widget.
        context.theme().carregarConfigs(configs);

        QCOMPARE(qApp->palette().color(QPalette::Window), QColor::fromRgba(0xFFF5F6FA));
        QCOMPARE(qApp->palette().color(QPalette::Highlight), QColor::fromRgba(0xFF2E7D32));
        QVERIFY(qApp->styleSheet().contains(AppTheme::cssColor(QColor::fromRgba(0xFF2E7D32))));
    }

    // A start under the shop's own colour, signed in as the administrator ten times: the stored colour comes
    // when the dashboard's charts already hold their data, and the frame stays up each time.
    void signInUnderTheShopsColour() {
        const QColor verde = QColor::fromRgba(0xFF2E7D32);
        TempSettings settings;
        TestBackend backend;
        saveServerUrl(backend.url());
        backend->store().update("configuracoes", 4, {{"valor", "#2e7d32"}});
        {
            AppContext vendedor(std::make_unique<MemoryCredentialStore>());
            QTRY_VERIFY(!vendedor.auth().isLoading());
            QVERIFY(awaitTask(vendedor.auth().login(QStringLiteral("admin"), QStringLiteral("admin123"))));
            venderEmCadaForma(vendedor.api());
        }
        Installation installation(false, false);

        // Repeated ten times; each pass must keep the charts filled and leave vigia.apagados
        // empty.
        for (int vez = 1; vez <= 10; ++vez) {
            AppContext context(std::make_unique<MemoryCredentialStore>());
            VigiaDoPasseio vigia;
            vigia.abrirAntes(context.theme());
            // The unique_ptr deletes the app at the end of each pass. The QPointer lets the
            // route's condition see null once the app is gone instead of reading a deleted widget.
            QPointer<TarevoApp> app = new TarevoApp(context, options(installation));
            const std::unique_ptr<TarevoApp> dono(app.data());
            vigia.fecharDepois(context.theme());
            // The settings answer only once the dashboard's charts hold their data.
            auto graficosProntos = std::make_shared<bool>(false);
            backend->overrideRoute(
                "GET", "/api/configuracoes", DevOverride::heldUntil([app, graficosProntos] {
                    auto *pizza = app ? app->findChild<PaymentPieChart *>() : nullptr;
                    auto *linha = app ? app->findChild<SalesLineChart *>() : nullptr;
                    *graficosProntos = pizza && !pizza->vazio() && linha && !linha->vazio();
                    return *graficosProntos;
                }));
            app->resize(1280, 800);
            app->show();
            // Waits for the sign-in fields, since the start checks the server first.
            QTRY_VERIFY_WITH_TIMEOUT(app->home()->findChild<QLineEdit *>(), 10000);
            for (QLineEdit *campo : app->home()->findChildren<QLineEdit *>()) {
                if (campo->accessibleName() == QStringLiteral("Usuario")) QTest::keyClicks(campo, "admin");
                if (campo->accessibleName() == QStringLiteral("Senha")) QTest::keyClicks(campo, "admin123");
            }
            auto *entrar = app->home()->findChild<QAbstractButton *>(QStringLiteral("entrar"));
            QVERIFY(entrar);
            entrar->click();
            QTRY_VERIFY_WITH_TIMEOUT(app->home()->findChild<AppShell *>(), 10000);

            // The stored colour arrives only after the held settings route is released, so this
            // can take up to 15 s.
            QTRY_COMPARE_WITH_TIMEOUT(context.theme().primaryColor(), verde, 15000);
            // Proves the colour came after the charts held their data, since that is the only case
            // in which the route answers.
            QVERIFY2(*graficosProntos, qPrintable(QStringLiteral("entrada %1").arg(vez)));
            QVERIFY2(vigia.apagados.isEmpty(), qPrintable(vigia.apagados.join(QStringLiteral(", "))));
            QCOMPARE(AppTheme::primaryColor(), verde);
            auto *shell = app->home()->findChild<AppShell *>();
            QVERIFY(shell);
            auto *pizza = shell->findChild<PaymentPieChart *>();
            QVERIFY(pizza && !pizza->vazio());
            // The chart is drawn again in the new colour after it arrives.
            QTRY_COMPARE(pizza->coresDesenhadas().primaria, verde);
            // One legend label for each data entry.
            QCOMPARE(pizza->rotulosDaLegenda().size(), pizza->dados().size());
            // Removed before the next pass installs a route bound to its own app; dono then
            // deletes this pass's app.
            backend->clearOverrides();
        }
    }
};

TAREVO_TEST_MAIN(TestTarevoApp)

} // namespace tst_tarevo_app

#include "tst_tarevo_app.moc"
