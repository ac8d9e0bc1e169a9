// Importing a product list of 10,000 lines, from the file on disk up to the rows of its preview.
// Goal: under 1 s.

#include "services/produto_csv.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

// Builds a file with the given number of rows: the template's text up to and including its first
// newline (empty if it has none), then one generated row per index, each ending in CRLF.
static QByteArray arquivo(int linhas) {
    QByteArray bytes = ProdutoCsv::modelo().left(ProdutoCsv::modelo().indexOf('\n') + 1);
    // %1 occurs three times and the first arg fills all of them; for i = 123 the row starts
    // "Produto 123, embalagem ""família""";43,90;8.00;;;7890000000123;P123;un;123;10; with the
    // first field quoted and its inner quotes doubled.
    for (int i = 0; i < linhas; ++i)
        bytes += QStringLiteral("\"Produto %1, embalagem \"\"família\"\"\";%2,90;%3.00;;;789%4;P%1;un;%5;10;"
                                "1006.30.21;;Observação da linha %1\r\n")
                     .arg(i)
                     .arg(10 + i % 90)
                     .arg(5 + i % 40)
                     .arg(i, 10, 10, QLatin1Char('0'))
                     .arg(i % 300)
                     .toUtf8();
    return bytes;
}

// The file is written once before timing; each iteration then reads it from disk, parses it and
// formats the sale price of at most the first five products, so the disk read, the parse and the
// preview text are all timed.
static void BM_ImportarAtePrevia(benchmark::State &state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("produtos.csv"));
    {
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        out.write(arquivo(int(state.range(0))));
    }
    for (auto _ : state) {
        QFile in(path);
        in.open(QIODevice::ReadOnly);
        const ProdutoCsv::Leitura leitura = ProdutoCsv::ler(in.readAll());
        QStringList previa;
        for (qsizetype i = 0; i < std::min<qsizetype>(5, leitura.produtos.size()); ++i)
            previa << ProdutoCsv::textoDaPrevia(leitura.produtos[i].value(QStringLiteral("preco_venda")));
        benchmark::DoNotOptimize(previa);
        // A parse that yields any row count other than range(0) marks the run as failed instead of
        // reporting a time for a partial read.
        if (leitura.produtos.size() != state.range(0)) state.SkipWithError("linhas perdidas");
    }
}
BENCHMARK(BM_ImportarAtePrevia)->Arg(10000)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
