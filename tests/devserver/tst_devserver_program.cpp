#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include "services/relogio_servidor.h"
#include "test_main.h"
#include "test_support.h"

#include <memory>

namespace tst_devserver_program {

// The stand-in's program, built beside the tests (build/devserver beside build/tests).
QString programa() {
    return QDir(QCoreApplication::applicationDirPath())
        .absoluteFilePath(QStringLiteral("../devserver/tarevo-devserver"));
}

// The stand-in as the README starts it, a program of its own: what its command line asks is what it does.
class TestDevserverProgram : public QObject {
    Q_OBJECT

    std::unique_ptr<QProcess> processo;

    // Starts the program on a free port with `argumentos`; answers the address it says it listens on, or
    // an empty one, the test failed, when it said none.
    QString iniciar(const QStringList &argumentos) {
        processo = std::make_unique<QProcess>();
        processo->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        processo->start(programa(), QStringList{QStringLiteral("--port"), QStringLiteral("0")} + argumentos);
        if (!processo->waitForStarted()) {
            QTest::qFail(qPrintable(QStringLiteral("not started: ") + programa()), __FILE__, __LINE__);
            return {};
        }
        static const QRegularExpression endereco(QStringLiteral("(http://127\\.0\\.0\\.1:[0-9]+)"));
        QString dito;
        waitUntil(
            [&] {
                while (processo->canReadLine()) {
                    const QRegularExpressionMatch m = endereco.match(QString::fromUtf8(processo->readLine()));
                    if (m.hasMatch()) dito = m.captured(1);
                }
                return !dito.isEmpty() || processo->state() == QProcess::NotRunning;
            },
            QStringLiteral("the stand-in program to say where it listens"), std::chrono::seconds(20));
        if (dito.isEmpty()) QTest::qFail("the program said no address", __FILE__, __LINE__);
        return dito;
    }

private slots:
    void initTestCase() { QVERIFY2(QFileInfo(programa()).isExecutable(), qPrintable(programa())); }
    void cleanup() {
        if (processo && processo->state() != QProcess::NotRunning) {
            processo->kill();
            processo->waitForFinished();
        }
        processo.reset();
    }

    // `--clock-offset N` sets the server's clock N seconds off the machine's: its answers' Date says so.
    void theClockOffsetDatesItsAnswers_data() {
        QTest::addColumn<int>("segundos");
        QTest::newRow("three minutes behind") << -180;
        QTest::newRow("an hour ahead") << 3600;
    }
    void theClockOffsetDatesItsAnswers() {
        QFETCH(int, segundos);
        const QString base = iniciar({QStringLiteral("--clock-offset"), QString::number(segundos)});
        QVERIFY(!base.isEmpty());
        QNetworkAccessManager rede;
        std::unique_ptr<QNetworkReply> resposta(
            rede.get(QNetworkRequest(QUrl(base + QStringLiteral("/api/health")))));
        waitUntil([&] { return resposta->isFinished(); }, QStringLiteral("the answer of /api/health"));
        QCOMPARE(resposta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        const QDateTime agora = QDateTime::currentDateTimeUtc();
        const std::optional<QDateTime> data = RelogioDoServidor::lerData(resposta->rawHeader("Date"));
        QVERIFY2(data, resposta->rawHeader("Date").constData());
        const qint64 diferenca = agora.secsTo(*data);
        QVERIFY2(qAbs(diferenca - segundos) <= 2, qPrintable(QString::number(diferenca)));
    }

    // `--zone-offset N` moves the times it writes without a zone N seconds off its clock (as a server whose
    // zone is not the machine's), while its Date stays on the clock: the opening of a register says when in
    // a time without a zone, on the machine's wall clock moved by N.
    void theZoneOffsetMovesItsZonelessTimes_data() {
        QTest::addColumn<int>("segundos");
        QTest::newRow("none") << 0;
        QTest::newRow("three hours behind") << -3 * 3600;
        QTest::newRow("an hour and a half ahead") << 5400;
    }
    void theZoneOffsetMovesItsZonelessTimes() {
        QFETCH(int, segundos);
        const QString base = iniciar({QStringLiteral("--zone-offset"), QString::number(segundos)});
        QVERIFY(!base.isEmpty());
        QNetworkAccessManager rede;
        QNetworkRequest pedido(QUrl(base + QStringLiteral("/api/caixas/1/abrir")));
        pedido.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        std::unique_ptr<QNetworkReply> resposta(
            rede.post(pedido, QByteArrayLiteral("{\"valor_inicial\": 0}")));
        waitUntil([&] { return resposta->isFinished(); }, QStringLiteral("the answer of the opening"));
        const QDateTime agora = QDateTime::currentDateTime();
        const QByteArray corpo = resposta->readAll();
        QCOMPARE(resposta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        const std::optional<QDateTime> data = RelogioDoServidor::lerData(resposta->rawHeader("Date"));
        QVERIFY2(data, resposta->rawHeader("Date").constData());
        QVERIFY2(qAbs(agora.secsTo(*data)) <= 2, qPrintable(data->toString(Qt::ISODate)));
        const QString texto =
            QJsonDocument::fromJson(corpo).object().value("data").toObject().value("aberto_em").toString();
        const std::optional<HoraDoServidor> hora = HoraDoServidor::ler(texto);
        QVERIFY2(hora && !hora->comZona, corpo.constData());
        // Its wall time, read as the machine's own (the program runs in this process's zone).
        const QDateTime parede(hora->valor.date(), hora->valor.time());
        const qint64 diferenca = agora.secsTo(parede);
        QVERIFY2(qAbs(diferenca - segundos) <= 2, qPrintable(QString::number(diferenca)));
    }

    // An offset that does not read stops the program with a word, rather than running on the right clock.
    void anOffsetThatDoesNotReadStopsIt() {
        processo = std::make_unique<QProcess>();
        processo->start(programa(), {QStringLiteral("--port"), QStringLiteral("0"),
                                     QStringLiteral("--clock-offset"), QStringLiteral("tres")});
        QVERIFY(processo->waitForFinished(20000));
        QCOMPARE(processo->exitCode(), 1);
        QVERIFY(processo->readAllStandardError().contains("Deslocamento do relogio invalido"));
    }
};

TAREVO_TEST_GUILESS_MAIN(TestDevserverProgram)

} // namespace tst_devserver_program

#include "tst_devserver_program.moc"
