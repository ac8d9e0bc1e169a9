/*
 * Tests ConfiguracoesProvider against a TestBackend: reading configuration values with defaults,
 * loading, and the failures that keep the previous list. It also covers saving one key, creating,
 * updating and deactivating users, and searching for a user whose creation answer was lost. Every
 * test builds its own Fixture, whose client points at the backend's URL and whose provider shares
 * that client; the TempSettings object is created once for the test case and released at its end.
 * Writes are checked through the backend's request log and store, and the provider's changed
 * signal, isLoading() and error() show the state while each call runs and after it.
 */
#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

#include "config/api_config.h"
#include "lost_answer.h"
#include "providers/configuracoes_provider.h"
#include "services/api_client.h"
#include "test_main.h"
#include "test_support.h"

namespace tst_configuracoes_provider {

using namespace std::chrono_literals;

// A configuration row as the backend stores it; grupo and descricao are JSON null, and valor is
// whatever is given, null included.
QJsonObject entry(qint64 id, const QString &chave, const QJsonValue &valor) {
    return {{"id", id},
            {"chave", chave},
            {"valor", valor},
            {"grupo", QJsonValue::Null},
            {"descricao", QJsonValue::Null}};
}

// registro is taken by value, so the caller's object stays unchanged and calls can nest, as in
// userLookAlikes_data.
QJsonObject com(QJsonObject registro, const QString &chave, const QJsonValue &valor) {
    registro.insert(chave, valor);
    return registro;
}

// A new seller as the users' form sends it.
UsuarioDraft joana() {
    // One flag per entry of Usuario::permissoes(), in the same order, each set to that
    // permission's novoUsuario default.
    QList<bool> permissoes;
    for (const Usuario::Permissao &p : Usuario::permissoes())
        permissoes.append(p.novoUsuario);
    // Designated initializers must follow the declaration order of UsuarioDraft's members.
    return {.nome = QStringLiteral("Joana Lima"),
            .login = QStringLiteral("joana"),
            .papel = QStringLiteral("vendedor"),
            .permissoes = permissoes,
            .maxDesconto = 5,
            .ativo = true,
            .comissaoPercentual = 2.5,
            .senha = QStringLiteral("segredo1")};
}

class TestConfiguracoesProvider : public QObject {
    Q_OBJECT

    struct Fixture {
        // Members are built in declaration order, so the backend and client exist before the
        // provider receives &api, and the provider is destroyed first.
        TestBackend backend;
        ApiClient api;
        ConfiguracoesProvider provider{&api};

        Fixture() {
            api.setTimeouts(3s, 3s);
            // Blocks until the client's server URL points at this backend, so no request leaves
            // before it is set.
            QCoro::waitFor(api.config().setServerUrl(backend.url()));
        }
        QCoro::Task<> load() { return provider.carregarConfigs(); }
    };

private slots:
    // Held for the whole test case and released in cleanupTestCase.
    void initTestCase() { _settings = std::make_unique<TempSettings>(); }

    void getConfigReadsTheFirstEntryWithAValue_data() {
        QTest::addColumn<QJsonArray>("entries");
        QTest::addColumn<QString>("chave");
        QTest::addColumn<QString>("padrao");
        QTest::addColumn<QString>("expected");
        QTest::newRow("nothing loaded") << QJsonArray{} << "largura_cupom"
                                        << "80"
                                        << "80";
        QTest::newRow("value") << QJsonArray{entry(1, "largura_cupom", "58")} << "largura_cupom"
                               << "80"
                               << "58";
        QTest::newRow("null value gives the default")
            << QJsonArray{entry(1, "tema_modo", QJsonValue::Null)} << "tema_modo"
            << "dark"
            << "dark";
        QTest::newRow("absent value gives the default")
            << QJsonArray{QJsonObject{{"id", 1}, {"chave", "tema_modo"}}} << "tema_modo"
            << "dark"
            << "dark";
        // An empty string counts as a value and is returned instead of the default.
        QTest::newRow("empty value stays empty") << QJsonArray{entry(1, "logo_path", "")} << "logo_path"
                                                 << "x"
                                                 << "";
        QTest::newRow("first of two")
            << QJsonArray{entry(1, "moeda", "BRL"), entry(2, "moeda", "USD")} << "moeda"
            << ""
            << "BRL";
        // The first entry with the key decides even when its value is null: the default EUR is
        // returned, not the second entry's USD.
        QTest::newRow("first of two even without a value")
            << QJsonArray{entry(1, "moeda", QJsonValue::Null), entry(2, "moeda", "USD")} << "moeda"
            << "EUR"
            << "EUR";
        // Keys are compared exactly, so Tema_Modo does not answer tema_modo.
        QTest::newRow("keys are case-sensitive") << QJsonArray{entry(1, "Tema_Modo", "light")} << "tema_modo"
                                                 << "dark"
                                                 << "dark";
    }
    void getConfigReadsTheFirstEntryWithAValue() {
        QFETCH(QJsonArray, entries);
        QFETCH(QString, chave);
        QFETCH(QString, padrao);
        QFETCH(QString, expected);
        Fixture f;
        f.backend->store().replaceAll("configuracoes", entries);
        // The nothing-loaded row skips the load, so getConfig runs on a provider that never
        // fetched and returns the default.
        if (!entries.isEmpty()) awaitTask(f.load());
        QCOMPARE(f.provider.getConfig(chave, padrao), expected);
    }

    void loadReplacesTheListAndNotifies() {
        Fixture f;
        QSignalSpy changed(&f.provider, &ConfiguracoesProvider::changed);
        QList<bool> loadingSeen;
        // Records isLoading() at each changed emission; exactly two are expected, true when the
        // load starts and false when it ends.
        connect(&f.provider, &ConfiguracoesProvider::changed, this,
                [&] { loadingSeen.append(f.provider.isLoading()); });
        awaitTask(f.load());
        QCOMPARE(loadingSeen, (QList<bool>{true, false}));
        QCOMPARE(f.provider.configuracoes().size(), f.backend->store().all("configuracoes").size());
        // The first entry comes from the backend's seed, in store order.
        QCOMPARE(f.provider.configuracoes().first().chave, QStringLiteral("impressao_cupom"));
        QVERIFY(!f.provider.error());
    }

    void failedLoadKeepsThePreviousList_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error");
        QTest::newRow("server error") << 500 << QByteArray(R"({"error":"Falha interna"})") << "Falha interna";
        // For the two malformed bodies the error text is not fixed, so the empty expected string
        // skips its comparison.
        QTest::newRow("data not a list") << 200 << QByteArray(R"({"data":{"chave":"x"}})") << "";
        QTest::newRow("element not an object") << 200 << QByteArray(R"({"data":[1,2]})") << "";
    }
    void failedLoadKeepsThePreviousList() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        Fixture f;
        awaitTask(f.load());
        const auto before = f.provider.configuracoes().size();
        // Not marked once: the override stays, so the second load fails after the first has
        // already filled the list.
        f.backend->overrideRoute("GET", "/api/configuracoes",
                                 DevOverride::raw(status, body, "application/json"));
        awaitTask(f.load());
        QCOMPARE(f.provider.configuracoes().size(), before);
        QVERIFY(f.provider.error());
        if (!error.isEmpty()) QCOMPARE(*f.provider.error(), error);
        QVERIFY(!f.provider.isLoading());
    }

    void saveWritesOneKeyAndReloads() {
        Fixture f;
        // failureOf yields nullopt when the task succeeded, or the failure text otherwise.
        QCOMPARE(failureOf(f.provider.salvarConfig("tema_modo", "light")), std::nullopt);
        const auto puts = f.backend->requestsTo("PUT", "/api/configuracoes/chave/tema_modo");
        QCOMPARE(puts.size(), 1);
        QCOMPARE(puts.first().json(), (QJsonObject{{"valor", "light"}}));
        // Answered only after the list holds the server's state again.
        QCOMPARE(f.backend->requestsTo("GET", "/api/configuracoes").size(), 1);
        QCOMPARE(f.provider.getConfig("tema_modo", "dark"), QStringLiteral("light"));
    }

    void failedSaveReachesTheCallerWithoutReload() {
        Fixture f;
        awaitTask(f.load());
        f.backend->overrideRoute("PUT", "/api/configuracoes/chave/moeda",
                                 DevOverride::json(500, {{"error", "Nao foi possivel salvar"}}));
        QCOMPARE(failureOf(f.provider.salvarConfig("moeda", "USD")),
                 std::optional<QString>("Nao foi possivel salvar"));
        // The only GET is the load at the start; the refused PUT triggers no reload.
        QCOMPARE(f.backend->requestsTo("GET", "/api/configuracoes").size(), 1);
        // The save failure reaches the caller only and is not stored in error().
        QVERIFY(!f.provider.error());
    }

    void usersLoadCreateAndUpdate() {
        Fixture f;
        awaitTask(f.provider.carregarUsuarios());
        const auto seeded = f.provider.usuarios().size();
        // The seed holds at least two users, with admin first.
        QVERIFY(seeded >= 2);
        QCOMPARE(f.provider.usuarios().first().login, QStringLiteral("admin"));

        UsuarioDraft novo = joana();
        novo.permissoes[8] = true; // "perm_caixa"
        QCOMPARE(failureOf(f.provider.criarUsuario(novo)), std::nullopt);
        // Sent as the draft makes it; the list is reloaded before the call returns.
        QCOMPARE(f.backend->requestsTo("POST", "/api/configuracoes/usuarios").first().json(), novo.toJson());
        QCOMPARE(f.provider.usuarios().size(), seeded + 1);
        const Usuario criada = f.provider.usuarios().last();
        QCOMPARE(criada.nome, QStringLiteral("Joana Lima"));
        QVERIFY(criada.permCaixa);

        novo.nome = QStringLiteral("Joana Lima Prado");
        // With senha reset the update body must still equal novo.toJson() as it is now, so no
        // password is expected in it.
        novo.senha.reset();
        QCOMPARE(failureOf(f.provider.atualizarUsuario(criada.id, novo)), std::nullopt);
        const QString caminho = QStringLiteral("/api/configuracoes/usuarios/%1").arg(criada.id);
        QCOMPARE(f.backend->requestsTo("PUT", caminho).first().json(), novo.toJson());
        QCOMPARE(f.provider.usuarios().last().nome, QStringLiteral("Joana Lima Prado"));
        // A deactivation sends the flag alone.
        QCOMPARE(failureOf(f.provider.inativarUsuario(criada.id)), std::nullopt);
        QCOMPARE(f.backend->requestsTo("PUT", caminho).last().json(), (QJsonObject{{"ativo", false}}));
        QVERIFY(!f.provider.usuarios().last().ativo);

        // A refused write reaches the caller and reloads nothing.
        const auto loads = f.backend->requestsTo("GET", "/api/configuracoes/usuarios").size();
        // joana was created above, so the same login is refused; id 999 names no user.
        QCOMPARE(failureOf(f.provider.criarUsuario(joana())), std::optional<QString>("Login ja existe"));
        QCOMPARE(failureOf(f.provider.inativarUsuario(999)),
                 std::optional<QString>("Usuario nao encontrado"));
        // Neither refusal reloads the user list.
        QCOMPARE(f.backend->requestsTo("GET", "/api/configuracoes/usuarios").size(), loads);
    }

    void startingAUserLoadClearsAConfigurationError() {
        Fixture f;
        // A permanent override: the configuration load fails and leaves its message in error().
        f.backend->overrideRoute("GET", "/api/configuracoes", DevOverride::json(500, {{"error", "Falha"}}));
        awaitTask(f.load());
        QCOMPARE(f.provider.error(), std::optional<QString>("Falha"));
        bool clearedAtStart = false;
        connect(&f.provider, &ConfiguracoesProvider::changed, this, [&] {
            // Checked only while loading, so clearedAtStart records whether the error was already
            // gone when the user load began.
            if (f.provider.isLoading()) clearedAtStart = !f.provider.error();
        });
        awaitTask(f.provider.carregarUsuarios());
        QVERIFY(clearedAtStart);
        QVERIFY(!f.provider.error());
    }

    void anOlderAnswerNeverReplacesANewerOne_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("staleFails");
        QTest::newRow("configuration, stale list") << "/api/configuracoes" << false;
        QTest::newRow("configuration, stale failure") << "/api/configuracoes" << true;
        QTest::newRow("users, stale list") << "/api/configuracoes/usuarios" << false;
        QTest::newRow("users, stale failure") << "/api/configuracoes/usuarios" << true;
    }
    void anOlderAnswerNeverReplacesANewerOne() {
        QFETCH(QString, path);
        QFETCH(bool, staleFails);
        Fixture f;
        const bool users = path.endsWith("usuarios");
        // The stale answer carries a row keyed antigo with id 77 that the current data lacks, so
        // seeing it in the provider would show the older answer won.
        const QJsonObject stale{{"data", QJsonArray{users ? QJsonObject{{"id", 77}, {"login", "antigo"}}
                                                          : entry(77, "antigo", "1")}}};
        // once delays only the first GET, by 200 ms; the second request gets the normal answer at
        // once.
        DevOverride slow = DevOverride::delayed(200, staleFails ? DevResponse::error(500, "Falha antiga")
                                                                : DevResponse::json(200, stale));
        slow.once = true;
        f.backend->overrideRoute("GET", path, slow);

        auto first = users ? f.provider.carregarUsuarios() : f.provider.carregarConfigs();
        // Waiting until the first request reached the backend fixes the order: the second load is
        // sent after it and ends before it.
        QTRY_COMPARE(f.backend->requestsTo("GET", path).size(), 1);
        awaitTask(users ? f.provider.carregarUsuarios() : f.provider.carregarConfigs());
        // The first load ends last, and its answer, whether rows or an error, must be dropped.
        awaitTask(std::move(first));

        QVERIFY(!f.provider.error());
        if (users) {
            QCOMPARE(f.provider.usuarios().first().login, QStringLiteral("admin"));
        } else {
            QCOMPARE(f.provider.configuracoes().size(), f.backend->store().all("configuracoes").size());
            QCOMPARE(f.provider.getConfig("antigo", "nada"), QStringLiteral("nada"));
        }
        QVERIFY(!f.provider.isLoading());
    }

    // A new user loses its answer before the server records it: found by its login (ignoring case, as the
    // server keeps logins apart) and the other fields sent, the password aside, never among those held
    // before.
    void userLookAlikes_data() {
        QTest::addColumn<QList<QJsonObject>>("servidor");
        QTest::addColumn<bool>("conhecidoAntes");
        QTest::addColumn<int>("resultado");
        // The form the backend records: the draft's JSON without senha and with auto_login false.
        QJsonObject registrado = joana().toJson();
        registrado.remove("senha");
        registrado.insert("auto_login", false);
        const auto nenhum = int(ResultadoVerificacao::NaoRegistrado);
        QTest::newRow("nothing") << QList<QJsonObject>{} << false << nenhum;
        QTest::newRow("recorded") << QList<QJsonObject>{registrado} << false
                                  << int(ResultadoVerificacao::Registrado);
        // Nested com calls replace three fields; a login differing only in case and permission
        // flags given as 1 and 0 still match.
        QTest::newRow("recorded, the login in capitals, flags as 1 and 0")
            << QList<QJsonObject>{com(com(com(registrado, "login", "JOANA"), "perm_pdv", 1), "perm_caixa", 0)}
            << false << int(ResultadoVerificacao::Registrado);
        QTest::newRow("another login")
            << QList<QJsonObject>{com(registrado, "login", "joana2")} << false << nenhum;
        QTest::newRow("the same login, another name")
            << QList<QJsonObject>{com(registrado, "nome", "Joana Prado")} << false << nenhum;
        QTest::newRow("the same login, another role")
            << QList<QJsonObject>{com(registrado, "papel", "operador")} << false << nenhum;
        QTest::newRow("the same login, no commission")
            << QList<QJsonObject>{com(registrado, "comissao_percentual", QJsonValue())} << false << nenhum;
        // Taken first and loaded before the try, so that copy counts as already known.
        QTest::newRow("the same, held before the try") << QList<QJsonObject>{registrado} << true << nenhum;
        QTest::newRow("two alike after the try")
            << QList<QJsonObject>{registrado, registrado} << false << int(ResultadoVerificacao::Ambiguo);
    }
    void userLookAlikes() {
        QFETCH(QList<QJsonObject>, servidor);
        QFETCH(bool, conhecidoAntes);
        QFETCH(int, resultado);
        Fixture f;
        if (conhecidoAntes) {
            // takeFirst removes that row, so only the rest are created after the lost POST.
            f.backend->store().create("usuarios", servidor.takeFirst());
            awaitTask(f.provider.carregarUsuarios());
        }
        const QString path = QStringLiteral("/api/configuracoes/usuarios");
        // With false the backend does not record the user, so only rows created afterwards can
        // match.
        loseNextAnswer(f.backend.server(), "POST", path, false);
        QVERIFY(failureOf(f.provider.criarUsuario(joana())));
        // cadastroPendente() holds the unanswered creation that verificarUsuario searches for.
        QVERIFY(f.provider.cadastroPendente().incerto());
        for (const QJsonObject &u : servidor)
            f.backend->store().create("usuarios", u);
        QCOMPARE(int(awaitTask(f.provider.verificarUsuario())), resultado);
        // Verifying never resends: the single POST is the lost one.
        QCOMPARE(f.backend->requestsTo("POST", path).size(), 1);
        // A found user is appended at the end of the reloaded list.
        if (resultado == int(ResultadoVerificacao::Registrado))
            QCOMPARE(f.provider.usuarios().last().nome, QStringLiteral("Joana Lima"));
    }

    void cleanupTestCase() { _settings.reset(); }

private:
    std::unique_ptr<TempSettings> _settings;
};

TAREVO_TEST_MAIN(TestConfiguracoesProvider)

} // namespace tst_configuracoes_provider

#include "tst_configuracoes_provider.moc"
