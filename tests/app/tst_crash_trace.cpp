#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <unistd.h>

#include "app/crash_trace.h"
#include "test_main.h"

namespace tst_crash_trace {

// The child: this program run again with these set, which installs the handler and crashes as told.
constexpr const char *kindVariable = "TAREVO_CRASH_TRACE_KIND";
constexpr const char *folderVariable = "TAREVO_CRASH_TRACE_FOLDER";

// The functions on the crashing path, with names the trace must show (exported: the test program is linked
// with its symbols exported, as the program is).
[[gnu::noinline]] int crashTraceRecurse(int depth) {
    volatile char room[512];
    room[0] = char(depth);
    // Not a tail call: the frame stays until the stack runs out.
    return crashTraceRecurse(depth + 1) + room[0];
}

[[gnu::noinline]] void crashTraceProbe(const QByteArray &kind, const QString &folder) {
    if (kind == "segv") {
        int *volatile nowhere = nullptr;
        *nowhere = 42;
    } else if (kind == "overflow") {
        crashTraceRecurse(0);
    } else if (kind == "abort") {
        std::abort();
    } else if (kind == "bus") {
        // A page of a file mapped past its end.
        const QByteArray path = QFile::encodeName(QDir(folder).filePath(QStringLiteral("empty")));
        const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_TRUNC, 0600);
        auto *page = static_cast<volatile char *>(::mmap(nullptr, 4096, PROT_READ, MAP_SHARED, fd, 0));
        if (page != MAP_FAILED) (void)page[0];
        std::raise(SIGBUS); // where the mapping failed
    } else if (kind == "fpe") {
        volatile int zero = 0;
        volatile int one = 1;
        volatile int quotient = one / zero;
        (void)quotient;
    }
}

int runChild(const QByteArray &kind) {
    // No core file for the crashes this test makes.
    ::prctl(PR_SET_DUMPABLE, 0);
    const QString folder = qEnvironmentVariable(folderVariable);
    CrashTrace::install(folder);
    crashTraceProbe(kind, folder);
    return 3; // the probe did not crash
}

class TestCrashTrace : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

    struct Child {
        QProcess::ExitStatus status = QProcess::NormalExit;
        int code = 0;
        QString stderrText;
    };

    Child crash(const QString &kind) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kindVariable), kind);
        env.insert(QString::fromLatin1(folderVariable), dir.path());
        // Under AddressSanitizer the child leaves these signals to the handler under test (the sanitizer
        // would otherwise report them itself and exit with a status instead of the signal).
        QString asan = env.value(QStringLiteral("ASAN_OPTIONS"));
        if (!asan.isEmpty()) asan += u':';
        env.insert(QStringLiteral("ASAN_OPTIONS"), asan + QStringLiteral("handle_segv=0:handle_sigbus=0:"
                                                                         "handle_sigfpe=0:handle_abort=0"));
        process.setProcessEnvironment(env);
        process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("tst_crash_trace")});
        const bool finished = process.waitForFinished(60000);
        if (!finished) process.kill();
        [&] { QVERIFY2(finished, "the child did not end"); }();
        return {process.exitStatus(), process.exitCode(),
                QString::fromLocal8Bit(process.readAllStandardError())};
    }

    QString logText() {
        QFile log(QDir(dir.path()).filePath(QString::fromLatin1(CrashTrace::logName)));
        if (!log.open(QIODevice::ReadOnly)) return {};
        return QString::fromLocal8Bit(log.readAll());
    }

private slots:
    void init() {
        QVERIFY(dir.isValid());
        QDir(dir.path()).removeRecursively();
        QVERIFY(QDir().mkpath(dir.path()));
    }

    void fatalSignalLeavesATrace_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("signal");
        QTest::addColumn<QString>("frame");
        QTest::newRow("null write") << "segv" << SIGSEGV << "crashTraceProbe";
        QTest::newRow("stack overflow") << "overflow" << SIGSEGV << "crashTraceRecurse";
        QTest::newRow("abort") << "abort" << SIGABRT << "crashTraceProbe";
        QTest::newRow("mapped file past its end") << "bus" << SIGBUS << "crashTraceProbe";
        QTest::newRow("division by zero") << "fpe" << SIGFPE << "crashTraceProbe";
    }

    void fatalSignalLeavesATrace() {
        QFETCH(QString, kind);
        QFETCH(int, signal);
        QFETCH(QString, frame);
        const Child child = crash(kind);
        // Ended by the very signal.
        QCOMPARE(child.status, QProcess::CrashExit);
        QCOMPARE(child.code, signal);
        const QString name = QString::fromLatin1(sigabbrev_np(signal));
        const QString head = QStringLiteral("encerrado pelo sinal SIG%1 (%2) em ").arg(name).arg(signal);
        const QString log = logText();
        for (const auto &[where, text] :
             {std::pair{"standard error", child.stderrText}, std::pair{"log", log}}) {
            QVERIFY2(text.contains(head), qPrintable(QStringLiteral("%1: %2").arg(where, text)));
            QVERIFY2(text.contains(frame), qPrintable(QStringLiteral("%1: %2").arg(where, text)));
            // The time, in UTC.
            QVERIFY2(text.contains(QRegularExpression(
                         QStringLiteral("em \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d UTC"))),
                     qPrintable(text));
        }
    }

    void tracesAreAppendedAndTheLogKeptSmall() {
        const QString path = QDir(dir.path()).filePath(QString::fromLatin1(CrashTrace::logName));
        crash(QStringLiteral("abort"));
        crash(QStringLiteral("fpe"));
        QString log = logText();
        QCOMPARE(log.count(QStringLiteral("encerrado pelo sinal")), 2);
        QVERIFY(log.indexOf(QStringLiteral("SIGABRT")) < log.indexOf(QStringLiteral("SIGFPE")));

        // Grown past its limit, it is moved aside at the next start, over the one moved aside before.
        QFile grown(path);
        QVERIFY(grown.open(QIODevice::Append));
        grown.write(QByteArray(CrashTrace::logLimit, 'x'));
        grown.close();
        QFile older(path + QStringLiteral(".1"));
        QVERIFY(older.open(QIODevice::WriteOnly));
        older.write("older");
        older.close();
        crash(QStringLiteral("segv"));
        log = logText();
        QCOMPARE(log.count(QStringLiteral("encerrado pelo sinal")), 1);
        QVERIFY(log.contains(QStringLiteral("SIGSEGV")));
        QVERIFY(older.open(QIODevice::ReadOnly));
        const QByteArray aside = older.readAll();
        QVERIFY(aside.contains("SIGABRT"));
        QVERIFY(!aside.contains("older"));
    }
};

int runTests(int argc, char *argv[]) {
    const QByteArray kind = qgetenv(kindVariable);
    if (!kind.isEmpty()) return runChild(kind);
    QCoreApplication app(argc, argv);
    TestCrashTrace test;
    return QTest::qExec(&test, argc, argv);
}

TAREVO_TEST_OWN_MAIN(runTests)

} // namespace tst_crash_trace

#include "tst_crash_trace.moc"
