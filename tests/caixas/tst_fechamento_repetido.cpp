#include <QAccessible>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include "accessible_walk.h"
#include "caixas_fixture.h"
#include "screens/caixas/caixas_screen.h"
#include "screens/caixas/fechamento_dialog.h"
#include "test_main.h"

namespace tst_fechamento_repetido {

using caixas_screen::FechamentoDialog;

const QString GET = QStringLiteral("GET");
const QString POST = QStringLiteral("POST");

// What a screen reader reads of an object when it hears of it, and of everything under it when it walks a
// window: names, states, places, actions, the rows and cells of tables.
void read(QAccessibleInterface *iface, int depth) {
    if (!iface || !iface->isValid()) return;
    (void)iface->text(QAccessible::Name);
    (void)iface->text(QAccessible::Description);
    (void)iface->text(QAccessible::Value);
    (void)iface->role();
    (void)iface->state();
    (void)iface->rect();
    // (A table does not count its view's scroll bars and viewport among its children, and says so.)
    if (QAccessibleInterface *parent = iface->parent();
        parent && parent->isValid() && !parent->tableInterface())
        (void)parent->indexOfChild(iface);
    if (QAccessibleActionInterface *actions = iface->actionInterface()) (void)actions->actionNames();
    if (QAccessibleTableInterface *table = iface->tableInterface()) {
        (void)table->rowCount();
        (void)table->columnCount();
        (void)table->selectedCellCount();
    }
    if (QAccessibleTextInterface *text = iface->textInterface()) (void)text->characterCount();
    if (depth <= 0) return;
    const int count = iface->childCount();
    for (int i = 0; i < count; ++i)
        read(iface->child(i), depth - 1);
}

// Every event Qt sends to assistive technology is read at once, as the bridge does: the object it names
// and its children.
void onAccessibilityEvent(QAccessibleEvent *event) {
    if (event->type() == QAccessible::ObjectDestroyed) return;
    read(event->accessibleInterface(), 1);
}

// Walks a dialog's whole tree at every turn of the event loop while it exists, as a screen reader asking
// about its children does while it closes.
class Reader : public QObject {
public:
    explicit Reader(QWidget *dialog)
        : _dialog(dialog) {
        _timer.setInterval(0);
        connect(&_timer, &QTimer::timeout, this, [this] { walk(); });
        _timer.start();
        // Also in the middle of its closing, when it answers.
        if (auto *d = qobject_cast<QDialog *>(dialog))
            connect(d, &QDialog::finished, this, [this] { walk(); });
    }
    int walks() const { return _walks; }

private:
    void walk() {
        if (!_dialog) return;
        ++_walks;
        read(QAccessible::queryAccessibleInterface(_dialog), 64);
        for (QWidget *child : _dialog->findChildren<QWidget *>())
            read(QAccessible::queryAccessibleInterface(child), 0);
    }

    QPointer<QWidget> _dialog;
    QTimer _timer;
    int _walks = 0;
};

// A register closed many times over from its screen, through its accessible interface, with the reloads that
// follow a closing (the provider's, inside the dialog's send, and the screen's, once the dialog answered)
// answered late and in changing order while the dialog closes and is disposed of.
class TestFechamentoRepetido : public QObject {
    Q_OBJECT

    std::unique_ptr<CaixasFixture> f;
    std::unique_ptr<QWidget> window;
    QPointer<CaixasScreen> screen;

    DevServer &server() { return f->server(); }
    CaixasProvider &provider() { return f->provider(); }

    QString badge() {
        QWidget *b = screen->findChild<QWidget *>(QStringLiteral("statusBadge"));
        return b->isVisible() ? b->findChildren<QLabel *>().last()->text() : QString();
    }

    qsizetype count(const QString &method, const QString &path) {
        return server().requestsTo(method, path).size();
    }

    // A new registers screen in the window, once its first loads are answered.
    void showScreen() {
        const qsizetype loads = count(GET, QStringLiteral("/api/caixas"));
        screen = new CaixasScreen(*f->context, window.get());
        window->layout()->addWidget(screen);
        watchModel(screen->movimentosModel());
        screen->show();
        waitUntil([&] { return count(GET, QStringLiteral("/api/caixas")) > loads; },
                  QStringLiteral("the screen's first load"));
        waitUntil([&] { return !provider().isLoading(); }, QStringLiteral("the screen's first load's end"));
    }

private slots:
    void initTestCase() {
        switchOnAccessibility();
        QVERIFY(QAccessible::isActive());
        QAccessible::installUpdateHandler(onAccessibilityEvent);
    }

    void cleanupTestCase() { QAccessible::installUpdateHandler(nullptr); }

    void init() {
        f = std::make_unique<CaixasFixture>();
        window = std::make_unique<QWidget>();
        window->resize(1100, 700);
        new QVBoxLayout(window.get());
        window->show();
        showScreen();
        provider().selecionarCaixa(*std::find_if(provider().caixas().begin(), provider().caixas().end(),
                                                 [](const Caixa &c) { return c.id == 3; }));
        awaitTask(provider().carregarMovimentos(3));
    }

    void cleanup() {
        window.reset();
        f.reset();
    }

    void closingOverAndOver() {
        const QString caixas = QStringLiteral("/api/caixas");
        const QString movimentos = QStringLiteral("/api/caixas/movimentos");
        const QString fechar = QStringLiteral("/api/caixas/3/fechar");
        constexpr int rounds = 40;
        for (int round = 0; round < rounds; ++round) {
            const QString at = QStringLiteral(" (round %1)").arg(round);
            // Every other round, a load of the registers taken while the register was still open is answered
            // after every later one. Every fourth, the dialog is dismissed while its closing is on its way;
            // in others, the screen goes away then (the user went to another screen), and a new one comes.
            const bool stale = round % 2 == 1;
            const bool dismissed = round % 4 == 2;
            const bool replaced = round % 4 == 3;
            const bool answered = !dismissed && !replaced;

            server().clearOverrides();
            if (f->caixa(3).value(QStringLiteral("status")).toString() != QLatin1String("aberto"))
                QVERIFY(awaitTask(provider().abrirCaixa(3, 50.0 + round)));
            waitUntil([&] { return badge() == QLatin1String("Aberto") && !provider().isLoading(); },
                      QStringLiteral("the register shown open") + at);

            auto release = std::make_shared<bool>(false);
            const qsizetype loadsBefore = count(GET, caixas);
            if (stale) {
                server().overrideRoute(GET, caixas, DevOverride::heldUntil([release] { return *release; }));
                provider().carregarCaixas();
                waitUntil([&] { return count(GET, caixas) > loadsBefore; },
                          QStringLiteral("the early load received") + at);
            }
            // Each later reload answered late, by a different time each round: the registers before the
            // movements in some rounds, after them in others, before or after the dialog's end. Behind a
            // held load, the newer ones answer at once, so that the held one comes last.
            const int registersLate = stale ? 0 : (round * 37) % 120;
            const int movementsLate = (round * 61) % 120;
            server().overrideRoute(GET, caixas, DevOverride::delayed(registersLate));
            server().overrideRoute(GET, movimentos, DevOverride::delayed(movementsLate));
            const qsizetype closingsBefore = count(POST, fechar);
            const qsizetype registerLoads = count(GET, caixas);
            const qsizetype movementLoads = count(GET, movimentos);

            QAbstractButton *abrir = buttonNamed(screen, QStringLiteral("Fechamento"));
            QVERIFY2(abrir, qPrintable(at));
            QVERIFY(doAccessibleAction(abrir, QAccessibleActionInterface::pressAction()));
            QPointer<FechamentoDialog> dialog;
            waitUntil(
                [&] {
                    dialog = shownDialog<FechamentoDialog>(screen);
                    return dialog && !dialog->isLoading();
                },
                QStringLiteral("the closing dialog with its preview") + at);
            Reader reader(dialog);
            QAbstractButton *confirmar = buttonNamed(dialog, QStringLiteral("Confirmar Fechamento"));
            QVERIFY2(confirmar && confirmar->isEnabled(), qPrintable(at));
            QVERIFY(doAccessibleAction(confirmar, QAccessibleActionInterface::pressAction()));
            if (!answered) {
                waitUntil([&] { return dialog && dialog->isSaving(); },
                          QStringLiteral("the closing sent") + at);
                if (dismissed)
                    QTest::keyClick(dialog, Qt::Key_Escape);
                else
                    delete screen;
            }

            // The dialog answers and is disposed of; the screen's own reloads follow (none after a dismissal,
            // nor once the screen is gone: the provider's reload shows the closing).
            waitUntil([&] { return !dialog; }, QStringLiteral("the dialog disposed of") + at);
            const qsizetype registerReloads = answered ? 2 : 1;
            waitUntil([&] { return count(GET, caixas) >= registerLoads + registerReloads; },
                      QStringLiteral("the reloads after the closing received") + at);
            *release = true;
            waitUntil(
                [&] {
                    return (!answered || count(GET, movimentos) > movementLoads) && !provider().isLoading() &&
                           count(POST, fechar) > closingsBefore;
                },
                QStringLiteral("the reloads after the closing answered") + at);
            QVERIFY2(reader.walks() > 0, qPrintable(at));
            QCOMPARE(count(POST, fechar), closingsBefore + 1);
            if (replaced) {
                server().clearOverrides();
                showScreen();
            }
            if (answered)
                QCOMPARE(snackText(window.get()), QStringLiteral("Fechamento registrado com sucesso"));
            QCOMPARE(f->caixa(3).value(QStringLiteral("status")).toString(), QStringLiteral("fechado"));
            // What the screen shows is the newest answer, never the early one.
            QCOMPARE(badge(), QStringLiteral("Fechado"));
            QVERIFY2(buttonNamed(screen, QStringLiteral("Abrir Caixa")), qPrintable(at));
            QVERIFY2(!buttonNamed(screen, QStringLiteral("Fechamento")), qPrintable(at));
            QVERIFY2(screen->area() != CaixasScreen::Area::Erro, qPrintable(at));
        }
    }
};

TAREVO_TEST_MAIN(TestFechamentoRepetido)

} // namespace tst_fechamento_repetido

#include "tst_fechamento_repetido.moc"
