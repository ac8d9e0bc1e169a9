// Cold start: a new process of the program, from its launch to the first frame of the sign-in screen,
// beside a new process of a bare Qt window to its first frame (startup_probe_app, startup_probe_bare). The
// floor (startup_probe_floor, floor_ratio) is the sign-in's texts in plain labels after the server's answer:
// what any sign-in costs before the program's own work. The three run in turn, so that a machine whose speed
// drifts moves them together.
//
// Twice. On a display (a display server of the run's own, Xvfb, with Qt's xcb platform), as a shop's
// terminal runs it, where the goal is judged: the program takes at most 1.5 times the bare window (ratio, the
// medians of the runs). And offscreen, which keeps watch on the program's own work: there a window costs no
// round trips to a display server, so the floor alone takes about 1.5 times the bare window, and what to
// watch is the program's time above the floor (above_floor_ms). Offscreen once more with the user's cache
// empty at every start, as at the first start on a machine (BM_PrimeiraPartida).
//
// The program finds the stand-in backend, on a thread of this process, through its settings in a
// temporary folder; nobody is signed in, so its first screen is the sign-in.

#include "bench_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <stdexcept>

namespace {

// Milliseconds from the launch of a probe to its "ready" line.
double ateOPrimeiroQuadro(const QString &probe, const QProcessEnvironment &ambiente) {
    QProcess processo;
    processo.setProcessEnvironment(ambiente);
    processo.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer relogio;
    relogio.start();
    processo.start(QDir(QCoreApplication::applicationDirPath()).filePath(probe), {});
    while (!processo.canReadLine())
        if (!processo.waitForReadyRead(20000))
            throw std::runtime_error(qPrintable(probe + " nao ficou pronto"));
    const double ms = relogio.nsecsElapsed() / 1e6;
    processo.waitForFinished(5000);
    return ms;
}

double mediana(QList<double> valores) {
    std::sort(valores.begin(), valores.end());
    return valores.isEmpty() ? 0 : valores.at(valores.size() / 2);
}

// The three probes in turn, as many times as the benchmark runs, on the platform `ambiente` names. With
// `cacheVazio`, every start of the program finds the user's cache empty, as its first start on a machine
// does.
void medir(benchmark::State &state, QProcessEnvironment ambiente, bool cacheVazio = false) {
    ServidorEmThread servidor;
    QTemporaryDir pasta;
    {
        // Where the program's settings live on this platform, under the temporary folder.
        QSettings configuracao(pasta.filePath(QStringLiteral("Tarevo/Tarevo PDV.conf")),
                               QSettings::IniFormat);
        configuracao.setValue(QStringLiteral("server_url"), servidor.url());
    }
    ambiente.insert(QStringLiteral("XDG_CONFIG_HOME"), pasta.path());
    // The program's kept pictures too, filled by its first, unmeasured start.
    ambiente.insert(QStringLiteral("XDG_CACHE_HOME"), pasta.filePath(QStringLiteral("cache")));
    // A runtime folder of the run's own: no probe reaches the session bus of whoever runs the benchmark,
    // which Qt's accessibility bridge looks for at every start.
    QDir(pasta.path()).mkdir(QStringLiteral("runtime"));
    QFile::setPermissions(pasta.filePath(QStringLiteral("runtime")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ambiente.insert(QStringLiteral("XDG_RUNTIME_DIR"), pasta.filePath(QStringLiteral("runtime")));

    QList<double> nua;
    QList<double> piso;
    QList<double> programa;
    try {
        // One of each unmeasured, so that all start from the same warm file cache (and the program from its
        // kept pictures, as a second start finds them).
        ateOPrimeiroQuadro(QStringLiteral("startup_probe_bare"), ambiente);
        ateOPrimeiroQuadro(QStringLiteral("startup_probe_floor"), ambiente);
        ateOPrimeiroQuadro(QStringLiteral("startup_probe_app"), ambiente);
        int partida = 0;
        for (auto _ : state) {
            nua << ateOPrimeiroQuadro(QStringLiteral("startup_probe_bare"), ambiente);
            piso << ateOPrimeiroQuadro(QStringLiteral("startup_probe_floor"), ambiente);
            if (cacheVazio)
                ambiente.insert(QStringLiteral("XDG_CACHE_HOME"),
                                pasta.filePath(QStringLiteral("cache-%1").arg(++partida)));
            programa << ateOPrimeiroQuadro(QStringLiteral("startup_probe_app"), ambiente);
        }
    } catch (const std::exception &e) {
        state.SkipWithError(e.what());
        return;
    }
    state.counters["bare_ms"] = mediana(nua);
    state.counters["floor_ms"] = mediana(piso);
    state.counters["app_ms"] = mediana(programa);
    state.counters["floor_ratio"] = mediana(piso) / mediana(nua);
    state.counters["ratio"] = mediana(programa) / mediana(nua);
    state.counters["above_floor_ms"] = mediana(programa) - mediana(piso);
}

} // namespace

static void BM_PartidaAFrio(benchmark::State &state) {
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    medir(state, ambiente);
}
BENCHMARK(BM_PartidaAFrio)->Iterations(41)->Unit(benchmark::kMillisecond);

// The first start on a machine: nothing kept in the user's cache yet (the icons are drawn and kept).
static void BM_PrimeiraPartida(benchmark::State &state) {
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    medir(state, ambiente, true);
}
BENCHMARK(BM_PrimeiraPartida)->Iterations(41)->Unit(benchmark::kMillisecond);

static void BM_PartidaAFrioNaTela(benchmark::State &state) {
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty()) {
        state.SkipWithError("Xvfb nao encontrado");
        return;
    }
    // A display of its own, so that no other client shares it; the server writes its number when it is ready.
    QProcess servidorDeTela;
    // Its messages are not read: a full pipe would hold it still.
    servidorDeTela.setStandardErrorFile(QProcess::nullDevice());
    servidorDeTela.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                QStringLiteral("0"), QStringLiteral("1280x800x24"),
                                QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    while (!servidorDeTela.canReadLine())
        if (!servidorDeTela.waitForReadyRead(10000)) {
            state.SkipWithError("Xvfb nao ficou pronto");
            return;
        }
    const QString tela = QStringLiteral(":") + QString::fromLatin1(servidorDeTela.readLine().trimmed());
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    ambiente.insert(QStringLiteral("DISPLAY"), tela);
    medir(state, ambiente);
    servidorDeTela.terminate();
    servidorDeTela.waitForFinished(5000);
}
BENCHMARK(BM_PartidaAFrioNaTela)->Iterations(41)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
