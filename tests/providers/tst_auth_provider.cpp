/*
 * Tests the sign-in layer of an app context (AuthProvider over AuthService and ApiClient) against
 * a local test backend, using temporary settings and an in-memory credential store whose answers
 * can be held back, refused or made unavailable. Each test slot gets fresh settings, a fresh
 * backend and a fresh vault from init, and cleanup releases any held store operation before
 * tearing them down. A saved session lives in two places: the token goes to the vault under
 * "auth_token", and the user's fields go to settings keys prefixed "user_". Most tests check both
 * of these alongside the provider's in-memory state and the client's bearer token, and they
 * simulate restarts by destroying a context and building another over the same vault.
 */
#include <QCoroSignal>
#include <QFile>
#include <QJsonArray>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include "config/api_config.h"
#include "context/app_context.h"
#include "memory_credential_store.h"
#include "providers/auth_provider.h"
#include "services/api_client.h"
#include "services/auth_service.h"
#include "test_main.h"
#include "test_metatypes.h"
#include "test_support.h"

namespace tst_auth_provider {

using Vault = MemoryCredentialStore::Vault;

// Built once at static initialisation, turning permissionFlagKeys into QStrings so the menu table
// can set every permission flag of a user to 1.
const QStringList kFlagKeys = [] {
    QStringList keys;
    for (const char *key : permissionFlagKeys)
        keys.append(QLatin1String(key));
    return keys;
}();

// Collects the settings keys that make up a saved session: every key starting with "user_", plus a
// plain "auth_token". An empty result means no session, nor any part of one, sits in the settings;
// a full sign-in is checked against a count of 4 + 17.
QStringList savedSessionKeys() {
    QStringList keys;
    for (const QString &key : QSettings().allKeys())
        if (key.startsWith(QLatin1String("user_")) || key == QLatin1String("auth_token")) keys.append(key);
    return keys;
}

// A context against the backend whose token lives in `vault`; waits until its restore has ended.
std::unique_ptr<AppContext> startContext(const std::shared_ptr<Vault> &vault) {
    // Constructing the context starts the restore of any saved session. While that is still
    // loading, the test waits for one changed signal, so the restore must emit changed when it
    // ends. If loading already ended inside the constructor, nothing is awaited, since that signal
    // would not come again.
    auto context = std::make_unique<AppContext>(std::make_unique<MemoryCredentialStore>(vault));
    if (context->auth().isLoading()) awaitTask(qCoro(&context->auth(), &AuthProvider::changed));
    return context;
}

// Whether the settings file holds `secret` anywhere.
bool settingsFileHolds(const QString &secret) {
    QSettings settings;
    // Syncing first writes pending values to disk, so the raw bytes reflect what was set. A file
    // that cannot be opened, such as one never written, counts as not holding the secret.
    settings.sync();
    QFile file(settings.fileName());
    return file.open(QIODevice::ReadOnly) && file.readAll().contains(secret.toUtf8());
}

// A valid login body for an admin user, without the outer "data" wrapper. The malformed-answer and
// discount tests wrap it themselves and change a single field, so any failure they see comes from
// that field.
QJsonObject adminAnswer() {
    return QJsonObject{
        {QStringLiteral("token"), QStringLiteral("tok-123")},
        {QStringLiteral("usuario"), QJsonObject{{QStringLiteral("id"), 7},
                                                {QStringLiteral("nome"), QStringLiteral("Ana")},
                                                {QStringLiteral("papel"), QStringLiteral("admin")},
                                                {QStringLiteral("max_desconto"), 10}}}};
}

// QtTest runs each private slot as a test and calls init before each and cleanup after, so no test
// sees another's settings, server state or vault.
class TestAuthProvider : public QObject {
    Q_OBJECT

    std::unique_ptr<TempSettings> _settings;
    std::unique_ptr<TestBackend> _backend;
    // Shared so that every context a test builds can reach the same entries, including one built
    // after an earlier context is destroyed. The test itself can also inspect, hold or release
    // them directly.
    std::shared_ptr<Vault> _vault;

    DevServer &server() { return _backend->server(); }

private slots:
    // Settings are created first so that saveServerUrl writes the backend's address into the
    // temporary settings every context then reads. The failed-restore test checks that this
    // address survives a dropped session.
    void init() {
        _settings = std::make_unique<TempSettings>();
        _backend = std::make_unique<TestBackend>();
        _vault = std::make_shared<Vault>();
        saveServerUrl(_backend->url());
    }

    void cleanup() {
        // Held store operations answer now, so none outlives the test.
        _vault->release();
        // QTRY_COMPARE spins the event loop until every held operation has answered. Only then are
        // the backend and settings destroyed, in the reverse order of their creation in init.
        QTRY_COMPARE(_vault->waiting, 0);
        _backend.reset();
        _settings.reset();
    }

    // Each row lists the menu indices, from -1 to 19, that must be allowed. Reading the rows
    // against each other shows part of the mapping: perm_pdv opens index 1 (the one index missing
    // when every flag but perm_pdv is set), perm_caixa opens 9 and perm_relatorios opens 16. Index
    // 0 is open in every row, even with nobody signed in. In these rows, 17, -1 and 19 come only
    // from the admin or gerente role.
    void temPermissaoMenu_data() {
        QTest::addColumn<QString>("papel"); // empty: nobody signed in
        QTest::addColumn<QJsonObject>("flags");
        QTest::addColumn<QList<int>>("allowed");

        QJsonObject all;
        for (const QString &key : kFlagKeys)
            all.insert(key, 1);
        QJsonObject allButPdv = all;
        allButPdv.insert(QStringLiteral("perm_pdv"), false);
        // Indices 0 to 18; the role-only rows add -1 and 19 so that the whole tested range is
        // open.
        const QList<int> everyEntry = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};

        // An "admin" role opens every tested index without any flag.
        QTest::newRow("admin without flags")
            << "admin" << QJsonObject() << (QList<int>{-1} + everyEntry + QList<int>{19});
        QList<int> gerente = QList<int>{-1} + everyEntry + QList<int>{19};
        // A "gerente" gets the same as admin except index 17, which no flag opens either.
        gerente.removeOne(17);
        QTest::newRow("gerente without flags") << "gerente" << QJsonObject() << gerente;
        // Role names are compared case-sensitively. "Admin" is therefore treated like any other
        // role: with every flag set, it gets exactly the flag-opened indices plus 0, and still not
        // 17.
        QTest::newRow("Admin is an ordinary role")
            << "Admin" << all << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 18};
        QTest::newRow("Admin without flags") << "Admin" << QJsonObject() << QList<int>{0};
        QTest::newRow("operador without flags") << "operador" << QJsonObject() << QList<int>{0};
        QTest::newRow("operador with perm_pdv only")
            << "operador" << QJsonObject{{QStringLiteral("perm_pdv"), 1}} << QList<int>{0, 1};
        QTest::newRow("operador with every flag but perm_pdv")
            << "operador" << allButPdv
            << QList<int>{0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 18};
        // A text "1" counts as set, so perm_caixa opens index 9 here.
        QTest::newRow("vendedor with perm_caixa as text 1")
            << "vendedor" << QJsonObject{{QStringLiteral("perm_caixa"), QStringLiteral("1")}}
            << QList<int>{0, 9};
        // Only boolean true and the number 1 count here. Text "true", the number 2 and text "0"
        // are ignored, leaving perm_estoque and perm_consignacoes to open 3 and 18 between them.
        QTest::newRow("vendedor with mixed flag values")
            << "vendedor"
            << QJsonObject{{QStringLiteral("perm_caixa"), QStringLiteral("true")},
                           {QStringLiteral("perm_relatorios"), 2},
                           {QStringLiteral("perm_estoque"), true},
                           {QStringLiteral("perm_consignacoes"), 1},
                           {QStringLiteral("perm_produtos"), QStringLiteral("0")}}
            << QList<int>{0, 3, 18};
        QTest::newRow("vendedor with the report flag only")
            << "vendedor" << QJsonObject{{QStringLiteral("perm_relatorios"), 1}} << QList<int>{0, 16};
        QTest::newRow("nobody signed in") << QString() << QJsonObject() << QList<int>{0};
    }

    // The row's flags and role are merged into one user object handed to signInAs; an empty role
    // skips sign-in entirely. Every index from -1 to 19 is checked, so an index opened by mistake
    // fails just like one refused by mistake.
    void temPermissaoMenu() {
        QFETCH(QString, papel);
        QFETCH(QJsonObject, flags);
        QFETCH(QList<int>, allowed);

        auto context = startContext(_vault);
        if (!papel.isEmpty()) {
            QJsonObject user = flags;
            user.insert(QStringLiteral("papel"), papel);
            QVERIFY(signInAs(*context, server(), user));
        }
        for (int index = -1; index <= 19; ++index)
            QVERIFY2(context->auth().temPermissaoMenu(index) == allowed.contains(index),
                     qPrintable(QStringLiteral("index %1").arg(index)));
        // Signed out, the provider still reports role "operador" and name "Operador", which
        // matches the nobody row having the same allowed set as an operador without flags.
        if (papel.isEmpty()) {
            QCOMPARE(context->auth().papelUsuario(), QStringLiteral("operador"));
            QCOMPARE(context->auth().nomeUsuario(), QStringLiteral("Operador"));
        } else {
            QCOMPARE(context->auth().papelUsuario(), papel);
        }
    }

    // The accepted set is narrow: boolean true, the number 1 and the text "1". Everything else
    // reads as not set, including text "true", the number 2, null and a missing key.
    void flagValues_data() {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<bool>("expected");
        QTest::newRow("true") << QJsonValue(true) << true;
        QTest::newRow("1") << QJsonValue(1) << true;
        QTest::newRow("text 1") << QJsonValue(QStringLiteral("1")) << true;
        QTest::newRow("false") << QJsonValue(false) << false;
        QTest::newRow("0") << QJsonValue(0) << false;
        QTest::newRow("text 0") << QJsonValue(QStringLiteral("0")) << false;
        QTest::newRow("text true") << QJsonValue(QStringLiteral("true")) << false;
        QTest::newRow("2") << QJsonValue(2) << false;
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << false;
        QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << false;
    }

    void flagValues() {
        QFETCH(QJsonValue, value);
        QFETCH(bool, expected);

        auto context = startContext(_vault);
        QJsonObject user{{QStringLiteral("papel"), QStringLiteral("operador")}};
        // For the absent row the key is left out of the object, rather than inserted with an
        // undefined value.
        if (!value.isUndefined()) user.insert(QStringLiteral("perm_caixa"), value);
        QVERIFY(signInAs(*context, server(), user));

        QCOMPARE(context->auth().permCaixa(), expected);
        // The user holds the flag as the rights read it, also when the answer lacked it; the saved key
        // agrees.
        QCOMPARE(context->auth().usuario()->permCaixa, expected);
        QCOMPARE(QSettings().value(QStringLiteral("user_perm_caixa")).toBool(), expected);
    }

    // A full sign-in with the dev server's "caixa" account. It checks that changed fires exactly
    // once, the token reaches both the vault and the client, the user's fields reach the settings,
    // and later requests carry the token.
    void signInSavesTheSessionAndSendsTheToken() {
        auto context = startContext(_vault);
        AuthProvider &auth = context->auth();
        QSignalSpy changed(&auth, &AuthProvider::changed);
        QVERIFY(awaitTask(auth.login(QStringLiteral("caixa"), QStringLiteral("caixa123"))));
        QCOMPARE(changed.count(), 1);
        QVERIFY(auth.isAuthenticated());
        QVERIFY(!auth.error());

        // value_or turns a missing token into an empty string, so the next check fails cleanly
        // instead of throwing.
        const QString token = auth.token().value_or(QString());
        QVERIFY(!token.isEmpty());
        QCOMPARE(_vault->entries.value(QStringLiteral("auth_token")), token);
        QCOMPARE(context->api().token(), token);

        QSettings settings;
        // The dev server's record for this account: id 3, name Pedro Santos, role operador,
        // discount limit 5, perm_pdv and perm_caixa set, perm_produtos not set.
        QCOMPARE(settings.value(QStringLiteral("user_id")).toLongLong(), 3);
        QCOMPARE(settings.value(QStringLiteral("user_name")).toString(), QStringLiteral("Pedro Santos"));
        QCOMPARE(settings.value(QStringLiteral("user_papel")).toString(), QStringLiteral("operador"));
        QCOMPARE(settings.value(QStringLiteral("user_max_desconto")).toDouble(), 5.0);
        QCOMPARE(settings.value(QStringLiteral("user_perm_pdv")).toBool(), true);
        QCOMPARE(settings.value(QStringLiteral("user_perm_caixa")).toBool(), true);
        QCOMPARE(settings.value(QStringLiteral("user_perm_produtos")).toBool(), false);
        // The settings hold exactly the session keys of one user; a leftover key from another
        // user, or an extra key, would change the count.
        QCOMPARE(savedSessionKeys().size(), 4 + 17);
        settings.sync();
        // The secret never reaches the settings file.
        QFile file(settings.fileName());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(!file.readAll().contains(token.toUtf8()));

        // The user is the server's record with its flags as the rights read them.
        const Usuario usuario = auth.usuario().value();
        QCOMPARE(usuario.id, 3);
        QCOMPARE(usuario.nome, QStringLiteral("Pedro Santos"));
        // comissaoPercentual reaches the in-memory user as 1.0, even though no settings key for it
        // is checked here.
        QCOMPARE(usuario.comissaoPercentual, std::optional<double>(1.0));
        QCOMPARE(usuario.maxDesconto, 5.0);
        QVERIFY(usuario.permPdv && usuario.permCaixa && !usuario.permProdutos);
        QCOMPARE(auth.nomeUsuario(), QStringLiteral("Pedro Santos"));

        // Clearing the log makes last() the authorised request sent just below.
        server().clearLog();
        awaitTask(context->api().get(ApiConfig::emitente()));
        QCOMPARE(server().requests().last().header("Authorization"), "Bearer " + token.toUtf8());
    }

    // With the store unavailable, sign-in still works from memory. The token must not fall back to
    // the settings, neither as an "auth_token" key nor anywhere in the file's bytes.
    void withoutCredentialStoreNothingIsSavedInClear() {
        _vault->available = false;
        auto context = startContext(_vault);
        QVERIFY(awaitTask(
            context->auth().login(QStringLiteral("admin"), QStringLiteral(TAREVO_DEFAULT_ADMIN_PASSWORD))));
        const QString token = context->auth().token().value_or(QString());
        QVERIFY(!token.isEmpty());
        QSettings settings;
        settings.sync();
        QVERIFY(!settings.contains(QStringLiteral("auth_token")));
        QFile file(settings.fileName());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(!file.readAll().contains(token.toUtf8()));

        // The next start finds no session to resume.
        context.reset();
        // The store is made available again before the restart, so a signed-out result comes from
        // nothing having been saved, not from the store failing. The empty request log shows the
        // restore had no token to confirm.
        _vault->available = true;
        server().clearLog();
        auto next = startContext(_vault);
        QVERIFY(!next->auth().isAuthenticated());
        QVERIFY(server().requests().isEmpty());
    }

    // Both rows hold the store while signing in; the flag decides what the store does once it is
    // released.
    void signInNeverWaitsForTheStore_data() {
        QTest::addColumn<bool>("storeKeeps"); // what the store does when it finally answers
        QTest::newRow("store answers late and keeps the token") << true;
        QTest::newRow("store answers late and refuses") << false;
    }

    // An older session is planted in the vault and the settings, then the store is held so writes
    // wait, and sign-in must still finish. While the save is pending, the older session's keys
    // must already be gone from the settings, so a restart in that window finds neither the old
    // session nor half of the new one.
    void signInNeverWaitsForTheStore() {
        QFETCH(bool, storeKeeps);
        auto context = startContext(_vault);
        AuthProvider &auth = context->auth();
        // An older session left behind, and a store that does not answer.
        _vault->entries.insert(QStringLiteral("auth_token"), QStringLiteral("tok-antigo"));
        // Settings values of an earlier user, which the new sign-in must clear before its own save
        // completes.
        QSettings().setValue(QStringLiteral("user_id"), 99);
        QSettings().setValue(QStringLiteral("user_name"), QStringLiteral("Antigo"));
        _vault->hold();

        QCoro::Task<bool> signingIn = auth.login(QStringLiteral("caixa"), QStringLiteral("caixa123"));
        // QTRY_VERIFY spins the event loop until the task is ready, showing the login finished
        // while a store operation is still waiting; the waiting count is checked just after.
        QTRY_VERIFY(signingIn.isReady());
        QVERIFY(awaitTask(std::move(signingIn)));
        QVERIFY(auth.isAuthenticated());
        const QString token = auth.token().value_or(QString());
        QVERIFY(!token.isEmpty());
        QVERIFY(_vault->waiting > 0);
        QVERIFY(context->authService().isSavingSession());

        // The session works from memory; nothing of it is saved yet, and the older one is gone from the
        // settings, so a restart now finds no half session.
        server().clearLog();
        awaitTask(context->api().get(ApiConfig::emitente()));
        QCOMPARE(server().requests().last().header("Authorization"), "Bearer " + token.toUtf8());
        QCOMPARE(savedSessionKeys(), QStringList());
        QVERIFY(!settingsFileHolds(token));

        // writable decides whether the held write succeeds once released.
        _vault->writable = storeKeeps;
        _vault->release();
        // Polls until the auth service reports no save in progress, so the checks below see the
        // settled outcome.
        QTRY_VERIFY(!context->authService().isSavingSession());
        if (storeKeeps) {
            QCOMPARE(_vault->entries.value(QStringLiteral("auth_token")), token);
            QCOMPARE(savedSessionKeys().size(), 4 + 17);
            QCOMPARE(QSettings().value(QStringLiteral("user_name")).toString(),
                     QStringLiteral("Pedro Santos"));
        } else {
            // Not kept: the older token is removed all the same, and no key is written.
            QVERIFY(_vault->entries.isEmpty());
            QCOMPARE(savedSessionKeys(), QStringList());
        }
        QVERIFY(!settingsFileHolds(token));
        QVERIFY(auth.isAuthenticated());
    }

    // Runs a series of sign-ins and sign-outs while the store is held, then releases it. The
    // settings must stay empty throughout, and the final saved state must match only the last
    // step.
    void storeCatchesUpWithTheLastChange_data() {
        QTest::addColumn<QStringList>("steps"); // logins to sign in, "sair" to sign out
        QTest::addColumn<QString>("savedName"); // empty: nothing saved
        QTest::newRow("sign-in") << QStringList{"caixa"} << "Pedro Santos";
        QTest::newRow("sign-in, sign-out") << QStringList{"caixa", "sair"} << "";
        QTest::newRow("sign-in, sign-out, sign-in")
            << QStringList{"caixa", "sair", "gerente"} << "Carla Mendes";
        QTest::newRow("two sign-ins") << QStringList{"caixa", "gerente"} << "Carla Mendes";
    }

    void storeCatchesUpWithTheLastChange() {
        QFETCH(QStringList, steps);
        QFETCH(QString, savedName);
        auto context = startContext(_vault);
        AuthProvider &auth = context->auth();
        _vault->hold();
        // Each step polls its task to readiness instead of awaiting a store answer, since a held
        // store must block neither sign-in nor sign-out.
        for (const QString &step : steps) {
            if (step == QLatin1String("sair")) {
                QCoro::Task<> signingOut = auth.logout();
                QTRY_VERIFY(signingOut.isReady());
                QVERIFY(!auth.isAuthenticated());
                QVERIFY(!context->api().token());
            } else {
                // The dev server accounts use the login followed by "123" as their password, for
                // example "gerente" with "gerente123".
                QCoro::Task<bool> signingIn = auth.login(step, step + QStringLiteral("123"));
                QTRY_VERIFY(signingIn.isReady());
                QVERIFY(auth.isAuthenticated());
            }
            // Until the store answers, the settings hold no session at all.
            QCOMPARE(savedSessionKeys(), QStringList());
        }
        // Captured before the release. After a final sign-out it is empty, and the vault must then
        // be empty too.
        const std::optional<QString> token = auth.token();

        _vault->release();
        QTRY_VERIFY(!context->authService().isSavingSession());
        if (savedName.isEmpty()) {
            QVERIFY(_vault->entries.isEmpty());
            QCOMPARE(savedSessionKeys(), QStringList());
        } else {
            // After "two sign-ins" the vault holds the second token and the settings hold the
            // second user, so the first session's queued save does not end up as the stored one.
            QCOMPARE(_vault->entries.value(QStringLiteral("auth_token")), token.value_or(QString()));
            QCOMPARE(QSettings().value(QStringLiteral("user_name")).toString(), savedName);
            QCOMPARE(savedSessionKeys().size(), 4 + 17);
        }
    }

    // A session is saved, then the store is held and a context is built with a 50 ms duration
    // argument; loading still ends, signed out. When the store answers later, it must not sign
    // anyone in, send a request, or remove the saved token or keys.
    void restoreWaitsForTheStoreOnlySoLong() {
        {
            // The inner scope destroys the first context, leaving only what it saved, as after a
            // restart.
            auto first = startContext(_vault);
            QVERIFY(awaitTask(first->auth().login(QStringLiteral("caixa"), QStringLiteral("caixa123"))));
        }
        const QString token = _vault->entries.value(QStringLiteral("auth_token"));
        QVERIFY(!token.isEmpty());
        server().clearLog();
        _vault->hold();

        AppContext context(std::make_unique<MemoryCredentialStore>(_vault), std::chrono::milliseconds(50));
        AuthProvider &auth = context.auth();
        QVERIFY(auth.isLoading());
        QTRY_VERIFY(!auth.isLoading());
        QVERIFY(!auth.isAuthenticated());
        QVERIFY(!context.api().token());

        // The store's late answer signs nobody in behind the user's back, and drops nothing.
        QSignalSpy changed(&auth, &AuthProvider::changed);
        _vault->release();
        QTRY_COMPARE(_vault->waiting, 0);
        QVERIFY(!auth.isAuthenticated());
        QVERIFY(!context.api().token());
        QCOMPARE(changed.count(), 0);
        QVERIFY(server().requests().isEmpty());
        QCOMPARE(_vault->entries.value(QStringLiteral("auth_token")), token);
        QCOMPARE(savedSessionKeys().size(), 4 + 17);
    }

    // A sign-in that ends before the restore at start (a store or a server slow to answer) stands: the
    // restore's late outcome neither replaces the user nor the token, drops nothing and signs nobody out.
    void aSignInDuringTheRestoreStands_data() {
        // storeLate holds the store during the restore. Otherwise the restore reads the older
        // token and waits on the server's delayed confirmation.
        QTest::addColumn<bool>("storeLate");
        QTest::addColumn<int>("confirmation"); // the server's late answer to the older token; 0: not asked
        QTest::newRow("store answers late") << true << 0;
        QTest::newRow("server confirms the older token late") << false << 200;
        QTest::newRow("server refuses the older token late") << false << 401;
    }

    void aSignInDuringTheRestoreStands() {
        QFETCH(bool, storeLate);
        QFETCH(int, confirmation);
        {
            auto first = startContext(_vault);
            QVERIFY(awaitTask(first->auth().login(QStringLiteral("gerente"), QStringLiteral("gerente123"))));
        }
        const QString older = _vault->entries.value(QStringLiteral("auth_token"));
        QVERIFY(!older.isEmpty());
        if (storeLate) _vault->hold();
        const QString emitente = QStringLiteral("/api/emitente");
        // Built for every row but installed only when confirmation is non-zero. A 200 status
        // serves as the late confirmation and a 401 as a late refusal, each delayed 400 ms.
        const DevResponse late = DevResponse::error(confirmation, QStringLiteral("Token expirado"));
        if (confirmation)
            server().overrideRoute(QStringLiteral("GET"), emitente, DevOverride::delayed(400, late));
        server().clearLog();

        AppContext context(std::make_unique<MemoryCredentialStore>(_vault));
        AuthProvider &auth = context.auth();
        // Waits until the restore's confirmation request has reached the server, so the sign-in
        // below starts while the restore is still waiting for its delayed answer.
        if (confirmation) QTRY_COMPARE(server().requestsTo(QStringLiteral("GET"), emitente).size(), 1);
        QVERIFY(auth.isLoading());
        _vault->hold(); // the new session is not saved yet when the restore ends
        QCoro::Task<bool> signingIn = auth.login(QStringLiteral("caixa"), QStringLiteral("caixa123"));
        QTRY_VERIFY(signingIn.isReady());
        QVERIFY(awaitTask(std::move(signingIn)));
        const QString token = auth.token().value_or(QString());
        // The new session must carry its own token, distinct from the one being restored.
        QVERIFY(!token.isEmpty() && token != older);

        // The restore ends before the store answers, unless it waits on the store itself.
        if (!storeLate) QTRY_VERIFY(!auth.isLoading());
        _vault->release();
        QTRY_VERIFY(!auth.isLoading());
        QTRY_VERIFY(!context.authService().isSavingSession());
        QTest::qWait(50); // a late sign-out would have run by now
        // After either late outcome, the newer session must be intact in the provider, the client,
        // the vault and the settings, and no logout request may have been sent for the older
        // token.
        QVERIFY(auth.isAuthenticated());
        QCOMPARE(auth.nomeUsuario(), QStringLiteral("Pedro Santos"));
        QCOMPARE(auth.token(), token);
        QCOMPARE(context.api().token(), token);
        QCOMPARE(_vault->entries.value(QStringLiteral("auth_token")), token);
        QCOMPARE(QSettings().value(QStringLiteral("user_name")).toString(), QStringLiteral("Pedro Santos"));
        QVERIFY(server().requestsTo(QStringLiteral("POST"), QStringLiteral("/api/auth/logout")).isEmpty());
    }

    // Each row breaks exactly one part of a valid answer. The error text must then name that field
    // in double quotes, for example "token" when the token is the number 5.
    void malformedAnswerLeavesNothingBehind_data() {
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<QString>("field");
        const auto withUser = [](const QString &key, const QJsonValue &value) {
            QJsonObject answer = adminAnswer();
            QJsonObject user = answer.value(QStringLiteral("usuario")).toObject();
            if (value.isUndefined())
                user.remove(key);
            else
                user.insert(key, value);
            answer.insert(QStringLiteral("usuario"), user);
            return QJsonObject{{QStringLiteral("data"), answer}};
        };
        QJsonObject noToken = adminAnswer();
        noToken.insert(QStringLiteral("token"), 5);
        QJsonObject noUser = adminAnswer();
        noUser.remove(QStringLiteral("usuario"));

        // A null data object fails, and the error names "data" rather than any field inside it.
        QTest::newRow("data null") << QJsonObject{{QStringLiteral("data"), QJsonValue::Null}} << "data";
        QTest::newRow("token not text") << QJsonObject{{QStringLiteral("data"), noToken}} << "token";
        QTest::newRow("usuario absent") << QJsonObject{{QStringLiteral("data"), noUser}} << "usuario";
        QTest::newRow("id as text") << withUser(QStringLiteral("id"), QStringLiteral("7")) << "id";
        // An id of 7.5 is rejected even though it is a number.
        QTest::newRow("id fractional") << withUser(QStringLiteral("id"), 7.5) << "id";
        QTest::newRow("nome absent") << withUser(QStringLiteral("nome"), QJsonValue::Undefined) << "nome";
        QTest::newRow("papel null") << withUser(QStringLiteral("papel"), QJsonValue::Null) << "papel";
        QTest::newRow("max_desconto as text")
            << withUser(QStringLiteral("max_desconto"), QStringLiteral("10")) << "max_desconto";
    }

    // The login route is replaced by a 200 answer with the malformed body, so only parsing can
    // fail. Afterwards the provider, the client, the vault and the settings must hold no trace of
    // the attempt.
    void malformedAnswerLeavesNothingBehind() {
        QFETCH(QJsonObject, answer);
        QFETCH(QString, field);

        auto context = startContext(_vault);
        server().overrideRoute(QStringLiteral("POST"), QStringLiteral("/api/auth/login"),
                               DevOverride::json(200, answer));
        QVERIFY(!awaitTask(context->auth().login(QStringLiteral("admin"), QStringLiteral("x"))));

        QVERIFY(!context->auth().isAuthenticated());
        QVERIFY(context->auth().error().value_or(QString()).contains(QLatin1Char('"') + field +
                                                                     QLatin1Char('"')));
        QVERIFY(!context->api().token());
        QVERIFY(_vault->entries.isEmpty());
        QCOMPARE(savedSessionKeys(), QStringList());
    }

    // Null and missing limits are saved as 0, and a fraction keeps its fractional part. A text
    // limit is not among these rows because it makes the whole sign-in fail, as the malformed rows
    // show.
    void discountLimitIsSavedAsNumber_data() {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<double>("saved");
        QTest::newRow("integer") << QJsonValue(10) << 10.0;
        QTest::newRow("fraction") << QJsonValue(2.5) << 2.5;
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << 0.0;
        QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << 0.0;
    }

    void discountLimitIsSavedAsNumber() {
        QFETCH(QJsonValue, value);
        QFETCH(double, saved);
        QJsonObject answer = adminAnswer();
        QJsonObject user = answer.value(QStringLiteral("usuario")).toObject();
        if (value.isUndefined())
            user.remove(QStringLiteral("max_desconto"));
        else
            user.insert(QStringLiteral("max_desconto"), value);
        answer.insert(QStringLiteral("usuario"), user);

        auto context = startContext(_vault);
        server().overrideRoute(QStringLiteral("POST"), QStringLiteral("/api/auth/login"),
                               DevOverride::json(200, QJsonObject{{QStringLiteral("data"), answer}}));
        QVERIFY(awaitTask(context->auth().login(QStringLiteral("admin"), QStringLiteral("x"))));
        QCOMPARE(QSettings().value(QStringLiteral("user_max_desconto")).toDouble(), saved);
    }

    // Each attempt replaces the previous error. First comes the server's invalid-credentials text,
    // then the "error" field of a 500 body, and finally a successful sign-in clears the error.
    void errorTextIsReplacedByEachAttempt() {
        auto context = startContext(_vault);
        AuthProvider &auth = context->auth();
        QVERIFY(!awaitTask(auth.login(QStringLiteral("admin"), QStringLiteral("errada"))));
        QCOMPARE(auth.error(), QStringLiteral("Usuario ou senha invalidos"));

        server().overrideRoute(QStringLiteral("POST"), QStringLiteral("/api/auth/login"),
                               DevOverride::json(500, QJsonObject{{QStringLiteral("error"),
                                                                   QStringLiteral("Banco indisponivel")}}));
        QVERIFY(!awaitTask(auth.login(QStringLiteral("admin"), QStringLiteral("errada"))));
        QCOMPARE(auth.error(), QStringLiteral("Banco indisponivel"));

        // clearOverrides restores the normal login route, so the admin's default password works
        // again.
        server().clearOverrides();
        QVERIFY(
            awaitTask(auth.login(QStringLiteral("admin"), QStringLiteral(TAREVO_DEFAULT_ADMIN_PASSWORD))));
        QVERIFY(!auth.error());
    }

    // With an empty vault, the restore ends signed out without sending any request.
    void firstStartSendsNothing() {
        auto context = std::make_unique<AppContext>(std::make_unique<MemoryCredentialStore>(_vault));
        QTRY_VERIFY(!context->auth().isLoading());
        QVERIFY(!context->auth().isAuthenticated());
        QVERIFY(server().requests().isEmpty());
    }

    // A gerente session is saved and its role key then removed. The restore must still resume the
    // saved user, confirming the token with a single GET to /api/emitente.
    void restoreResumesTheSavedUser() {
        {
            auto first = startContext(_vault);
            QVERIFY(awaitTask(first->auth().login(QStringLiteral("gerente"), QStringLiteral("gerente123"))));
        }
        QSettings().remove(QStringLiteral("user_papel"));
        server().clearLog();

        auto context = startContext(_vault);
        AuthProvider &auth = context->auth();
        QVERIFY(auth.isAuthenticated());
        QCOMPARE(auth.token(), _vault->entries.value(QStringLiteral("auth_token")));
        QCOMPARE(context->api().token(), auth.token());
        QCOMPARE(server().requestsTo(QStringLiteral("GET"), QStringLiteral("/api/emitente")).size(), 1);

        // The user comes back from what was saved: its id, name, role and discount, and its flags.
        const Usuario usuario = auth.usuario().value();
        QCOMPARE(usuario.id, 2);
        QCOMPARE(usuario.nome, QStringLiteral("Carla Mendes"));
        QCOMPARE(auth.nomeUsuario(), QStringLiteral("Carla Mendes"));
        // A missing role key falls back to "operador" instead of failing the restore.
        QCOMPARE(auth.papelUsuario(), QStringLiteral("operador")); // saved without a role
        QCOMPARE(usuario.papel, QStringLiteral("operador"));
        QCOMPARE(usuario.maxDesconto, 20.0);
        // Each permission entry pairs a pointer to a Usuario member (campo) with its key (chave).
        // The restored field must equal the value saved under "user_" plus that key.
        for (const Usuario::Permissao &p : Usuario::permissoes())
            QCOMPARE(usuario.*p.campo, QSettings().value(QStringLiteral("user_") + p.chave).toBool());
    }

    // A 401, a 500 and a silent server (no answer, so the client times out) must each drop the
    // session.
    void failedRestoreDropsTheSessionButNotTheAddress_data() {
        QTest::addColumn<DevOverride>("failure");
        QTest::newRow("401") << DevOverride::json(
            401, QJsonObject{{QStringLiteral("error"), QStringLiteral("Token expirado")}});
        QTest::newRow("500") << DevOverride::json(
            500, QJsonObject{{QStringLiteral("error"), QStringLiteral("Falha")}});
        QTest::newRow("time-out") << DevOverride::silent();
    }

    // Confirming a saved session fails here. The session must be dropped from memory, the vault
    // and the settings, while server_url stays.
    void failedRestoreDropsTheSessionButNotTheAddress() {
        QFETCH(DevOverride, failure);
        {
            auto first = startContext(_vault);
            QVERIFY(awaitTask(first->auth().login(QStringLiteral("caixa"), QStringLiteral("caixa123"))));
        }
        QVERIFY(!_vault->entries.isEmpty());
        server().overrideRoute(QStringLiteral("GET"), QStringLiteral("/api/emitente"), failure);

        // Built by hand so the client's time-out can be short before the restore starts.
        ApiClient api;
        // Both client time-outs are set to 300 ms, so the silent row fails quickly.
        api.setTimeouts(std::chrono::milliseconds(300), std::chrono::milliseconds(300));
        AuthService service(&api, std::make_unique<MemoryCredentialStore>(_vault));
        AuthProvider auth(&service);
        api.setOnUnauthorized([&auth]() { auth.logout(); });
        QTRY_VERIFY(!auth.isLoading());

        QVERIFY(!auth.isAuthenticated());
        // Polled, as the stored session may be cleared after loading has already ended.
        QTRY_VERIFY(_vault->entries.isEmpty());
        QTRY_COMPARE(savedSessionKeys(), QStringList());
        QVERIFY(!api.token());
        // The server address saved in init survives; only session data is dropped.
        QCOMPARE(QSettings().value(QStringLiteral("server_url")).toString(), _backend->url());
    }

    // The vault holds a token, but the settings hold only a name and no user id. The restore keeps
    // the token in the vault and the client, yet reports nobody signed in and no user.
    void confirmedTokenWithoutUserStaysSignedOut() {
        _vault->entries.insert(QStringLiteral("auth_token"), QStringLiteral("tok-orfao"));
        QSettings().setValue(QStringLiteral("user_name"), QStringLiteral("Sem Id"));

        auto context = startContext(_vault);
        QVERIFY(!context->auth().isAuthenticated());
        QVERIFY(!context->auth().usuario());
        QCOMPARE(_vault->entries.value(QStringLiteral("auth_token")), QStringLiteral("tok-orfao"));
        QCOMPARE(context->api().token(), QStringLiteral("tok-orfao"));
    }

    // A request answered 401 signs the user out through the client's unauthorized hook. The
    // provider, the client, the vault and the settings are all cleared, and exactly one logout
    // request is sent.
    void unauthorizedAnswerSignsOut() {
        auto context = startContext(_vault);
        QVERIFY(awaitTask(
            context->auth().login(QStringLiteral("admin"), QStringLiteral(TAREVO_DEFAULT_ADMIN_PASSWORD))));
        server().clearLog();
        server().overrideRoute(QStringLiteral("GET"), QStringLiteral("/api/produtos"),
                               DevOverride::json(401, QJsonObject{{QStringLiteral("error"),
                                                                   QStringLiteral("Sessao expirada")}}));

        // failureOf yields the request's error text, here the server's "error" field.
        QCOMPARE(failureOf(context->api().get(ApiConfig::produtos())), QStringLiteral("Sessao expirada"));
        // Polled, since the sign-out may finish after the request's failure has been reported.
        QTRY_VERIFY(!context->auth().isAuthenticated());
        QVERIFY(!context->auth().usuario());
        QVERIFY(!context->api().token());
        QVERIFY(_vault->entries.isEmpty());
        QCOMPARE(savedSessionKeys(), QStringList());
        const auto logouts = server().requestsTo(QStringLiteral("POST"), QStringLiteral("/api/auth/logout"));
        QCOMPARE(logouts.size(), 1);
        // The logout request still carried the token of the session it ended.
        QVERIFY(logouts.first().header("Authorization").startsWith("Bearer "));
    }

    // The logout request itself is answered 401, which fires the unauthorized hook and so calls
    // logout again while the first call is still running. That nested call must return at once
    // without a second request, and the whole sign-out emits changed exactly once.
    void logoutAnsweredUnauthorizedSendsOneRequest() {
        auto context = startContext(_vault);
        AuthProvider &auth = context->auth();
        QVERIFY(
            awaitTask(auth.login(QStringLiteral("admin"), QStringLiteral(TAREVO_DEFAULT_ADMIN_PASSWORD))));
        server().clearLog();
        server().overrideRoute(
            QStringLiteral("POST"), QStringLiteral("/api/auth/logout"),
            DevOverride::json(401, QJsonObject{{QStringLiteral("error"), QStringLiteral("Token invalido")}}));
        // The same wiring as the context's, watching whether the 401's sign-out returned without a request.
        int reentries = 0;
        bool returnedAtOnce = false;
        context->api().setOnUnauthorized([&]() {
            ++reentries;
            returnedAtOnce = auth.logout().isReady();
        });
        QSignalSpy changed(&auth, &AuthProvider::changed);

        awaitTask(auth.logout());
        QCOMPARE(reentries, 1);
        QVERIFY(returnedAtOnce);
        QCOMPARE(server().requestsTo(QStringLiteral("POST"), QStringLiteral("/api/auth/logout")).size(), 1);
        QCOMPARE(changed.count(), 1);
        QVERIFY(!auth.isAuthenticated());
        QVERIFY(_vault->entries.isEmpty());
    }

    // Logout answers are delayed 800 ms. A 401 starts a sign-out, and a new sign-in completes
    // before it ends. When the slow sign-out finally finishes, it must leave the newer session
    // untouched in memory, the vault and the settings.
    void slowSignOutDoesNotEndANewerSession() {
        auto context = startContext(_vault);
        AuthProvider &auth = context->auth();
        std::optional<QCoro::Task<>> pendingLogout;
        // The hook keeps the started sign-out task, so the test can await its end later.
        context->api().setOnUnauthorized([&]() { pendingLogout.emplace(auth.logout()); });
        server().overrideRoute(QStringLiteral("POST"), QStringLiteral("/api/auth/logout"),
                               DevOverride::delayed(800));

        // A request answered 401 starts a sign-out; the user signs in before it ends.
        server().overrideRoute(QStringLiteral("GET"), QStringLiteral("/api/produtos"),
                               DevOverride::json(401, QJsonObject{{QStringLiteral("error"),
                                                                   QStringLiteral("Sessao expirada")}}));
        QVERIFY(failureOf(context->api().get(ApiConfig::produtos())));
        QVERIFY(pendingLogout);
        QVERIFY(
            awaitTask(auth.login(QStringLiteral("admin"), QStringLiteral(TAREVO_DEFAULT_ADMIN_PASSWORD))));
        // The older sign-out is awaited only after the new sign-in, so its ending runs while the
        // newer session is active.
        awaitTask(std::move(*pendingLogout));

        QVERIFY(auth.isAuthenticated());
        QVERIFY(context->api().token());
        QCOMPARE(_vault->entries.value(QStringLiteral("auth_token")), *context->api().token());
        // user_id 1 is the admin account that signed in last.
        QCOMPARE(QSettings().value(QStringLiteral("user_id")).toLongLong(), 1);

        // The newer session still signs out normally.
        awaitTask(auth.logout());
        QVERIFY(!auth.isAuthenticated());
        QVERIFY(_vault->entries.isEmpty());
    }
};

TAREVO_TEST_GUILESS_MAIN(TestAuthProvider)

} // namespace tst_auth_provider

#include "tst_auth_provider.moc"
