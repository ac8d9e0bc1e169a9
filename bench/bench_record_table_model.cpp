// The typed table model on the lists to come: a 5,000-row list reloaded after one record changed, a
// 500-line checkout cart, and the cart's total in whole cents.
// Goals: a 5,000-row reload under 5 ms whether matched by key or by position; a cart line added, changed
// or removed under 0.1 ms; the total of 500 lines under 0.5 ms.

#include "helpers/cents.h"
#include "widgets/record_table_model.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

struct Linha {
    qint64 id = 0;
    QString descricao;
    double quantidade = 1;
    double preco = 0;

    bool operator==(const Linha &) const = default;
};

QList<RecordColumn<Linha>> colunas() {
    return {
        {.header = QStringLiteral("Descricao"), .text = [](const Linha &l) { return l.descricao; }},
        {.header = QStringLiteral("Preco"),
         .text = [](const Linha &l) { return QString::number(l.preco, 'f', 2); }},
    };
}

QList<Linha> linhas(int count) {
    QList<Linha> list;
    list.reserve(count);
    for (int i = 0; i < count; ++i)
        list.append({i + 1, QStringLiteral("Produto %1").arg(i + 1), 1.0 + i % 3, 2.5 + i % 97 * 1.1});
    return list;
}

} // namespace

// A reload of the whole list in which one record changed, one was added at the top and one went away.
static void BM_ReloadOneChanged(benchmark::State &state) {
    const bool keyed = state.range(1) != 0;
    RecordTableModel<Linha> model(colunas());
    if (keyed) model.setRowKey(&Linha::id);
    const QList<Linha> antes = linhas(int(state.range(0)));
    QList<Linha> depois = antes;
    depois[depois.size() / 2].preco += 1;
    depois.removeAt(depois.size() / 3);
    depois.prepend({-1, QStringLiteral("Novo"), 1, 9.9});
    for (auto _ : state) {
        state.PauseTiming();
        model.setRows(antes);
        state.ResumeTiming();
        model.setRows(depois);
        benchmark::DoNotOptimize(model.rowCount());
    }
}
BENCHMARK(BM_ReloadOneChanged)->Args({5000, 1})->Args({5000, 0})->Unit(benchmark::kMillisecond);

// The first fill of an empty list.
static void BM_Fill(benchmark::State &state) {
    const QList<Linha> list = linhas(int(state.range(0)));
    for (auto _ : state) {
        RecordTableModel<Linha> model(colunas());
        model.setRows(list);
        benchmark::DoNotOptimize(model.rowCount());
    }
}
BENCHMARK(BM_Fill)->Arg(5000)->Unit(benchmark::kMillisecond);

// The cart: a line added at the end, its quantity changed, a line in the middle removed.
static void BM_CartLine(benchmark::State &state) {
    RecordTableModel<Linha> model(colunas());
    model.setRows(linhas(int(state.range(0))));
    for (auto _ : state) {
        model.appendRecord({9999, QStringLiteral("Extra"), 1, 3.5});
        Linha linha = model.record(model.rowCount() - 1);
        linha.quantidade = 2;
        model.replaceRecord(model.rowCount() - 1, linha);
        model.removeRecord(model.rowCount() / 2);
    }
}
BENCHMARK(BM_CartLine)->Arg(500)->Unit(benchmark::kMicrosecond);

static void BM_CartTotal(benchmark::State &state) {
    const QList<Linha> cart = linhas(int(state.range(0)));
    for (auto _ : state) {
        const Cents total = Cents::sum(cart, [](const Linha &l) { return l.quantidade * l.preco; });
        benchmark::DoNotOptimize(total.value());
    }
}
BENCHMARK(BM_CartTotal)->Arg(500)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
