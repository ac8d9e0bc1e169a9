// The stock position of 50,000 products, from the request to the rows the provider holds.
// Goal: the window's event loop is never held more than 16 ms at a time (max_block_ms: the work of the
// window's thread between two turns of its loop; max_block_wall_ms also counts a busy machine's other work).
//
// The stand-in backend runs on a thread of its own, so that only the client's work is measured.

#include "config/api_config.h"
#include "context/app_context.h"
#include "dev_server.h"
#include "memory_credential_store.h"
#include "providers/estoque_provider.h"
#include "routes.h"
#include "screens/estoque/estoque_screen.h"
#include "services/api_client.h"
#include "widgets/record_table_model.h"

#include "bench_support.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonObject>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <ctime>

#include <QCoroTask>
#include <QCoroTimer>

static void BM_PosicaoDeEstoque(benchmark::State &state) {
    const int produtos = int(state.range(0));
    // One product in 23 of the large catalogue is inactive and stays out of the position.
    ServidorEmThread servidor([produtos](DevServer &s) { seedProdutos(s, produtos * 23 / 22 + 1); });
    ApiConfig endereco; // saved, where the clients created below read it
    QCoro::waitFor(endereco.setServerUrl(servidor.url()));
    ApiClient api;
    EstoqueProvider provider(&api);
    // The session's first request sets the connection up (the program made it at sign-in): not measured.
    QCoro::waitFor(provider.carregarAbaixoMinimo());
    Bloqueio pior;
    for (auto _ : state) {
        const Bloqueio b = maiorBloqueio(provider.carregarPosicao());
        pior = {std::max(pior.cpuMs, b.cpuMs), std::max(pior.relogioMs, b.relogioMs)};
        if (provider.posicao().size() < produtos)
            state.SkipWithError(qPrintable(provider.error().value_or(QStringLiteral("posicao incompleta"))));
    }
    state.counters["max_block_ms"] = pior.cpuMs;
    state.counters["max_block_wall_ms"] = pior.relogioMs;
    state.counters["rows"] = double(provider.posicao().size());
}

using ModeloDaPosicao = RecordTableModel<PosicaoEstoque>;

// Until the table shows every row of the provider's list (a long list fills it a slice at a time).
static QCoro::Task<> ateMostrarTudo(const EstoqueProvider &provider, const ModeloDaPosicao *modelo) {
    while (provider.isLoading() || modelo->rowsToCome() > 0 ||
           modelo->rowCount() != provider.posicao().size())
        co_await QCoro::sleepFor(std::chrono::milliseconds(1));
}

static QCoro::Task<> carregarEMostrar(EstoqueProvider &provider, const ModeloDaPosicao *modelo) {
    co_await provider.carregarPosicao();
    co_await ateMostrarTudo(provider, modelo);
}

// The same list shown by the stock screen: the provider's load, the table's rows and the painting of what
// is on screen, into an empty table and then over the rows already shown. The screen's first frame and
// first load are left out: they measure the opening of a screen, not the list.
static void BM_PosicaoNaTela(benchmark::State &state) {
    const int produtos = int(state.range(0));
    ServidorEmThread servidor([produtos](DevServer &s) { seedProdutos(s, produtos * 23 / 22 + 1); });
    QTemporaryDir pasta;
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, pasta.path());
    ApiConfig endereco; // saved, where the clients created below read it
    QCoro::waitFor(endereco.setServerUrl(servidor.url()));
    AppContext context(std::make_unique<MemoryCredentialStore>());
    EstoqueProvider &provider = context.provider<EstoqueProvider>();
    EstoqueScreen tela(context);
    const auto *modelo = static_cast<const ModeloDaPosicao *>(tela.modelo(EstoqueScreen::Posicao));
    tela.resize(1280, 800);
    tela.show();
    esperarAte([&] { return !provider.posicao().isEmpty() && modelo->rowsToCome() == 0; });
    Bloqueio pior;
    for (auto _ : state) {
        // Emptied by an answer without rows, then filled again.
        servidor.noServidor([](DevServer &s) {
            DevOverride vazia = DevOverride::json(200, QJsonObject{{"data", QJsonArray()}});
            vazia.once = true;
            s.overrideRoute(QStringLiteral("GET"), QStringLiteral("/api/estoque/posicao"), vazia);
        });
        QCoro::waitFor(provider.carregarPosicao());
        if (modelo->rowCount() != 0) state.SkipWithError("tabela nao esvaziou");
        for (int vez = 0; vez < 3; ++vez) {
            pior = pior.maior(maiorBloqueio(carregarEMostrar(provider, modelo)));
            if (modelo->rowCount() < produtos) state.SkipWithError("tabela incompleta");
        }
    }
    state.counters["max_block_ms"] = pior.cpuMs;
    state.counters["max_block_wall_ms"] = pior.relogioMs;
}
BENCHMARK(BM_PosicaoNaTela)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(2);

BENCHMARK(BM_PosicaoDeEstoque)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
