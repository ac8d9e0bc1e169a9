// F9 at the checkout until the payment dialog is on screen and painted, against the stand-in backend (in a
// thread of its own). The cart holds 30 lines and the selected register is open, so F9 goes straight to the
// dialog. Each opening is timed from the key press until the dialog's first frame is drawn; the dialog is
// then closed with Escape and the next opening follows.
// Goal: the payment dialog open <= 50 ms after F9.
// Then the confirmation of a 30-line sale paid by PIX, from the provider's send until the sale is recorded:
// once the server's wall clock is known, and as the first sale of a session, which reads the register's
// sales listed before it goes (one more round trip on loopback) so that a lost answer is told from an older
// alike sale without asking.

#include "config/api_config.h"
#include "context/app_context.h"
#include "dev_server.h"
#include "providers/caixas_provider.h"
#include "providers/configuracoes_provider.h"
#include "providers/pdv_provider.h"
#include "screens/pdv/payment_dialog.h"
#include "screens/pdv/pdv_screen.h"
#include "screens/pdv/widgets/pdv_control_panel.h"
#include "services/api_client.h"

#include <QApplication>
#include <QCoroTask>
#include <QEventLoop>
#include <QLineEdit>
#include <QPaintEvent>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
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

// Notes the moment the first payment dialog shown paints itself.
class PrimeiroQuadro : public QObject {
public:
    std::optional<Clock::time_point> pintado;

    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Paint && !pintado && qobject_cast<PaymentDialog *>(watched))
            pintado = Clock::now();
        return false;
    }
};

} // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QTemporaryDir pasta;
    QCoreApplication::setOrganizationName(QStringLiteral("TarevoBench"));
    QCoreApplication::setApplicationName(QStringLiteral("bench-payment-dialog"));
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, pasta.path());
    qSetMessagePattern(QStringLiteral("%{if-warning}%{message}%{endif}%{if-critical}%{message}%{endif}"));

    QThread servidorThread;
    servidorThread.start();
    QObject ancora;
    ancora.moveToThread(&servidorThread);
    DevServer *servidor = nullptr;
    QList<QJsonObject> produtos;
    QMetaObject::invokeMethod(
        &ancora,
        [&] {
            servidor = new DevServer;
            servidor->loadSeed();
            servidor->listen(0);
            servidor->store().update(QStringLiteral("caixas"), 1, QJsonObject{{"status", "aberto"}});
            for (const QJsonValue &p : servidor->store().all(QStringLiteral("produtos")))
                produtos << p.toObject();
        },
        Qt::BlockingQueuedConnection);
    ApiConfig endereco; // saved, where the clients created below read it
    QCoro::waitFor(endereco.setServerUrl(servidor->baseUrl()));

    {
        AppContext contexto;
        PdvProvider &pdv = contexto.provider<PdvProvider>();
        QCoro::waitFor(contexto.provider<ConfiguracoesProvider>().carregarConfigs());
        PdvScreen tela(contexto, [] {});
        tela.resize(1280, 800);
        tela.show();
        while (contexto.provider<CaixasProvider>().isLoading() ||
               !contexto.provider<CaixasProvider>().caixaSelecionada())
            espera(10);
        espera(100);
        for (int i = 0; i < 30; ++i)
            pdv.adicionarProduto(Produto::fromJson(produtos.at(i % produtos.size())), 1 + i % 3);
        QLineEdit *campo = tela.controlPanel()->campoCodigo();
        campo->setFocus();
        espera(50);

        std::vector<double> ateVisivel, atePintado;
        const int aberturas = 60;
        for (int i = 0; i < aberturas; ++i) {
            PrimeiroQuadro quadro;
            app.installEventFilter(&quadro);
            const auto t0 = Clock::now();
            QTest::keyClick(campo, Qt::Key_F9);
            PaymentDialog *dialogo = tela.findChild<PaymentDialog *>();
            const auto t1 = Clock::now();
            while (!quadro.pintado)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            app.removeEventFilter(&quadro);
            if (!dialogo || !dialogo->isVisible()) {
                std::printf("F9 opened no payment dialog\n");
                return 1;
            }
            ateVisivel.push_back(ms(t1 - t0));
            atePintado.push_back(ms(*quadro.pintado - t0));
            QTest::keyClick(dialogo, Qt::Key_Escape);
            while (tela.findChild<PaymentDialog *>())
                espera(2);
            campo->setFocus();
            espera(10);
        }
        const auto linha = [](const char *nome, const std::vector<double> &v) {
            std::printf("%-48s p50 %7.3f ms   p95 %7.3f ms   max %7.3f ms   (n=%zu)\n", nome,
                        percentil(v, 0.50), percentil(v, 0.95), *std::max_element(v.begin(), v.end()),
                        v.size());
        };
        linha("F9 -> payment dialog built and shown", ateVisivel);
        linha("F9 -> payment dialog's first frame painted", atePintado);
        std::printf("goal: <= 50 ms\n");

        ApiClient &api = contexto.api();
        const auto vender = [&](bool primeiraDaSessao) {
            if (pdv.isEmpty())
                for (int i = 0; i < 30; ++i)
                    pdv.adicionarProduto(Produto::fromJson(produtos.at(i % produtos.size())), 1 + i % 3);
            if (primeiraDaSessao) {
                // A client that has recorded nothing there yet: the Date alone is known.
                api.relogio() = RelogioDoServidor();
                QCoro::waitFor(api.get(QStringLiteral("/api/health")));
            }
            const QList<PagamentoDraft> pagamentos{{QStringLiteral("pix"), pdv.total()}};
            const auto t0 = Clock::now();
            const RegistroDocumento r = QCoro::waitFor(pdv.finalizarVenda(1, pagamentos));
            const auto t1 = Clock::now();
            if (!r.registrado) {
                std::printf("a sale was not recorded\n");
                std::exit(1);
            }
            return ms(t1 - t0);
        };
        std::vector<double> conhecido, primeira;
        for (int i = 0; i < 40; ++i) {
            primeira.push_back(vender(true));
            conhecido.push_back(vender(false));
        }
        linha("sale confirmed, the server's wall clock known", conhecido);
        linha("sale confirmed, the first of a session", primeira);
    }

    QMetaObject::invokeMethod(
        &ancora, [&] { delete servidor; }, Qt::BlockingQueuedConnection);
    servidorThread.quit();
    servidorThread.wait();
    return 0;
}
