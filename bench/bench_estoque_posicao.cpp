// The stock position of 50,000 products, from the request to the rows the provider holds.
// Goal: the window's event loop is never held more than 16 ms at a time (max_block_ms).
//
// The stand-in backend runs on a thread of its own, so that only the client's work is measured.

#include "config/api_config.h"
#include "dev_server.h"
#include "providers/estoque_provider.h"
#include "routes.h"
#include "services/api_client.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <QCoroTask>

namespace {

// The stand-in backend with a large catalogue on its own thread, for the life of the benchmark.
class Servidor {
public:
    explicit Servidor(int produtos) {
        auto *contexto = new QObject;
        contexto->moveToThread(&_thread);
        QObject::connect(&_thread, &QThread::finished, contexto, &QObject::deleteLater);
        _thread.start();
        QMetaObject::invokeMethod(
            contexto,
            [this, produtos] {
                _server = std::make_unique<DevServer>();
                _server->loadSeed();
                seedProdutos(*_server, produtos);
                _port = _server->listen();
            },
            Qt::BlockingQueuedConnection);
        _contexto = contexto;
    }
    ~Servidor() {
        QMetaObject::invokeMethod(
            _contexto, [this] { _server.reset(); }, Qt::BlockingQueuedConnection);
        _thread.quit();
        _thread.wait();
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(_port); }

private:
    QThread _thread;
    QObject *_contexto = nullptr;
    std::unique_ptr<DevServer> _server;
    quint16 _port = 0;
};

// Runs the task while a timer measures the longest time the event loop went without turning.
template <typename T> qint64 maiorBloqueio(QCoro::Task<T> task) {
    QEventLoop loop;
    bool done = false;
    auto runner = [&]() -> QCoro::Task<> {
        co_await task;
        done = true;
        loop.quit();
    };
    QElapsedTimer relogio;
    qint64 ultimo = 0;
    qint64 maior = 0;
    QTimer sonda;
    sonda.setInterval(1);
    QObject::connect(&sonda, &QTimer::timeout, [&] {
        const qint64 agora = relogio.elapsed();
        maior = std::max(maior, agora - ultimo);
        ultimo = agora;
    });
    relogio.start();
    sonda.start();
    auto running = runner();
    if (!done) loop.exec();
    maior = std::max(maior, relogio.elapsed() - ultimo);
    return maior;
}

} // namespace

static void BM_PosicaoDeEstoque(benchmark::State &state) {
    const int produtos = int(state.range(0));
    // One product in 23 of the large catalogue is inactive and stays out of the position.
    Servidor servidor(produtos * 23 / 22 + 1);
    QCoro::waitFor(ApiConfig::setServerUrl(servidor.url()));
    ApiClient api;
    EstoqueProvider provider(&api);
    qint64 pior = 0;
    for (auto _ : state) {
        pior = std::max(pior, maiorBloqueio(provider.carregarPosicao()));
        if (provider.posicao().size() < produtos)
            state.SkipWithError(qPrintable(provider.error().value_or(QStringLiteral("posicao incompleta"))));
    }
    state.counters["max_block_ms"] = double(pior);
    state.counters["rows"] = double(provider.posicao().size());
}
BENCHMARK(BM_PosicaoDeEstoque)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
