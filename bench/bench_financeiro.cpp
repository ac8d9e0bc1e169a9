// The payables screen with a page of 50 accounts.
// Goals: a page shown (read, the table's rows changed and the visible part painted) within 30 ms of its
// answer; a chip tapped costs at most 16 ms of the client's own work before its request leaves; no single
// turn of the event loop over 16 ms while filters change; memory flat over 200 filter changes.
//
// The stand-in backend runs in-process; every answer is prepared before the timing and served as it stands.

#include "config/api_config.h"
#include "context/app_context.h"
#include "dev_server.h"
#include "memory_credential_store.h"
#include "providers/contas_pagar_provider.h"
#include "screens/contas_pagar/contas_pagar_screen.h"
#include "widgets/filter_chip.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

namespace {

QByteArray pagina(int quantas, int variante) {
    QJsonArray rows;
    for (int i = 1; i <= quantas; ++i)
        rows.append(QJsonObject{{"id", i},
                                {"descricao", QStringLiteral("Conta %1 da compra %2").arg(i).arg(variante)},
                                {"tipo", i % 3 ? "boleto" : "aluguel"},
                                {"valor", 10.0 + i * 3.17 + variante},
                                {"data_vencimento", QDate(2024, 3, 1).addDays(i % 20).toString(Qt::ISODate)},
                                {"status", i % 5 == 0 ? "pago" : "pendente"},
                                {"fornecedor_nome", QStringLiteral("Fornecedor %1 Ltda").arg(i % 7)},
                                {"data_pagamento", i % 5 == 0 ? QJsonValue("2024-03-02") : QJsonValue()},
                                {"forma_pagamento", i % 5 == 0 ? QJsonValue("pix") : QJsonValue()}});
    return QJsonDocument(QJsonObject{{"data", rows}, {"total", quantas}}).toJson(QJsonDocument::Compact);
}

void esperar(QCoro::Task<> task) {
    QEventLoop loop;
    bool pronto = false;
    auto runner = [&]() -> QCoro::Task<> {
        co_await task;
        pronto = true;
        loop.quit();
    };
    auto running = runner();
    if (!pronto) loop.exec();
}

// Until the loads under way have ended.
void esperarCarga(FinanceiroProvider &provider) {
    QEventLoop loop;
    const auto conexao = QObject::connect(&provider, &FinanceiroProvider::changed, &loop, [&] {
        if (!provider.isLoading()) loop.quit();
    });
    if (provider.isLoading()) loop.exec();
    QObject::disconnect(conexao);
}

long residenteKb() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return 0;
    return statm.readAll().split(' ').value(1).toLong() * 4;
}

// The screen against its own stand-in backend, in a settings folder of this run.
struct Banco {
    QTemporaryDir settings;
    DevServer server;
    std::unique_ptr<AppContext> context;
    std::unique_ptr<ContasPagarScreen> screen;

    Banco() {
        QCoreApplication::setOrganizationName(QStringLiteral("TarevoBench"));
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
        server.listen(0);
        ApiConfig endereco;
        QCoro::waitFor(endereco.setServerUrl(server.baseUrl()));
        context = std::make_unique<AppContext>(std::make_unique<MemoryCredentialStore>());
        screen = std::make_unique<ContasPagarScreen>(*context);
        screen->resize(1280, 760);
        screen->show();
        esperar(context->provider<ContasPagarProvider>().carregarContas());
    }
    ContasPagarProvider &provider() { return context->provider<ContasPagarProvider>(); }
    FilterChip *chip(const QString &rotulo) {
        for (FilterChip *c : screen->findChildren<FilterChip *>())
            if (c->text() == rotulo) return c;
        return nullptr;
    }
};

} // namespace

static void BM_PaginaDeContasMostrada(benchmark::State &state) {
    Banco banco;
    const QList<QByteArray> respostas{pagina(50, 1), pagina(50, 2)};
    int i = 0;
    for (auto _ : state) {
        banco.server.overrideRoute("GET", "/api/contas-pagar",
                                   DevOverride::raw(200, respostas.at(i++ % 2), "application/json"));
        esperar(banco.provider().carregarContas());
        banco.screen->tabela()->viewport()->repaint();
    }
    state.counters["linhas"] = double(banco.screen->tabela()->model()->rowCount());
}
BENCHMARK(BM_PaginaDeContasMostrada)->Unit(benchmark::kMillisecond);

// Only the tap: from the click to the request handed to the network (the answer is not awaited here).
static void BM_ToqueNoChip(benchmark::State &state) {
    Banco banco;
    const QStringList chips{"Pendentes", "Em Atraso", "Vencendo Hoje", "Pagas"};
    int i = 0;
    for (auto _ : state) {
        QTest::mouseClick(banco.chip(chips.at(i++ % chips.size())), Qt::LeftButton);
        state.PauseTiming();
        esperarCarga(banco.provider());
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ToqueNoChip)->Unit(benchmark::kMillisecond);

// Two hundred filter changes, each loaded and shown: the longest turn of the event loop and the memory
// kept afterwards.
static void BM_DuzentasTrocasDeFiltro(benchmark::State &state) {
    Banco banco;
    banco.server.overrideRoute("GET", "/api/contas-pagar",
                               DevOverride::raw(200, pagina(50, 3), "application/json"));
    const QStringList chips{"Pendentes", "Em Atraso", "Vencendo Hoje", "Proximos 7 dias", "Pagas", "Todas"};
    QElapsedTimer turno;
    qint64 maisLongo = 0;
    auto *despachante = QAbstractEventDispatcher::instance();
    QObject::connect(despachante, &QAbstractEventDispatcher::awake, [&] { turno.start(); });
    QObject::connect(despachante, &QAbstractEventDispatcher::aboutToBlock, [&] {
        if (turno.isValid()) maisLongo = std::max(maisLongo, turno.nsecsElapsed());
    });
    long antes = 0;
    for (auto _ : state) {
        for (int i = 0; i < 200; ++i) {
            if (i == 20) antes = residenteKb(); // after the first pages settled the caches
            QTest::mouseClick(banco.chip(chips.at(i % chips.size())), Qt::LeftButton);
            esperarCarga(banco.provider());
        }
    }
    state.counters["turno_max_ms"] = double(maisLongo) / 1e6;
    state.counters["rss_delta_kb"] = double(residenteKb() - antes);
}
BENCHMARK(BM_DuzentasTrocasDeFiltro)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
