// The product catalogue with 50,000 products in the stand-in backend, in a 1920 x 1080 window.
// Goals: the first page shows within 100 ms of its answer; a key typed in the search costs at most 50 ms of
// client work; scrolling to the end of 5,000 loaded products never holds the event loop more than 16 ms;
// a 12-megapixel photo is shrunk and encoded within 300 ms; memory stays flat while paging through 5,000
// products with pictures (the thumbnails are cached within a bound).

#include "config/api_config.h"
#include "context/app_context.h"
#include "dev_server.h"
#include "providers/produtos_provider.h"
#include "routes.h"
#include "screens/produtos/produtos_grid.h"
#include "screens/produtos/produtos_screen.h"
#include "services/credential_store.h"
#include "services/image_cache.h"
#include "services/produto_imagem_service.h"

#include <QApplication>
#include <QBuffer>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QFile>
#include <QImageWriter>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPainter>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <ctime>

namespace {

// No session is kept in a benchmark.
class SemCofre : public CredentialStore {
public:
    QCoro::Task<std::optional<QString>> read(QString) override { co_return std::nullopt; }
    QCoro::Task<bool> write(QString, QString) override { co_return false; }
    QCoro::Task<> remove(QString) override { co_return; }
};

template <typename T> T esperar(QCoro::Task<T> task) {
    return QCoro::waitFor(std::move(task));
}

void esperarAte(const std::function<bool()> &condicao, int ms = 30000) {
    QElapsedTimer t;
    t.start();
    while (!condicao() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Time this thread spent on the processor: the machine is shared, so the wall clock also counts the time
// other programs held the processor.
double cpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

qint64 rssKb() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> campos = statm.readAll().split(' ');
    return campos.value(1).toLongLong() * 4;
}

QByteArray foto12MP() {
    QImage image(4000, 3000, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, 4000, 3000);
    g.setColorAt(0, QColor(30, 90, 160));
    g.setColorAt(1, QColor(230, 180, 60));
    p.fillRect(image.rect(), g);
    auto *rng = QRandomGenerator::global();
    for (int i = 0; i < 4000; ++i) {
        p.setBrush(QColor::fromRgb(rng->generate()));
        p.drawEllipse(QPointF(rng->bounded(4000), rng->bounded(3000)), rng->bounded(80), rng->bounded(80));
    }
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(90);
    writer.write(image);
    return bytes;
}

QByteArray miniJpeg(int i) {
    QImage image(240, 240, QImage::Format_RGB32);
    image.fill(QColor::fromHsl(i % 360, 160, 120));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "jpeg").write(image);
    return bytes;
}

// One stand-in backend with 50,000 products and a catalogue screen in a 1920 x 1080 window.
struct Catalogo {
    QTemporaryDir settingsDir;
    DevServer server;
    std::unique_ptr<AppContext> context;
    std::unique_ptr<QWidget> janela;
    ProdutosScreen *tela = nullptr;

    explicit Catalogo(bool comFotos) {
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
        server.loadSeed();
        seedProdutos(server, 50000);
        if (comFotos) {
            // Every product with a picture of its own address (the bytes are shared).
            const QString base64 = QString::fromLatin1(miniJpeg(7).toBase64());
            for (qint64 id = 1; id <= 6000; ++id) {
                const QString path = QStringLiteral("uploads/produtos/%1-1.jpg").arg(id);
                server.store().create(
                    QStringLiteral("uploads"),
                    QJsonObject{{"path", path}, {"content_type", "image/jpeg"}, {"base64", base64}});
                server.store().update(QStringLiteral("produtos"), id, QJsonObject{{"imagem_path", path}});
            }
        }
        server.listen(0);
        ApiConfig endereco; // saved, where the clients created below read it
        esperar(endereco.setServerUrl(server.baseUrl()));
        context = std::make_unique<AppContext>(std::make_unique<SemCofre>());
        janela = std::make_unique<QWidget>();
        janela->resize(1920, 1080);
        auto *layout = new QVBoxLayout(janela.get());
        tela = new ProdutosScreen(*context, janela.get());
        layout->addWidget(tela);
        janela->show();
        esperarAte([this] { return !provider().isLoading() && !provider().produtos().isEmpty(); });
    }
    ProdutosProvider &provider() { return context->provider<ProdutosProvider>(); }
};

} // namespace

// From the answer of page 1 (already in the client's hands: the stand-in answers it at once from a recorded
// copy) to the grid painted: reading the records, the provider's notification, the screen's update and the
// paint of every card in view. The number includes the local round trip, so it is an upper bound.
static void BM_PrimeiraPagina(benchmark::State &state) {
    Catalogo c(false);
    const QByteArray pagina =
        QJsonDocument(esperar(c.context->api().get(ApiConfig::produtos(),
                                                   QueryParams{{"page", "1"}, {"per_page", "50"}})))
            .toJson(QJsonDocument::Compact);
    c.server.overrideRoute(QStringLiteral("GET"), QStringLiteral("/api/produtos"),
                           DevOverride::raw(200, pagina, "application/json"));
    // The processor time of the whole round is the client's: the stand-in answers from the recorded copy.
    double piorCliente = 0;
    double pior = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const double inicio = cpuMs();
        esperar(c.provider().carregarProdutos());
        c.tela->grade()->viewport()->repaint();
        piorCliente = std::max(piorCliente, cpuMs() - inicio);
        const double ms = t.nsecsElapsed() / 1e6;
        pior = std::max(pior, ms);
        state.SetIterationTime(ms / 1000.0);
    }
    state.counters["pior_ms"] = pior;
    state.counters["pior_cliente_cpu_ms"] = piorCliente;
}
BENCHMARK(BM_PrimeiraPagina)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

// A key typed in the search box with 5,000 products loaded: the box takes it and nothing loads.
static void BM_TeclaNaBusca(benchmark::State &state) {
    Catalogo c(false);
    esperar(c.provider().carregarProdutos(5000));
    auto *busca = c.tela->findChild<QLineEdit *>(QStringLiteral("buscaProduto"));
    busca->setFocus();
    double pior = 0;
    double piorCpu = 0;
    int i = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const double cpu = cpuMs();
        QTest::keyClick(busca, char('a' + i++ % 26));
        QCoreApplication::processEvents();
        const double ms = t.nsecsElapsed() / 1e6;
        pior = std::max(pior, ms);
        piorCpu = std::max(piorCpu, cpuMs() - cpu);
        state.SetIterationTime(ms / 1000.0);
        if (busca->text().size() > 40) busca->clear();
    }
    state.counters["pior_ms"] = pior;
    state.counters["pior_cpu_ms"] = piorCpu;
}
BENCHMARK(BM_TeclaNaBusca)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

// Scrolling, one wheel step at a time, from the top to the end of 5,000 loaded products: the longest stretch
// the event loop is held by one step (the scroll, the paint of the cards in view, the pulse).
static void BM_RolagemAteOFim(benchmark::State &state) {
    Catalogo c(false);
    esperar(c.provider().carregarProdutos(5000));
    esperarAte([&c] { return c.tela->grade()->modelo().rowCount() == 5000; });
    // The next page is asked for near the end; the stand-in, which runs on this same thread, holds it
    // unanswered so that only the client's work is measured.
    c.server.overrideRoute(QStringLiteral("GET"), QStringLiteral("/api/produtos"), DevOverride::silent());
    QScrollBar *barra = c.tela->grade()->verticalScrollBar();
    double pior = 0;
    double piorCpu = 0;
    int passos = 0;
    for (auto _ : state) {
        barra->setValue(0);
        QCoreApplication::processEvents();
        while (barra->value() < barra->maximum()) {
            QElapsedTimer t;
            t.start();
            const double cpu = cpuMs();
            barra->setValue(barra->value() + 120);
            c.tela->grade()->viewport()->repaint();
            QCoreApplication::processEvents();
            pior = std::max(pior, t.nsecsElapsed() / 1e6);
            piorCpu = std::max(piorCpu, cpuMs() - cpu);
            ++passos;
        }
    }
    state.counters["pior_passo_ms"] = pior;
    state.counters["pior_passo_cpu_ms"] = piorCpu;
    state.counters["passos"] = passos;
}
BENCHMARK(BM_RolagemAteOFim)->Iterations(2)->Unit(benchmark::kMillisecond);

// The hundredth page appended to 4,950 loaded rows: the provider's append and the grid's row-wise update.
static void BM_PaginaSeguinte(benchmark::State &state) {
    Catalogo c(false);
    // Page 100 of 50 rows, answered from a recorded copy, so that the processor time is the client's.
    const QByteArray pagina =
        QJsonDocument(esperar(c.context->api().get(ApiConfig::produtos(),
                                                   QueryParams{{"page", "100"}, {"per_page", "50"}})))
            .toJson(QJsonDocument::Compact);
    double pior = 0;
    double piorCliente = 0;
    for (auto _ : state) {
        state.PauseTiming();
        c.server.clearOverrides();
        esperar(c.provider().carregarProdutos(50));
        for (int i = 1; i < 99; ++i)
            esperar(c.provider().carregarMais());
        esperarAte([&c] { return c.tela->grade()->modelo().rowCount() == 4950; });
        c.server.overrideRoute(QStringLiteral("GET"), QStringLiteral("/api/produtos"),
                               DevOverride::raw(200, pagina, "application/json"));
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        const double inicio = cpuMs();
        esperar(c.provider().carregarMais());
        c.tela->grade()->viewport()->repaint();
        piorCliente = std::max(piorCliente, cpuMs() - inicio);
        pior = std::max(pior, t.nsecsElapsed() / 1e6);
    }
    state.counters["pior_ms"] = pior;
    state.counters["pior_cliente_cpu_ms"] = piorCliente;
}
BENCHMARK(BM_PaginaSeguinte)->Iterations(5)->Unit(benchmark::kMillisecond);

// The grid alone, without a server: 5,000 products of the listing shown, the hundredth page of 50 added
// (the model's row-wise update, the list's layout and the paint), and one wheel step of scrolling.
namespace {

QList<Produto> produtosGerados(int quantidade) {
    QList<Produto> todos;
    for (int i = 1; i <= quantidade; ++i) {
        Produto p;
        p.id = i;
        p.descricao = QStringLiteral("Biscoito Recheado Chocolate 140g #%1").arg(i);
        p.codigoBarras = QString::number(7890000000000LL + i);
        p.categoriaNome = QStringLiteral("Mercearia");
        p.precoVenda = i * 0.37;
        p.estoqueAtual = i % 50;
        p.estoqueMinimo = i % 7 ? 0 : 10;
        p.ativo = true;
        if (i % 4 == 0) p.precoAtacado = i * 0.3;
        todos.append(p);
    }
    return todos;
}

struct GradeSozinha {
    ImageCache imagens;
    ProdutosModel modelo{
        {{.header = QStringLiteral("Produto"), .text = [](const Produto &p) { return p.descricao; }}}};
    ProdutosGrid grade{modelo, imagens};
    GradeSozinha() {
        modelo.setRowKey(&Produto::id);
        grade.resize(1640, 900);
        grade.show();
        QCoreApplication::processEvents();
    }
};

} // namespace

static void BM_GradeAcrescentaPagina(benchmark::State &state) {
    GradeSozinha g;
    const QList<Produto> todos = produtosGerados(5000);
    double pior = 0;
    for (auto _ : state) {
        state.PauseTiming();
        g.modelo.setRows(todos.mid(0, 4950));
        QCoreApplication::processEvents();
        state.ResumeTiming();
        const double inicio = cpuMs();
        g.modelo.setRows(todos);
        QCoreApplication::processEvents();
        g.grade.viewport()->repaint();
        pior = std::max(pior, cpuMs() - inicio);
    }
    state.counters["pior_cpu_ms"] = pior;
}
BENCHMARK(BM_GradeAcrescentaPagina)->Iterations(20)->Unit(benchmark::kMillisecond);

static void BM_GradeRolagem(benchmark::State &state) {
    GradeSozinha g;
    g.modelo.setRows(produtosGerados(5000));
    QCoreApplication::processEvents();
    QScrollBar *barra = g.grade.verticalScrollBar();
    double pior = 0;
    for (auto _ : state) {
        if (barra->value() + 120 > barra->maximum()) {
            // Back to the top, unmeasured: a jump, not a scroll.
            state.PauseTiming();
            barra->setValue(0);
            g.grade.viewport()->repaint();
            QCoreApplication::processEvents();
            state.ResumeTiming();
        }
        const double inicio = cpuMs();
        barra->setValue(barra->value() + 120);
        g.grade.viewport()->repaint();
        QCoreApplication::processEvents();
        pior = std::max(pior, cpuMs() - inicio);
    }
    state.counters["pior_cpu_ms"] = pior;
}
BENCHMARK(BM_GradeRolagem)->Iterations(2000)->Unit(benchmark::kMillisecond);

// The picture of a 12-megapixel photo, as the product form shrinks and encodes it.
static void BM_Foto12MP(benchmark::State &state) {
    const QByteArray foto = foto12MP();
    qint64 bytes = 0;
    for (auto _ : state) {
        const QByteArray jpeg = ProdutoImagemService::comprimir(foto);
        bytes = jpeg.size();
        benchmark::DoNotOptimize(jpeg.constData());
    }
    state.counters["foto_kb"] = double(foto.size()) / 1024;
    state.counters["jpeg_kb"] = double(bytes) / 1024;
}
BENCHMARK(BM_Foto12MP)->Iterations(10)->Unit(benchmark::kMillisecond);

// Paging through 5,000 products with pictures, scrolling each page into view: the resident memory after
// 1,000 and after 5,000 rows, and the bytes the thumbnail cache holds.
static void BM_MemoriaAoPaginar(benchmark::State &state) {
    Catalogo c(true);
    QScrollBar *barra = c.tela->grade()->verticalScrollBar();
    qint64 depoisDeMil = 0;
    for (auto _ : state) {
        while (c.provider().produtos().size() < 5000) {
            barra->setValue(barra->maximum());
            esperarAte([&c] { return !c.provider().isLoadingMore(); });
            esperarAte([&c] { return c.context->provider<ImageCache>().carregando() == 0; }, 5000);
            QCoreApplication::processEvents();
            if (c.provider().produtos().size() >= 1000 && depoisDeMil == 0) depoisDeMil = rssKb();
            esperar(c.provider().carregarMais());
        }
    }
    state.counters["rss_1000_mb"] = depoisDeMil / 1024.0;
    state.counters["rss_5000_mb"] = rssKb() / 1024.0;
    state.counters["miniaturas_mb"] = c.context->provider<ImageCache>().bytesMiniaturas() / 1048576.0;
}
BENCHMARK(BM_MemoriaAoPaginar)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
