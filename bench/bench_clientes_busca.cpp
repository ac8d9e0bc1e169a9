// Searching a shop's 20,000 customers, one search per key: the client's work for each search (the request,
// reading the answer, the records, the count and the table's update) should stay under 50 ms.
//
// The stand-in backend runs in this thread, so its own work is taken out: every answer is prepared before
// the timing starts and served as it stands.

#include "config/api_config.h"
#include "dev_server.h"
#include "models/cliente.h"
#include "providers/clientes_provider.h"
#include "services/api_client.h"
#include "widgets/record_table_model.h"

#include <QCoroTask>
#include <QEventLoop>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <benchmark/benchmark.h>

namespace {

const QStringList cidades = {"Sao Paulo", "Osasco", "Guarulhos", "Campinas", "Santo Andre", "Sorocaba"};

QJsonArray clientes(int quantos) {
    QJsonArray rows;
    for (int i = 1; i <= quantos; ++i)
        rows.append(
            QJsonObject{{"id", i},
                        {"nome", QStringLiteral("Cliente %1 da Silva").arg(i, 5, 10, QLatin1Char('0'))},
                        {"tipo_pessoa", i % 5 == 0 ? "J" : "F"},
                        {"cpf_cnpj", QStringLiteral("%1").arg(10000000000LL + i)},
                        {"telefone", QStringLiteral("(11) 9%1").arg(i, 8, 10, QLatin1Char('0'))},
                        {"email", QStringLiteral("cliente%1@exemplo.com.br").arg(i)},
                        {"cidade", cidades.at(i % cidades.size())},
                        {"estado", "SP"},
                        {"limite_credito", 100.0 * (i % 20)},
                        {"ativo", i % 17 != 0},
                        {"is_vendedora", i % 50 == 0}});
    return rows;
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

RecordTableModel<Cliente> *modelo() {
    return new RecordTableModel<Cliente>({
        {.header = "Nome", .text = [](const Cliente &c) { return c.nome; }},
        {.header = "CPF/CNPJ", .text = [](const Cliente &c) { return c.cpfCnpj.value_or("-"); }},
        {.header = "Telefone", .text = [](const Cliente &c) { return c.telefone.value_or("-"); }},
        {.header = "Email", .text = [](const Cliente &c) { return c.email.value_or("-"); }},
    });
}

// What the user types, key by key, each key followed by Enter.
const QStringList teclas = {"C",           "Cl",      "Cli",      "Clie",      "Clien",
                            "Client",      "Cliente", "Cliente ", "Cliente 1", "Cliente 12",
                            "Cliente 123", "Osasco",  "silva",    "0001",      "exemplo"};

} // namespace

static void BM_ClientesBuscaPorTecla(benchmark::State &state) {
    // The address is saved in the local settings: keep them in a folder of this run.
    QTemporaryDir settings;
    QCoreApplication::setOrganizationName(QStringLiteral("TarevoBench"));
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    DevServer server;
    server.listen(0);
    server.store().replaceAll(QStringLiteral("clientes"), clientes(int(state.range(0))));
    // Each search's answer as the stand-in computes it, before the timing.
    QList<QByteArray> respostas;
    for (const QString &busca : teclas) {
        QUrlQuery query;
        query.addQueryItem("limit", "50");
        query.addQueryItem("offset", "0");
        query.addQueryItem("busca", busca);
        const auto [rows, total] = server.store().list(QStringLiteral("clientes"), query);
        respostas.append(
            QJsonDocument(QJsonObject{{"data", rows}, {"total", total}}).toJson(QJsonDocument::Compact));
    }
    ApiConfig endereco; // saved, where the clients created below read it
    QCoro::waitFor(endereco.setServerUrl(server.baseUrl()));
    ApiClient api;
    ClientesProvider provider(&api);
    std::unique_ptr<RecordTableModel<Cliente>> tabela(modelo());
    QObject::connect(&provider, &ClientesProvider::changed, [&] { tabela->setRows(provider.clientes()); });

    qsizetype tecla = 0;
    for (auto _ : state) {
        const qsizetype i = tecla++ % teclas.size();
        server.overrideRoute("GET", "/api/clientes",
                             DevOverride::raw(200, respostas.at(i), "application/json"));
        provider.setBusca(teclas.at(i));
        esperar(provider.carregarClientes());
        benchmark::DoNotOptimize(tabela->rowCount());
    }
    state.counters["linhas"] = double(tabela->rowCount());
}
BENCHMARK(BM_ClientesBuscaPorTecla)->Arg(20000)->Unit(benchmark::kMillisecond);

// For reference, without a goal: a server that ignores "limit" and answers all 20,000, read and shown in
// the table (about 0.2 s here, against about 1 ms for the page of 50 the client asks for).
static void BM_ClientesRespostaInteira(benchmark::State &state) {
    const QByteArray resposta =
        QJsonDocument(QJsonObject{{"data", clientes(int(state.range(0)))}, {"total", qint64(state.range(0))}})
            .toJson(QJsonDocument::Compact);
    std::unique_ptr<RecordTableModel<Cliente>> tabela(modelo());
    for (auto _ : state) {
        const QJsonObject answer = QJsonDocument::fromJson(resposta).object();
        QList<Cliente> lista;
        for (const QJsonValue &v : answer.value("data").toArray())
            lista.append(Cliente::fromJson(v.toObject()));
        tabela->setRows(std::move(lista));
        tabela->setRows({});
        benchmark::DoNotOptimize(tabela->rowCount());
    }
}
BENCHMARK(BM_ClientesRespostaInteira)->Arg(20000)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
