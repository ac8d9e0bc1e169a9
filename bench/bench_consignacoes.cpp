// The consignments on the client's side, against the stand-in backend on a thread of its own:
// - a page of 50 shown: from the end of the load's answer (the provider's notification) until the table,
//   counters and pager are filled and painted; goal <= 30 ms;
// - a 200-item settlement opened (built, shown and painted); goal <= 100 ms;
// - a key in "Qtd" of that settlement (the key, the line's pending text and the sold value); goal <= 16 ms;
// - a 500-item loading list built as PDF; goal <= 300 ms;
// - memory over 50 tab switches: the resident size after the 50th against the one after the first, which
//   should stay flat.

#include "bench_support.h"
#include "config/api_config.h"
#include "context/app_context.h"
#include "memory_credential_store.h"
#include "providers/consignacoes_provider.h"
#include "screens/consignacoes/acerto_dialog.h"
#include "screens/consignacoes/consignacoes_screen.h"
#include "screens/consignacoes/movimentacoes_tab.h"
#include "services/report_pdf_service.h"

#include <QApplication>
#include <QComboBox>
#include <QJsonArray>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using Relogio = std::chrono::steady_clock;

// 100 more consignments, so that pages 1 and 2 both hold 50.
void semear(DevServer &server) {
    for (int i = 0; i < 100; ++i)
        server.store().create(
            QStringLiteral("consignacoes"),
            QJsonObject{
                {"numero", QStringLiteral("%1").arg(100 + i, 6, 10, QChar('0'))},
                {"tipo", i % 3 == 0 ? "entrada" : "saida"},
                {"status", i % 4 == 0 ? "parcial" : "aberta"},
                {"cliente_id", 3},
                {"fornecedor_id", 2},
                {"valor_total", 100.0 + i},
                {"valor_acertado", double(i % 5)},
                {"criado_em", "2024-05-10T09:00:00"},
                {"itens", QJsonArray{QJsonObject{{"id", 1000 + i}, {"produto_id", 1}, {"quantidade", 2}}}}});
}

struct Loja {
    QTemporaryDir pasta;
    // Each member is built in the order declared, so the temporary settings folder exists before
    // the server and the context are created, and it is removed last.
    ServidorEmThread servidor{semear};
    std::unique_ptr<AppContext> context;
    QWidget janela;

    // The settings must point into the temporary folder before the server's address is saved. The
    // AppContext created after it then reads that address, and the run leaves the user's own
    // settings untouched.
    Loja() {
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, pasta.path());
        ApiConfig endereco;
        // waitFor blocks until the address is stored, which must happen before the context below
        // is built.
        QCoro::waitFor(endereco.setServerUrl(servidor.url()));
        context = std::make_unique<AppContext>(std::make_unique<MemoryCredentialStore>());
        // The shown window is the parent of every tab, dialog and screen the benchmarks create, so
        // they can be shown and painted.
        janela.resize(1280, 800);
        janela.show();
    }

    // A function-local static is built on the first call, from inside the first benchmark (after
    // main's QApplication exists), and is then shared by all later benchmarks until the program
    // exits.
    static Loja &uma() {
        static Loja loja;
        return loja;
    }
};

// Builds consignment 9 with item ids 1..quantos. Quantity is 1 + i%7, plus 0.5 when i%5 is 0: i=0
// gives 1.5, i=6 gives 7, i=5 gives 6.5. Price is 9.9 + i%13, so i=13 comes back to 9.9.
Consignacao comItens(int quantos) {
    Consignacao c = Consignacao::fromJson(QJsonObject{{"id", 9},
                                                      {"numero", "000009"},
                                                      {"tipo", "saida"},
                                                      {"cliente_nome", "Ana Beatriz Lima"},
                                                      {"valor_total", 1234.5},
                                                      {"criado_em", "2024-05-10T09:00:00"}});
    QList<ConsignacaoItem> itens;
    for (int i = 0; i < quantos; ++i) {
        ConsignacaoItem item;
        item.id = i + 1;
        item.produtoId = i + 1;
        item.produtoDescricao = QStringLiteral("Produto de consignacao numero %1").arg(i + 1);
        if (i % 3 == 0) item.produtoTamanho = QStringLiteral("M");
        item.quantidade = 1 + i % 7 + (i % 5 == 0 ? 0.5 : 0);
        item.precoUnitario = 9.9 + i % 13;
        itens.append(item);
    }
    c.itens = itens;
    return c;
}

} // namespace

static void BM_PaginaDe50Mostrada(benchmark::State &state) {
    Loja &loja = Loja::uma();
    ConsignacoesProvider &provider = loja.context->provider<ConsignacoesProvider>();
    // Connected before the tab, so it runs first on the notification that ends a load.
    std::optional<Relogio::time_point> respondido;
    // The connection belongs to guarda, so it is cut when the benchmark returns and cannot write
    // to the dead local afterwards.
    QObject guarda;
    QObject::connect(&provider, &ConsignacoesProvider::changed, &guarda, [&] {
        // Only the notification that ends a load is stamped; any earlier change notifications
        // while the load is under way are ignored.
        if (!provider.isLoading()) respondido = Relogio::now();
    });
    auto *tab = new MovimentacoesTab(provider, &loja.janela);
    tab->resize(1200, 700);
    tab->show();
    int pagina = 1;
    for (auto _ : state) {
        respondido.reset();
        // Pages alternate 2, 1, 2, … so each iteration asks for a page other than the one shown.
        pagina = pagina == 1 ? 2 : 1;
        provider.setPage(pagina);
        // The loop is turned, waiting up to 20 ms each time, until the final notification arrives.
        while (!respondido)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        // repaint paints at once, so the painting falls inside the time measured.
        tab->repaint();
        // Manual time counts only from the stamped answer to the end of the paint; the request and
        // the server's work are left out.
        state.SetIterationTime(std::chrono::duration<double>(Relogio::now() - *respondido).count());
    }
    delete tab;
}
BENCHMARK(BM_PaginaDe50Mostrada)->UseManualTime()->Unit(benchmark::kMillisecond);

// Each iteration builds, shows and paints a fresh dialog. The delete after the measurement is not
// counted.
static void BM_AcertoDe200Aberto(benchmark::State &state) {
    Loja &loja = Loja::uma();
    const Consignacao c = comItens(200);
    for (auto _ : state) {
        const auto inicio = Relogio::now();
        auto *d = new AcertoDialog(loja.context->provider<ConsignacoesProvider>(), c, &loja.janela);
        d->show();
        d->repaint();
        state.SetIterationTime(std::chrono::duration<double>(Relogio::now() - inicio).count());
        delete d;
    }
}
BENCHMARK(BM_AcertoDe200Aberto)->UseManualTime()->Unit(benchmark::kMillisecond);

static void BM_TeclaNoQtdDoAcerto(benchmark::State &state) {
    Loja &loja = Loja::uma();
    // The dialog is built once outside the loop; only the keys are timed.
    auto *d = new AcertoDialog(loja.context->provider<ConsignacoesProvider>(), comItens(200), &loja.janela);
    d->show();
    VendaLinhaWidget *linha = d->vendas().first();
    // Picks the entry at index 120 of the first sale line's product field before typing.
    linha->produto()->setCurrentIndex(120);
    QLineEdit *qtd = linha->quantidade();
    qtd->setFocus();
    int vez = 0;
    for (auto _ : state) {
        const auto inicio = Relogio::now();
        // Typing "2" and Backspace in turn keeps the field swinging between two texts instead of
        // growing with each iteration.
        QTest::keyClick(qtd, vez++ % 2 == 0 ? Qt::Key_2 : Qt::Key_Backspace);
        d->repaint();
        state.SetIterationTime(std::chrono::duration<double>(Relogio::now() - inicio).count());
    }
    delete d;
}
BENCHMARK(BM_TeclaNoQtdDoAcerto)->UseManualTime()->Unit(benchmark::kMillisecond);

static void BM_RomaneioDe500(benchmark::State &state) {
    // agora is fixed outside the loop, so every build gets the same timestamp. Timing is automatic
    // here, so the whole call counts.
    const Consignacao c = comItens(500);
    const QDateTime agora = QDateTime::currentDateTime();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            ReportPdfService::buildRomaneioConsignacao(c, QStringLiteral("Loja"), agora));
}
BENCHMARK(BM_RomaneioDe500)->Unit(benchmark::kMillisecond);

static void BM_MemoriaEmCinquentaTrocasDeAba(benchmark::State &state) {
    Loja &loja = Loja::uma();
    for (auto _ : state) {
        auto *tela = new ConsignacoesScreen(*loja.context, &loja.janela);
        tela->resize(1200, 760);
        tela->show();
        qint64 primeira = 0;
        for (int i = 0; i < 50; ++i) {
            // The tab index cycles 1, 2, 0, 1, …
            tela->selecionarAba((i + 1) % 3);
            tela->repaint();
            // Five turns of up to 5 ms each let the queued work of the switch finish.
            for (int k = 0; k < 5; ++k)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            // Objects queued with deleteLater are destroyed here, so widgets already released do
            // not show up as growth.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            // The baseline is taken after the first switch, once that first round of work is in
            // memory.
            if (i == 0) primeira = memoriaResidenteKb();
        }
        state.counters["kib_after_first"] = double(primeira);
        // The growth is the size after the 50th switch minus the baseline; a flat result stays
        // near 0.
        state.counters["kib_growth_after_50"] = double(memoriaResidenteKb() - primeira);
        delete tela;
    }
}
BENCHMARK(BM_MemoriaEmCinquentaTrocasDeAba)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
    // Offscreen is used unless the caller chose a platform, so the benchmarks run without a
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}
