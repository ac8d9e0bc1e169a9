// The checkout under a barcode reader, against the stand-in backend on loopback (in a thread of its own).
//
// 1. The bare round trip: 200 look-ups of one barcode through the client, one after the other.
// 2. 200 scans typed into the real sale screen at reader speed (a character every 8 ms, then Enter), each
//    timed from Enter until its line and the total are in the screen's widgets; the client's own share is
//    the work before the look-up leaves plus the work after its answer arrives.
// 3. A 500-line cart: the time to add each line with the screen shown.
// Goals: client work <= 16 ms p95 (one frame); end to end <= 1.3x the bare round trip; no scan lost or
// reordered; adding a line to a 500-line cart <= 16 ms.

#include "config/api_config.h"
#include "context/app_context.h"
#include "dev_server.h"
#include "providers/caixas_provider.h"
#include "providers/pdv_provider.h"
#include "screens/pdv/pdv_screen.h"
#include "screens/pdv/widgets/pdv_control_panel.h"
#include "services/api_client.h"

#include <QApplication>
#include <QCoroTask>
#include <QEventLoop>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

double percentil(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const auto i = static_cast<size_t>(std::min<double>(v.size() - 1, std::ceil(p * v.size()) - 1));
    return v[i];
}

void espera(int milissegundos) {
    QEventLoop loop;
    QTimer::singleShot(milissegundos, &loop, &QEventLoop::quit);
    loop.exec();
}

template <typename T> T aguardar(QCoro::Task<T> task) {
    return QCoro::waitFor(std::move(task));
}

void linha(const char *nome, const std::vector<double> &v) {
    std::printf("%-44s p50 %7.3f ms   p95 %7.3f ms   max %7.3f ms   (n=%zu)\n", nome, percentil(v, 0.50),
                percentil(v, 0.95), v.empty() ? 0.0 : *std::max_element(v.begin(), v.end()), v.size());
}

} // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QTemporaryDir pasta;
    QCoreApplication::setOrganizationName(QStringLiteral("TarevoBench"));
    QCoreApplication::setApplicationName(QStringLiteral("bench-pdv-scan"));
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, pasta.path());
    qSetMessagePattern(QStringLiteral("%{if-warning}%{message}%{endif}%{if-critical}%{message}%{endif}"));

    // The stand-in backend in its own thread, so the client's event loop times only the client.
    QThread servidorThread;
    servidorThread.start();
    QObject ancora;
    ancora.moveToThread(&servidorThread);
    DevServer *servidor = nullptr;
    QMetaObject::invokeMethod(
        &ancora,
        [&] {
            servidor = new DevServer;
            servidor->loadSeed();
            servidor->listen(0);
            servidor->store().update(QStringLiteral("caixas"), 1, QJsonObject{{"status", "aberto"}});
        },
        Qt::BlockingQueuedConnection);
    ApiConfig endereco; // saved, where the clients created below read it
    QCoro::waitFor(endereco.setServerUrl(servidor->baseUrl()));

    QStringList barcodes;
    QMetaObject::invokeMethod(
        &ancora,
        [&] {
            for (const QJsonValue &p : servidor->store().all(QStringLiteral("produtos")))
                barcodes << p.toObject().value(QStringLiteral("codigo_barras")).toString();
        },
        Qt::BlockingQueuedConnection);

    // 1. The bare round trip.
    {
        ApiClient cliente;
        std::vector<double> rtt;
        for (int i = 0; i < 20; ++i)
            aguardar(cliente.get(ApiConfig::produtoByBarcode(barcodes.first())));
        for (int i = 0; i < 200; ++i) {
            const auto t0 = Clock::now();
            aguardar(cliente.get(ApiConfig::produtoByBarcode(barcodes.at(i % barcodes.size()))));
            rtt.push_back(ms(Clock::now() - t0));
        }
        linha("loopback round trip (barcode look-up)", rtt);
        std::printf("\n");

        // 2. Scans into the sale screen.
        AppContext contexto;
        PdvProvider &pdv = contexto.provider<PdvProvider>();
        PdvScreen tela(contexto, [] {});
        tela.resize(1280, 800);
        tela.show();
        while (contexto.provider<CaixasProvider>().isLoading() ||
               !contexto.provider<CaixasProvider>().caixaSelecionada())
            espera(10);
        espera(100);
        QLineEdit *campo = tela.controlPanel()->campoCodigo();
        campo->setFocus();

        auto *rede = contexto.api().findChild<QNetworkAccessManager *>();
        Clock::time_point ultimaResposta;
        QObject::connect(rede, &QNetworkAccessManager::finished, [&] { ultimaResposta = Clock::now(); });

        std::vector<double> ponta, cliente2, antes, depois;
        QList<qint64> ordem;
        int chegadas = 0;
        Clock::time_point enter;
        double trabalhoAntes = 0;
        int foraDeOrdem = 0;
        // Connected after the screen's own widgets: runs once the cart table, the total and the header have
        // taken the change.
        bool linhaMudou = false;
        QObject::connect(&pdv, &PdvProvider::lineInserted, [&] { linhaMudou = true; });
        QObject::connect(&pdv, &PdvProvider::lineChanged, [&] { linhaMudou = true; });
        QObject::connect(&pdv, &PdvProvider::changed, [&] {
            // Only a scan's line counts (not a failed search's notice).
            if (!linhaMudou) return;
            linhaMudou = false;
            const auto agora = Clock::now();
            if (ultimaResposta < enter) ++foraDeOrdem; // the answer's time was not seen before the change
            ponta.push_back(ms(agora - enter));
            depois.push_back(ms(agora - ultimaResposta));
            cliente2.push_back(trabalhoAntes + ms(agora - ultimaResposta));
            ordem.append(pdv.ultimoProduto()->id);
            ++chegadas;
        });
        QList<qint64> esperado;
        QHash<QString, qint64> idPorCodigo;
        QMetaObject::invokeMethod(
            &ancora,
            [&] {
                for (const QJsonValue &p : servidor->store().all(QStringLiteral("produtos")))
                    idPorCodigo.insert(p.toObject().value(QStringLiteral("codigo_barras")).toString(),
                                       p.toObject().value(QStringLiteral("id")).toInteger());
            },
            Qt::BlockingQueuedConnection);

        const int scans = 200;
        for (int i = 0; i < scans; ++i) {
            const QString codigo = barcodes.at((i * 7) % barcodes.size());
            esperado.append(idPorCodigo.value(codigo));
            for (const QChar c : codigo) {
                QTest::keyClick(campo, c.toLatin1());
                espera(8);
            }
            // The chain changes once per scan; wait for the previous one to have landed to time this one
            // alone (the reader's pace makes that the usual case anyway).
            while (chegadas < i)
                espera(1);
            enter = Clock::now();
            QTest::keyClick(campo, Qt::Key_Return);
            trabalhoAntes = ms(Clock::now() - enter);
            antes.push_back(trabalhoAntes);
            espera(8);
        }
        while (chegadas < scans)
            espera(5);

        // What delivering one key costs by itself, without anything done for it (Right at the end of the
        // field moves nothing): the part of "before" that is the toolkit's, not the checkout's.
        std::vector<double> teclaVazia;
        campo->clear();
        for (int i = 0; i < 200; ++i) {
            const auto t0 = Clock::now();
            QTest::keyClick(campo, Qt::Key_Right);
            teclaVazia.push_back(ms(Clock::now() - t0));
            if (i % 20 == 0) espera(2);
        }

        linha("scan: end to end (Enter -> line and total)", ponta);
        linha("scan: client work (before send + after answer)", cliente2);
        linha("  of which before the look-up leaves", antes);
        linha("  of which after the answer arrives", depois);
        linha("  (a key that does nothing, for comparison)", teclaVazia);
        double linhasTotais = 0;
        for (const CartItem &item : pdv.itens())
            linhasTotais += item.quantidade;
        std::printf("scans entered %d, landed %d, units in the cart %.0f, order kept: %s%s\n", scans,
                    chegadas, linhasTotais, ordem == esperado ? "yes" : "NO",
                    foraDeOrdem ? " (answer times not seen for some scans)" : "");
        std::printf("ratio end to end / round trip: p50 %.2fx   p95 %.2fx\n\n",
                    percentil(ponta, 0.5) / percentil(rtt, 0.5),
                    percentil(ponta, 0.95) / percentil(rtt, 0.95));

        // 3. A 500-line cart.
        pdv.limparCarrinho();
        std::vector<double> adicionar, pintar;
        for (int i = 0; i < 500; ++i) {
            Produto p;
            p.id = 10000 + i;
            p.descricao = QStringLiteral("Produto de teste numero %1").arg(i);
            p.precoVenda = 1.0 + i % 17;
            p.unidade = i % 5 ? QStringLiteral("un") : QStringLiteral("kg");
            const auto t0 = Clock::now();
            pdv.adicionarProduto(p, 1 + i % 3);
            adicionar.push_back(ms(Clock::now() - t0));
            const auto t1 = Clock::now();
            tela.repaint();
            pintar.push_back(ms(Clock::now() - t1));
        }
        std::vector<double> ultimos(adicionar.end() - 100, adicionar.end());
        linha("500-line cart: add a line (all 500)", adicionar);
        linha("500-line cart: add a line (lines 401-500)", ultimos);
        linha("500-line cart: repaint the whole screen", pintar);
    }

    QMetaObject::invokeMethod(
        &ancora, [&] { delete servidor; }, Qt::BlockingQueuedConnection);
    servidorThread.quit();
    servidorThread.wait();
    return 0;
}
