// The sales history with 5,000 documents on screen, narrowed by number one key at a time, and the sale
// details opened on a fetched document.
// Goals: a key of the number search (the rows kept, the table's rows changed and the visible part
// painted) under 50 ms; the details dialog built, laid out and painted under 100 ms after its answer.
//
// The stand-in backend runs in-process and answers the history with the 5,000 documents at once.

#include "config/api_config.h"
#include "context/app_context.h"
#include "dev_server.h"
#include "memory_credential_store.h"
#include "models/venda_documento.h"
#include "providers/vendas_provider.h"
#include "screens/vendas/venda_detalhe_dialog.h"
#include "screens/vendas/vendas_screen.h"
#include "widgets/record_table_model.h"

#include <QApplication>
#include <QJsonArray>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <QCoroTask>

namespace {

QJsonObject documento(int i) {
    const bool orcamento = i % 7 == 0;
    return QJsonObject{
        {QStringLiteral("id"), i},
        {QStringLiteral("numero"), QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'))},
        {QStringLiteral("tipo"), orcamento ? QStringLiteral("Orcamento") : QStringLiteral("Venda")},
        {QStringLiteral("status"),
         orcamento ? QStringLiteral("orcamento")
                   : (i % 11 == 0 ? QStringLiteral("cancelada") : QStringLiteral("finalizada"))},
        {QStringLiteral("forma_pagamento"),
         i % 3 == 0 ? QStringLiteral("dinheiro+pix") : QStringLiteral("pix")},
        {QStringLiteral("total"), 10.0 + (i % 500) * 1.37},
        {QStringLiteral("total_itens"), 1 + i % 9},
        {QStringLiteral("criado_em"), QStringLiteral("2026-12-%1T10:%2:00")
                                          .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                                          .arg(i % 60, 2, 10, QLatin1Char('0'))},
    };
}

// A finished sale of thirty lines, two payments and a discount, as GET /vendas/:id answers it.
QJsonObject vendaInteira() {
    QJsonArray itens;
    for (int i = 0; i < 30; ++i)
        itens.append(QJsonObject{
            {QStringLiteral("produto_descricao"), QStringLiteral("Produto de teste numero %1").arg(i)},
            {QStringLiteral("is_atacado"), i % 5 == 0},
            {QStringLiteral("quantidade"), i % 4 == 0 ? 0.35 : 2.0},
            {QStringLiteral("preco_unitario"), 4.5 + i},
            {QStringLiteral("desconto"), 0.0},
            {QStringLiteral("total"), (4.5 + i) * 2},
            {QStringLiteral("unidade"), QStringLiteral("un")}});
    return QJsonObject{
        {QStringLiteral("id"), 1},
        {QStringLiteral("numero"), QStringLiteral("000123")},
        {QStringLiteral("tipo"), QStringLiteral("Venda")},
        {QStringLiteral("status"), QStringLiteral("finalizada")},
        {QStringLiteral("criado_em"), QStringLiteral("2026-12-14T10:20:30")},
        {QStringLiteral("forma_pagamento"), QStringLiteral("dinheiro+pix")},
        {QStringLiteral("pagamentos"),
         QJsonArray{QJsonObject{{QStringLiteral("forma_pagamento"), QStringLiteral("dinheiro")},
                                {QStringLiteral("valor"), 500.0}},
                    QJsonObject{{QStringLiteral("forma_pagamento"), QStringLiteral("pix")},
                                {QStringLiteral("valor"), 1000.0}}}},
        {QStringLiteral("subtotal"), 1575.0},
        {QStringLiteral("desconto_valor"), 75.0},
        {QStringLiteral("total"), 1500.0},
        {QStringLiteral("valor_recebido"), 500.0},
        {QStringLiteral("troco"), 0.0},
        {QStringLiteral("observacoes"), QStringLiteral("Entregar no balcao")},
        {QStringLiteral("itens"), itens},
    };
}

} // namespace

// One key of the number search over the 5,000 loaded documents: the rows kept, the table changed row by
// row and the visible part painted. The keys type "0", "01", "012", "0123", then go back to "0".
static void BM_BuscaPorNumero(benchmark::State &state) {
    const int documentos = int(state.range(0));
    QTemporaryDir pasta;
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, pasta.path());
    DevServer server;
    server.loadSeed();
    QJsonArray rows;
    for (int i = 1; i <= documentos; ++i)
        rows.append(documento(i));
    server.overrideRoute(
        QStringLiteral("GET"), QStringLiteral("/api/vendas"),
        DevOverride::json(200, {{QStringLiteral("data"), rows}, {QStringLiteral("total"), documentos}}));
    const quint16 port = server.listen();
    ApiConfig endereco; // saved, where the clients created below read it
    QCoro::waitFor(endereco.setServerUrl(QStringLiteral("http://127.0.0.1:%1").arg(port)));
    AppContext context(std::make_unique<MemoryCredentialStore>());
    VendasProvider &provider = context.provider<VendasProvider>();
    VendasScreen tela(context);
    tela.resize(1280, 800);
    tela.show();
    while (provider.isLoading() || tela.modelo()->rowCount() < documentos)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    const QList<Venda> todas = provider.vendas();
    auto *modelo = static_cast<RecordTableModel<Venda> *>(tela.modelo());
    const QStringList teclas{QStringLiteral("0"), QStringLiteral("01"), QStringLiteral("012"),
                             QStringLiteral("0123"), QStringLiteral("0")};
    int vez = 0;
    for (auto _ : state) {
        const QString busca = teclas.at(vez++ % teclas.size());
        modelo->setRows(VendasProvider::filtrarPorNumero(todas, busca));
        tela.tabela()->viewport()->repaint();
        benchmark::DoNotOptimize(modelo->rowCount());
    }
    state.counters["rows"] = double(todas.size());
}
BENCHMARK(BM_BuscaPorNumero)->Arg(5000)->Unit(benchmark::kMillisecond);

// The details dialog of a thirty-line sale: built from the fetched document, laid out and painted once.
static void BM_DetalhesAbertos(benchmark::State &state) {
    const VendaDocumento venda = VendaDocumento::fromJson(vendaInteira());
    QWidget janela;
    janela.resize(1280, 800);
    janela.show();
    for (auto _ : state) {
        VendaDetalheDialog dialogo(venda, &janela);
        dialogo.show();
        dialogo.repaint();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(dialogo.itensModelo()->rowCount());
    }
}
BENCHMARK(BM_DetalhesAbertos)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}
