// The settings: a mode or colour change applied to the open screens, the users' table drawn after its
// answer, and a large backup saved.
// Goals: a theme change (the application's look rebuilt and the open screens repainted) under 100 ms; 200
// users drawn under 50 ms after their answer; a 50 MB backup saved with no turn of the event loop held over
// 100 ms, and the resident memory back near its level once it is written.
//
// The stand-in backend runs on a thread of its own, so only the client's work is measured.

#include "app/application_theme.h"
#include "bench_support.h"
#include "config/api_config.h"
#include "context/app_context.h"
#include "memory_credential_store.h"
#include "providers/auth_provider.h"
#include "providers/backup_provider.h"
#include "providers/configuracoes_provider.h"
#include "providers/theme_provider.h"
#include "screens/configuracoes/configuracoes_screen.h"
#include "screens/configuracoes/usuarios_tab.h"
#include "widgets/record_table_model.h"

#include <QApplication>
#include <QJsonArray>
#include <QSettings>
#include <QTabBar>
#include <QTableView>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

QJsonArray usuarios(int quantos) {
    QJsonArray lista;
    const char *papeis[] = {"admin", "gerente", "operador", "vendedor"};
    for (int i = 1; i <= quantos; ++i)
        lista.append(QJsonObject{{"id", i},
                                 {"nome", QStringLiteral("Usuario numero %1").arg(i)},
                                 {"login", QStringLiteral("usuario%1").arg(i)},
                                 {"papel", papeis[i % 4]},
                                 {"ativo", i % 9 != 0},
                                 {"perm_pdv", true},
                                 {"perm_vendas", i % 2 == 0},
                                 {"perm_relatorios", i % 3 == 0},
                                 {"max_desconto", 10}});
    return lista;
}

// An administrator's context against the server, its settings in a folder of its own.
struct Sessao {
    QTemporaryDir pasta;
    std::unique_ptr<AppContext> context;

    explicit Sessao(const QString &url) {
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, pasta.path());
        ApiConfig endereco; // saved, where the clients created below read it
        QCoro::waitFor(endereco.setServerUrl(url));
        context = std::make_unique<AppContext>(std::make_unique<MemoryCredentialStore>());
    }
};

} // namespace

// One change of the primary colour (or, with range(0) = 1, of the mode): the theme's value changed, the
// application's look rebuilt from it, and the settings screen and a table of 200 users repainted. The save
// that follows runs outside the timing.
static void BM_TemaAplicado(benchmark::State &state) {
    const bool modo = state.range(0) == 1;
    ServidorEmThread servidor(
        [](DevServer &s) { s.store().replaceAll(QStringLiteral("usuarios"), usuarios(200)); });
    Sessao sessao(servidor.url());
    AppContext &context = *sessao.context;
    ThemeProvider &tema = context.theme();
    ConfiguracoesProvider &configuracoes = context.provider<ConfiguracoesProvider>();
    applyApplicationTheme(tema);
    QObject::connect(&tema, &ThemeProvider::changed, [&tema] { applyApplicationTheme(tema); });

    ConfiguracoesScreen tela(context);
    tela.resize(1280, 800);
    tela.show();
    tela.tabBar()->setCurrentIndex(ConfiguracoesScreen::Aparencia);
    UsuariosTab usuariosTab(configuracoes);
    usuariosTab.resize(1280, 800);
    usuariosTab.show();
    esperarAte([&] { return !configuracoes.isLoading() && usuariosTab.modelo()->rowCount() == 200; });

    const QList<QColor> cores{QColor(0xad1457), QColor(0x2e7d32), QColor(0x1565c0)};
    int vez = 0;
    for (auto _ : state) {
        QCoro::Task<> salvar = modo ? tema.toggleTheme(configuracoes)
                                    : tema.setPrimaryColor(cores.at(vez++ % cores.size()), configuracoes);
        tela.repaint();
        usuariosTab.repaint();
        state.PauseTiming();
        QCoro::waitFor(std::move(salvar));
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TemaAplicado)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// range(0) users arrive: the tab takes the provider's new list (the table changed row by row) and the
// visible part is painted.
static void BM_UsuariosDesenhados(benchmark::State &state) {
    const int quantos = int(state.range(0));
    ServidorEmThread servidor(
        [quantos](DevServer &s) { s.store().replaceAll(QStringLiteral("usuarios"), usuarios(quantos)); });
    Sessao sessao(servidor.url());
    ConfiguracoesProvider &configuracoes = sessao.context->provider<ConfiguracoesProvider>();
    UsuariosTab tab(configuracoes);
    tab.resize(1280, 800);
    tab.show();
    QCoro::waitFor(configuracoes.carregarUsuarios());
    auto *modelo = tab.modelo();
    for (auto _ : state) {
        state.PauseTiming();
        modelo->setRows({});
        tab.repaint();
        state.ResumeTiming();
        // The answer's notification, as the provider sends it when a load ends.
        emit configuracoes.changed();
        tab.tabela()->viewport()->repaint();
        benchmark::DoNotOptimize(modelo->rowCount());
    }
    state.counters["rows"] = double(modelo->rowCount());
}
BENCHMARK(BM_UsuariosDesenhados)->Arg(200)->Unit(benchmark::kMillisecond);

// A backup of range(0) MB downloaded and saved: the longest stretch the event loop went without turning,
// and the resident memory after it against before it.
static void BM_BackupSalvo(benchmark::State &state) {
    const qsizetype tamanho = qsizetype(state.range(0)) * 1024 * 1024;
    ServidorEmThread servidor([tamanho](DevServer &s) {
        QByteArray dump = "-- tarevo-devserver dump 1\n";
        dump += QByteArray(tamanho - dump.size(), 'x');
        s.overrideRoute(QStringLiteral("GET"), QStringLiteral("/api/backup/gerar"),
                        DevOverride::raw(200, dump, "application/sql"));
    });
    Sessao sessao(servidor.url());
    BackupProvider &backup = sessao.context->provider<BackupProvider>();
    QTemporaryDir saida;
    const QString caminho = saida.filePath(QStringLiteral("copia.sql"));
    const BackupProvider::Perguntas perguntas{
        .salvarComo = [caminho](QString) -> QCoro::Task<std::optional<QString>> { co_return caminho; },
        .abrir = []() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; },
        .substituir = [](QString) -> QCoro::Task<bool> { co_return true; },
    };
    Bloqueio pior;
    const qint64 antes = memoriaResidenteKb();
    for (auto _ : state) {
        pior = pior.maior(maiorBloqueio(backup.fazerBackup(perguntas)));
        if (!backup.successMessage()) state.SkipWithError("the backup failed");
    }
    const qint64 depois = memoriaResidenteKb();
    state.counters["bloqueio_cpu_ms"] = pior.cpuMs;
    state.counters["bloqueio_relogio_ms"] = pior.relogioMs;
    state.counters["memoria_a_mais_mb"] = double(depois - antes) / 1024.0;
}
BENCHMARK(BM_BackupSalvo)->Arg(50)->Iterations(3)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}
