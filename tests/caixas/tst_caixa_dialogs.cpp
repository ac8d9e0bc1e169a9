/*
 * Drives the register dialogs against a fresh CaixasFixture per test function: init builds the
 * fixture and a shown parent window, each test opens a dialog over that window, acts on its
 * widgets or calls its methods, then checks the requests the fixture's server recorded, the rows
 * in its store and the snack message shown on the window. Because cleanup drops the window and
 * then the fixture, no overrides, recorded requests or dialogs carry over from one test to the
 * next. The opening dialog is reached both directly, with counting callbacks, and through
 * pedirAbertura's task. The import, summary, history and closing dialogs work on register 3 unless
 * a test passes another id. Data-driven tests pair a _data method that fills rows with a test that
 * reads them through QFETCH.
 */
#include <QBuffer>
#include <QComboBox>
#include <QFile>
#include <QJsonArray>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QPdfDocument>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include "caixas_fixture.h"
#include "lost_answer.h"
#include "printing/print_service.h"
#include "providers/configuracoes_provider.h"
#include "screens/caixas/abrir_caixa_dialog.h"
#include "screens/caixas/caixa_rules.h"
#include "screens/caixas/fechamento_dialog.h"
#include "screens/caixas/importar_csv_dialog.h"
#include "screens/caixas/resumo_dialogs.h"
#include "test_main.h"
#include "theme/app_theme.h"
#include "widgets/confirm_dialog.h"
#include "widgets/money_field.h"

namespace tst_caixa_dialogs {

using caixas_screen::FechamentoDialog;
using caixas_screen::HistoricoFechamentosDialog;
using caixas_screen::ImportarCsvDialog;
using caixas_screen::ResumoDialog;

// Method names passed, together with a path, to overrideRoute and requestsTo.
const QString GET = QStringLiteral("GET");
const QString POST = QStringLiteral("POST");

// Formats money the way the dialogs are expected to show it, in the Brazilian Portuguese locale
// with the R$ symbol and a decimal comma. Tests compare labels against this result rather than
// against literal text, so the checks follow Qt's locale data for spacing and rounding.
QString money(double v) {
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toCurrencyString(v, QStringLiteral("R$"));
}

// Writes bytes for a test to read back. If the open fails, QVERIFY records the failure and returns
// from this helper only, so the caller goes on and fails on its own checks.
void writeFile(const QString &path, const QByteArray &content) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The file closes when f goes out of scope, so its content is flushed before lerArquivo reads
    // it.
    f.write(content);
}

// The dialogs of the registers other than the screen's small ones: the public opening dialog, the
// statement import, the summary, the history and the closing.
class TestCaixaDialogs : public QObject {
    Q_OBJECT

    std::unique_ptr<CaixasFixture> f;
    std::unique_ptr<QWidget> window; // the opener's window, where messages show
    // Shared by every test function of this object. A file name reused by a later test is
    // rewritten, because WriteOnly truncates the file.
    QTemporaryDir dir;

    // Shortcuts into the current fixture. They are only valid between init and cleanup, since
    // cleanup resets f.
    DevServer &server() { return f->server(); }
    CaixasProvider &provider() { return f->provider(); }

    // The public opening dialog over the window, with counters for its callbacks.
    struct Abertura {
        // Counts how many times the opening callback ran.
        int abertos = 0;
        // Counts how many times the going-back callback ran.
        int voltas = 0;
        // Becomes null if the dialog is deleted, so checks made after it closes don't touch a
        // freed object.
        QPointer<AbrirCaixaDialog> dialog;
    };
    // The callbacks capture a raw pointer to the heap Abertura, not the unique_ptr. Moving the
    // unique_ptr to the caller leaves the object where it is, so the pointer stays valid for as
    // long as the test holds the result. The dialog is parented to window, so cleanup's
    // window.reset deletes it.
    std::unique_ptr<Abertura> abrirDialogo() {
        auto a = std::make_unique<Abertura>();
        Abertura *raw = a.get();
        a->dialog = new AbrirCaixaDialog(
            provider(), [raw] { ++raw->abertos; }, [raw] { ++raw->voltas; }, window.get());
        // open() shows the dialog window-modal and returns at once, so the test keeps driving it
        // with key clicks and button clicks.
        a->dialog->open();
        return a;
    }

    // Opens the closing dialog for the given register id, 3 by default, which matches the
    // /api/caixas/3 routes the tests override and inspect. It takes the settings provider and the
    // print service from the same context. Opening starts the preview load, so tests wait for
    // isLoading to turn false before they read the preview.
    QPointer<FechamentoDialog> fechamento(qint64 id = 3) {
        auto *d = new FechamentoDialog(provider(), f->context->provider<ConfiguracoesProvider>(),
                                       f->context->printService(), id, window.get());
        d->open();
        return d;
    }

    // Replaces register 3's preview route, so the dialog's next preview load receives this object
    // under "data" with status 200.
    void previewAnswer(const QJsonObject &data) {
        server().overrideRoute(GET, QStringLiteral("/api/caixas/3/fechamento"),
                               DevOverride::json(200, {{"data", data}}));
    }

private slots:
    // Each test gets a new fixture, and so a newly seeded server with no overrides or recorded
    // requests. It also gets a shown 1000x700 window, so dialogs and snack messages have a visible
    // parent.
    void init() {
        f = std::make_unique<CaixasFixture>();
        window = std::make_unique<QWidget>();
        window->resize(1000, 700);
        window->show();
    }

    // The window goes first. Deleting it deletes the dialogs parented to it while the provider,
    // context and server they use still exist.
    void cleanup() {
        window.reset();
        f.reset();
    }

    // ---------------------------------------------------------------- public opening dialog

    void openingRefusals_data() {
        // Each row holds text the field's filter would not let through by typing. The test puts it
        // in with setText.
        QTest::addColumn<QString>("texto");
        QTest::newRow("empty") << "";
        QTest::newRow("letters") << "abc";
        QTest::newRow("negative") << "-1";
    }

    // Return with an empty, non-numeric or negative amount must warn and stay idle without sending
    // anything.
    void openingRefusals() {
        QFETCH(QString, texto);
        // Loads the registers so the dialog has one to open: register 1, as the route checked
        // below shows.
        awaitTask(provider().carregarCaixas());
        auto a = abrirDialogo();
        auto *campo = a->dialog->findChild<MoneyField *>();
        campo->setText(texto); // past the entry filter, as a paste into another build could
        QTest::keyClick(campo, Qt::Key_Return);
        // The warning shows on the opener's window, not on the dialog.
        QCOMPARE(snackText(window.get()), QStringLiteral("Informe um valor valido"));
        QVERIFY(!a->dialog->isBusy());
        QVERIFY(server().requestsTo(POST, QStringLiteral("/api/caixas/1/abrir")).isEmpty());
    }

    // Typing goes through the field's filter: the minus sign and the letter are dropped and the
    // comma comes out as a dot, so "-1a,5" reads 1.5.
    void openingFieldRefusesTypedSignsAndLetters() {
        awaitTask(provider().carregarCaixas());
        auto a = abrirDialogo();
        auto *campo = a->dialog->findChild<MoneyField *>();
        QTest::keyClicks(campo, QStringLiteral("-1a,5"));
        QCOMPARE(campo->text(), QStringLiteral("1.5"));
    }

    // Zero is an accepted opening amount. The route is delayed by 200 ms so the busy state can be
    // checked while the request is in flight.
    void openingWithZeroAndADoubleEnter() {
        awaitTask(provider().carregarCaixas());
        auto a = abrirDialogo();
        QCOMPARE(a->dialog->findChild<QLabel *>("subtitulo")->text(), QStringLiteral("Caixa 1"));
        // The override answers this route only after the delay, keeping the dialog busy for the
        // checks that follow.
        server().overrideRoute(POST, QStringLiteral("/api/caixas/1/abrir"), DevOverride::delayed(200));
        auto *campo = a->dialog->findChild<MoneyField *>();
        QTest::keyClicks(campo, QStringLiteral("0"));
        QTest::keyClick(campo, Qt::Key_Return);
        QVERIFY(a->dialog->isBusy());
        QVERIFY(!buttonNamed(a->dialog, QStringLiteral("Voltar"))->isEnabled());
        QCOMPARE(buttonNamed(a->dialog, QStringLiteral("Abrir Caixa"))->text(), QStringLiteral("Abrindo..."));
        // A second Return while busy must not send again. The single recorded request checked
        // below proves it.
        QTest::keyClick(campo, Qt::Key_Return);
        buttonNamed(a->dialog, QStringLiteral("Voltar"))->click(); // disabled: nothing
        // QTRY_ waits for the delayed answer, which runs the opening callback once and never the
        // going-back one.
        QTRY_COMPARE(a->abertos, 1);
        QCOMPARE(a->voltas, 0);
        QCOMPARE(server().requestsTo(POST, QStringLiteral("/api/caixas/1/abrir")).size(), 1);
        // The amount goes as a JSON double, so zero is sent as 0.0 under valor_inicial.
        QCOMPARE(server().requestsTo(POST, QStringLiteral("/api/caixas/1/abrir")).first().json(),
                 (QJsonObject{{"valor_inicial", 0.0}}));
        // The success message quotes the register's name, and the snack bar is of the Success
        // kind.
        QCOMPARE(snackText(window.get()), QStringLiteral("Caixa \"Caixa 1\" aberto com sucesso"));
        QCOMPARE(SnackBar::current(window.get())->kind(), SnackBar::Kind::Success);
        // The dialog waits for its opener to close it, still busy.
        QVERIFY(a->dialog->isVisible());
        QVERIFY(a->dialog->isBusy());
        // Escape does nothing while the dialog is busy; the opener is the one that closes it.
        QTest::keyClick(a->dialog, Qt::Key_Escape);
        QVERIFY(a->dialog->isVisible());
    }

    // Without carregarCaixas the provider has no register. The subtitle falls back to "Caixa" and
    // clicking refuses locally, with no request.
    void openingWithoutRegisters() {
        auto a = abrirDialogo();
        QCOMPARE(a->dialog->findChild<QLabel *>("subtitulo")->text(), QStringLiteral("Caixa"));
        QTest::keyClicks(a->dialog->findChild<MoneyField *>(), QStringLiteral("10"));
        buttonNamed(a->dialog, QStringLiteral("Abrir Caixa"))->click();
        QCOMPARE(snackText(window.get()), QStringLiteral("Nenhum caixa disponivel"));
        QVERIFY(!a->dialog->isBusy());
        QVERIFY(server().requestsTo(POST, QStringLiteral("/api/caixas/1/abrir")).isEmpty());
    }

    void openingRefusedByTheServer() {
        awaitTask(provider().carregarCaixas());
        // Index 2 of the seeded list is a register that is already open, "Caixa Escritorio". The
        // server refuses, and the dialog shows the error prefixed with "Erro: ".
        provider().selecionarCaixa(provider().caixas().at(2)); // already open
        auto a = abrirDialogo();
        QCOMPARE(a->dialog->findChild<QLabel *>("subtitulo")->text(), QStringLiteral("Caixa Escritorio"));
        QTest::keyClicks(a->dialog->findChild<MoneyField *>(), QStringLiteral("10"));
        buttonNamed(a->dialog, QStringLiteral("Abrir Caixa"))->click();
        // Once the refusal arrives the dialog stops being busy, and the opening callback never
        // runs.
        QTRY_VERIFY(!a->dialog->isBusy());
        QCOMPARE(snackText(window.get()), QStringLiteral("Erro: Caixa ja esta aberto"));
        QCOMPARE(a->abertos, 0);
        // Voltar stays usable after a refusal and runs the going-back callback exactly once.
        buttonNamed(a->dialog, QStringLiteral("Voltar"))->click();
        QCOMPARE(a->voltas, 1);
    }

    // pedirAbertura shows the dialog and returns a task. The task resolves false when the user
    // goes back, and true once an opening succeeds, after which the dialog is no longer shown.
    void pedirAberturaAnswersTheOutcome() {
        awaitTask(provider().carregarCaixas());
        auto task = AbrirCaixaDialog::pedirAbertura(provider(), window.get());
        AbrirCaixaDialog *d = shownDialog<AbrirCaixaDialog>(window.get());
        QVERIFY(d);
        buttonNamed(d, QStringLiteral("Voltar"))->click();
        QCOMPARE(awaitTask(std::move(task)), false);

        auto second = AbrirCaixaDialog::pedirAbertura(provider(), window.get());
        d = shownDialog<AbrirCaixaDialog>(window.get());
        QTest::keyClicks(d->findChild<MoneyField *>(), QStringLiteral("75"));
        QTest::keyClick(d->findChild<MoneyField *>(), Qt::Key_Return);
        QCOMPARE(awaitTask(std::move(second)), true);
        QVERIFY(!shownDialog<AbrirCaixaDialog>(window.get()));
        // The opened register's current balance becomes the amount sent: 75.
        QCOMPARE(f->caixa(1).value("saldo_atual").toDouble(), 75.0);
    }

    // The checkout's opening over a lost answer: the next confirmation reads the register first; opened, the
    // opener hears of an opening and nothing goes again; not opened, it goes once more.
    void pedirAberturaOverALostAnswer_data() {
        QTest::addColumn<bool>("registrou");
        QTest::newRow("recorded, then the connection dropped") << true;
        QTest::newRow("dropped before recording") << false;
    }
    // Runs once with the lost opening recorded by the server and once with it not recorded, taking
    // the value from the row's registrou column.
    void pedirAberturaOverALostAnswer() {
        QFETCH(bool, registrou);
        awaitTask(provider().carregarCaixas());
        auto task = AbrirCaixaDialog::pedirAbertura(provider(), window.get());
        QPointer<AbrirCaixaDialog> d = shownDialog<AbrirCaixaDialog>(window.get());
        QVERIFY(d);
        // setText bypasses the typing filter. If the second confirmation has to go again, 75 is
        // what it sends.
        d->findChild<MoneyField *>()->setText(QStringLiteral("75"));
        const int envios = confirmTwiceOverALostAnswer(
            d, server(), POST, QStringLiteral("/api/caixas/1/abrir"), registrou,
            // Its field is locked over the lost answer: "Abrir Caixa" confirms again.
            [&] { buttonNamed(d, QStringLiteral("Abrir Caixa"))->click(); });
        // The returned count is the number of requests sent. If the first request was recorded,
        // the re-read finds the register open and nothing more goes, giving 1. Otherwise the
        // opening is sent again, giving 2.
        QCOMPARE(envios, registrou ? 1 : 2);
        QCOMPARE(awaitTask(std::move(task)), true);
        QCOMPARE(snackText(window.get()), QStringLiteral("Caixa \"Caixa 1\" aberto com sucesso"));
        QCOMPARE(f->caixa(1).value("status").toString(), QStringLiteral("aberto"));
        // QTRY_ because the selected register can update after the task has already resolved.
        QTRY_VERIFY(provider().caixaSelecionada() && provider().caixaSelecionada()->isAberto());
    }

    // "Voltar" over a lost answer asks before leaving it unknown.
    void pedirAberturaAsksBeforeGoingBackOverALostAnswer() {
        awaitTask(provider().carregarCaixas());
        auto task = AbrirCaixaDialog::pedirAbertura(provider(), window.get());
        QPointer<AbrirCaixaDialog> d = shownDialog<AbrirCaixaDialog>(window.get());
        QVERIFY(d);
        d->findChild<MoneyField *>()->setText(QStringLiteral("75"));
        // This opening is recorded by the server and then its answer is lost, so the register is
        // in fact open when Voltar is pressed.
        loseNextAnswer(server(), POST, QStringLiteral("/api/caixas/1/abrir"), true);
        QTest::keyClick(d->findChild<MoneyField *>(), Qt::Key_Return);
        // Waits until the dialog knows its answer was lost before pressing Voltar.
        QTRY_VERIFY(d->isAnswerLost());
        buttonNamed(d, QStringLiteral("Voltar"))->click();
        ConfirmDialog *pergunta = nullptr;
        // Stops at whichever comes first: the dialog deleted, the dialog hidden, or a confirmation
        // shown over it. The assignment inside the condition captures the confirmation when it
        // appears.
        waitUntil([&] { return !d || !d->isVisible() || (pergunta = shownDialog<ConfirmDialog>(d)); },
                  QStringLiteral("the question before going back"));
        // Reaching this with the dialog deleted or hidden means Voltar left without asking.
        QVERIFY2(d && d->isVisible(), "went back without a word over a lost answer");
        QVERIFY(pergunta);
        // Confirming the question goes back. The task resolves false and no second opening is
        // sent.
        pergunta->botaoConfirmar()->click();
        QCOMPARE(awaitTask(std::move(task)), false);
        QCOMPARE(server().requestsTo(POST, QStringLiteral("/api/caixas/1/abrir")).size(), 1);
    }

    // "Voltar", then "Fechar" on the warning, over a lost opening: the registers reload as after an opening,
    // and show the register open when the server opened it.
    void pedirAberturaGivenUpReloadsTheRegisters_data() { pedirAberturaOverALostAnswer_data(); }
    void pedirAberturaGivenUpReloadsTheRegisters() {
        QFETCH(bool, registrou);
        awaitTask(provider().carregarCaixas());
        auto task = AbrirCaixaDialog::pedirAbertura(provider(), window.get());
        QPointer<AbrirCaixaDialog> d = shownDialog<AbrirCaixaDialog>(window.get());
        QVERIFY(d);
        d->findChild<MoneyField *>()->setText(QStringLiteral("75"));
        // registrou decides whether the server records the opening before its answer is lost.
        loseNextAnswer(server(), POST, QStringLiteral("/api/caixas/1/abrir"), registrou);
        QTest::keyClick(d->findChild<MoneyField *>(), Qt::Key_Return);
        QTRY_VERIFY(d->isAnswerLost());
        // Counts register reads before going back, so a read that happens afterwards can be told
        // apart from the earlier loads.
        const qsizetype leituras = server().requestsTo(GET, QStringLiteral("/api/caixas")).size();
        // Goes back through Voltar and the warning, and requires the helper to report that the
        // dialog closed.
        QVERIFY(closeUnchecked(d, QStringLiteral("Voltar")));
        QCOMPARE(awaitTask(std::move(task)), false);
        QTRY_VERIFY2(server().requestsTo(GET, QStringLiteral("/api/caixas")).size() > leituras,
                     "the registers were not read again");
        QTRY_VERIFY(!provider().isLoading());
        QVERIFY(provider().caixaSelecionada());
        QCOMPARE(provider().caixaSelecionada()->id, 1);
        // After the reload, the selected register is still register 1. It shows as open only when
        // the lost request had been recorded, and in both cases the opening went out just once.
        QCOMPARE(provider().caixaSelecionada()->isAberto(), registrou);
        QCOMPARE(server().requestsTo(POST, QStringLiteral("/api/caixas/1/abrir")).size(), 1);
    }

    // ---------------------------------------------------------------- statement import

    void importTheTemplate() {
        // Import into register 3. The guard turns null if the dialog deletes itself on closing, so
        // the checks after the import stay valid.
        auto *d = new ImportarCsvDialog(provider(), 3, window.get());
        watchModel(d->model());
        QPointer<ImportarCsvDialog> guard(d);
        d->open();
        const QString chosen = dir.filePath(QStringLiteral("extrato"));
        // Given a name without an extension, salvarModelo writes the file with ".csv" added.
        d->salvarModelo(chosen);
        QCOMPARE(snackText(window.get()), QStringLiteral("Modelo salvo com sucesso"));
        QVERIFY(QFile::exists(chosen + QStringLiteral(".csv")));

        // Reading the saved template back yields its four example lines, and the import button's
        // text carries that count.
        d->lerArquivo(chosen + QStringLiteral(".csv"));
        QCOMPARE(d->itens().size(), 4);
        QVERIFY(buttonNamed(d, QStringLiteral("Importar 4 lancamentos"))->isEnabled());
        auto *tabela = d->findChild<QTableView *>();
        QCOMPARE(tabela->model()->rowCount(), 4);
        // Column 0 shows the type capitalized, and column 2 shows the amount in money format.
        QCOMPARE(tabela->model()->index(0, 0).data().toString(), QStringLiteral("Saida"));
        QCOMPARE(tabela->model()->index(2, 2).data().toString(), money(89.9));

        // Delaying the batch keeps the import in flight long enough to check that Cancelar is
        // locked.
        server().overrideRoute(POST, QStringLiteral("/api/caixas/lancamento/batch"),
                               DevOverride::delayed(150));
        buttonNamed(d, QStringLiteral("Importar 4 lancamentos"))->click();
        QVERIFY(d->isImporting());
        QVERIFY(!buttonNamed(d, QStringLiteral("Cancelar"))->isEnabled());
        // After a successful import the dialog hides itself or is deleted.
        QTRY_VERIFY(!guard || !guard->isVisible());
        const QJsonObject sent =
            server().requestsTo(POST, QStringLiteral("/api/caixas/lancamento/batch")).first().json();
        QCOMPARE(sent.value("caixa_id").toInt(), 3);
        const QJsonArray itens = sent.value("itens").toArray();
        QCOMPARE(itens.size(), 4);
        // Each line is sent as a description, a positive amount and a lowercase type. The sign is
        // carried by tipo, not by valor.
        QCOMPARE(itens.at(0).toObject(),
                 (QJsonObject{{"descricao", "Pagamento fornecedor"}, {"valor", 150.0}, {"tipo", "saida"}}));
        QCOMPARE(itens.at(3).toObject().value("valor").toDouble(), 320.5);
        QCOMPARE(snackText(window.get()), QStringLiteral("4 lancamentos importados com sucesso"));
        // Traces the template through register 3's balance: 350 - 150 = 200, + 250 = 450, - 89.9 =
        // 360.1, + 320.5 = 680.6.
        QCOMPARE(f->caixa(3).value("saldo_atual").toDouble(), 350.0 - 150 + 250 - 89.9 + 320.5);
    }

    void importAnswers_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("closes");
        // With importados missing or with no body at all, the message counts the lines sent (2). A
        // number from the server is shown instead, even when it is smaller. A 400 shows its error
        // and leaves the dialog open.
        QTest::newRow("importados missing")
            << 201 << QByteArray(R"({"data":{}})") << "2 lancamentos importados com sucesso" << true;
        QTest::newRow("no data") << 200 << QByteArray() << "2 lancamentos importados com sucesso" << true;
        QTest::newRow("server count") << 201 << QByteArray(R"({"data":{"importados":1}})")
                                      << "1 lancamentos importados com sucesso" << true;
        QTest::newRow("refused") << 400 << QByteArray(R"({"error":"Item 2 invalido"})")
                                 << "Erro: Item 2 invalido" << false;
    }

    void importAnswers() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        QFETCH(bool, closes);
        const QString path = dir.filePath(QStringLiteral("banco.csv"));
        // A bank-style file: amounts are quoted because of their decimal comma, a negative amount
        // becomes an outgoing line, and the zero line is dropped, which leaves two items.
        writeFile(path, "Data,Historico,Valor\r\n01/03,Tarifa,\"-12,50\"\r\n02/"
                        "03,Deposito,\"1.234,56\"\r\n03/03,Nada,\"0,00\"\r\n");
        server().overrideRoute(POST, QStringLiteral("/api/caixas/lancamento/batch"),
                               DevOverride::raw(status, body, "application/json"));
        QPointer<ImportarCsvDialog> d = new ImportarCsvDialog(provider(), 3, window.get());
        d->open();
        d->lerArquivo(path);
        QCOMPARE(d->itens().size(), 2);
        buttonNamed(d, QStringLiteral("Importar 2 lancamentos"))->click();
        QTRY_COMPARE(snackText(window.get()), message);
        // closes holds exactly when the dialog is hidden or gone after the answer.
        QCOMPARE(!d || !d->isVisible(), closes);
        if (!closes) {
            QVERIFY(!d->isImporting());
            QCOMPARE(d->itens().size(), 2); // nothing lost; the user may retry
            QVERIFY(buttonNamed(d, QStringLiteral("Importar 2 lancamentos"))->isEnabled());
        }
    }

    // The batch whose answer was lost is looked for before it goes again: its lines are recorded once.
    void importLostAnswer_data() {
        QTest::addColumn<bool>("registrou");
        QTest::newRow("recorded, then the connection dropped") << true;
        QTest::newRow("dropped before recording") << false;
    }
    void importLostAnswer() {
        QFETCH(bool, registrou);
        const QString path = dir.filePath(QStringLiteral("banco.csv"));
        writeFile(path, "Data,Historico,Valor\r\n01/03,Tarifa,\"-12,50\"\r\n02/03,Deposito,\"1.234,56\"\r\n");
        QPointer<ImportarCsvDialog> d = new ImportarCsvDialog(provider(), 3, window.get());
        d->open();
        d->lerArquivo(path);
        // Counts movement rows first, so the check below proves the two lines landed once even
        // when the batch was sent twice.
        const qsizetype antes = server().store().all(QStringLiteral("caixa_movimentos")).size();
        const int envios = confirmTwiceOverALostAnswer(
            d, server(), POST, QStringLiteral("/api/caixas/lancamento/batch"), registrou,
            [&] { buttonNamed(d, QStringLiteral("Importar 2 lancamentos"))->click(); });
        QCOMPARE(envios, registrou ? 1 : 2);
        QCOMPARE(server().store().all(QStringLiteral("caixa_movimentos")).size(), antes + 2);
        QCOMPARE(snackText(window.get()), QStringLiteral("2 lancamentos importados com sucesso"));
        // 350 - 12.50 + 1234.56 = 1572.06: the fee goes out and the deposit comes in.
        QCOMPARE(f->caixa(3).value("saldo_atual").toDouble(), 350.0 - 12.5 + 1234.56);
    }

    void importFilesAndColumns() {
        QPointer<ImportarCsvDialog> d = new ImportarCsvDialog(provider(), 3, window.get());
        watchModel(d->model());
        d->open();
        const QString vazio = dir.filePath(QStringLiteral("vazio.csv"));
        // An empty file is refused with a message.
        writeFile(vazio, "");
        d->lerArquivo(vazio);
        QCOMPARE(snackText(window.get()), QStringLiteral("Arquivo CSV vazio"));

        const QString cabecalho = dir.filePath(QStringLiteral("cabecalho.csv"));
        // A header with no data lines reads as zero items. The button is disabled and the table is
        // hidden.
        writeFile(cabecalho, "descricao,valor,tipo\r\n");
        d->lerArquivo(cabecalho);
        QVERIFY(d->itens().isEmpty());
        QVERIFY(!buttonNamed(d, QStringLiteral("Importar 0 lancamentos"))->isEnabled());
        QVERIFY(!d->findChild<QTableView *>()->isVisible());

        // Choosing "(nenhum)" for the type reads the signs again.
        const QString tipos = dir.filePath(QStringLiteral("tipos.csv"));
        // With the type column mapped, the C and D cells decide the type, and the negative amount
        // beside a type cell is left out. Only "Taxa" remains, as saida.
        writeFile(tipos, "descricao,valor,tipo\r\nEstorno,\"-5,00\",C\r\nTaxa,\"3,00\",D\r\n");
        d->lerArquivo(tipos);
        QCOMPARE(d->itens().size(), 1); // a negative amount beside a type cell is left out
        QCOMPARE(d->itens().first().tipo, QStringLiteral("saida"));
        // The third combo box maps the type column, and its first entry means no column.
        QComboBox *tipo = d->findChildren<QComboBox *>().at(2);
        QCOMPARE(tipo->itemText(0), QStringLiteral("(nenhum)"));
        tipo->setCurrentIndex(0);
        // setCurrentIndex does not emit activated, which fires only on user choice, so the test
        // emits it by hand.
        emit tipo->activated(0);
        // With no type column, both lines are read by their sign: "-5,00" becomes saida and "3,00"
        // becomes entrada.
        QCOMPARE(d->itens().size(), 2);
        QCOMPARE(d->itens().at(0).tipo, QStringLiteral("saida"));
        QCOMPARE(d->itens().at(1).tipo, QStringLiteral("entrada"));
        QVERIFY(buttonNamed(d, QStringLiteral("Importar 2 lancamentos")));
    }

    // ---------------------------------------------------------------- summary and history

    void summary_data() {
        QTest::addColumn<QJsonValue>("resumo");
        QTest::addColumn<QString>("entradas");
        QTest::addColumn<QString>("saidas");
        QTest::addColumn<QString>("saldo");
        QTest::addColumn<bool>("negativo");
        // A null summary shows zeros. The balance is entries minus outputs, 100 - 150.5 = -50.5,
        // which is marked negative. A total sent as text is parsed, and a missing total counts as
        // zero.
        QTest::newRow("none") << QJsonValue() << money(0) << money(0) << money(0) << false;
        QTest::newRow("negative balance")
            << QJsonValue(QJsonObject{{"total_entradas", 100}, {"total_saidas", 150.5}}) << money(100)
            << money(150.5) << money(-50.5) << true;
        QTest::newRow("number as text") << QJsonValue(QJsonObject{{"total_entradas", "100.5"}})
                                        << money(100.5) << money(0) << money(100.5) << false;
    }

    void summary() {
        QFETCH(QJsonValue, resumo);
        QFETCH(QString, entradas);
        QFETCH(QString, saidas);
        QFETCH(QString, saldo);
        QFETCH(bool, negativo);
        // The dialog shows the summary the provider has loaded, so it is loaded before the dialog
        // opens.
        server().overrideRoute(GET, QStringLiteral("/api/caixas/3/resumo"),
                               DevOverride::json(200, {{"data", resumo}}));
        awaitTask(provider().carregarResumo(3));
        auto *d = new ResumoDialog(provider(), window.get());
        d->open();
        QCOMPARE(d->findChild<QLabel *>(QStringLiteral("totalEntradas"))->text(), entradas);
        QCOMPARE(d->findChild<QLabel *>(QStringLiteral("totalSaidas"))->text(), saidas);
        QLabel *s = d->findChild<QLabel *>(QStringLiteral("saldo"));
        QCOMPARE(s->text(), saldo);
        // The balance label carries a negativo property, and its stylesheet holds the theme's
        // danger or success color to match.
        QCOMPARE(s->property("negativo").toBool(), negativo);
        QVERIFY(s->styleSheet().contains((negativo ? AppTheme::danger() : AppTheme::success()).name()));
        delete d;
    }

    // An open dialog follows the provider: it shows zero before the load and register 3's seeded
    // entries of 380 after it.
    void summaryFollowsTheProvider() {
        auto *d = new ResumoDialog(provider(), window.get());
        d->open();
        QCOMPARE(d->findChild<QLabel *>(QStringLiteral("totalEntradas"))->text(), money(0));
        awaitTask(provider().carregarResumo(3));
        QCOMPARE(d->findChild<QLabel *>(QStringLiteral("totalEntradas"))->text(), money(380));
        delete d;
    }

    void history() {
        // Three closings: a full row; a row with a free-text date and no user or informed balance;
        // and a row with no date, an expected balance sent as text and a null informed balance.
        const QJsonArray fechamentos{
            QJsonObject{{"criado_em", "2024-03-05T14:07:00"},
                        {"nome_usuario", "Ana"},
                        {"saldo_esperado", 100},
                        {"saldo_informado", 100.004},
                        {"diferenca", 0.004}},
            QJsonObject{{"criado_em", "quinta"}, {"saldo_esperado", 50}, {"diferenca", -0.01}},
            QJsonObject{{"saldo_esperado", "20.5"}, {"saldo_informado", QJsonValue()}}};
        server().overrideRoute(GET, QStringLiteral("/api/caixas/3/fechamentos"),
                               DevOverride::json(200, {{"data", fechamentos}}));
        auto *d = new HistoricoFechamentosDialog(provider(), 3, window.get());
        watchModel(d->model());
        d->open();
        // Loading starts when the dialog opens, and is checked before the event loop can deliver
        // the answer.
        QVERIFY(d->isLoading());
        QTRY_VERIFY(!d->isLoading());
        QAbstractItemModel *m = d->model();
        QCOMPARE(m->rowCount(), 3);
        const auto text = [m](int r, int c) { return m->index(r, c).data().toString(); };
        const auto color = [m](int r, int c) {
            return m->index(r, c).data(Qt::ForegroundRole).value<QBrush>().color();
        };
        // ISO timestamps show as dd/MM/yyyy HH:mm, the free-text "quinta" passes through
        // unchanged, and a missing date shows empty.
        QCOMPARE(text(0, 0), QStringLiteral("05/03/2024 14:07"));
        QCOMPARE(text(0, 1), QStringLiteral("Ana"));
        QCOMPARE(text(0, 2), money(100));
        QCOMPARE(text(0, 3), money(100));
        // The tiny 0.004 difference is compared through money(), so it is formatted the same way.
        // It is colored success, while -0.01 in the next row is colored danger.
        QCOMPARE(text(0, 4), money(0.004));
        QCOMPARE(color(0, 4), AppTheme::success());
        QCOMPARE(text(1, 0), QStringLiteral("quinta"));
        QCOMPARE(text(1, 1), QStringLiteral("-"));
        QCOMPARE(text(1, 3), QStringLiteral("-"));
        QCOMPARE(color(1, 4), AppTheme::danger());
        QCOMPARE(text(2, 0), QString());
        QCOMPARE(text(2, 2), money(20.5));
        // A row with no diferenca shows a dash, as do a missing user and a missing informed
        // balance.
        QCOMPARE(text(2, 4), QStringLiteral("-"));
        delete d;
    }

    // A failed load ends loading with an empty list and shows the empty-list label.
    void historyFailureShowsNothingRecorded() {
        server().overrideRoute(GET, QStringLiteral("/api/caixas/3/fechamentos"),
                               DevOverride::json(500, {{"error", "x"}}));
        auto *d = new HistoricoFechamentosDialog(provider(), 3, window.get());
        d->open();
        QTRY_VERIFY(!d->isLoading());
        QVERIFY(d->fechamentos().isEmpty());
        QLabel *vazio = nullptr;
        for (QLabel *l : d->findChildren<QLabel *>())
            if (l->text() == QStringLiteral("Nenhum fechamento registrado")) vazio = l;
        QVERIFY(vazio && vazio->isVisible());
        delete d;
    }

    // ---------------------------------------------------------------- closing

    void closingDifference_data() {
        QTest::addColumn<double>("contado");
        QTest::addColumn<double>("esperado");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("conferido");
        // A difference under a cent either way counts as checked. A full cent or more is reported
        // as "Sobra" when the counted amount is higher and "Falta" when it is lower, always with
        // the positive amount in money format.
        QTest::newRow("equal") << 100.0 << 100.0 << "Conferido" << true;
        QTest::newRow("under a cent above") << 100.004 << 100.0 << "Conferido" << true;
        QTest::newRow("under a cent below") << 99.996 << 100.0 << "Conferido" << true;
        QTest::newRow("surplus") << 100.0 << 99.5 << QString("Sobra: " + money(0.5)) << false;
        QTest::newRow("shortage") << 99.5 << 100.0 << QString("Falta: " + money(0.5)) << false;
        QTest::newRow("one cent is a difference")
            << 10.01 << 10.0 << QString("Sobra: " + money(0.01)) << false;
    }

    void closingDifference() {
        QFETCH(double, contado);
        QFETCH(double, esperado);
        QFETCH(QString, texto);
        QFETCH(bool, conferido);
        // _diferenca is called directly, without a dialog, with the counted amount first and the
        // expected amount second.
        const auto d = FechamentoDialog::_diferenca(contado, esperado);
        QCOMPARE(d.texto, texto);
        QCOMPARE(d.conferido, conferido);
    }

    void closingShowsThePreview() {
        // An absent quantity, a capitalized "Entrada" type, an output total sent as text and a
        // negative expected balance exercise the preview's parsing.
        previewAnswer(
            {{"vendas_por_forma_pagamento",
              QJsonArray{QJsonObject{{"forma_pagamento", "dinheiro"}, {"quantidade", 3}, {"total", 90}}}},
             {"movimentos_por_categoria",
              QJsonArray{QJsonObject{{"tipo", "Entrada"}, {"categoria", "manual"}, {"total", 10}}}},
             {"total_entradas", 10},
             {"total_saidas", "2.5"},
             {"saldo_esperado", -7.5}});
        QPointer<FechamentoDialog> d = fechamento();
        QVERIFY(d->isLoading());
        QTRY_VERIFY(!d->isLoading());
        QStringList textos;
        for (QLabel *l : d->findChildren<QLabel *>())
            textos << l->text();
        // The payment form "dinheiro" is shown capitalized.
        QVERIFY(textos.contains("Dinheiro"));
        QVERIFY(textos.contains("Saida")); // "Entrada" with a capital is not an entry
        QVERIFY(textos.contains("0"));     // an absent quantity
        QCOMPARE(d->findChild<QLabel *>("totalSaidas")->text(), money(2.5));
        QLabel *saldo = d->findChild<QLabel *>("saldoEsperado");
        QCOMPARE(saldo->text(), money(-7.5));
        QVERIFY(saldo->styleSheet().contains(AppTheme::danger().name()));

        // The counted value shows the difference; empty shows none.
        QLabel *diferenca = d->findChild<QLabel *>("diferenca");
        // An empty field shows no difference. Counting 0 against an expected -7.5 is a surplus of
        // 7.5.
        QCOMPARE(diferenca->text(), QString());
        d->findChild<MoneyField *>()->setText("0");
        QCOMPARE(diferenca->text(), QString("Sobra: " + money(7.5)));
        d->findChild<MoneyField *>()->clear();
        QCOMPARE(diferenca->text(), QString());
    }

    void closingPreviewOfTheLastPeriodChosen() {
        // An entry of 20 today gives today's preview a total to compare against once the stale
        // answer arrives.
        awaitTask(provider().lancamento(3, "entrada", 20, "Reforco"));
        QPointer<FechamentoDialog> d = fechamento();
        QTRY_VERIFY(!d->isLoading());
        const double hoje = d->preview()->totalEntradas;
        QVERIFY(hoje >= 20);
        // The start date's day is the day the dialog opened on, which is today.
        const QDate dia = d->dataInicio().date();
        // A period ending the day before (nothing in it) answered after the one chosen next, today again.
        auto release = std::make_shared<bool>(false);
        const QString path = QStringLiteral("/api/caixas/3/fechamento");
        const qsizetype loads = server().requestsTo(GET, path).size();
        // The next load on the preview route is held until release turns true.
        server().overrideRoute(GET, path, DevOverride::heldUntil([release] { return *release; }));
        // Choosing the day before as the end starts a load that the server holds.
        d->definirFim(dia.addDays(-1));
        // Waits until the server has received that held request before choosing again.
        waitUntil([&] { return server().requestsTo(GET, path).size() > loads; },
                  QStringLiteral("the first period's load received"));
        // Only later requests are affected by clearing the overrides, so the load for today is
        // answered normally while the earlier one stays held.
        server().clearOverrides();
        d->definirFim(dia);
        waitUntil([&] { return server().requestsTo(GET, path).size() > loads + 1; },
                  QStringLiteral("the second period's load received"));
        QTRY_VERIFY(!d->isLoading());
        // Spies on the API's network manager so the moment the held answer arrives can be
        // observed.
        QSignalSpy answers(f->context->api().findChild<QNetworkAccessManager *>(),
                           &QNetworkAccessManager::finished);
        *release = true;
        waitUntil([&] { return !answers.isEmpty(); }, QStringLiteral("the first period's answer"));
        // A round trip after it: whatever that answer set off has run.
        awaitTask(provider().carregarFechamento(3, QStringLiteral("2020-01-01T00:00:00"),
                                                QStringLiteral("2020-01-01T23:59:59")));
        // It changed nothing: the preview is still the period's shown.
        QCOMPARE(d->dataFim().date(), dia);
        QVERIFY(d->preview());
        // The total is still today's, not the empty previous period's.
        QCOMPARE(d->preview()->totalEntradas, hoje);
    }

    void closingEmptyDay() {
        // Register 1 has nothing in the period: both lists show their empty-period text, and the
        // expected balance is zero.
        QPointer<FechamentoDialog> d = fechamento(1);
        QTRY_VERIFY(!d->isLoading());
        QStringList textos;
        for (QLabel *l : d->findChildren<QLabel *>())
            textos << l->text();
        QVERIFY(textos.contains("Nenhuma venda no periodo"));
        QVERIFY(textos.contains("Nenhum movimento no periodo"));
        QCOMPARE(d->findChild<QLabel *>("saldoEsperado")->text(), money(0));
    }

    void closingPeriodSentAsLocalIso() {
        QPointer<FechamentoDialog> d = fechamento();
        QTRY_VERIFY(!d->isLoading());
        // The default period is today, from midnight to 23:59:59, sent as local ISO times with
        // milliseconds and no zone.
        const QString hoje = QDate::currentDate().toString(Qt::ISODate);
        auto sent = server().requestsTo(GET, "/api/caixas/3/fechamento").last();
        QCOMPARE(sent.queryValue("data_inicio"), hoje + "T00:00:00.000");
        QCOMPARE(sent.queryValue("data_fim"), hoje + "T23:59:59.000");

        // A start after the end is sent unchanged.
        const int ano = QDate::currentDate().year();
        // The end is set first so the start can then be placed after it, the 6th after the 5th.
        // The dialog sends that inverted range as is.
        d->definirFim(QDate(ano, 3, 5));
        QTRY_VERIFY(!d->isLoading());
        d->definirInicio(QDate(ano, 3, 6));
        QTRY_VERIFY(!d->isLoading());
        sent = server().requestsTo(GET, "/api/caixas/3/fechamento").last();
        QCOMPARE(sent.queryValue("data_inicio"), QString("%1-03-06T00:00:00.000").arg(ano));
        QCOMPARE(sent.queryValue("data_fim"), QString("%1-03-05T23:59:59.000").arg(ano));
    }

    void closingRecorded_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("with data") << QByteArray();
        // An empty answer leaves the server's own route in place, and that route records the
        // closing. A body without data is answered by the override, so only the first row checks
        // the stored result.
        QTest::newRow("without data") << QByteArray(R"({"message":"ok"})");
    }

    void closingRecorded() {
        QFETCH(QByteArray, answer);
        if (!answer.isEmpty())
            server().overrideRoute(POST, "/api/caixas/3/fechar",
                                   DevOverride::raw(200, answer, "application/json"));
        // With this entry of 20, today's expected balance is 20, so counting 25 records a
        // difference of 25 - 20 = 5.0.
        awaitTask(provider().lancamento(3, "entrada", 20, "Reforco"));
        QPointer<FechamentoDialog> d = fechamento();
        QTRY_VERIFY(!d->isLoading());
        d->findChild<MoneyField *>()->setText("25");
        // Notes are sent as typed, with their surrounding spaces kept.
        d->findChild<QPlainTextEdit *>()->setPlainText(" Sobrou troco ");
        QAbstractButton *confirmar = buttonNamed(d, "Confirmar Fechamento");
        confirmar->click();
        QVERIFY(d->isSaving());
        // While saving, the button's text changes to show the closing is being recorded.
        QCOMPARE(confirmar->text(), QStringLiteral("Registrando..."));
        confirmar->click(); // disabled while saving
        QTRY_VERIFY(!d || !d->isVisible());
        QCOMPARE(snackText(window.get()), QStringLiteral("Fechamento registrado com sucesso"));
        const auto sent = server().requestsTo(POST, "/api/caixas/3/fechar");
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().json().value("saldo_informado").toDouble(), 25.0);
        QCOMPARE(sent.first().json().value("observacoes").toString(), QStringLiteral(" Sobrou troco "));
        if (answer.isEmpty()) {
            QCOMPARE(f->caixa(3).value("status").toString(), QStringLiteral("fechado"));
            const auto history = awaitTask(provider().carregarFechamentos(3));
            // The closing just recorded comes back from the history with diferenca 5.0.
            QCOMPARE(history->first().diferenca, std::optional(5.0));
        }
    }

    // The counted amount and the notes are left empty, so the request carries neither key. The
    // refusal keeps the dialog open and the button usable again.
    void closingRefusedStaysOpen() {
        server().overrideRoute(POST, "/api/caixas/3/fechar",
                               DevOverride::json(400, {{"error", "Periodo invalido"}}));
        QPointer<FechamentoDialog> d = fechamento();
        QTRY_VERIFY(!d->isLoading());
        buttonNamed(d, "Confirmar Fechamento")->click();
        QTRY_VERIFY(!d->isSaving());
        QVERIFY(d->isVisible());
        QCOMPARE(snackText(window.get()), QStringLiteral("Erro: Periodo invalido"));
        QVERIFY(
            !server().requestsTo(POST, "/api/caixas/3/fechar").first().json().contains("saldo_informado"));
        QVERIFY(!server().requestsTo(POST, "/api/caixas/3/fechar").first().json().contains("observacoes"));
        QVERIFY(buttonNamed(d, "Confirmar Fechamento")->isEnabled());
    }

    // With no preview, the confirm button is disabled and printing resolves false, leaving the
    // server's error on the provider.
    void closingWithoutPreview() {
        server().overrideRoute(GET, "/api/caixas/3/fechamento",
                               DevOverride::json(500, {{"error", "Sem previa"}}));
        QPointer<FechamentoDialog> d = fechamento();
        QTRY_VERIFY(!d->isLoading());
        QVERIFY(!d->preview());
        QVERIFY(!buttonNamed(d, "Confirmar Fechamento")->isEnabled());
        QVERIFY(!awaitTask(d->_imprimirFechamento()));
        QCOMPARE(provider().error(), std::optional<QString>("Sem previa"));
    }

    void closingReceiptPrinted() {
        const QString out = dir.filePath("fechamento.pdf");
        // The print service writes to a PDF file in the temporary directory, which is read back
        // below.
        f->context->printService().setOutputFile(out);
        awaitTask(provider().carregarCaixas());
        // The receipt is printed for the open register at index 2, with an entry of 20 on register
        // 3.
        provider().selecionarCaixa(provider().caixas().at(2));
        awaitTask(provider().lancamento(3, "entrada", 20, "Reforco"));
        QPointer<FechamentoDialog> d = fechamento();
        QTRY_VERIFY(!d->isLoading());
        QVERIFY(awaitTask(d->_imprimirFechamento()));
        QFile file(out);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QBuffer buffer;
        // The PDF is loaded through a buffer holding the file's bytes.
        buffer.setData(file.readAll());
        buffer.open(QIODevice::ReadOnly);
        QPdfDocument pdf(nullptr);
        pdf.load(&buffer);
        // The receipt must fit on one page. The width check that follows converts 80 mm to points:
        // 80 * 72 / 25.4 is about 226.8, with half a point allowed either way.
        QCOMPARE(pdf.pageCount(), 1);
        // The default roll is 80 mm wide.
        QVERIFY(qAbs(pdf.pagePointSize(0).width() - 80 * 72 / 25.4) < 0.5);
    }
};

// The entry point comes from test_main.h's macro. QtTest runs each private slot as a test, calling
// init before it and cleanup after it.
TAREVO_TEST_MAIN(TestCaixaDialogs)

} // namespace tst_caixa_dialogs

#include "tst_caixa_dialogs.moc"
