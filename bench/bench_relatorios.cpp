// The reports and the dashboard.
// Goals: a 5,000-row report built as PDF in under 1.5 s; the dashboard's charts drawn within 100 ms of their
// data; a change of period never holds the event loop more than 16 ms at a time (max_block_ms); the resident
// memory flat over 20 rounds through the dashboard and the four sections (rss_growth_kb between round 5 and
// round 20).
//
// The stand-in backend runs on a thread of its own, so that only the client's work is measured.

#include "config/api_config.h"
#include "context/app_context.h"
#include "memory_credential_store.h"
#include "providers/auth_provider.h"
#include "providers/relatorios_provider.h"
#include "providers/vendas_provider.h"
#include "screens/dashboard/dashboard_screen.h"
#include "screens/relatorios/graficos_de_vendas.h"
#include "screens/relatorios/relatorios_screen.h"
#include "screens/relatorios/secao_vendas.h"
#include "screens/relatorios/seletor_de_periodo.h"
#include "services/report_pdf_service.h"
#include "widgets/charts/payment_pie_chart.h"
#include "widgets/charts/ranking_bar_chart.h"
#include "widgets/charts/sales_line_chart.h"
#include "widgets/filter_chip.h"

#include "bench_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoroSignal>
#include <QCoroTimer>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

const QStringList kFormas{"dinheiro", "pix", "cartao_credito", "cartao_debito", "crediario"};

// Sales of the last 40 days, some by a seller, for the stand-in backend's store.
void semearVendas(DevServer &server, int quantas) {
    QJsonArray vendas;
    const QDateTime agora = QDateTime::currentDateTime();
    for (int i = 0; i < quantas; ++i) {
        const double total = 10 + i % 190;
        const QString forma = kFormas[i % kFormas.size()];
        QJsonObject v{
            {"id", i + 1},
            {"numero", QString::number(i + 1)},
            {"tipo", "Venda"},
            {"status", i % 17 == 0 ? "cancelada" : "finalizada"},
            {"total", total},
            {"desconto", i % 5},
            {"forma_pagamento", forma},
            {"pagamentos", QJsonArray{QJsonObject{{"forma_pagamento", forma}, {"valor", total}}}},
            {"itens",
             QJsonArray{QJsonObject{{"produto_id", 1 + i % 30}, {"quantidade", 1}, {"total", total}}}},
            {"criado_em", agora.addSecs(-qint64(i) * 40 * 24 * 3600 / quantas).toString(Qt::ISODate)}};
        if (i % 3 == 0) v.insert("vendedor_id", i % 2 ? 2 : 4);
        vendas.append(v);
    }
    server.store().replaceAll(QStringLiteral("vendas"), vendas);
}

// A signed-in administrator's context against the server, its settings in a folder of its own.
struct Sessao {
    QTemporaryDir pasta;
    std::unique_ptr<AppContext> context;

    explicit Sessao(const QString &url) {
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, pasta.path());
        ApiConfig endereco; // saved, where the clients created below read it
        QCoro::waitFor(endereco.setServerUrl(url));
        context = std::make_unique<AppContext>(std::make_unique<MemoryCredentialStore>());
        QCoro::waitFor(context->auth().login(QStringLiteral("admin"), QStringLiteral("admin123")));
    }
};

} // namespace

// range(0): rows. The sales report of that many sales, and the commissions report of that many commissions.
static void BM_RelatorioPdf(benchmark::State &state) {
    const int linhas = int(state.range(0));
    VendasReport vendas{.periodo = QStringLiteral("Todos")};
    ComissoesReport comissoes{.periodo = QStringLiteral("Todos")};
    for (int i = 0; i < linhas; ++i) {
        Venda v;
        v.numero = QString::number(100000 + i);
        v.formaPagamento = kFormas[i % kFormas.size()];
        v.total = 10 + i % 190;
        v.criadoEm = QStringLiteral("2024-05-%1T10:%2:00")
                         .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                         .arg(i % 60, 2, 10, QLatin1Char('0'));
        vendas.vendas << v;
        comissoes.comissoes << Comissao{QString::number(i), QStringLiteral("Juliana Rocha"), v.total,   3,
                                        v.total * 0.03,     QStringLiteral("ativa"),         v.criadoEm};
    }
    vendas.vendasPorFormaPagamento = {{"dinheiro", "1000", 55000}, {"pix", "900", 43000}};
    vendas.receitaPorCategoria = {{QStringLiteral("Mercearia"), 60000}, {QStringLiteral("Bebidas"), 38000}};
    const bool deVendas = state.range(1) == 0;
    qint64 bytes = 0;
    for (auto _ : state) {
        const QByteArray pdf =
            deVendas ? ReportPdfService::buildVendasReport(vendas, QDateTime::currentDateTime())
                     : ReportPdfService::buildComissoesReport(comissoes, QDateTime::currentDateTime());
        bytes = pdf.size();
        benchmark::DoNotOptimize(pdf.constData());
    }
    state.counters["pdf_bytes"] = double(bytes);
}
BENCHMARK(BM_RelatorioPdf)->Args({5000, 0})->Args({5000, 1})->Unit(benchmark::kMillisecond);

// The dashboard's two charts shown, from new data to their first painting.
static void BM_GraficosDoPainel(benchmark::State &state) {
    QWidget janela;
    auto *linha = new SalesLineChart(&janela);
    auto *pizza = new PaymentPieChart(&janela);
    linha->setGeometry(0, 0, 600, 180);
    pizza->setGeometry(0, 200, 400, 180);
    janela.resize(620, 400);
    janela.show();
    QList<ResumoDiario> dias;
    QList<VendaPorForma> formas;
    for (int i = 0; i < 8; ++i)
        dias << ResumoDiario{QString(), QDate::currentDate().addDays(i - 7), 100.0 + 37 * i};
    for (const QString &f : kFormas)
        formas << VendaPorForma{f, QStringLiteral("3"), 100.0 + f.size()};
    int vez = 0;
    for (auto _ : state) {
        // Data that differs each time, as a new load brings.
        dias.first().totalVendas = double(++vez);
        linha->setDados(graficos::pontosDiarios(dias));
        pizza->setDados(graficos::fatiasDePagamento(formas));
        benchmark::DoNotOptimize(linha->grab());
        benchmark::DoNotOptimize(pizza->grab());
    }
}
BENCHMARK(BM_GraficosDoPainel)->Unit(benchmark::kMillisecond);

// The sales section of 50 loaded sales: a preset pressed, the cards and the table recomputed, the three
// charts asked for and drawn.
static void BM_TrocaDePeriodo(benchmark::State &state) {
    ServidorEmThread servidor([](DevServer &s) { semearVendas(s, 400); });
    Sessao sessao(servidor.url());
    RelatoriosScreen tela(*sessao.context);
    tela.resize(1280, 800);
    tela.show();
    RelatoriosProvider &relatorios = sessao.context->provider<RelatoriosProvider>();
    VendasProvider &vendas = sessao.context->provider<VendasProvider>();
    esperarAte([&] { return !vendas.isLoading() && !relatorios.isLoadingGraficos(); });
    const QStringList presets{"Hoje", "7 dias", "30 dias", "Todos"};
    const SalesLineChart *linha = tela.vendas()->findChild<SalesLineChart *>();
    const PaymentPieChart *pizza = tela.vendas()->findChild<PaymentPieChart *>();
    const RankingBarChart *barras = tela.vendas()->findChild<RankingBarChart *>();
    Bloqueio pior;
    int vez = 0;
    for (auto _ : state) {
        const QString preset = presets[vez++ % presets.size()];
        QAbstractButton *botao = nullptr;
        for (QAbstractButton *b : tela.vendas()->seletor()->findChildren<QAbstractButton *>())
            if (b->text() == preset) botao = b;
        // Until the charts are in view again with the period's rows: all the work the switch causes.
        auto troca = [&]() -> QCoro::Task<> {
            botao->click();
            while (relatorios.isLoadingGraficos())
                co_await qCoro(&relatorios, &RelatoriosProvider::changed);
            while (!linha->isVisible() || !pizza->isVisible() || !barras->isVisible())
                co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        };
        pior = pior.maior(maiorBloqueio(troca()));
    }
    state.counters["max_block_ms"] = pior.cpuMs;
    state.counters["max_block_wall_ms"] = pior.relogioMs;
}
BENCHMARK(BM_TrocaDePeriodo)->Unit(benchmark::kMillisecond)->Iterations(12);

// Twenty rounds of opening the dashboard and the reports, going through their four sections, and closing
// them.
static void BM_MemoriaEmVoltas(benchmark::State &state) {
    ServidorEmThread servidor([](DevServer &s) { semearVendas(s, 400); });
    Sessao sessao(servidor.url());
    AppContext &c = *sessao.context;
    const auto ocioso = [&c] {
        return !c.provider<VendasProvider>().isLoading() &&
               !c.provider<RelatoriosProvider>().isLoadingGraficos() &&
               !c.provider<RelatoriosProvider>().isLoadingComissoes();
    };
    qint64 naQuinta = 0;
    qint64 naUltima = 0;
    for (auto _ : state) {
        for (int volta = 1; volta <= 20; ++volta) {
            {
                DashboardScreen painel(c, [](int) {});
                painel.resize(1280, 800);
                painel.show();
                esperarAte([&] { return !painel.isLoading() && ocioso(); });
            }
            {
                RelatoriosScreen tela(c);
                tela.resize(1280, 800);
                tela.show();
                for (int secao = RelatoriosScreen::Vendas; secao <= RelatoriosScreen::Comissoes; ++secao) {
                    tela.escolherSecao(secao);
                    esperarAte(ocioso);
                    QCoreApplication::processEvents();
                }
            }
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            if (volta == 5) naQuinta = memoriaResidenteKb();
            if (volta == 20) naUltima = memoriaResidenteKb();
        }
    }
    state.counters["rss_round5_mb"] = naQuinta / 1024.0;
    state.counters["rss_round20_mb"] = naUltima / 1024.0;
    state.counters["rss_growth_kb"] = double(naUltima - naQuinta);
}
BENCHMARK(BM_MemoriaEmVoltas)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
