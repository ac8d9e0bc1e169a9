/*
 * Drives a real LoginScreen against the development server held by ContextFixture. Fields are
 * found by accessible name and the button by the object name "entrar", and the server's recorded
 * requests show what was actually sent. init builds a fresh fixture for every test and waits for
 * authentication loading to end. openScreen then waits for the first-access check, so every test
 * starts from a settled screen. The tests cover trimming of typed texts, ignoring repeated submits
 * while a sign-in runs, showing and replacing the error text, and the first-access hint.
 */
#include <QFrame>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "config/api_config.h"
#include "context/app_context.h"
#include "context_fixture.h"
#include "providers/auth_provider.h"
#include "screens/login/login_screen.h"
#include "services/api_client.h"
#include "services/auth_service.h"
#include "test_main.h"
#include "test_metatypes.h"
#include "test_support.h"
#include "widgets/busy_button.h"

namespace tst_login_screen {

class TestLoginScreen : public QObject {
    Q_OBJECT

    std::unique_ptr<ContextFixture> f;

    // Usable only between init and cleanup, while f holds a fixture.
    DevServer &server() { return f->server(); }

    // Matches on accessible name rather than object name; returns nullptr when no line edit
    // carries that name.
    static QLineEdit *field(QWidget &screen, const QString &name) {
        for (QLineEdit *edit : screen.findChildren<QLineEdit *>())
            if (edit->accessibleName() == name) return edit;
        return nullptr;
    }

    static QLabel *errorLabel(QWidget &screen) {
        return screen.findChild<QLabel *>(QStringLiteral("loginError"));
    }
    static BusyButton *entrar(QWidget &screen) {
        return screen.findChild<BusyButton *>(QStringLiteral("entrar"));
    }

    // Collects the JSON body of every POST to the login route recorded by this test's server; its
    // size is the number of sign-ins actually sent.
    QList<QJsonObject> loginBodies() {
        QList<QJsonObject> bodies;
        for (const DevRequest &request :
             server().requestsTo(QStringLiteral("POST"), QStringLiteral("/api/auth/login")))
            bodies.append(request.json());
        return bodies;
    }

    // The wait result is discarded on purpose: tests that depend on the check having finished
    // verify primeiroAcessoChecked themselves right after opening.
    std::unique_ptr<LoginScreen> openScreen() {
        auto screen = std::make_unique<LoginScreen>(*f->context);
        screen->resize(1024, 700);
        screen->show();
        (void)QTest::qWaitFor([&]() { return screen->primeiroAcessoChecked(); }, 5000);
        return screen;
    }

private slots:
    // Waiting for the auth provider first keeps its start-up requests apart from what the test
    // triggers; the 5000 ms check time-out leaves room for a slow machine, and firstAccessHint
    // lowers it per row.
    void init() {
        f = std::make_unique<ContextFixture>();
        QTRY_VERIFY(!f->context->auth().isLoading());
        f->context->authService().setPrimeiroAcessoTimeout(std::chrono::milliseconds(5000));
    }

    void cleanup() { f.reset(); }

    void typedTextsAreTrimmed_data() {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("senha");
        QTest::addColumn<QString>("sentLogin"); // empty: nothing is sent
        QTest::addColumn<QString>("sentSenha");
        QTest::newRow("blanks around both") << "  caixa "
                                            << "\tcaixa123  "
                                            << "caixa"
                                            << "caixa123";
        QTest::newRow("blanks inside stay") << " ana lima "
                                            << " a b "
                                            << "ana lima"
                                            << "a b";
        // Either text trimming to nothing must block sending, as in this row and the next.
        QTest::newRow("user name of blanks") << "   "
                                             << "caixa123"
                                             << ""
                                             << "";
        QTest::newRow("password of blanks") << "caixa"
                                            << "   "
                                            << ""
                                            << "";
        QTest::newRow("both empty") << ""
                                    << ""
                                    << ""
                                    << "";
    }

    void typedTextsAreTrimmed() {
        QFETCH(QString, login);
        QFETCH(QString, senha);
        QFETCH(QString, sentLogin);
        QFETCH(QString, sentSenha);
        auto screen = openScreen();
        QVERIFY(screen->primeiroAcessoChecked());
        QTest::keyClicks(field(*screen, QStringLiteral("Usuario")), login);
        QTest::keyClicks(field(*screen, QStringLiteral("Senha")), senha);
        QTest::keyClick(field(*screen, QStringLiteral("Senha")), Qt::Key_Return);

        // These checks run right after Return with no waiting: the screen never became busy, the
        // button stayed enabled and no login body was recorded.
        if (sentLogin.isEmpty()) {
            QVERIFY(!screen->isBusy());
            QVERIFY(entrar(*screen)->isEnabled());
            QVERIFY(loginBodies().isEmpty());
            return;
        }
        // Waits for the request to finish before reading the recorded bodies, so the single body
        // is complete.
        QTRY_VERIFY(!screen->isBusy());
        const QList<QJsonObject> bodies = loginBodies();
        QCOMPARE(bodies.size(), 1);
        QCOMPARE(bodies.first().value(QStringLiteral("login")).toString(), sentLogin);
        QCOMPARE(bodies.first().value(QStringLiteral("senha")).toString(), sentSenha);
    }

    void enterWhileSigningInDoesNothing() {
        auto screen = openScreen();
        // A 300 ms delay keeps the screen busy long enough for the extra presses below to land
        // during the request.
        server().overrideRoute(QStringLiteral("POST"), QStringLiteral("/api/auth/login"),
                               DevOverride::delayed(300));
        QLineEdit *usuario = field(*screen, QStringLiteral("Usuario"));
        QLineEdit *senha = field(*screen, QStringLiteral("Senha"));
        QTest::keyClicks(usuario, QStringLiteral("caixa"));
        QTest::keyClicks(senha, QStringLiteral("caixa123"));
        QTest::mouseClick(entrar(*screen), Qt::LeftButton);
        QVERIFY(screen->isBusy());
        QVERIFY(!entrar(*screen)->isEnabled());
        QVERIFY(entrar(*screen)->text().isEmpty()); // the spinner replaces the label
        // While busy only the button is disabled; the fields keep accepting input.
        QVERIFY(usuario->isEnabled() && senha->isEnabled());

        // Return in the user field, keypad Enter in the password field and a click, all while
        // busy; the single recorded body afterwards shows none of them started a second attempt.
        QTest::keyClick(usuario, Qt::Key_Return);
        QTest::keyClick(senha, Qt::Key_Enter);
        QTest::mouseClick(entrar(*screen), Qt::LeftButton);
        QTRY_VERIFY(f->context->auth().isAuthenticated());
        QTRY_VERIFY(!screen->isBusy());
        QCOMPARE(loginBodies().size(), 1);
        // Once the sign-in ends, the spinner gives way to the button's label again.
        QCOMPARE(entrar(*screen)->text(), QStringLiteral("Entrar"));
    }

    void failureTextIsShownAndReplaced() {
        auto screen = openScreen();
        QLabel *error = errorLabel(*screen);
        // No error text is visible before the first attempt.
        QVERIFY(!error->isVisible());
        QLineEdit *senha = field(*screen, QStringLiteral("Senha"));
        QTest::keyClicks(field(*screen, QStringLiteral("Usuario")), QStringLiteral("admin"));
        QTest::keyClicks(senha, QStringLiteral("errada"));
        QTest::keyClick(senha, Qt::Key_Return);
        QTRY_VERIFY(!screen->isBusy());
        QVERIFY(error->isVisible());
        // The server answers this pair with a failure, and the screen shows this exact text.
        QCOMPARE(error->text(), QStringLiteral("Usuario ou senha invalidos"));
        QCOMPARE(senha->text(), QStringLiteral("errada")); // the typed texts stay

        // A new attempt hides the old text while it runs and shows its own failure.
        server().overrideRoute(
            QStringLiteral("POST"), QStringLiteral("/api/auth/login"),
            DevOverride::delayed(200, DevResponse::error(503, QStringLiteral("Servidor em manutencao"))));
        QTest::keyClick(senha, Qt::Key_Return);
        // Checked at once after Return, well inside the 200 ms delay.
        QVERIFY(screen->isBusy());
        QVERIFY(!error->isVisible());
        QTRY_VERIFY(!screen->isBusy());
        QVERIFY(error->isVisible());
        QCOMPARE(error->text(), QStringLiteral("Servidor em manutencao"));
    }

    void firstAccessHint_data() {
        // An empty optional leaves the server's own first-access route in place.
        QTest::addColumn<std::optional<DevOverride>>("answer");
        QTest::addColumn<bool>("shown");
        // How long the check waits: long enough for a busy machine, but short where the answer must come
        // late.
        QTest::addColumn<int>("waitMs");
        // With no override, the server reports first use, so the hint must appear.
        QTest::newRow("server in first use") << std::optional<DevOverride>() << true << 5000;
        QTest::newRow("not first use")
            << std::optional(DevOverride::json(
                   200, QJsonObject{{QStringLiteral("data"),
                                     QJsonObject{{QStringLiteral("primeiro_acesso"), false}}}}))
            << false << 5000;
        // A numeric 1 in place of a boolean true does not show the hint.
        QTest::newRow("flag as 1") << std::optional(DevOverride::json(
                                          200,
                                          QJsonObject{{QStringLiteral("data"),
                                                       QJsonObject{{QStringLiteral("primeiro_acesso"), 1}}}}))
                                   << false << 5000;
        QTest::newRow("no data") << std::optional(DevOverride::json(200, QJsonObject())) << false << 5000;
        // A failed status hides the hint even when the body says true.
        QTest::newRow("500") << std::optional(DevOverride::json(
                                    500,
                                    QJsonObject{{QStringLiteral("data"),
                                                 QJsonObject{{QStringLiteral("primeiro_acesso"), true}}}}))
                             << false << 5000;
        // The answer comes after 3000 ms but the check gives up after 300 ms: the check still
        // counts as done, with the hint hidden.
        QTest::newRow("too late") << std::optional(DevOverride::delayed(3000)) << false << 300;
    }

    void firstAccessHint() {
        QFETCH(std::optional<DevOverride>, answer);
        QFETCH(bool, shown);
        QFETCH(int, waitMs);
        if (answer)
            server().overrideRoute(QStringLiteral("GET"), QStringLiteral("/api/auth/primeiro-acesso"),
                                   *answer);
        f->context->authService().setPrimeiroAcessoTimeout(std::chrono::milliseconds(waitMs));
        // As after a sign-out with the client still holding a token: the check carries none.
        f->context->api().setToken(QStringLiteral("token-antigo"));

        auto screen = openScreen();
        QVERIFY(screen->primeiroAcessoChecked());
        QCOMPARE(screen->primeiroAcesso(), shown);
        auto *box = screen->findChild<QFrame *>(QStringLiteral("primeiroAcessoBox"));
        // The box may not exist at all when hidden; the short-circuit keeps a null pointer from
        // being used.
        QCOMPARE(box && box->isVisible(), shown); // built only when shown
        if (shown) {
            QStringList texts;
            for (QLabel *label : box->findChildren<QLabel *>())
                texts.append(label->text());
            QVERIFY(texts.contains(QStringLiteral("admin")));
            QVERIFY(texts.contains(QStringLiteral(TAREVO_DEFAULT_ADMIN_PASSWORD)));
        }
        const auto checks =
            server().requestsTo(QStringLiteral("GET"), QStringLiteral("/api/auth/primeiro-acesso"));
        // Opening the screen asks exactly once, whatever the answer or its delay.
        QCOMPARE(checks.size(), 1);
        QVERIFY(checks.first().header("Authorization").isEmpty());
    }
};

TAREVO_TEST_MAIN(TestLoginScreen)

} // namespace tst_login_screen

#include "tst_login_screen.moc"
