/*
 * Checks that probeHealth gives back the HTTP status of whatever the health route answers, and
 * nothing when there is no answer, the connection is refused or the URL cannot be used. It also
 * checks that the probe sends no Authorization header, and that usableIpv4Addresses keeps only
 * usable IPv4 addresses. Each probe runs against a TestBackend whose /api/health route a row may
 * override; awaitTask waits on the coroutine.
 */
#include <QTcpServer>
#include <QTest>

#include "helpers/local_ips.h"
#include "services/health_probe.h"
#include "test_main.h"
#include "test_support.h"

namespace tst_health_probe {

using namespace std::chrono_literals;

class TestHealthProbe : public QObject {
    Q_OBJECT
private slots:
    // Each row pairs a kind of server behaviour with the status expected; an empty optional means
    // the probe yields nothing at all, not a status.
    void answersTheStatusOrNothing_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<std::optional<int>>("expected");
        QTest::newRow("200") << "ok" << std::optional<int>(200);
        QTest::newRow("503") << "503" << std::optional<int>(503);
        QTest::newRow("404 html") << "404" << std::optional<int>(404);
        QTest::newRow("silent") << "silent" << std::optional<int>();
        QTest::newRow("refused") << "refused" << std::optional<int>();
        QTest::newRow("malformed") << "malformed" << std::optional<int>();
    }
    void answersTheStatusOrNothing() {
        QFETCH(QString, kind);
        QFETCH(std::optional<int>, expected);
        TestBackend backend;
        QString url = backend.url();
        // "ok" changes nothing, so the backend's own route answers 200. The other kinds either
        // override the route or swap the URL: "malformed" uses port 99999, beyond the largest TCP
        // port 65535.
        if (kind == "503")
            backend->overrideRoute("GET", "/api/health", DevOverride::json(503, {}));
        else if (kind == "404")
            backend->overrideRoute("GET", "/api/health", DevOverride::html(404, "<h1>nao</h1>"));
        else if (kind == "silent")
            backend->overrideRoute("GET", "/api/health", DevOverride::silent());
        else if (kind == "refused")
            url = closedPortUrl();
        else if (kind == "malformed")
            url = "http://127.0.0.1:99999";
        // The 300 ms limit keeps the "silent" row from waiting long for an answer that never
        // comes.
        QCOMPARE(awaitTask(probeHealth(url, 300ms)), expected);
    }

    void sendsNoHeaderOfTheClient() {
        TestBackend backend;
        QCOMPARE(awaitTask(probeHealth(backend.url(), 2s)), std::optional<int>(200));
        const auto requests = backend->requestsTo("GET", "/api/health");
        // Exactly one request was recorded, so the probe made no second try after the 200.
        QCOMPARE(requests.size(), 1);
        QVERIFY(requests.first().header("Authorization").isEmpty());
    }

    // Rows show loopback, link-local 169.254.x.x and every IPv6 address, global ones included,
    // being dropped, while the rest keep their input order.
    void keepsOnlyUsableIpv4Addresses_data() {
        QTest::addColumn<QStringList>("addresses");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("only link-local") << QStringList{"169.254.10.20"} << QStringList{};
        QTest::newRow("two cards") << QStringList{"192.168.0.10", "10.0.0.5"}
                                   << QStringList{"192.168.0.10", "10.0.0.5"};
        QTest::newRow("loopback and ipv6 dropped")
            << QStringList{"127.0.0.1", "::1", "fe80::1", "2001:db8::5", "192.168.1.100"}
            << QStringList{"192.168.1.100"};
        QTest::newRow("mixed order kept")
            << QStringList{"10.1.1.1", "169.254.0.1", "172.16.0.2"} << QStringList{"10.1.1.1", "172.16.0.2"};
    }
    void keepsOnlyUsableIpv4Addresses() {
        QFETCH(QStringList, addresses);
        QFETCH(QStringList, expected);
        QList<QHostAddress> hosts;
        for (const QString &a : addresses)
            hosts.append(QHostAddress(a));
        QCOMPARE(usableIpv4Addresses(hosts), expected);
    }

private:
    // Listening on port 0 lets the system pick a free port. Closing it right away leaves that port
    // with no listener, so a connection to it is refused.
    static QString closedPortUrl() {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        const quint16 port = probe.serverPort();
        probe.close();
        return QStringLiteral("http://127.0.0.1:%1").arg(port);
    }
};

TAREVO_TEST_MAIN(TestHealthProbe)

} // namespace tst_health_probe

#include "tst_health_probe.moc"
