// The purchase form against the stand-in backend with 500 products, timed on the client's side (the backend
// runs on a thread of its own, so that only the client's work is measured):
// - opened: from the moment both of its loads have answered until it is filled and painted;
//   goal <= 150 ms;
// - filled from a 500-item import answer: the same span with the filling; goal <= 100 ms for the filling
//   (BM_Preenchimento times the reading alone);
// - a key in "Qtd" of a 100-item purchase: the key's handling, its line and the totals, painted; goal
//   <= 16 ms of the window thread's own work (cpu_ms; the wall clock also counts a busy machine);
// - memory over 50 openings: the resident size after the 50th against the one after the first, which
//   should stay flat.

#include "config/api_config.h"
#include "context/app_context.h"
#include "dev_server.h"
#include "memory_credential_store.h"
#include "providers/fornecedores_provider.h"
#include "providers/produtos_provider.h"
#include "routes.h"
#include "screens/compras/compra_form_dialog.h"
#include "screens/compras/compra_itens.h"

#include "bench_support.h"

#include <QApplication>
#include <QCoroTask>
#include <QJsonArray>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

// One shop with 500 products, served on loopback for the whole run.
struct Loja {
    QTemporaryDir pasta;
    ServidorEmThread servidor{[](DevServer &s) { seedProdutos(s, 500); }};
    std::unique_ptr<AppContext> context;
    QWidget janela;

    Loja() {
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, pasta.path());
        ApiConfig endereco; // saved, where the clients created below read it
        QCoro::waitFor(endereco.setServerUrl(servidor.url()));
        context = std::make_unique<AppContext>(std::make_unique<MemoryCredentialStore>());
        janela.resize(1280, 800);
        janela.show();
    }

    static Loja &uma() {
        static Loja loja;
        return loja;
    }
};

QJsonObject importacao(int itens) {
    QJsonArray linhas;
    for (int i = 0; i < itens; ++i)
        linhas.append(
            QJsonObject{{QStringLiteral("produto_id"), i % 7 == 0 ? QJsonValue() : QJsonValue(1 + i % 400)},
                        {QStringLiteral("descricao_nfe"), QStringLiteral("ITEM DA NOTA %1").arg(i)},
                        {QStringLiteral("quantidade"), 1 + i % 5},
                        {QStringLiteral("preco_unitario"), 2.5 + i % 13},
                        {QStringLiteral("auto_criado"), i % 11 == 0}});
    return QJsonObject{
        {QStringLiteral("fornecedor"), QJsonObject{{QStringLiteral("fornecedor_id"), 1}}},
        {QStringLiteral("nfe"),
         QJsonObject{{QStringLiteral("chave_nfe"), QString(44, QLatin1Char('3'))},
                     {QStringLiteral("numero"), 1234},
                     {QStringLiteral("serie"), 1},
                     {QStringLiteral("data_emissao"), QStringLiteral("2024-05-01T10:20:30-03:00")}}},
        {QStringLiteral("itens"), linhas},
        {QStringLiteral("totais"), QJsonObject{{QStringLiteral("valor_nota"), 1234.5}}}};
}

// Opens the form and answers the time from the end of its second load until it is filled and painted.
double abrir(Loja &loja, std::optional<ImportacaoNfe> resposta, std::unique_ptr<CompraFormDialog> &form) {
    AppContext &context = *loja.context;
    std::optional<Clock::time_point> respondido;
    int pendentes = 2;
    const auto terminou = [&] {
        if (--pendentes == 0) respondido = Clock::now();
    };
    bool fornecedores = false;
    bool produtos = false;
    QObject guarda;
    QObject::connect(&context.provider<FornecedoresProvider>(), &FornecedoresProvider::changed, &guarda, [&] {
        if (!context.provider<FornecedoresProvider>().isLoading() && !std::exchange(fornecedores, true))
            terminou();
    });
    QObject::connect(&context.provider<ProdutosProvider>(), &ProdutosProvider::changed, &guarda, [&] {
        if (!context.provider<ProdutosProvider>().isLoading() && !std::exchange(produtos, true)) terminou();
    });
    form = std::make_unique<CompraFormDialog>(context, std::nullopt, std::move(resposta), &loja.janela);
    form->show();
    while (!form->isReady())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    form->repaint();
    return std::chrono::duration<double, std::milli>(Clock::now() - respondido.value_or(Clock::now()))
        .count();
}

} // namespace

static void BM_Preenchimento(benchmark::State &state) {
    const QJsonObject resposta = importacao(int(state.range(0)));
    QSet<qint64> produtos;
    for (qint64 i = 1; i <= 500; ++i)
        produtos.insert(i);
    const QDateTime agora = QDateTime::currentDateTime();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            compra_itens::preencher(ImportacaoNfe::fromJson(resposta), {1, 2, 3}, produtos, agora));
}
BENCHMARK(BM_Preenchimento)->Arg(500)->Unit(benchmark::kMillisecond);

static void BM_FormularioAberto(benchmark::State &state) {
    Loja &loja = Loja::uma();
    const int itens = int(state.range(0));
    for (auto _ : state) {
        std::unique_ptr<CompraFormDialog> form;
        const double ms = abrir(
            loja, itens > 0 ? std::optional(ImportacaoNfe::fromJson(importacao(itens))) : std::nullopt, form);
        state.SetIterationTime(ms / 1000.0);
    }
}
BENCHMARK(BM_FormularioAberto)->Arg(0)->Arg(500)->UseManualTime()->Unit(benchmark::kMillisecond);

static void BM_TeclaNaQuantidade(benchmark::State &state) {
    Loja &loja = Loja::uma();
    std::unique_ptr<CompraFormDialog> form;
    abrir(loja, ImportacaoNfe::fromJson(importacao(100)), form);
    QLineEdit *quantidade = form->linhas().at(50)->quantidade();
    quantidade->setFocus();
    QTest::keyClick(quantidade, Qt::Key_End);
    int vez = 0;
    double piorCpuMs = 0;
    for (auto _ : state) {
        const auto inicio = Clock::now();
        const qint64 cpu = cpuDaThread();
        if (vez++ % 2 == 0)
            QTest::keyClick(quantidade, Qt::Key_5);
        else
            QTest::keyClick(quantidade, Qt::Key_Backspace);
        form->repaint();
        piorCpuMs = std::max(piorCpuMs, (cpuDaThread() - cpu) / 1e3);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - inicio).count());
    }
    state.counters["max_cpu_ms"] = piorCpuMs;
}
BENCHMARK(BM_TeclaNaQuantidade)->UseManualTime()->Unit(benchmark::kMillisecond);

static void BM_MemoriaEmCinquentaAberturas(benchmark::State &state) {
    Loja &loja = Loja::uma();
    for (auto _ : state) {
        long primeira = 0;
        for (int i = 0; i < 50; ++i) {
            std::unique_ptr<CompraFormDialog> form;
            abrir(loja, ImportacaoNfe::fromJson(importacao(100)), form);
            form.reset();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            if (i == 0) primeira = memoriaResidenteKb();
        }
        state.counters["kib_after_first"] = double(primeira);
        state.counters["kib_growth_after_50"] = double(memoriaResidenteKb() - primeira);
    }
}
BENCHMARK(BM_MemoriaEmCinquentaAberturas)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}
