/*
 * Runs the sign-in, administrator-check, user and first-access routes of a TestBackend through an
 * ApiClient, and reads the backend's store directly to check that passwords are kept only as
 * salted hashes. init builds a fresh backend, saves its URL, then builds the client and points its
 * unauthorized callback at a counter, so every test starts from the seeded users with nothing
 * counted. The hashing helpers are also called directly, so the hash rules are checked both
 * through the routes and without them.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QPasswordDigestor>
#include <QTest>

#include "config/api_config.h"
#include "routes.h"
#include "services/api_client.h"
#include "test_main.h"
#include "test_support.h"

namespace tst_auth_routes {

class TestAuthRoutes : public QObject {
    Q_OBJECT

    std::unique_ptr<TestBackend> _backend;
    std::unique_ptr<ApiClient> _api;
    // Bumped by the client's unauthorized callback; refusals reads it to tell which refusals reach
    // that callback.
    int _unauthorized = 0;

    QJsonObject body(const QString &login, const QString &senha) {
        return QJsonObject{{QStringLiteral("login"), login}, {QStringLiteral("senha"), senha}};
    }

private slots:
    // A new backend per test keeps store writes, such as the admin password change in the
    // first-access test, out of later tests; the counter is zeroed for the same reason.
    void init() {
        _backend = std::make_unique<TestBackend>();
        saveServerUrl(_backend->url());
        _api = std::make_unique<ApiClient>();
        _unauthorized = 0;
        _api->setOnUnauthorized([this]() { ++_unauthorized; });
    }

    void cleanup() {
        _api.reset();
        _backend.reset();
    }

    void passwordsAreKeptHashedOnly() {
        const QJsonArray users = _backend->server().store().all(QStringLiteral("usuarios"));
        QVERIFY(!users.isEmpty());
        // The whole users array is dumped as text, so a plain password kept under any key, not
        // only senha, would be found.
        const QByteArray dump = QJsonDocument(users).toJson();
        for (const char *plain : {TAREVO_DEFAULT_ADMIN_PASSWORD, "gerente123", "caixa123"})
            QVERIFY2(!dump.contains(plain), plain);
        for (const QJsonValue &user : users) {
            QVERIFY(!user.toObject().contains(QStringLiteral("senha")));
            QVERIFY(!user.toObject().value(QStringLiteral("senha_hash")).toString().isEmpty());
        }
        // Two users with the same password get different hashes (salted).
        QJsonObject a, b;
        // The same word hashed twice must give two different senha_hash values, which needs a
        // fresh salt per call; the last check shows matching is case-sensitive.
        setUserPassword(a, QStringLiteral("igual"));
        setUserPassword(b, QStringLiteral("igual"));
        QVERIFY(a.value(QStringLiteral("senha_hash")) != b.value(QStringLiteral("senha_hash")));
        QVERIFY(userPasswordMatches(a, QStringLiteral("igual")));
        QVERIFY(!userPasswordMatches(a, QStringLiteral("Igual")));
    }

    void signInAnswersTheUserWithoutSecrets_data() {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("senha");
        QTest::addColumn<QString>("papel");
        QTest::newRow("first administrator, build default")
            << "admin" << TAREVO_DEFAULT_ADMIN_PASSWORD << "admin";
        QTest::newRow("manager") << "gerente"
                                 << "gerente123"
                                 << "gerente";
        // The cashier signs in as caixa but its papel is operador, so the role comes from the
        // answer, not from the login.
        QTest::newRow("cashier") << "caixa"
                                 << "caixa123"
                                 << "operador";
    }

    void signInAnswersTheUserWithoutSecrets() {
        QFETCH(QString, login);
        QFETCH(QString, senha);
        QFETCH(QString, papel);
        const QJsonObject answer = awaitTask(_api->post(ApiConfig::login(), body(login, senha)));
        const QJsonObject data = answer.value(QStringLiteral("data")).toObject();
        QVERIFY(!data.value(QStringLiteral("token")).toString().isEmpty());
        const QJsonObject usuario = data.value(QStringLiteral("usuario")).toObject();
        QCOMPARE(usuario.value(QStringLiteral("papel")).toString(), papel);
        // Hash, salt and round count must all be absent from the user sent back.
        QVERIFY(!usuario.contains(QStringLiteral("senha_hash")));
        QVERIFY(!usuario.contains(QStringLiteral("senha_salt")));
        QVERIFY(!usuario.contains(QStringLiteral("senha_iteracoes")));
    }

    // Each hash is checked with the rounds it was made with: the test program hashes with fewer than the
    // stand-in started by hand, and a dump made before the count was kept holds hashes of 10,000.
    void hashesKeepTheirRounds() {
        // Hashing at 3 rounds and then dropping the global count to 1 means a match can only come
        // from the senha_iteracoes of 3 kept in the record.
        setPasswordIterations(3);
        QJsonObject user;
        setUserPassword(user, QStringLiteral("segredo"));
        setPasswordIterations(1); // as the test program has it
        QCOMPARE(user.value(QStringLiteral("senha_iteracoes")), QJsonValue(3));
        QVERIFY(userPasswordMatches(user, QStringLiteral("segredo")));
        QVERIFY(!userPasswordMatches(user, QStringLiteral("segred")));

        // A record with salt and hash but no senha_iteracoes, made with PBKDF2-SHA256 at 10,000
        // rounds into a 32-byte key and stored as Base64, must match, so a missing count falls
        // back to 10,000.
        const QByteArray salt("0123456789abcdef");
        const QByteArray hash =
            QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, "segredo", salt, 10000, 32);
        QJsonObject older{{QStringLiteral("senha_salt"), QString::fromLatin1(salt.toBase64())},
                          {QStringLiteral("senha_hash"), QString::fromLatin1(hash.toBase64())}};
        QVERIFY(userPasswordMatches(older, QStringLiteral("segredo")));
        // A written count wins over the fallback: 9999 no longer matches, and 0 fails too instead
        // of being read as missing.
        older.insert(QStringLiteral("senha_iteracoes"), 9999);
        QVERIFY(!userPasswordMatches(older, QStringLiteral("segredo")));
        older.insert(QStringLiteral("senha_iteracoes"), 0);
        QVERIFY(!userPasswordMatches(older, QStringLiteral("segredo")));

        // user holds only the three password fields, so an empty key list shows withoutSecrets
        // drops every one of them.
        QCOMPARE(withoutSecrets(user).keys(), QStringList());
    }

    void refusals() {
        // A wrong admin password fails with this message and fires the unauthorized callback
        // exactly once.
        QCOMPARE(failureOf(
                     _api->post(ApiConfig::login(), body(QStringLiteral("admin"), QStringLiteral("errada")))),
                 QStringLiteral("Usuario ou senha invalidos"));
        QCOMPARE(_unauthorized, 1);
        QVERIFY(
            failureOf(_api->post(ApiConfig::login(), body(QStringLiteral("ninguem"), QStringLiteral("x")))));

        // The administrator check refuses with 403, so the signed-in user is never signed out by it.
        _unauthorized = 0;
        // The right admin password passes; a manager's valid credentials and a wrong admin
        // password are refused, and the counter staying at 0 shows none of these reached the
        // callback.
        QVERIFY(!failureOf(
            _api->post(ApiConfig::validarAdmin(),
                       body(QStringLiteral("admin"), QStringLiteral(TAREVO_DEFAULT_ADMIN_PASSWORD)))));
        QVERIFY(failureOf(_api->post(ApiConfig::validarAdmin(),
                                     body(QStringLiteral("gerente"), QStringLiteral("gerente123")))));
        QVERIFY(failureOf(
            _api->post(ApiConfig::validarAdmin(), body(QStringLiteral("admin"), QStringLiteral("errada")))));
        QCOMPARE(_unauthorized, 0);
    }

    void usersWrittenInTheSettingsSignIn() {
        const QJsonObject novo{{QStringLiteral("login"), QStringLiteral("joana")},
                               {QStringLiteral("nome"), QStringLiteral("Joana Lima")},
                               {QStringLiteral("papel"), QStringLiteral("operador")},
                               {QStringLiteral("senha"), QStringLiteral("segredo1")}};
        const QJsonObject created = awaitTask(_api->post(ApiConfig::usuarios(), novo));
        const qint64 id =
            created.value(QStringLiteral("data")).toObject().value(QStringLiteral("id")).toInteger();
        // The creation answer must not echo the plain password anywhere, and the new login works
        // at once.
        QVERIFY(!QJsonDocument(created).toJson().contains("segredo1"));
        QVERIFY(!failureOf(
            _api->post(ApiConfig::login(), body(QStringLiteral("joana"), QStringLiteral("segredo1")))));

        // A change without a password keeps it; a new one replaces it.
        awaitTask(_api->put(ApiConfig::usuarioById(id),
                            QJsonObject{{QStringLiteral("nome"), QStringLiteral("Joana")}}));
        QVERIFY(!failureOf(
            _api->post(ApiConfig::login(), body(QStringLiteral("joana"), QStringLiteral("segredo1")))));
        awaitTask(_api->put(ApiConfig::usuarioById(id),
                            QJsonObject{{QStringLiteral("senha"), QStringLiteral("outra")}}));
        QVERIFY(failureOf(
            _api->post(ApiConfig::login(), body(QStringLiteral("joana"), QStringLiteral("segredo1")))));
        QVERIFY(!failureOf(
            _api->post(ApiConfig::login(), body(QStringLiteral("joana"), QStringLiteral("outra")))));
        const QJsonObject stored = _backend->server().store().get(QStringLiteral("usuarios"), id).value();
        QVERIFY(!stored.contains(QStringLiteral("senha")));
    }

    void firstAccessLastsWhileTheDefaultPasswordStands() {
        auto primeiro = [this]() {
            const QJsonObject answer = awaitTask(_api->get(ApiConfig::primeiroAcesso()));
            return answer.value(QStringLiteral("data")).toObject().value(QStringLiteral("primeiro_acesso"));
        };
        QCOMPARE(primeiro(), QJsonValue(true));
        // Rewriting record 1's password straight in the store, with no route involved, turns the
        // flag from true to false.
        QJsonObject admin = _backend->server().store().get(QStringLiteral("usuarios"), 1).value();
        setUserPassword(admin, QStringLiteral("nova-senha"));
        _backend->server().store().update(QStringLiteral("usuarios"), 1, admin);
        QCOMPARE(primeiro(), QJsonValue(false));
    }
};

TAREVO_TEST_GUILESS_MAIN(TestAuthRoutes)

} // namespace tst_auth_routes

#include "tst_auth_routes.moc"
