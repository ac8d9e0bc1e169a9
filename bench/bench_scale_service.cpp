// The scale over a pseudo-terminal, with the service's own timing (300 ms pause, 100 ms quiet, 4.2 s limit).
// Goals: a reading is applied at most 5 ms after its last byte beyond the 100 ms quiet time; the event loop
// never stalls more than 16 ms while a silent scale's read runs to its limit.

#include "pty_scale.h"
#include "services/scale_service.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>

using namespace std::chrono_literals;

namespace {

// Runs one reading to its end; answers it with the moment it was applied.
std::optional<ScaleReading> readOnce(ScaleService &service, QElapsedTimer *appliedAt) {
    QEventLoop loop;
    std::optional<ScaleReading> result;
    bool done = false;
    auto runner = [&]() -> QCoro::Task<> {
        result = co_await service.readWeight();
        appliedAt->start();
        done = true;
        loop.quit();
    };
    auto running = runner();
    if (!done) loop.exec();
    return result;
}

} // namespace

// The scale answers after the pause, so the read ends on its quiet time: what is measured is the time
// from the last byte to the reading in the caller's hands, minus the 100 ms quiet time.
static void BM_ReadingLatencyBeyondQuietTime(benchmark::State &state) {
    PtyScale scale;
    ScaleService service([&scale]() { return QStringList{scale.portName()}; });
    service.configure(scale.portName(), ScaleProtocol::toledo);
    bool open = false;
    auto opening = [&]() -> QCoro::Task<> { open = co_await service.open(); };
    opening();
    if (!open) {
        state.SkipWithError("the pseudo-terminal did not open");
        return;
    }
    scale.answerWith("\x02 001.250\x03", 320ms);
    double worstMs = 0;
    for (auto _ : state) {
        QElapsedTimer applied;
        const auto reading = readOnce(service, &applied);
        if (!reading) {
            state.SkipWithError("no reading");
            return;
        }
        const double sinceLastByteMs =
            double(scale.sinceLastByte().nsecsElapsed() - applied.nsecsElapsed()) / 1e6;
        const double beyondQuietMs = std::max(0.0, sinceLastByteMs - 100.0);
        worstMs = std::max(worstMs, beyondQuietMs);
        state.SetIterationTime(beyondQuietMs / 1000.0);
    }
    state.counters["worst_ms"] = worstMs;
}
BENCHMARK(BM_ReadingLatencyBeyondQuietTime)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

// A silent scale: the read waits the pause and the whole limit. A 1 ms timer measures the longest gap
// the event loop shows meanwhile.
static void BM_EventLoopDuringSilentRead(benchmark::State &state) {
    PtyScale scale;
    ScaleService service([&scale]() { return QStringList{scale.portName()}; });
    service.configure(scale.portName(), ScaleProtocol::toledo);
    bool open = false;
    auto opening = [&]() -> QCoro::Task<> { open = co_await service.open(); };
    opening();
    if (!open) {
        state.SkipWithError("the pseudo-terminal did not open");
        return;
    }
    double worstGapMs = 0;
    for (auto _ : state) {
        QTimer heartbeat;
        heartbeat.setTimerType(Qt::PreciseTimer);
        heartbeat.setInterval(1);
        QElapsedTimer lastBeat;
        lastBeat.start();
        QObject::connect(&heartbeat, &QTimer::timeout, [&]() {
            worstGapMs = std::max(worstGapMs, double(lastBeat.nsecsElapsed()) / 1e6);
            lastBeat.start();
        });
        heartbeat.start();
        QElapsedTimer applied;
        benchmark::DoNotOptimize(readOnce(service, &applied));
    }
    state.counters["worst_gap_ms"] = worstGapMs;
}
BENCHMARK(BM_EventLoopDuringSilentRead)->Iterations(1)->Unit(benchmark::kMillisecond);

// What the machine itself allows: a bare 100 ms precise timer's lateness and the longest gap of the
// 1 ms heartbeat over the same 4.5 s with nothing else running. On a loaded machine these set the floor
// under the two measures above.
static void BM_BaselineTimerLateness(benchmark::State &state) {
    double worstMs = 0;
    for (auto _ : state) {
        QEventLoop loop;
        QElapsedTimer started;
        started.start();
        QTimer::singleShot(100ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
        loop.exec();
        const double lateMs = std::max(0.0, double(started.nsecsElapsed()) / 1e6 - 100.0);
        worstMs = std::max(worstMs, lateMs);
        state.SetIterationTime(lateMs / 1000.0);
    }
    state.counters["worst_ms"] = worstMs;
}
BENCHMARK(BM_BaselineTimerLateness)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

static void BM_BaselineIdleEventLoop(benchmark::State &state) {
    double worstGapMs = 0;
    for (auto _ : state) {
        QTimer heartbeat;
        heartbeat.setTimerType(Qt::PreciseTimer);
        heartbeat.setInterval(1);
        QElapsedTimer lastBeat;
        lastBeat.start();
        QObject::connect(&heartbeat, &QTimer::timeout, [&]() {
            worstGapMs = std::max(worstGapMs, double(lastBeat.nsecsElapsed()) / 1e6);
            lastBeat.start();
        });
        heartbeat.start();
        QEventLoop loop;
        QTimer::singleShot(4500ms, &loop, &QEventLoop::quit);
        loop.exec();
    }
    state.counters["worst_gap_ms"] = worstGapMs;
}
BENCHMARK(BM_BaselineIdleEventLoop)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
