// Cold start: a new process of the program, from its launch to the first frame of the sign-in screen,
// beside a new process of a bare Qt window to its first frame (startup_probe_app, startup_probe_bare).
// Goal: the program takes at most 1.5 times the bare window (ratio, the medians of the runs).
//
// The program finds the stand-in backend, on a thread of this process, through its settings in a
// temporary folder; nobody is signed in, so its first screen is the sign-in.

#include "bench_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSettings>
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

} // namespace

static void BM_PartidaAFrio(benchmark::State &state) {
    ServidorEmThread servidor;
    QTemporaryDir pasta;
    {
        // Where the program's settings live on this platform, under the temporary folder.
        QSettings configuracao(pasta.filePath(QStringLiteral("Tarevo/Tarevo PDV.conf")),
                               QSettings::IniFormat);
        configuracao.setValue(QStringLiteral("server_url"), servidor.url());
    }
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("XDG_CONFIG_HOME"), pasta.path());
    if (!ambiente.contains(QStringLiteral("QT_QPA_PLATFORM")))
        ambiente.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    QList<double> nua;
    QList<double> programa;
    try {
        // One of each unmeasured, so that both start from the same warm file cache.
        ateOPrimeiroQuadro(QStringLiteral("startup_probe_bare"), ambiente);
        ateOPrimeiroQuadro(QStringLiteral("startup_probe_app"), ambiente);
        for (auto _ : state) {
            nua << ateOPrimeiroQuadro(QStringLiteral("startup_probe_bare"), ambiente);
            programa << ateOPrimeiroQuadro(QStringLiteral("startup_probe_app"), ambiente);
        }
    } catch (const std::exception &e) {
        state.SkipWithError(e.what());
        return;
    }
    state.counters["bare_ms"] = mediana(nua);
    state.counters["app_ms"] = mediana(programa);
    state.counters["ratio"] = mediana(programa) / mediana(nua);
}
BENCHMARK(BM_PartidaAFrio)->Iterations(15)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
