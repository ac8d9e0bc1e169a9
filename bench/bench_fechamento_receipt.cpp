// The closing receipt of a busy day: 50 payment-method rows and 50 movement rows.
// Goal: built in under 50 ms.

#include "services/fechamento_receipt_service.h"

#include <QCoroTask>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>

#include <benchmark/benchmark.h>

static void BM_FechamentoReceipt(benchmark::State &state) {
    // Amounts are formatted as Brazilian Portuguese currency with the "R$" symbol.
    const auto money = [](double v) {
        return QLocale(QLocale::Portuguese, QLocale::Brazil).toCurrencyString(v, "R$");
    };
    const int rows = int(state.range(0));
    QJsonArray vendas, movimentos;
    for (int i = 0; i < rows; ++i) {
        // Payment-method totals are 100*i + 0.5: i=0 gives 0.5, i=49 gives 4900.5.
        vendas.append(QJsonObject{{"forma_pagamento", QStringLiteral("forma_%1").arg(i)},
                                  {"quantidade", i + 1},
                                  {"total", 100.0 * i + 0.5}});
        // Odd i gives "entrada" and even i gives "saida".
        movimentos.append(QJsonObject{{"tipo", i % 2 ? "entrada" : "saida"},
                                      {"categoria", QStringLiteral("categoria_%1").arg(i)},
                                      {"quantidade", i + 1},
                                      {"total", 10.0 * i + 0.25}});
    }
    // The totals are fixed numbers, not sums of the rows above.
    const FechamentoPrevia previa = FechamentoPrevia::fromJson({{"vendas_por_forma_pagamento", vendas},
                                                                {"movimentos_por_categoria", movimentos},
                                                                {"total_entradas", 12345.67},
                                                                {"total_saidas", 2345.6},
                                                                {"saldo_esperado", 10000.07}});
    // The width comes from the second argument, 80 or 58.
    const int largura = int(state.range(1));
    qint64 bytes = 0;
    for (auto _ : state) {
        // waitFor blocks until the coroutine finishes, so the whole build is inside the timed
        // iteration.
        const QByteArray pdf = QCoro::waitFor(FechamentoReceiptService::generate(
            "Caixa Principal", money, "05/03/2024", "05/03/2024", previa, largura));
        // The size of the last PDF built is reported as a counter.
        bytes = pdf.size();
        benchmark::DoNotOptimize(pdf.constData());
    }
    state.counters["pdf_bytes"] = double(bytes);
}
BENCHMARK(BM_FechamentoReceipt)->Args({50, 80})->Args({50, 58})->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // A GUI application without widgets is enough for building the PDF.
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
