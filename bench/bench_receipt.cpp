// The sale receipt of a full basket: 30 items on an 80 mm roll.
// Goals: the PDF built in at most 20 ms; its preview rasterised at 200 dpi in at most 150 ms per page.

#include "models/emitente.h"
#include "models/venda_documento.h"
#include "printing/print_service.h"
#include "services/receipt_service.h"

#include <QCoroTask>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>

#include <benchmark/benchmark.h>

namespace {

// Builds a sale with the given number of items: every fifth item is weighed in kg with a
// fractional quantity of 0.35 + i/100 (0.45 at i = 10), the others count 1 to 3 units, and each
// price is 3.49 + i.
QJsonObject venda(int itens) {
    QJsonArray lista;
    double total = 0;
    for (int i = 0; i < itens; ++i) {
        const bool pesado = i % 5 == 0;
        const double quantidade = pesado ? 0.35 + i / 100.0 : 1 + i % 3;
        const double preco = 3.49 + i;
        lista.append(
            QJsonObject{{"produto_descricao", QStringLiteral("Produto de mercearia numero %1").arg(i)},
                        {"quantidade", quantidade},
                        {"unidade", pesado ? "kg" : "un"},
                        {"preco_unitario", preco},
                        {"total", quantidade * preco}});
        // The subtotal is the sum of the line totals, unrounded, so at i = 0 it gains 0.35 × 3.49
        // = 1.2215.
        total += quantidade * preco;
    }
    // The total is the subtotal less the 5.00 discount, and the pix payment is total − 105, so
    // with the 100.00 in cash the payments add up to the total; 150.00 received against the cash
    // leaves the 50.00 change.
    return {{"numero", "000123"},
            {"criado_em", "2024-03-05T14:07:09"},
            {"itens", lista},
            {"subtotal", total},
            {"desconto_valor", 5.0},
            {"total", total - 5},
            {"pagamentos", QJsonArray{QJsonObject{{"forma_pagamento", "dinheiro"}, {"valor", 100.0}},
                                      QJsonObject{{"forma_pagamento", "pix"}, {"valor", total - 105}}}},
            {"valor_recebido", 150.0},
            {"troco", 50.0}};
}

QJsonObject emitente() {
    return {{"nome_fantasia", "Mercadinho Boa Vista"},
            {"cnpj", "12.345.678/0001-90"},
            {"endereco", "Rua das Flores"},
            {"numero", "120"},
            {"bairro", "Centro"},
            {"cidade", "Sao Paulo"},
            {"estado", "SP"},
            {"telefone", "(11) 3456-7890"}};
}

// Waits on the coroutine until the PDF is ready, so setup code outside the timed loops can use it
// as a plain value.
QByteArray receipt(int itens, int largura) {
    return QCoro::waitFor(ReceiptService::generateReceipt(
        "Pedro Santos", largura, VendaDocumento::fromJson(venda(itens)), Emitente::fromJson(emitente())));
}

} // namespace

static void BM_ReceiptPdf(benchmark::State &state) {
    // The sale is parsed once before timing, while the issuer is parsed from JSON inside each
    // iteration, so that conversion counts in the measured time.
    const VendaDocumento sale = VendaDocumento::fromJson(venda(int(state.range(0))));
    const int largura = int(state.range(1));
    qint64 bytes = 0;
    for (auto _ : state) {
        const QByteArray pdf = QCoro::waitFor(
            ReceiptService::generateReceipt("Pedro Santos", largura, sale, Emitente::fromJson(emitente())));
        bytes = pdf.size();
        benchmark::DoNotOptimize(pdf.constData());
    }
    state.counters["pdf_bytes"] = double(bytes);
}
// The same 30-item sale, once on the 80 mm roll and once on a width of 58.
BENCHMARK(BM_ReceiptPdf)->Args({30, 80})->Args({30, 58})->Unit(benchmark::kMillisecond);

// Rasterises every page of a receipt built once before timing; the page count is reset each
// iteration, so the counter reports one document's pages rather than a running sum.
static void BM_ReceiptPreview200dpi(benchmark::State &state) {
    const QByteArray pdf = receipt(int(state.range(0)), 80);
    int pages = 0;
    for (auto _ : state) {
        pages = 0;
        for (QImage page : PrintService::raster(pdf, PrintService::previewDpi)) {
            benchmark::DoNotOptimize(page.constBits());
            ++pages;
        }
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_ReceiptPreview200dpi)->Arg(30)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
    // The platform falls back to offscreen only when QT_QPA_PLATFORM is unset or empty, and the
    // GUI application object lives for the whole benchmark run.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
