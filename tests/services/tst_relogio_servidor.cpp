#include <QScopeGuard>
#include <QTest>

#include "backend_fixture.h"
#include "services/api_client.h"
#include "services/envio_incerto.h"
#include "services/envio_pendente.h"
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

    // A record's time with a zone is an instant, held to the first try on the Date's clock; one without a
    // zone is the server's wall clock, held to the first try on that clock. Here the server's zone is three
    // hours behind UTC: the first try at 12:00:00 UTC is 09:00:00 on its wall. A time whose clock is not
    // known passes (no bound is trusted for it) and the search does not vouch for it.
    void comparesLikeWithLike_data() {
        QTest::addColumn<QString>("quando");
        QTest::addColumn<bool>("instante"); // the Date's clock known
        QTest::addColumn<bool>("parede");   // the wall clock known
        QTest::addColumn<bool>("depois");
        QTest::addColumn<int>("encontrados"); // one such record found, as the search vouches for it
        QTest::newRow("without a zone, after the try on the wall")
            << "2026-12-17T09:00:02" << true << true << true << 1;
        QTest::newRow("without a zone, after the try on the wall, written otherwise")
            << "2026-12-17 09:00:02.250000" << true << true << true << 1;
        QTest::newRow("without a zone, before the try on the wall")
            << "2026-12-17T08:59:00" << true << true << false << 1;
        QTest::newRow("without a zone, after the try on the wall, before it in UTC")
            << "2026-12-17T11:59:00" << true << true << true << 1;
        QTest::newRow("without a zone, the wall clock not known")
            << "2026-12-17T08:00:00" << true << false << true << 2;
        QTest::newRow("in UTC, after the try") << "2026-12-17T12:00:02Z" << true << true << true << 1;
        QTest::newRow("in UTC, before the try") << "2026-12-17T11:59:00Z" << true << true << false << 1;
        QTest::newRow("in the server's zone, after the try")
            << "2026-12-17T09:00:02-03:00" << true << true << true << 1;
        QTest::newRow("in the server's zone, before the try")
            << "2026-12-17T08:59:00-03:00" << true << true << false << 1;
        QTest::newRow("three hours ahead of UTC, its figures after the try on the wall")
            << "2026-12-17T12:00:02+03:00" << true << true << false << 1;
        QTest::newRow("with a zone, the Date's clock not known")
            << "2026-12-17T08:00:00Z" << false << true << true << 2;
        QTest::newRow("with a zone, only the Date's clock known")
            << "2026-12-17T12:00:02Z" << true << false << true << 1;
        QTest::newRow("a time that does not read") << "ontem" << true << true << false << 1;
        QTest::newRow("a time that does not read, no clock known") << "ontem" << false << false << true << 2;
    }
    void comparesLikeWithLike() {
        QFETCH(QString, quando);
        QFETCH(bool, instante);
        QFETCH(bool, parede);
        QFETCH(bool, depois);
        QFETCH(int, encontrados);
        EnvioIncerto envio;
        if (instante) envio.desde = QDateTime(QDate(2026, 12, 17), QTime(12, 0), Qt::UTC);
        if (parede) envio.desdeNaParede = QDateTime(QDate(2026, 12, 17), QTime(9, 0), Qt::UTC);
        QCOMPARE(envio_incerto::desde(quando, envio.inicio()), depois);
        QCOMPARE(envio_incerto::semHoraConfiavel(1, envio, {quando}), qsizetype(encontrados));
        QCOMPARE(envio_incerto::semHoraConfiavel(0, envio, {}), qsizetype(0));
    }

    // A list read newest first stops once its rows, on one clock whose bound is known, have passed the
    // first try; rows on two clocks cannot be ordered, and a clock not known never stops it.
    void aListPassesTheFirstTryOnItsOwnClock_data() {
        QTest::addColumn<QStringList>("horas");
        QTest::addColumn<bool>("parede");
        QTest::addColumn<bool>("passou");
        QTest::newRow("without a zone, past the try on the wall")
            << QStringList{"2026-12-17T09:00:05", "2026-12-17T08:59:00"} << true << true;
        QTest::newRow("without a zone, not yet on the wall")
            << QStringList{"2026-12-17T09:00:05", "2026-12-17T09:00:01"} << true << false;
        QTest::newRow("without a zone, past it in UTC only")
            << QStringList{"2026-12-17T11:59:05", "2026-12-17T11:59:00"} << true << false;
        QTest::newRow("without a zone, the wall clock not known")
            << QStringList{"2026-12-17T09:00:05", "2026-12-17T08:00:00"} << false << false;
        QTest::newRow("with a zone, past the try")
            << QStringList{"2026-12-17T12:00:05Z", "2026-12-17T08:59:00-03:00"} << false << true;
        QTest::newRow("with a zone, not yet")
            << QStringList{"2026-12-17T12:00:05Z", "2026-12-17T09:00:01-03:00"} << true << false;
        QTest::newRow("on both clocks")
            << QStringList{"2026-12-17T12:00:05Z", "2026-12-17T08:00:00"} << true << false;
    }
    void aListPassesTheFirstTryOnItsOwnClock() {
        QFETCH(QStringList, horas);
        QFETCH(bool, parede);
        QFETCH(bool, passou);
        MarcoDoServidor inicio{QDateTime(QDate(2026, 12, 17), QTime(12, 0), Qt::UTC), std::nullopt};
        if (parede) inicio.parede = QDateTime(QDate(2026, 12, 17), QTime(9, 0), Qt::UTC);
        QCOMPARE(envio_incerto::passouDoInicio(horas, inicio), passou);
    }

    // The wall clock is learned from a record this client created, its time without a zone beside the
    // till's clock when the answer came; the newest counts, and a time with a zone tells nothing of it. The
    // server's zone is the wall clock beside the Date's, in quarter hours; a time sent without a zone and
    // answered with one tells it at once.
    void learnsTheWallClockFromTheRecordsItCreated() {
        RelogioDoServidor relogio;
        QVERIFY(!relogio.paredeMs());
        QVERIFY(!relogio.paredeAgora());
        const QDateTime chegada(QDate(2026, 12, 17), QTime(12, 0), Qt::UTC);
        relogio.observarRegistro("2026-12-17T09:00:00Z", chegada);
        QVERIFY(!relogio.paredeMs());
        relogio.observarRegistro("2026-12-17T08:59:59", chegada);
        QCOMPARE(relogio.paredeMs(), std::optional<qint64>(-3 * 3600 * 1000LL - 1000));
        QVERIFY(!relogio.fusoSegundos());
        relogio.observar("Thu, 17 Dec 2026 12:00:00 GMT", chegada);
        QCOMPARE(relogio.fusoSegundos(), std::optional<qint64>(-3 * 3600));
        relogio.observarRegistro("2026-12-17T11:00:00", chegada.addSecs(2));
        QCOMPARE(relogio.paredeMs(), std::optional<qint64>(-3600 * 1000LL - 2000));
        QCOMPARE(relogio.fusoSegundos(), std::optional<qint64>(-3600));
        QVERIFY(qAbs(QDateTime::currentDateTimeUtc().msecsTo(*relogio.paredeAgora()) + 3602 * 1000) < 5000);
        relogio.observarEco("2026-12-17T09:00:00.120", "2026-12-17T11:30:00.120Z");
        QCOMPARE(relogio.fusoSegundos(), std::optional<qint64>(-9000));
        relogio.observarEco("2026-12-17T09:00:00.120", "2026-12-17T11:31:07Z");
        QCOMPARE(relogio.fusoSegundos(), std::optional<qint64>(-9000));

        EnvioIncerto envio;
        envio.tentadoEm = chegada.toLocalTime().addMSecs(700);
        envio.acertarHora(relogio);
        QCOMPARE(envio.desdeNaParede,
                 std::optional<QDateTime>(QDateTime(QDate(2026, 12, 17), QTime(10, 59, 55), Qt::UTC)));
        QCOMPARE(envio.desde, std::optional<QDateTime>(chegada.addSecs(-2)));
    }

    // Through the stand-in: a record created with its answer teaches the client the server's wall clock,
    // set off by its zone, its Date true; the first try is then placed on both clocks.
    void theClientLearnsTheServersWallClock_data() {
        QTest::addColumn<qint64>("relogio");
        QTest::addColumn<qint64>("fuso");
        QTest::newRow("the server's zone an hour behind") << qint64(0) << qint64(-3600);
        QTest::newRow("the server's zone three hours ahead") << qint64(0) << qint64(3 * 3600);
        QTest::newRow("its wall clock set by hand, its Date two hours behind")
            << qint64(-7200) << qint64(7200);
    }
    void theClientLearnsTheServersWallClock() {
        QFETCH(qint64, relogio);
        QFETCH(qint64, fuso);
        ApiFixture f([&](DevServer &s) {
            s.setClockOffset(relogio);
            s.setZoneOffset(fuso);
        });
        forgetServerWallClock(f.server(), f.api());
        QVERIFY(!f.api().relogio().paredeMs());
        EnvioPendente envio;
        const QJsonObject corpo{{"caixa_id", 3}, {"tipo", "entrada"}, {"valor", 10}, {"descricao", "Troco"}};
        envio.iniciar(f.api().relogio(), corpo);
        const QJsonObject answer = awaitTask(f.api().post(QStringLiteral("/api/caixas/lancamento"), corpo));
        envio.registradoEm(std::nullopt, envio_incerto::horaRespondida(answer, QStringLiteral("criado_em")));
        // Its Date stays true whatever its zone.
        const std::optional<qint64> diferenca = f.api().relogio().diferencaMs();
        QVERIFY(diferenca);
        QVERIFY2(qAbs(*diferenca - relogio * 1000) <= 2000, qPrintable(QString::number(*diferenca)));
        const std::optional<qint64> parede = f.api().relogio().paredeMs();
        QVERIFY(parede);
        const qint64 esperado =
            (relogio + fuso) * 1000 + QDateTime::currentDateTime().offsetFromUtc() * 1000LL;
        // Whole seconds and the time the answer took, which only put the wall clock behind.
        QVERIFY2(*parede <= esperado + 100 && *parede >= esperado - 2000,
                 qPrintable(QString::number(*parede)));
        QCOMPARE(f.api().relogio().fusoSegundos(),
                 std::optional<qint64>(fuso + QDateTime::currentDateTime().offsetFromUtc()));

        EnvioIncerto tentativa;
        tentativa.tentadoEm = QDateTime::currentDateTime();
        tentativa.acertarHora(f.api().relogio());
        QVERIFY(tentativa.desde && tentativa.desdeNaParede);
        const QDateTime paredeAgora =
            QDateTime(f.server().parede().date(), f.server().parede().time(), Qt::UTC);
        const qint64 antes = paredeAgora.secsTo(*tentativa.desdeNaParede);
        QVERIFY2(antes <= -EnvioIncerto::margemSegundos + 1 && antes >= -EnvioIncerto::margemSegundos - 3,
                 qPrintable(QString::number(antes)));
    }
};

TAREVO_TEST_GUILESS_MAIN(TestRelogioServidor)

} // namespace tst_relogio_servidor

#include "tst_relogio_servidor.moc"
