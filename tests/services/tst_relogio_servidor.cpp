#include <QScopeGuard>
#include <QTest>

#include "backend_fixture.h"
#include "services/api_client.h"
#include "services/envio_incerto.h"
#include "services/relogio_servidor.h"
#include "test_main.h"
#include "test_support.h"

#include <ctime>

namespace tst_relogio_servidor {

// The server's time as its answers tell it: the Date header every HTTP server sends, read in the three forms
// a client must take, and kept as how far the server's clock runs from the till's.
class TestRelogioServidor : public QObject {
    Q_OBJECT

private slots:
    void readsTheDate_data() {
        QTest::addColumn<QByteArray>("texto");
        QTest::addColumn<QDateTime>("momento");
        const QDateTime dezessete(QDate(2026, 12, 17), QTime(6, 15, 5), Qt::UTC);
        QTest::newRow("the form every server sends now")
            << QByteArray("Thu, 17 Dec 2026 06:15:05 GMT") << dezessete;
        QTest::newRow("the older form with a two-digit year")
            << QByteArray("Thursday, 17-Dec-26 06:15:05 GMT") << dezessete;
        QTest::newRow("the C library's form") << QByteArray("Thu Dec 17 06:15:05 2026") << dezessete;
        QTest::newRow("the C library's form, a day of one digit")
            << QByteArray("Mon Dec  7 06:15:05 2026")
            << QDateTime(QDate(2026, 12, 7), QTime(6, 15, 5), Qt::UTC);
        QTest::newRow("blanks around") << QByteArray("  Thu, 17 Dec 2026 06:15:05 GMT\r") << dezessete;
        QTest::newRow("a leap second") << QByteArray("Thu, 31 Dec 2026 23:59:60 GMT")
                                       << QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59), Qt::UTC);
        QTest::newRow("empty") << QByteArray() << QDateTime();
        QTest::newRow("another zone") << QByteArray("Thu, 17 Dec 2026 06:15:05 BRT") << QDateTime();
        QTest::newRow("a month in Portuguese") << QByteArray("Qui, 17 Dez 2026 06:15:05 GMT") << QDateTime();
        QTest::newRow("no such day") << QByteArray("Mon, 31 Feb 2026 06:15:05 GMT") << QDateTime();
        QTest::newRow("no such hour") << QByteArray("Thu, 17 Dec 2026 24:15:05 GMT") << QDateTime();
        QTest::newRow("ISO 8601") << QByteArray("2026-12-17T06:15:05Z") << QDateTime();
    }
    void readsTheDate() {
        QFETCH(QByteArray, texto);
        QFETCH(QDateTime, momento);
        const std::optional<QDateTime> lida = RelogioDoServidor::lerData(texto);
        QCOMPARE(lida.has_value(), momento.isValid());
        if (lida) QCOMPARE(*lida, momento);
    }

    // The Date header is GMT wherever the till stands: read in the shops' zones (and one far from them), it
    // tells the same moment, and a clock right to the second differs by nothing but the half second.
    void theDateIsGmtInAnyZone_data() {
        QTest::addColumn<QByteArray>("zona");
        QTest::newRow("Sao Paulo") << QByteArray("America/Sao_Paulo");
        QTest::newRow("Manaus") << QByteArray("America/Manaus");
        QTest::newRow("Tokyo") << QByteArray("Asia/Tokyo");
    }
    void theDateIsGmtInAnyZone() {
        QFETCH(QByteArray, zona);
        const QByteArray antes = qgetenv("TZ");
        const bool tinha = qEnvironmentVariableIsSet("TZ");
        qputenv("TZ", zona);
        tzset();
        const auto restaurar = qScopeGuard([&] {
            if (tinha)
                qputenv("TZ", antes);
            else
                qunsetenv("TZ");
            tzset();
        });
        const QDateTime dezessete(QDate(2026, 12, 17), QTime(6, 15, 5), Qt::UTC);
        // The zone is in force: its offset is not GMT's.
        QVERIFY(dezessete.toLocalTime().offsetFromUtc() != 0);
        const std::optional<QDateTime> lida = RelogioDoServidor::lerData("Thu, 17 Dec 2026 06:15:05 GMT");
        QVERIFY(lida);
        QCOMPARE(lida->toUTC(), dezessete);
        QCOMPARE(*RelogioDoServidor::lerData("Thu Dec 17 06:15:05 2026"), dezessete);
        RelogioDoServidor relogio;
        relogio.observar("Thu, 17 Dec 2026 06:15:05 GMT", dezessete.toLocalTime());
        QCOMPARE(relogio.diferencaMs(), std::optional<qint64>(500));
    }

    // A record stamped by the server a moment before the first try on its clock is still taken for the write:
    // the Date header and the record's time both keep whole seconds. One stamped well before is not.
    void theBoundKeepsAMargin_data() {
        QTest::addColumn<int>("segundos");
        QTest::addColumn<bool>("depois");
        QTest::newRow("at the try") << 0 << true;
        QTest::newRow("two seconds before") << -2 << true;
        QTest::newRow("ten seconds before") << -10 << false;
        QTest::newRow("a minute before") << -60 << false;
    }
    void theBoundKeepsAMargin() {
        QFETCH(int, segundos);
        QFETCH(bool, depois);
        const QDateTime chegada(QDate(2026, 12, 17), QTime(6, 0, 0, 700), Qt::UTC);
        RelogioDoServidor relogio;
        // The server's clock three minutes ahead.
        relogio.observar("Thu, 17 Dec 2026 06:03:00 GMT", chegada);
        EnvioIncerto envio;
        envio.tentadoEm = chegada.addSecs(5);
        envio.acertarHora(relogio);
        QVERIFY(envio.desde);
        const QDateTime noServidor = envio.tentadoEm.addSecs(180).addSecs(segundos);
        const QString registro = noServidor.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + u'Z';
        QCOMPARE(envio_incerto::desde(registro, envio.desde), depois);
    }

    // The newest date that reads counts (a clock set meanwhile is followed); one that does not read changes
    // nothing, and nothing is known before the first.
    void followsTheNewestDate() {
        RelogioDoServidor relogio;
        QVERIFY(!relogio.agora());
        QVERIFY(!relogio.diferencaMs());
        const QDateTime chegada(QDate(2026, 12, 17), QTime(6, 0), Qt::UTC);
        relogio.observar("Thu, 17 Dec 2026 05:57:00 GMT", chegada);
        QCOMPARE(relogio.diferencaMs(), std::optional<qint64>(-180 * 1000 + 500));
        relogio.observar("never mind", chegada);
        QCOMPARE(relogio.diferencaMs(), std::optional<qint64>(-180 * 1000 + 500));
        relogio.observar("Thu, 17 Dec 2026 06:02:00 GMT", chegada.addSecs(1));
        QCOMPARE(relogio.diferencaMs(), std::optional<qint64>(119 * 1000 + 500));
        QVERIFY(qAbs(QDateTime::currentDateTime().msecsTo(*relogio.agora()) - (119 * 1000 + 500)) < 5000);
    }

    // The client hears the server's clock from its answers, refusals too; a write's first try is placed on
    // that clock, less the margin, in whole seconds.
    void theClientHearsTheServersClock_data() {
        QTest::addColumn<int>("segundos");
        QTest::newRow("three minutes behind") << -180;
        QTest::newRow("twenty seconds ahead") << 20;
        QTest::newRow("a day ahead") << 86400;
    }
    void theClientHearsTheServersClock() {
        QFETCH(int, segundos);
        ApiFixture f;
        f.server().setClockOffset(segundos);
        QVERIFY(failureOf(f.api().get(QStringLiteral("/api/nao-existe"))));
        const std::optional<qint64> diferenca = f.api().relogio().diferencaMs();
        QVERIFY(diferenca);
        // Whole seconds and the time the answer took.
        QVERIFY2(qAbs(*diferenca - segundos * 1000LL) <= 2000, qPrintable(QString::number(*diferenca)));

        EnvioIncerto envio;
        envio.tentadoEm = QDateTime::currentDateTime();
        envio.acertarHora(f.api().relogio());
        QVERIFY(envio.desde);
        QCOMPARE(envio.desde->time().msec(), 0);
        const qint64 antes = envio.tentadoEm.addSecs(segundos).secsTo(*envio.desde);
        QVERIFY2(antes <= -EnvioIncerto::margemSegundos + 2 && antes >= -EnvioIncerto::margemSegundos - 2,
                 qPrintable(QString::number(antes)));
    }

    // A server that sends no Date leaves the time unknown: no bound is set, and the searches do not trust
    // one they have not got.
    void aServerWithoutADateTellsNoTime() {
        ApiFixture f([](DevServer &s) { s.setSendsDate(false); });
        QVERIFY(!f.api().relogio().diferencaMs());
        EnvioIncerto envio;
        envio.tentadoEm = QDateTime::currentDateTime();
        envio.acertarHora(f.api().relogio());
        QVERIFY(!envio.desde);
        QVERIFY(envio_incerto::desde(QStringLiteral("2001-01-01T00:00:00"), envio.desde));
        QCOMPARE(envio_incerto::semHoraConfiavel(0, envio), 0);
        QCOMPARE(envio_incerto::semHoraConfiavel(1, envio), 2);
        envio.desde = envio.tentadoEm;
        QCOMPARE(envio_incerto::semHoraConfiavel(1, envio), 1);
    }
};

TAREVO_TEST_GUILESS_MAIN(TestRelogioServidor)

} // namespace tst_relogio_servidor

#include "tst_relogio_servidor.moc"
