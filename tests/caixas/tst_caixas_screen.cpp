/*
 * Drives the registers screen and its opening, entry, transfer and closing dialogs against a
 * fixture whose development server keeps a store of registers, movements and closings. It checks
 * both what the screen shows and which requests reach the server. Each test function gets a fresh
 * fixture from init, builds the screen through showScreen and picks a register with choose, which
 * waits for the provider's load to end. Helpers read state back from named child widgets and the
 * movements model, and preencher fills a dialog up to its sending click. The lost-answer tests
 * make the server drop a reply, with or without recording the write, then count the POSTs each
 * confirmation causes.
 */
#include <QComboBox>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>

#include "caixas_fixture.h"
#include "lost_answer.h"
#include "screens/caixas/caixa_dialogs.h"
#include "screens/caixas/caixas_screen.h"
#include "screens/caixas/fechamento_dialog.h"
#include "test_main.h"
#include "theme/app_theme.h"
#include "widgets/confirm_dialog.h"
#include "widgets/money_field.h"
#include "widgets/tipo_toggle.h"

namespace tst_caixas_screen {

using caixas_screen::AbrirCaixaTelaDialog;
using caixas_screen::FechamentoDialog;
using caixas_screen::LancamentoDialog;
using caixas_screen::TransferenciaDialog;

// Method names matched against the server's request log by requestsTo and overrideRoute.
const QString GET = QStringLiteral("GET");
const QString POST = QStringLiteral("POST");
// Order matters: buttonStates gives one word per entry in this order, so the expected strings read
// left to right from Abrir Caixa to Historico.
const QStringList kBotoes = {"Abrir Caixa", "Importar CSV", "Transferir", "Lancamento",
                             "Resumo",      "Fechamento",   "Historico"};

// The registers screen and its own dialogs, driven as a user would against the stand-in backend.
class TestCaixasScreen : public QObject {
    Q_OBJECT

    std::unique_ptr<CaixasFixture> f;
    // Declared after the fixture, so even without cleanup the screen is destroyed before the
    // fixture whose context it was built from.
    std::unique_ptr<CaixasScreen> screen;

    DevServer &server() { return f->server(); }

    void showScreen() {
        screen = std::make_unique<CaixasScreen>(*f->context);
        watchModel(screen->movimentosModel());
        screen->resize(1100, 700);
        // Shown so that isVisible on its children, such as saldoBox and the status badge, means
        // something; a hidden parent makes every child report not visible.
        screen->show();
        // The first wait proves the register list was asked for; the second waits for its answer,
        // since the area stays Carregando until the load ends.
        QTRY_VERIFY(!server().requestsTo(GET, QStringLiteral("/api/caixas")).isEmpty());
        QTRY_VERIFY(screen->area() != CaixasScreen::Area::Carregando);
    }

    QComboBox *selector() { return screen->findChild<QComboBox *>(QStringLiteral("caixaSelector")); }

    // setCurrentIndex alone does not emit activated, which Qt emits only for a user's choice, so
    // the signal is emitted by hand; the wait then covers the movements load that the choice
    // starts.
    void choose(qint64 id) {
        QComboBox *s = selector();
        const int index = s->findData(id);
        // QVERIFY returns from this helper only, so an id missing from the selector ends choose
        // but not the calling test.
        QVERIFY(index >= 0);
        s->setCurrentIndex(index);
        emit s->activated(index);
        QTRY_VERIFY(!f->provider().isLoading());
    }

    QString badge() {
        QWidget *b = screen->findChild<QWidget *>(QStringLiteral("statusBadge"));
        // Empty when the badge is hidden, as with no register chosen; otherwise the text of its
        // last label, the status word such as Aberto or Fechado.
        return b->isVisible() ? b->findChildren<QLabel *>().last()->text() : QString();
    }

    QString saldo() { return screen->findChild<QLabel *>(QStringLiteral("saldoValor"))->text(); }

    // Which of the seven buttons are shown, and which of those are enabled.
    QString buttonStates() {
        QStringList out;
        for (const QString &name : kBotoes) {
            QAbstractButton *b = buttonNamed(screen.get(), name);
            // A button that buttonNamed does not give back counts as not shown and reads '-'; with
            // no registers, for example, the string is '- off off off off - off'.
            out << (b ? (b->isEnabled() ? "on" : "off") : "-");
        }
        return out.join(' ');
    }

    QString cell(int row, int column, int role = Qt::DisplayRole) {
        // Reads the model, not the view, so the strings are exactly what the model formats: dates
        // as dd/MM/yyyy HH:mm and money with a non-breaking space after R$.
        return screen->movimentosModel()->index(row, column).data(role).toString();
    }

    // The closing of the register chosen, counted at R$ 270,00, or the opening of one with R$ 50,00, filled
    // in and not yet confirmed; the dialog and its button that sends it.
    void preencher(bool fechar, QPointer<RequestDialog> &d, QString &confirmar) {
        // Failures in the QTRY_VERIFY calls below return from this helper only, which is why
        // callers check QTest::currentTestFailed right after it.
        if (fechar) {
            buttonNamed(screen.get(), QStringLiteral("Fechamento"))->click();
            QPointer<FechamentoDialog> fechamento;
            QTRY_VERIFY((fechamento = shownDialog<FechamentoDialog>(screen.get())));
            // The closing dialog is filled only after it has finished loading, so the count is
            // typed into a ready dialog.
            QTRY_VERIFY(!fechamento->isLoading());
            fechamento->findChild<MoneyField *>()->setText(QStringLiteral("270"));
            // Both branches hand back the dialog as a RequestDialog, so the lost-answer tests
            // treat opening and closing alike; confirmar names the button that sends, which
            // differs between the two dialogs.
            d = fechamento.data();
            confirmar = QStringLiteral("Confirmar Fechamento");
        } else {
            buttonNamed(screen.get(), QStringLiteral("Abrir Caixa"))->click();
            QTRY_VERIFY((d = shownDialog<AbrirCaixaTelaDialog>(screen.get())));
            d->findChild<MoneyField *>()->setText(QStringLiteral("50"));
            confirmar = QStringLiteral("Abrir Caixa");
        }
    }

private slots:
    // A fresh fixture per test function, so the store changes and route overrides of one test
    // never reach the next.
    void init() { f = std::make_unique<CaixasFixture>(); }

    void cleanup() {
        // Screen first, while the fixture whose context it was built from still exists.
        screen.reset();
        f.reset();
    }

    // With an empty register list nothing is chosen: count 0, index -1 and the placeholder shown.
    // Abrir Caixa and Fechamento are not shown, every other button is disabled, and the area is
    // SemCaixa.
    void noRegisters() {
        server().store().replaceAll(QStringLiteral("caixas"), {});
        showScreen();
        QCOMPARE(selector()->count(), 0);
        QCOMPARE(selector()->currentIndex(), -1);
        QCOMPARE(selector()->placeholderText(), QStringLiteral("Selecionar caixa"));
        QCOMPARE(badge(), QString());
        QVERIFY(!screen->findChild<QWidget *>(QStringLiteral("saldoBox"))->isVisible());
        QCOMPARE(buttonStates(), QStringLiteral("- off off off off - off"));
        QCOMPARE(screen->area(), CaixasScreen::Area::SemCaixa);
    }

    // An unknown status such as suspenso is expected to be shown exactly as fechado.
    void closedRegisterSelected_data() {
        QTest::addColumn<QString>("status");
        QTest::newRow("fechado") << "fechado";
        QTest::newRow("unknown status") << "suspenso";
    }

    // Register 1 is chosen on load without a choose call. Being closed, it shows a zero balance
    // and 'on off off off on - on': opening, summary and history enabled, entries and transfers
    // disabled, closing hidden. Its movements are still requested, with caixa_id=1.
    void closedRegisterSelected() {
        QFETCH(QString, status);
        server().store().update(QStringLiteral("caixas"), 1, QJsonObject{{"status", status}});
        showScreen();
        QCOMPARE(selector()->currentText(), QStringLiteral("Caixa 1"));
        QCOMPARE(badge(), QStringLiteral("Fechado"));
        QCOMPARE(saldo(), QStringLiteral("R$\u00a00,00"));
        QCOMPARE(buttonStates(), QStringLiteral("on off off off on - on"));
        QCOMPARE(screen->area(), CaixasScreen::Area::SemMovimentos);
        QCOMPARE(server().requestsTo(GET, QStringLiteral("/api/caixas/movimentos")).first().query,
                 QStringLiteral("caixa_id=1"));
    }

    // Register 3 is open with a balance of 350,00 and three movements; opening is hidden and every
    // other button is enabled.
    void choosingAnOpenRegisterShowsItsMovements() {
        showScreen();
        choose(3);
        QCOMPARE(badge(), QStringLiteral("Aberto"));
        QCOMPARE(saldo(), QStringLiteral("R$\u00a0350,00"));
        QCOMPARE(buttonStates(), QStringLiteral("- on on on on on on"));
        QCOMPARE(screen->area(), CaixasScreen::Area::Tabela);
        QCOMPARE(screen->movimentosModel()->rowCount(), 3);
        QCOMPARE(cell(0, 0), QStringLiteral("06/01/2025 11:40"));
        QCOMPARE(cell(0, 1), QStringLiteral("saida"));
        QCOMPARE(cell(0, 2), QStringLiteral("Material de limpeza"));
        QCOMPARE(cell(0, 3), QStringLiteral("R$\u00a030,00"));
        // Row 0 is a saida, so its value column is drawn in the theme's danger colour.
        QCOMPARE(screen->movimentosModel()->index(0, 3).data(Qt::ForegroundRole).value<QBrush>().color(),
                 AppTheme::danger());
        // The provider's chosen register follows the selector.
        QCOMPARE(f->provider().caixaSelecionada()->id, 3);
    }

    // Each row puts one movement into register 1. Dates with a T or a space both give dd/MM/yyyy
    // HH:mm, 14:07 at -03:00 becomes 17:07 in UTC, text that is not a date is shown as is, and no
    // date gives an empty cell. Entrada in any case is coloured success, anything else danger. A
    // missing description shows '-', and the value loses its sign, so -7 gives R$ 7,00.
    void movementRows_data() {
        QTest::addColumn<QJsonObject>("movimento");
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<bool>("green");
        QTest::addColumn<QString>("descricao");
        QTest::addColumn<QString>("valor");
        QTest::newRow("capital Entrada")
            << QJsonObject{{"tipo", "Entrada"}, {"valor", 10}, {"criado_em", "2024-03-05T14:07:00"}}
            << "05/03/2024 14:07"
            << "Entrada" << true << "-"
            << "R$\u00a010,00";
        QTest::newRow("space separator") << QJsonObject{{"tipo", "saida"},
                                                        {"valor", 2.5},
                                                        {"descricao", "Cafe"},
                                                        {"criado_em", "2024-03-05 08:00:00"}}
                                         << "05/03/2024 08:00"
                                         << "saida" << false << "Cafe"
                                         << "R$\u00a02,50";
        QTest::newRow("zone shown in UTC")
            << QJsonObject{{"tipo", "entrada"}, {"valor", 1}, {"criado_em", "2024-03-05T14:07:00-03:00"}}
            << "05/03/2024 17:07"
            << "entrada" << true << "-"
            << "R$\u00a01,00";
        QTest::newRow("not a date") << QJsonObject{{"tipo", "sangria"}, {"valor", -7}, {"criado_em", "ontem"}}
                                    << "ontem"
                                    << "sangria" << false << "-"
                                    << "R$\u00a07,00";
        QTest::newRow("no date") << QJsonObject{{"tipo", "entrada"}, {"valor", 3}} << ""
                                 << "entrada" << true << "-"
                                 << "R$\u00a03,00";
    }

    void movementRows() {
        QFETCH(QJsonObject, movimento);
        QFETCH(QString, data);
        QFETCH(QString, tipo);
        QFETCH(bool, green);
        QFETCH(QString, descricao);
        QFETCH(QString, valor);
        // Added here rather than in each data row; without it the movement would not belong to
        // register 1, which the screen loads.
        movimento.insert("caixa_id", 1);
        // replaceAll leaves only this movement in the store, so it is row 0.
        server().store().replaceAll(QStringLiteral("caixa_movimentos"), QJsonArray{movimento});
        showScreen();
        QCOMPARE(screen->area(), CaixasScreen::Area::Tabela);
        QCOMPARE(cell(0, 0), data);
        QCOMPARE(cell(0, 1), tipo);
        QCOMPARE(screen->movimentosModel()->index(0, 1).data(Qt::ForegroundRole).value<QBrush>().color(),
                 green ? AppTheme::success() : AppTheme::danger());
        QCOMPARE(cell(0, 2), descricao);
        QCOMPARE(cell(0, 3), valor);
    }

    // A write reloads the movements; the table gets the one new row, it is not refilled.
    void aWriteReachesTheTableAsOneNewRow() {
        showScreen();
        choose(3);
        QAbstractItemModel *m = screen->movimentosModel();
        // The spies are attached after the first load, so they count only what the write's reload
        // does: exactly one insertion and no removal or reset, leaving the three earlier rows in
        // place as the count goes from 3 to 4.
        QSignalSpy inserted(m, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(m, &QAbstractItemModel::rowsRemoved);
        QSignalSpy reset(m, &QAbstractItemModel::modelReset);
        QCOMPARE(
            awaitTask(f->provider().lancamento(3, QStringLiteral("entrada"), 5, QStringLiteral("Troco"))),
            Desfecho::Registrado);
        QTRY_COMPARE(m->rowCount(), 4);
        QTRY_COMPARE(screen->area(), CaixasScreen::Area::Tabela);
        QCOMPARE(inserted.size(), 1);
        QCOMPARE(removed.size(), 0);
        QCOMPARE(reset.size(), 0);
        QStringList descricoes;
        for (int r = 0; r < m->rowCount(); ++r)
            descricoes << cell(r, 2);
        QVERIFY(descricoes.contains(QStringLiteral("Troco")));
    }

    void spinnerWhileAnyLoadRuns() {
        showScreen();
        // The 200 ms delay keeps the load running long enough to catch the Carregando area right
        // after the call.
        server().overrideRoute(GET, QStringLiteral("/api/caixas/movimentos"), DevOverride::delayed(200));
        // A load started elsewhere (another screen) shows too.
        f->provider().carregarMovimentos(3);
        // Checked without waiting: starting the provider's load switches the screen at once,
        // though the screen did not start it.
        QCOMPARE(screen->area(), CaixasScreen::Area::Carregando);
        QTRY_COMPARE(screen->area(), CaixasScreen::Area::Tabela);
    }

    void loadErrorAndRetry() {
        // A 500 answer whose error field becomes the text of erroTexto.
        server().overrideRoute(GET, QStringLiteral("/api/caixas/movimentos"),
                               DevOverride::json(500, {{"error", "Tabela de movimentos indisponivel"}}));
        showScreen();
        QTRY_COMPARE(screen->area(), CaixasScreen::Area::Erro);
        QCOMPARE(screen->findChild<QLabel *>(QStringLiteral("erroTexto"))->text(),
                 QStringLiteral("Tabela de movimentos indisponivel"));
        // Only the movements request fails here, so the register list loaded by showScreen is
        // still there.
        QCOMPARE(selector()->count(), 3); // the title row keeps the registers
        // Overrides are removed so the retry succeeds, and the log is cleared so first() below is
        // the retry's own request, still for register 1.
        server().clearOverrides();
        server().clearLog();
        buttonNamed(screen.get(), QStringLiteral("Tentar novamente"))->click();
        QTRY_COMPARE(screen->area(), CaixasScreen::Area::SemMovimentos);
        QCOMPARE(server().requestsTo(GET, QStringLiteral("/api/caixas/movimentos")).first().query,
                 QStringLiteral("caixa_id=1"));
    }

    // Removing registers 1 and 2 leaves one register. The button stays enabled; the two-register
    // rule is checked only on click and answered with a snack instead of a dialog.
    void transferNeedsTwoRegisters() {
        server().store().remove(QStringLiteral("caixas"), 1);
        server().store().remove(QStringLiteral("caixas"), 2);
        showScreen();
        QAbstractButton *transferir = buttonNamed(screen.get(), QStringLiteral("Transferir"));
        QVERIFY(transferir->isEnabled());
        transferir->click();
        QCOMPARE(snackText(screen.get()), QStringLiteral("Necessario pelo menos 2 caixas para transferir"));
        QVERIFY(!shownDialog<TransferenciaDialog>(screen.get()));
    }

    void openingFromTheScreen() {
        showScreen();
        buttonNamed(screen.get(), QStringLiteral("Abrir Caixa"))->click();
        QTRY_VERIFY(shownDialog<AbrirCaixaTelaDialog>(screen.get()));
        QPointer<AbrirCaixaTelaDialog> d = shownDialog<AbrirCaixaTelaDialog>(screen.get());
        auto *campo = d->findChild<MoneyField *>();
        // Enter on the empty field is refused before any request goes out.
        QTest::keyClick(campo, Qt::Key_Return);
        QCOMPARE(snackText(screen.get()), QStringLiteral("Informe um valor valido"));
        QVERIFY(server().requestsTo(POST, QStringLiteral("/api/caixas/1/abrir")).isEmpty());

        // Double Enter while the request runs sends one request.
        server().overrideRoute(POST, QStringLiteral("/api/caixas/1/abrir"), DevOverride::delayed(200));
        // Typed with a comma, the field shows a dot. Zero is accepted for an opening, unlike an
        // entry, where 0,00 is refused.
        QTest::keyClicks(campo, QStringLiteral("0,00"));
        QCOMPARE(campo->text(), QStringLiteral("0.00"));
        QTest::keyClick(campo, Qt::Key_Return);
        // While busy the dialog disables Cancelar and relabels its button; the second Enter below
        // must not send another request.
        QVERIFY(d->isBusy());
        QVERIFY(!buttonNamed(d, QStringLiteral("Cancelar"))->isEnabled());
        QCOMPARE(buttonNamed(d, QStringLiteral("Abrir Caixa"))->text(), QStringLiteral("Abrindo..."));
        QTest::keyClick(campo, Qt::Key_Return);
        // The QPointer lets the wait pass whether the dialog was hidden or deleted.
        QTRY_VERIFY(!d || !d->isVisible());
        QCOMPARE(server().requestsTo(POST, QStringLiteral("/api/caixas/1/abrir")).size(), 1);
        // The body holds only valor_inicial, sent as a double.
        QCOMPARE(server().requestsTo(POST, QStringLiteral("/api/caixas/1/abrir")).first().json(),
                 (QJsonObject{{"valor_inicial", 0.0}}));
        QCOMPARE(snackText(screen.get()), QStringLiteral("Caixa \"Caixa 1\" aberto com sucesso"));
        QCOMPARE(SnackBar::current(screen.get())->kind(), SnackBar::Kind::Default);
        // The badge and the buttons follow the reload after the write, so they are waited for.
        QTRY_COMPARE(badge(), QStringLiteral("Aberto"));
        QTRY_VERIFY(!f->provider().isLoading());
        QCOMPARE(buttonStates(), QStringLiteral("- on on on on on on"));
    }

    // A 400 refusal ends as a snack prefixed with Erro:, with the dialog still shown, no longer
    // busy and Cancelar usable again.
    void openingRefusedStaysOpen() {
        showScreen();
        buttonNamed(screen.get(), QStringLiteral("Abrir Caixa"))->click();
        QTRY_VERIFY(shownDialog<AbrirCaixaTelaDialog>(screen.get()));
        QPointer<AbrirCaixaTelaDialog> d = shownDialog<AbrirCaixaTelaDialog>(screen.get());
        server().overrideRoute(POST, QStringLiteral("/api/caixas/1/abrir"),
                               DevOverride::json(400, {{"error", "Sem permissao"}}));
        QTest::keyClicks(d->findChild<MoneyField *>(), QStringLiteral("10"));
        buttonNamed(d, QStringLiteral("Abrir Caixa"))->click();
        QTRY_COMPARE(snackText(screen.get()), QStringLiteral("Erro: Sem permissao"));
        QVERIFY(d->isVisible());
        QVERIFY(!d->isBusy());
        QVERIFY(buttonNamed(d, QStringLiteral("Cancelar"))->isEnabled());
        buttonNamed(d, QStringLiteral("Cancelar"))->click();
        QTRY_VERIFY(!shownDialog<AbrirCaixaTelaDialog>(screen.get()));
    }

    void entryAndWithdrawal() {
        showScreen();
        choose(3);
        buttonNamed(screen.get(), QStringLiteral("Lancamento"))->click();
        QTRY_VERIFY(shownDialog<LancamentoDialog>(screen.get()));
        QPointer<LancamentoDialog> d = shownDialog<LancamentoDialog>(screen.get());
        auto *valor = d->findChild<MoneyField *>();
        // An entry of zero is refused, unlike an opening of zero.
        QTest::keyClicks(valor, QStringLiteral("0,00"));
        buttonNamed(d, QStringLiteral("Confirmar"))->click();
        QCOMPARE(snackText(screen.get()), QStringLiteral("Informe um valor valido"));

        valor->setText(QStringLiteral("25,50"));
        QCOMPARE(d->tipo(), QStringLiteral("entrada"));
        // The second TipoOption selects saida; entrada is the default.
        QTest::mouseClick(d->findChildren<TipoOption *>().at(1), Qt::LeftButton);
        QCOMPARE(d->tipo(), QStringLiteral("saida"));
        // A description of only spaces is sent as an empty string.
        d->findChild<QPlainTextEdit *>()->setPlainText(QStringLiteral("   "));
        buttonNamed(d, QStringLiteral("Confirmar"))->click();
        QTRY_VERIFY(!d || !d->isVisible());
        QCOMPARE(server().requestsTo(POST, QStringLiteral("/api/caixas/lancamento")).first().json(),
                 (QJsonObject{{"caixa_id", 3}, {"tipo", "saida"}, {"valor", 25.5}, {"descricao", ""}}));
        // 350,00 minus 25,50 leaves 324,50, and the new movement takes the rows from 3 to 4.
        QTRY_COMPARE(saldo(), QStringLiteral("R$\u00a0324,50"));
        QTRY_COMPARE(screen->movimentosModel()->rowCount(), 4);
    }

    void entryRefusedShowsTheErrorBehind() {
        showScreen();
        choose(3);
        buttonNamed(screen.get(), QStringLiteral("Lancamento"))->click();
        QTRY_VERIFY(shownDialog<LancamentoDialog>(screen.get()));
        QPointer<LancamentoDialog> d = shownDialog<LancamentoDialog>(screen.get());
        // The register is closed in the store after the dialog opened, so the server refuses the
        // entry.
        server().store().update(QStringLiteral("caixas"), 3, QJsonObject{{"status", "fechado"}});
        d->findChild<MoneyField *>()->setText(QStringLiteral("5"));
        buttonNamed(d, QStringLiteral("Confirmar"))->click();
        QTRY_VERIFY(!d->isBusy());
        QVERIFY(d->isVisible());
        // The refusal shows no snack; it reaches the screen's error area behind the still open
        // dialog.
        QCOMPARE(snackText(screen.get()), QString());
        QCOMPARE(screen->area(), CaixasScreen::Area::Erro);
        QCOMPARE(screen->findChild<QLabel *>(QStringLiteral("erroTexto"))->text(),
                 QStringLiteral("Caixa esta fechado"));
    }

    void transfer() {
        // Register 2 is opened before the screen loads, so the destination chosen below is an open
        // register.
        f->server().store().update(QStringLiteral("caixas"), 2, QJsonObject{{"status", "aberto"}});
        showScreen();
        choose(3);
        buttonNamed(screen.get(), QStringLiteral("Transferir"))->click();
        QTRY_VERIFY(shownDialog<TransferenciaDialog>(screen.get()));
        QPointer<TransferenciaDialog> d = shownDialog<TransferenciaDialog>(screen.get());
        const auto combos = d->findChildren<QComboBox *>();
        QComboBox *origem = combos.at(0);
        QComboBox *destino = combos.at(1);
        // The origin starts as the register chosen on the screen, id 3.
        QCOMPARE(origem->currentText(), QStringLiteral("Caixa Escritorio"));
        QCOMPARE(destino->currentIndex(), -1);
        QCOMPARE(destino->count(), 2); // every register but the origin, closed ones too

        // No destination is reported before the value is looked at.
        buttonNamed(d, QStringLiteral("Transferir"))->click();
        QCOMPARE(snackText(screen.get()), QStringLiteral("Selecione o caixa de destino"));

        // activated is emitted by hand, as in choose, since setCurrentIndex alone does not emit
        // it.
        const int caixa2 = destino->findData(2);
        destino->setCurrentIndex(caixa2);
        emit destino->activated(caixa2);
        QCOMPARE(d->destinoId(), std::optional<qint64>(2));
        QCOMPARE(origem->findData(2), -1); // the two never hold the same register
        buttonNamed(d, QStringLiteral("Transferir"))->click();
        // Checks run destination first, then value.
        QCOMPARE(snackText(screen.get()), QStringLiteral("Informe um valor valido"));

        d->findChild<MoneyField *>()->setText(QStringLiteral("120"));
        buttonNamed(d, QStringLiteral("Transferir"))->click();
        QTRY_VERIFY(!d || !d->isVisible());
        QCOMPARE(snackText(screen.get()), QStringLiteral("Transferencia realizada com sucesso"));
        const QJsonObject sent =
            server().requestsTo(POST, QStringLiteral("/api/caixas/transferencia")).first().json();
        // Ids and value go as numbers; 350,00 minus 120,00 leaves 230,00 on the origin, and the
        // destination's saldo_atual in the store reads 120.
        QCOMPARE(sent, (QJsonObject{{"caixa_origem_id", 3}, {"caixa_destino_id", 2}, {"valor", 120.0}}));
        QTRY_COMPARE(saldo(), QStringLiteral("R$\u00a0230,00"));
        QCOMPARE(f->caixa(2).value("saldo_atual").toDouble(), 120.0);
    }

    // An entry or a transfer whose answer was lost is looked for before it goes again: one record, whether
    // the server recorded the first try or not.
    void lostAnswers_data() {
        // Four rows: each write, recorded or not before its answer is lost.
        QTest::addColumn<QString>("escrita");
        QTest::addColumn<bool>("registrou");
        for (const char *escrita : {"lancamento", "transferencia"}) {
            QTest::addRow("%s recorded, then the connection dropped", escrita) << escrita << true;
            QTest::addRow("%s dropped before recording", escrita) << escrita << false;
        }
    }
    void lostAnswers() {
        QFETCH(QString, escrita);
        QFETCH(bool, registrou);
        f->server().store().update(QStringLiteral("caixas"), 2, QJsonObject{{"status", "aberto"}});
        showScreen();
        choose(3);
        // The two writes differ in the button that opens the dialog, the button that confirms and
        // the path, whose last part is the escrita text itself.
        const bool lancamento = escrita == u"lancamento";
        buttonNamed(screen.get(), lancamento ? QStringLiteral("Lancamento") : QStringLiteral("Transferir"))
            ->click();
        QPointer<RequestDialog> d;
        // Both dialogs are held as a RequestDialog so confirmTwiceOverALostAnswer can drive either
        // one.
        QTRY_VERIFY((d = lancamento
                             ? static_cast<RequestDialog *>(shownDialog<LancamentoDialog>(screen.get()))
                             : shownDialog<TransferenciaDialog>(screen.get())));
        if (!lancamento) {
            QComboBox *destino = d->findChildren<QComboBox *>().at(1);
            destino->setCurrentIndex(destino->findData(2));
            emit destino->activated(destino->currentIndex());
        }
        d->findChild<MoneyField *>()->setText(QStringLiteral("40"));
        // Counted first, so the check holds whatever movements the fixture starts with.
        const qsizetype antes = server().store().all(QStringLiteral("caixa_movimentos")).size();
        const QString confirmar = lancamento ? QStringLiteral("Confirmar") : QStringLiteral("Transferir");
        const int envios =
            confirmTwiceOverALostAnswer(d, server(), POST, QStringLiteral("/api/caixas/") + escrita,
                                        registrou, [&] { buttonNamed(d, confirmar)->click(); });
        // The helper's count of POSTs to the path: 1 when the first try was recorded and the next
        // confirmation found it, 2 when it had to go again.
        QCOMPARE(envios, registrou ? 1 : 2);
        // An entry makes one movement and a transfer two, once in either case. Register 3 goes
        // from 350,00 to 390,00 with an entry of 40, or to 310,00 with a transfer of 40 out of it.
        QCOMPARE(server().store().all(QStringLiteral("caixa_movimentos")).size(),
                 antes + (lancamento ? 1 : 2));
        QTRY_COMPARE(saldo(),
                     lancamento ? QStringLiteral("R$\u00a0390,00") : QStringLiteral("R$\u00a0310,00"));
    }

    // An opening or a closing whose answer was lost: the next confirmation reads the register first.
    // Recorded, it is the usual success and goes no more; not recorded, it goes again once; and the server's
    // refusal of a second one ("ja esta fechado") after a reading that came too early is read again and
    // found. Each ends as one change on the server, told as the usual success, with the screen showing the
    // register as it now stands.
    void openingAndClosingOverALostAnswer_data() {
        // Six rows, for opening and for closing: recorded, not recorded, and recorded but read too
        // early. The last sends twice, since the stale reading makes it go again and the server
        // refuses the repeat.
        QTest::addColumn<bool>("fechar");
        QTest::addColumn<bool>("registrou");
        QTest::addColumn<bool>("leituraAtrasada");
        QTest::addColumn<int>("envios");
        for (const bool fechar : {false, true}) {
            const char *escrita = fechar ? "closing" : "opening";
            QTest::addRow("%s recorded, then the connection dropped", escrita)
                << fechar << true << false << 1;
            QTest::addRow("%s dropped before recording", escrita) << fechar << false << false << 2;
            QTest::addRow("%s refused as already done after an early reading", escrita)
                << fechar << true << true << 2;
        }
    }
    void openingAndClosingOverALostAnswer() {
        QFETCH(bool, fechar);
        QFETCH(bool, registrou);
        QFETCH(bool, leituraAtrasada);
        QFETCH(int, envios);
        // Register 3 starts open and register 1 closed, as the badge check below confirms, so each
        // is the register its write can change.
        const qint64 id = fechar ? 3 : 1;
        showScreen();
        choose(id);
        QCOMPARE(badge(), fechar ? QStringLiteral("Aberto") : QStringLiteral("Fechado"));
        const qsizetype fechamentosAntes = server().store().all(QStringLiteral("caixa_fechamentos")).size();
        const qsizetype movimentosAntes = server().store().all(QStringLiteral("caixa_movimentos")).size();
        QPointer<RequestDialog> d;
        QString confirmar;
        preencher(fechar, d, confirmar);
        // preencher reports a failure by returning, so the test stops here instead of using a null
        // dialog.
        if (QTest::currentTestFailed()) return;
        if (leituraAtrasada) {
            // The first reading of the registers after the lost answer shows them as they were before it.
            QJsonArray antes = server().store().all(QStringLiteral("caixas"));
            // A once-only override hands back the registers as they were before the write, so the
            // look after the lost answer sees the old status and sends again.
            server().overrideRoute(GET, QStringLiteral("/api/caixas"), [&] {
                DevOverride o = DevOverride::json(200, {{"data", antes}});
                o.once = true;
                return o;
            }());
        }
        const QString path = QStringLiteral("/api/caixas/%1/%2").arg(id).arg(fechar ? "fechar" : "abrir");
        const int enviados = confirmTwiceOverALostAnswer(d, server(), POST, path, registrou,
                                                         [&] { buttonNamed(d, confirmar)->click(); });
        QCOMPARE(enviados, envios);
        if (leituraAtrasada)
            QCOMPARE(server().requestsTo(POST, path).last().json(),
                     server().requestsTo(POST, path).first().json());
        QCOMPARE(snackText(screen.get()), fechar ? QStringLiteral("Fechamento registrado com sucesso")
                                                 : QStringLiteral("Caixa \"Caixa 1\" aberto com sucesso"));
        QCOMPARE(f->caixa(id).value("status").toString(),
                 fechar ? QStringLiteral("fechado") : QStringLiteral("aberto"));
        // A closing adds one closing record and no movement; an opening adds one movement and no
        // closing record.
        QCOMPARE(server().store().all(QStringLiteral("caixa_fechamentos")).size(),
                 fechamentosAntes + (fechar ? 1 : 0));
        QCOMPARE(server().store().all(QStringLiteral("caixa_movimentos")).size(),
                 movimentosAntes + (fechar ? 0 : 1));
        QTRY_COMPARE(badge(), fechar ? QStringLiteral("Fechado") : QStringLiteral("Aberto"));
        QTRY_VERIFY(!f->provider().isLoading());
        // The screen ends with no pending load and no provider error, even in the row whose repeat
        // was refused.
        QVERIFY(!f->provider().error());
    }

    // While the answer of an opening or a closing is lost, the register moves some other way (another till
    // closes it with a closing of its own; it is removed), and the look after the lost answer comes too
    // early: the write goes again, is refused, and the refusal is read against the register. The dialog then
    // stands as after a look that found it otherwise: it says how the register stands, keeps what was sent,
    // cannot confirm and closes without a question; nothing more is sent, and the screen shows the register
    // as it stands.
    void openingAndClosingFoundOtherwise_data() {
        QTest::addColumn<bool>("fechar");
        QTest::addColumn<QString>("texto");
        QTest::newRow("closing, the register closed by another closing")
            << true
            << QStringLiteral("O caixa ja esta fechado, mas o fechamento enviado nao consta no historico.");
        QTest::newRow("opening, the register removed")
            << false << QStringLiteral("O caixa nao foi encontrado no servidor.");
    }
    void openingAndClosingFoundOtherwise() {
        QFETCH(bool, fechar);
        QFETCH(QString, texto);
        const qint64 id = fechar ? 3 : 1;
        showScreen();
        choose(id);
        QPointer<RequestDialog> d;
        QString confirmar;
        preencher(fechar, d, confirmar);
        if (QTest::currentTestFailed()) return;
        const QString path = QStringLiteral("/api/caixas/%1/%2").arg(id).arg(fechar ? "fechar" : "abrir");
        // The first send is lost without being recorded, so the register changes only through the
        // store edits below.
        loseNextAnswer(server(), POST, path, false);
        buttonNamed(d, confirmar)->click();
        QTRY_VERIFY(d->isAnswerLost());
        // The first reading of the registers after the lost answer shows them as they were before it.
        const QJsonArray antes = server().store().all(QStringLiteral("caixas"));
        // One stale reading, taken before those edits, makes the look after the lost answer see
        // the register unchanged and send again.
        DevOverride velha = DevOverride::json(200, {{"data", antes}});
        velha.once = true;
        server().overrideRoute(GET, QStringLiteral("/api/caixas"), velha);
        if (fechar) {
            // The closing recorded by the other till covers yesterday and holds 100, not the 270
            // counted in the dialog, so it cannot be taken for the one sent.
            const QString ontem = QDate::currentDate().addDays(-1).toString(Qt::ISODate);
            server().store().update(QStringLiteral("caixas"), id, {{"status", "fechado"}});
            server().store().create(QStringLiteral("caixa_fechamentos"),
                                    {{"caixa_id", id},
                                     {"data_inicio", ontem + "T00:00:00"},
                                     {"data_fim", ontem + "T23:59:59"},
                                     {"saldo_informado", 100.0}});
        } else {
            server().store().remove(QStringLiteral("caixas"), id);
        }

        buttonNamed(d, confirmar)->click();
        // Ends when the dialog is gone, or when it is idle with its lost answer settled; the
        // checks after it tell which.
        waitUntil([&] { return !d || !d->isVisible() || (!d->isBusy() && !d->isAnswerLost()); },
                  QStringLiteral("the look at the register, the write sent again and its refusal read"));
        QVERIFY2(d && d->isVisible(),
                 qPrintable(QStringLiteral("the dialog ended: ") + snackText(screen.get())));
        QVERIFY2(d->isStandingOtherwise(), qPrintable(snackText(screen.get())));
        // The state text is followed by a line saying nothing was sent again.
        QVERIFY(labelTexts(d).contains(texto + QStringLiteral("\nNada foi enviado de novo.")));
        QVERIFY(!buttonNamed(d, confirmar)->isEnabled());
        QVERIFY(!d->findChild<MoneyField *>()->isEnabled());
        QVERIFY(!snackText(screen.get()).startsWith(QStringLiteral("Erro")));
        // Two POSTs: the lost one and the repeat that was refused.
        QCOMPARE(server().requestsTo(POST, path).size(), 2);
        // Confirm, Enter and Escape in turn. The first two do nothing on a dialog that cannot
        // confirm, and Escape closes it without a ConfirmDialog question; the POST count stays at
        // two.
        buttonNamed(d, confirmar)->click();
        QTest::keyClick(d, Qt::Key_Return);
        QTest::keyClick(d, Qt::Key_Escape);
        QTRY_VERIFY(!d || !d->isVisible());
        QVERIFY(!shownDialog<ConfirmDialog>(screen.get()));
        QCOMPARE(server().requestsTo(POST, path).size(), 2);
        // The screen shows the register as it stands.
        if (fechar)
            QTRY_COMPARE(badge(), QStringLiteral("Fechado"));
        else
            QTRY_VERIFY(selector()->findData(id) < 0);
        QTRY_VERIFY(!f->provider().isLoading());
        QVERIFY(!f->provider().error());
    }

    // Twelve entries through a server that drops every third answer after recording and the next one
    // before: each is recorded once.
    void entriesOverADroppingServer() {
        showScreen();
        choose(3);
        const qsizetype antes = server().store().all(QStringLiteral("caixa_movimentos")).size();
        // tentativa counts confirmations across all twelve entries, so the pattern does not
        // restart with each dialog: attempts 1, 4, 7 and so on are lost before recording, attempts
        // 3, 6, 9 and so on after recording, and attempts 2, 5, 8 and so on go through.
        int tentativa = 0;
        for (int i = 1; i <= 12; ++i) {
            buttonNamed(screen.get(), QStringLiteral("Lancamento"))->click();
            QPointer<LancamentoDialog> d;
            QTRY_VERIFY((d = shownDialog<LancamentoDialog>(screen.get())));
            d->findChild<MoneyField *>()->setText(QString::number(i));
            d->findChild<QPlainTextEdit *>()->setPlainText(QStringLiteral("Reforco"));
            // Confirmed until it ends, as a cashier would.
            for (int vez = 0; d && d->isVisible() && vez < 4; ++vez) {
                ++tentativa;
                if (tentativa % 3 == 0 || tentativa % 3 == 1)
                    loseNextAnswer(server(), POST, QStringLiteral("/api/caixas/lancamento"),
                                   tentativa % 3 == 0);
                buttonNamed(d, QStringLiteral("Confirmar"))->click();
                QTRY_VERIFY(!d || !d->isVisible() || !d->isBusy());
                // Clears any loss this confirmation did not use, so it cannot hit the next one.
                server().clearOverrides();
            }
            QTRY_VERIFY(!d || !d->isVisible());
        }
        const QList<QJsonObject> novos =
            server().store().find(QStringLiteral("caixa_movimentos"), [](const QJsonObject &m) {
                return m.value("descricao").toString() == u"Reforco";
            });
        QCOMPARE(novos.size(), 12);
        QCOMPARE(server().store().all(QStringLiteral("caixa_movimentos")).size(), antes + 12);
        double soma = 0;
        for (const QJsonObject &m : novos)
            soma += m.value("valor").toDouble();
        // Values 1 to 12 sum to 78 (12 × 13 / 2), so a duplicated or missing entry changes the
        // total as well as the count.
        QCOMPARE(soma, 78.0);
    }

    void dialogClosedWhileItsRequestRuns() {
        showScreen();
        choose(3);
        buttonNamed(screen.get(), QStringLiteral("Lancamento"))->click();
        QTRY_VERIFY(shownDialog<LancamentoDialog>(screen.get()));
        QPointer<LancamentoDialog> d = shownDialog<LancamentoDialog>(screen.get());
        // The 150 ms delay lets Escape close the dialog while the entry is still in flight.
        server().overrideRoute(POST, QStringLiteral("/api/caixas/lancamento"), DevOverride::delayed(150));
        d->findChild<MoneyField *>()->setText(QStringLiteral("5"));
        buttonNamed(d, QStringLiteral("Confirmar"))->click();
        QTest::keyClick(d, Qt::Key_Escape);
        QVERIFY(!d->isVisible());
        // The write still lands and the provider reloads; nothing is shown for the gone dialog.
        QTRY_COMPARE(saldo(), QStringLiteral("R$\u00a0355,00"));
        QCOMPARE(snackText(screen.get()), QString());
        // The dialog is deleted only after its request ends, so the QPointer clears later.
        QTRY_VERIFY(!d);
    }

    void screenGoneWhileItsDialogIsOpen() {
        showScreen();
        choose(3);
        buttonNamed(screen.get(), QStringLiteral("Transferir"))->click();
        QTRY_VERIFY(shownDialog<TransferenciaDialog>(screen.get()));
        // The opener's wait ends with the dialog; nothing touches the destroyed screen.
        screen.reset();
        // Runs pending events, such as deferred deletions, with the screen gone; the test passes
        // if none of them reach it.
        QCoreApplication::processEvents();
    }
};

TAREVO_TEST_MAIN(TestCaixasScreen)

} // namespace tst_caixas_screen

#include "tst_caixas_screen.moc"
