// The printed product list of a large catalogue: 5,000 products on A4.
// Goal: built as PDF in under 1.5 s.

#include "models/emitente.h"
#include "services/report_pdf_service.h"

#include <QFile>
#include <QGuiApplication>

#include <benchmark/benchmark.h>

// Builds n products with ids 1 to n, barcodes made of 789 followed by the index padded to ten
// digits, and internal codes such as P00042 for index 42.
static QList<Produto> catalogo(int n) {
    QList<Produto> produtos;
    for (int i = 0; i < n; ++i) {
        Produto p;
        p.id = i + 1;
        p.descricao = QStringLiteral("Produto de demonstração número %1 embalagem família").arg(i + 1);
        p.codigoBarras = QStringLiteral("789%1").arg(i, 10, 10, QLatin1Char('0'));
        p.codigoInterno = QStringLiteral("P%1").arg(i, 5, 10, QLatin1Char('0'));
        p.categoriaNome = QStringLiteral("Mercearia");
        // Cost runs from 10 to 106 and the sale price is 1.45 times it, so index 0 costs 10 and
        // sells at 14.5; only every third product gets a wholesale price, 0.9 of the sale price
        // (13.05 for index 0).
        p.precoCusto = 10 + i % 97;
        p.precoVenda = p.precoCusto * 1.45;
        if (i % 3 == 0) p.precoAtacado = p.precoVenda * 0.9;
        p.margemLucro = 45;
        // Every seventh index gets a fractional stock of 2.5; the rest take i % 120, from 0 to
        // 119, so many products hold less than the minimum of 10.
        p.estoqueAtual = (i % 7 == 0) ? 2.5 : i % 120;
        p.estoqueMinimo = 10;
        p.ncmCode = QStringLiteral("1006.30.21");
        p.fornecedorNome = QStringLiteral("Distribuidora Paulista");
        produtos << p;
    }
    return produtos;
}

// range(0): products; range(1): 1 for the four default columns in landscape, 0 for all fourteen in portrait.
static void BM_ProdutoListReport(benchmark::State &state) {
    ProdutoListReport report;
    report.produtos = catalogo(int(state.range(0)));
    report.emitente = Emitente::fromJson(
        QJsonObject{{"nome_fantasia", "Mercadinho Boa Vista"}, {"cnpj", "12.345.678/0001-90"}});
    const QList<ProdutoColuna> todas = ReportPdfService::produtoColunasDisponiveis();
    // A non-zero range(1) keeps only the four named columns, in the order the service lists them
    // rather than the order of the literal list, and turns the page to landscape; zero keeps every
    // column.
    if (state.range(1)) {
        report.paisagem = true;
        for (const ProdutoColuna &c : todas)
            if (QStringList{"descricao", "codigo_barras", "preco_venda", "estoque_atual"}.contains(c.key))
                report.colunas << c;
    } else {
        report.colunas = todas;
    }
    qint64 bytes = 0;
    // Each iteration stamps the current time, and only the size of the last document built
    // survives into the pdf_bytes counter.
    for (auto _ : state) {
        const QByteArray pdf = ReportPdfService::buildProdutoListReport(report, QDateTime::currentDateTime());
        bytes = pdf.size();
        benchmark::DoNotOptimize(pdf.constData());
    }
    state.counters["pdf_bytes"] = double(bytes);
    // To compare renderings before and after a change: TAREVO_BENCH_PDF_DIR=folder writes each document.
    if (const QString pasta = qEnvironmentVariable("TAREVO_BENCH_PDF_DIR"); !pasta.isEmpty()) {
        // Names the file by product count and orientation, e.g. produtos-5000-paisagem.pdf in the
        // given folder; if the file cannot be opened for writing, the copy is skipped without a
        // message.
        QFile arquivo(QStringLiteral("%1/produtos-%2-%3.pdf")
                          .arg(pasta, QString::number(state.range(0)),
                               state.range(1) ? QStringLiteral("paisagem") : QStringLiteral("retrato")));
        // The saved copy is built outside the timed loop with a fixed date and time, so two runs
        // of the same code give the builder identical input.
        if (arquivo.open(QIODevice::WriteOnly))
            arquivo.write(
                ReportPdfService::buildProdutoListReport(report, QDateTime(QDate(2024, 5, 7), QTime(9, 30))));
    }
}
BENCHMARK(BM_ProdutoListReport)->Args({5000, 1})->Args({5000, 0})->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
