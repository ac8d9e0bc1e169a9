/*
 * Checks the server-address setup screen: its default fields, the message its connection test and
 * its save show for each kind of answer, what it stores in QSettings and when it calls its
 * completion callback. Each test builds a Screen, which owns an ApiConfig and the widget and
 * counts completions. Most tests run inside a TempSettings and against a TestBackend whose health
 * route may be overridden to answer 404, stay silent or answer late. _testarConexao and _salvar
 * are awaited directly, while the button-driven cases wait on the completion count instead.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTcpServer>
#include <QTest>

#include "config/api_config.h"
#include "screens/setup/server_config_screen.h"
#include "test_main.h"
#include "test_support.h"

namespace tst_server_config_screen {

using namespace std::chrono_literals;

// Binds a free port chosen by the OS on localhost and closes it, returning a port nothing listens
// on at that moment, so connecting to it is expected to fail.
QString closedPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return QString::number(port);
}

// Matches the accessible name as well as the text, because buttonsWaitWhileAProbeRuns still finds
// the save button after its text is emptied while a probe runs. Returns nullptr when nothing
// matches.
QPushButton *button(QWidget *root, const QString &accessibleName) {
    for (QPushButton *b : root->findChildren<QPushButton *>())
        if (b->accessibleName() == accessibleName || b->text() == accessibleName) return b;
    return nullptr;
}

class TestServerConfigScreen : public QObject {
    Q_OBJECT

    struct Screen {
        int configured = 0;
        ApiConfig config;
        // This must stay the last member: members are built in declaration order, and the widget
        // takes config and a callback that captures this when it is constructed.
        ServerConfigScreen widget;

        // Each completion increments configured, so a count of 0 or 1 tells whether the screen
        // finished.
        explicit Screen(QStringList ips = {})
            : widget(
                  config, [this] { ++configured; }, options(std::move(ips))) {}
        static ServerConfigScreen::Options options(QStringList ips) {
            ServerConfigScreen::Options o;
            // A short probe timeout keeps the silent-backend case to about 300 ms.
            o.probeTimeout = 300ms;
            // The machine's addresses come from the given list, so the address card is tested
            // without real interfaces.
            o.localIps = [ips] { return ips; };
            return o;
        }
        void type(const QString &ip, const QString &port) {
            widget.ipField()->setText(ip);
            widget.portField()->setText(port);
        }
    };

private slots:
    void startsWithTheUsualAddress() {
        Screen s;
        QCOMPARE(s.widget.ipField()->text(), QStringLiteral("192.168."));
        QCOMPARE(s.widget.portField()->text(), QStringLiteral("8080"));
        QVERIFY(!s.widget.errorMessage() && !s.widget.successMessage());
    }

    void blankFieldsAskForBoth_data() {
        QTest::addColumn<QString>("ip");
        QTest::addColumn<QString>("port");
        QTest::newRow("blank ip") << "   "
                                  << "8080";
        QTest::newRow("blank port") << "127.0.0.1"
                                    << " ";
    }
    void blankFieldsAskForBoth() {
        QFETCH(QString, ip);
        QFETCH(QString, port);
        TempSettings settings;
        TestBackend backend;
        // Both actions run through member pointers, each on a new Screen. Both must refuse blank
        // input the same way, with no request and no stored address.
        for (auto action : {&ServerConfigScreen::_testarConexao, &ServerConfigScreen::_salvar}) {
            Screen s;
            s.type(ip, port);
            awaitTask((s.widget.*action)());
            QCOMPARE(s.widget.errorMessage(), std::optional<QString>("Informe o IP e a porta do servidor."));
            QVERIFY(!s.widget.isTesting());
            QCOMPARE(s.configured, 0);
        }
        QCOMPARE(backend->requests().size(), 0);
        QVERIFY(!QSettings().contains("server_url"));
    }

    void testShowsWhatTheServerAnswered_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("success");
        QTest::newRow("200") << "200"
                             << ""
                             << "Conexao com o servidor estabelecida!";
        QTest::newRow("404") << "404"
                             << "Servidor respondeu com erro: 404"
                             << "";
        QTest::newRow("closed port")
            << "closed"
            << "Nao foi possivel conectar ao servidor.\nVerifique o IP e se o servidor esta rodando."
            << "";
        QTest::newRow("no answer in time")
            << "silent"
            << "Nao foi possivel conectar ao servidor.\nVerifique o IP e se o servidor esta rodando."
            << "";
    }
    void testShowsWhatTheServerAnswered() {
        QFETCH(QString, answer);
        QFETCH(QString, error);
        QFETCH(QString, success);
        TempSettings settings;
        TestBackend backend;
        if (answer == "404")
            backend->overrideRoute("GET", "/api/health", DevOverride::html(404, "<h1>Not Found</h1>"));
        if (answer == "silent") backend->overrideRoute("GET", "/api/health", DevOverride::silent());
        Screen s;
        s.type("127.0.0.1", answer == "closed" ? closedPort() : QString::number(backend->port()));
        awaitTask(s.widget._testarConexao());

        QCOMPARE(s.widget.errorMessage().value_or(""), error);
        QCOMPARE(s.widget.successMessage().value_or(""), success);
        QCOMPARE(s.widget.findChild<QLabel *>("errorMessage")->text(), error);
        QVERIFY(!s.widget.isTesting());
        // A test stores nothing.
        QCOMPARE(s.configured, 0);
        QVERIFY(!QSettings().contains("server_url"));
    }

    void saveStoresAnyAnsweringAddress() {
        // 404 is an answer: the address is stored, trimmed, and the screen completes.
        TempSettings settings;
        TestBackend backend;
        backend->overrideRoute("GET", "/api/health", DevOverride::json(404, {{"error", "x"}}));
        Screen s;
        // An earlier address is set through the config and then removed from QSettings, so the
        // stored value checked later can only come from this save.
        QCoro::waitFor(s.config.setServerUrl(QStringLiteral("http://10.9.9.9:1")));
        QSettings().remove("server_url");
        // The spaces around the IP and port must be trimmed for the stored URL to equal the
        // backend's URL.
        s.type("  127.0.0.1 ", QStringLiteral(" %1 ").arg(backend->port()));
        awaitTask(s.widget._salvar());
        QCOMPARE(s.configured, 1);
        QCOMPARE(QSettings().value("server_url").toString(), backend.url());
        QCOMPARE(s.config.serverUrl(), backend.url());
        QCOMPARE(backend->requestsTo("GET", "/api/health").size(), 1);
    }

    void failedSaveKeepsAnEarlierSuccessLine() {
        TempSettings settings;
        TestBackend backend;
        Screen s;
        s.type("127.0.0.1", QString::number(backend->port()));
        awaitTask(s.widget._testarConexao());
        QVERIFY(s.widget.successMessage());

        s.type("127.0.0.1", closedPort());
        awaitTask(s.widget._salvar());
        // The failed save sets its own error but leaves the earlier test's success line in place.
        QCOMPARE(s.widget.errorMessage(),
                 std::optional<QString>("Nao foi possivel conectar. Verifique e tente novamente."));
        QCOMPARE(s.widget.successMessage(), std::optional<QString>("Conexao com o servidor estabelecida!"));
        QCOMPARE(s.configured, 0);
        QVERIFY(!QSettings().contains("server_url"));
    }

    void buttonsWaitWhileAProbeRuns() {
        TempSettings settings;
        TestBackend backend;
        // The 150 ms delay keeps the probe running long enough to see the busy state right after
        // the click.
        backend->overrideRoute("GET", "/api/health", DevOverride::delayed(150));
        Screen s;
        s.type("127.0.0.1", QString::number(backend->port()));
        QPushButton *save = button(&s.widget, "Conectar e Salvar");
        QVERIFY(save);
        save->click();
        QVERIFY(s.widget.isTesting());
        for (const char *name :
             {"Testar Conexao", "Conectar e Salvar", "Este computador e o servidor (usar local)"})
            QVERIFY2(!button(&s.widget, name)->isEnabled(), name);
        QVERIFY(save->text().isEmpty()); // the spinner instead of the text
        QTRY_COMPARE(s.configured, 1);
        QVERIFY(button(&s.widget, "Testar Conexao")->isEnabled());
    }

    void useLocalStoresLoopbackWithoutProbing() {
        TempSettings settings;
        TestBackend backend;
        Screen s;
        button(&s.widget, "Este computador e o servidor (usar local)")->click();
        QTRY_COMPARE(s.configured, 1);
        // Loopback at port 8080 is stored without any request reaching the backend.
        QCOMPARE(QSettings().value("server_url").toString(), QStringLiteral("http://127.0.0.1:8080"));
        QCOMPARE(backend->requests().size(), 0);
    }

    void addressCardListsThisMachine_data() {
        QTest::addColumn<QStringList>("ips");
        QTest::newRow("no usable address") << QStringList{};
        QTest::newRow("two addresses") << QStringList{"192.168.0.7", "10.0.0.5"};
    }
    void addressCardListsThisMachine() {
        QFETCH(QStringList, ips);
        Screen s(ips);
        QCOMPARE(s.widget.localIps(), ips);
        QWidget *card = s.widget.findChild<QWidget *>("localIpCard");
        // The card exists only when at least one address is given.
        QCOMPARE(card != nullptr, !ips.isEmpty());
        QStringList shown;
        for (QLabel *label : s.widget.findChildren<QLabel *>("localIp"))
            shown.append(label->text());
        // The port stands beside the address, outside the selectable text.
        QCOMPARE(shown, ips);
    }
};

TAREVO_TEST_MAIN(TestServerConfigScreen)

} // namespace tst_server_config_screen

#include "tst_server_config_screen.moc"
