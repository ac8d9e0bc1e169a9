/*
 * Drives the payables, receivables and store-credit (crediario) screens through Qt Test against
 * the DevServer of a ContextFixture, which init() builds new for every test and data row. Each
 * test seeds the server's store or overrides a route, then opens a screen with show<S>(). That
 * helper pins the screen's clock to kAgora and waits for the first list load to finish. The test
 * then acts through the mouse, the keyboard or the accessibility interface and checks table cells,
 * stat cards, dialogs, snack texts and the requests the server recorded. cleanup() deletes the
 * screen before the fixture whose context it was built on. Several tests lose a server answer and
 * check that the dialogs read the record before sending again, so that exactly one account or
 * settlement results.
 */
#include <QAccessible>
#include <QComboBox>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "config/api_config.h"
#include "context/app_context.h"
#include "context_fixture.h"
#include "lost_answer.h"
#include "providers/auth_provider.h"
#include "providers/contas_pagar_provider.h"
#include "providers/contas_receber_provider.h"
#include "providers/crediario_provider.h"
#include "screens/contas_pagar/contas_pagar_screen.h"
#include "screens/contas_receber/contas_receber_screen.h"
#include "screens/crediario/crediario_screen.h"
#include "screens/financeiro/baixa_dialog.h"
#include "screens/financeiro/conta_form_dialog.h"
#include "services/api_client.h"
#include "test_main.h"
#include "test_support.h"
#include "theme/app_theme.h"
#include "widget_helpers.h"
#include "widgets/confirm_dialog.h"
#include "widgets/date_field.h"
#include "widgets/filter_chip.h"
#include "widgets/icon_actions_delegate.h"
#include "widgets/list_body.h"
#include "widgets/record_table_model.h"
#include "widgets/stat_card.h"

namespace tst_financeiro_screens {

using namespace std::chrono_literals;

// HTTP methods and the payables list path, used to filter server().requestsTo(). PAGAR also
// prefixes the totals route ("/totais") and the per-record routes ("/1", "/2").
const QString GET = QStringLiteral("GET");
const QString POST = QStringLiteral("POST");
const QString PAGAR = QStringLiteral("/api/contas-pagar");
// "Now" in every test: Sunday 10 March 2024, mid-afternoon.
const QDateTime kAgora(QDate(2024, 3, 10), QTime(15, 30));
// Every screen receives this clock through setRelogio. "Vence Hoje", "Atrasado" and the form's
// default due date therefore follow kAgora and not the machine's date: 10 March plus 30 days gives
// the 09/04/2024 checked in newPayable.
const Clock kRelogio = [] { return kAgora; };

// Builds a record with the given id, the description "Conta <id>", the amount 100.0 and the given
// due date and status. The keys of `extra` are added last, so they replace any default of the same
// name. Example: conta(1, "2024-03-20", "pendente") has descricao "Conta 1".
QJsonObject conta(qint64 id, const QString &vencimento, const QString &status,
                  const QJsonObject &extra = QJsonObject()) {
    QJsonObject c{{"id", id},
                  {"descricao", QStringLiteral("Conta %1").arg(id)},
                  {"valor", 100.0},
                  {"data_vencimento", vencimento},
                  {"status", status}};
    // QJsonObject::insert overwrites an existing key, so `extra` wins over the defaults above.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        c.insert(it.key(), it.value());
    return c;
}

// Finds a child of type T (a QLineEdit unless told otherwise) whose accessible name equals
// `rotulo`, such as "Valor *". It returns the first match in findChildren order, or nullptr when
// there is none. The callers dereference the result directly, so a label the form does not have
// crashes the test instead of failing it.
template <typename T = QLineEdit> T *campo(QWidget *root, const QString &rotulo) {
    for (T *w : root->findChildren<T *>())
        if (w->accessibleName() == rotulo) return w;
    return nullptr;
}

// The payables, receivables and store-credit screens with their dialogs, against the stand-in backend, as a
// manager uses them.
class TestFinanceiroScreens : public QObject {
    Q_OBJECT

    std::unique_ptr<ContextFixture> f;
    // The screen under test. show() replaces it, which deletes any previous screen, and cleanup()
    // resets it before the fixture.
    std::unique_ptr<FinanceiroScreen> screen;

    // Each test gets the DevServer of its own fixture, so requests and overrides never carry over
    // from one test to the next.
    DevServer &server() { return f->server(); }
    // The GET requests the server recorded to `path`, in arrival order. Comparing sizes before and
    // after an action tells whether it loaded again, and last() gives the latest query.
    QList<DevRequest> loads(const QString &path = PAGAR) { return server().requestsTo(GET, path); }

    // The load count is taken before the screen exists, so the first wait passes only on a request
    // this screen made. The clock is set before show(), so it is in place before the screen is
    // shown.
    template <typename S> S *show(const QString &path) {
        const qsizetype before = loads(path).size();
        auto *s = new S(*f->context);
        screen.reset(s);
        s->setRelogio(kRelogio);
        watchModel(s->tabela()->model());
        s->resize(1280, 760);
        s->show();
        // QTRY_VERIFY returns with no value on failure, which a function returning S* cannot do.
        // The waits therefore sit in a void lambda: a failure is still recorded, but show() then
        // returns the screen and the test goes on with it.
        [&] {
            // First a new list request, then the area leaving Carregando. After this a test can
            // read the model without waiting again.
            QTRY_VERIFY(loads(path).size() > before);
            QTRY_VERIFY(s->area() != FinanceiroScreen::Area::Carregando);
        }();
        return s;
    }

    // Reads one cell of the screen's table as text. The role defaults to the display text, and
    // cellsAndCards also reads the tooltip this way.
    QString cell(int row, int column, int role = Qt::DisplayRole) {
        return screen->tabela()->model()->index(row, column).data(role).toString();
    }
    // The foreground colour of a cell. It only means something when the role is set;
    // badgeAndDueColour checks the unset case with isValid() instead.
    QColor cor(int row, int column) {
        return screen->tabela()->model()->index(row, column).data(Qt::ForegroundRole).value<QBrush>().color();
    }
    // Looks a stat card up by its title; nullptr when no card has that title.
    StatCard *card(const QString &titulo) {
        for (StatCard *c : screen->cartoes())
            if (c->titulo() == titulo) return c;
        return nullptr;
    }
    // Looks a filter chip up by its visible text among all the screen's descendants; nullptr when
    // there is none.
    FilterChip *chip(const QString &rotulo) {
        for (FilterChip *c : screen->findChildren<FilterChip *>())
            if (c->text() == rotulo) return c;
        return nullptr;
    }
    // The row of a record by its id (the stand-in orders the rows by due date).
    int rowOf(qint64 id) {
        // ContasScreen and CrediarioScreen have models of different types, but both expose
        // record(r).id, so each is scanned on its own. The result is -1 for an id not shown, or
        // for any other screen.
        if (auto *contas = qobject_cast<ContasScreen *>(screen.get())) {
            for (int r = 0; r < contas->modelo()->rowCount(); ++r)
                if (contas->modelo()->record(r).id == id) return r;
        } else if (auto *crediario = qobject_cast<CrediarioScreen *>(screen.get())) {
            for (int r = 0; r < crediario->modelo()->rowCount(); ++r)
                if (crediario->modelo()->record(r).id == id) return r;
        }
        return -1;
    }
    // A row's action, from the keyboard.
    void act(int row, const QString &acao) {
        // QVERIFY2 names the action when runRowAction fails. Like the waits in show(), a failure
        // returns from act() only and the test goes on.
        QVERIFY2(runRowAction(screen->tabela(), row, acao), qPrintable(acao));
    }
    // `d` is assigned inside the retried condition, so the wait repeats until shownDialog finds a
    // visible D. After a timeout the failure is recorded and nullptr is returned.
    template <typename D> D *dialog() {
        D *d = nullptr;
        [&] { QTRY_VERIFY((d = shownDialog<D>(screen.get()))); }();
        return d;
    }

private slots:
    // Qt Test runs init() before every test function and every data row, so each starts with a
    // fresh server store, fresh routes and fresh providers.
    void init() {
        f = std::make_unique<ContextFixture>();
        // Both account providers get a query limit of 1500 ms. In aFailingLookUpLeavesNenhumAlone
        // the server delays the look-up by 5000 ms while the test waits at most 4000 ms, so the
        // look-up has to end on a limit of its own.
        f->provider<ContasPagarProvider>().setLimiteConsulta(1500ms);
        f->provider<ContasReceberProvider>().setLimiteConsulta(1500ms);
    }

    // The screen goes first because it was built on *f->context. Resetting the fixture first would
    // leave the screen holding a context that no longer exists.
    void cleanup() {
        screen.reset();
        f.reset();
    }

    // The badge and the due date's colour: a pending account due today is not late at any hour of today,
    // a settled one is never late, and any other status shows as pending with only "Excluir".
    void badgeAndDueColour_data() {
        // `receber` picks the receivables screen over the payables one. The two colour columns are
        // the badge's colour and the due date's.
        QTest::addColumn<bool>("receber");
        QTest::addColumn<QString>("vencimento");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<QColor>("corBadge");
        QTest::addColumn<QColor>("corData");
        QTest::addColumn<bool>("acoesDePendente");
        // A default QColor is invalid. The rows use it to mean that the due date keeps the table's
        // own colour.
        const QColor normal;
        // kAgora is 2024-03-10 at 15:30. A date-only due date on that day is past midnight
        // already, yet it still reads "Vence Hoje" and not "Atrasado".
        QTest::newRow("due today at 00:00")
            << false << "2024-03-10"
            << "pendente"
            << "Vence Hoje" << AppTheme::warning() << AppTheme::warning() << true;
        // 23:59 on the same day is later than 15:30, and it still reads "Vence Hoje" and not
        // "Pendente": the comparison is by day, not by time.
        QTest::newRow("due today at 23:59")
            << false << "2024-03-10T23:59:00"
            << "pendente"
            << "Vence Hoje" << AppTheme::warning() << AppTheme::warning() << true;
        // One second before midnight on the 9th is the day before kAgora, so the row is late.
        QTest::newRow("yesterday") << false << "2024-03-09T23:59:59"
                                   << "pendente"
                                   << "Atrasado" << AppTheme::danger() << AppTheme::danger() << true;
        // A pending account due the day after kAgora: "Pendente" in the accent colour, and the due
        // date has no colour of its own.
        QTest::newRow("tomorrow") << false << "2024-03-11"
                                  << "pendente"
                                  << "Pendente" << AppTheme::accent() << normal << true;
        // A paid account due before kAgora is not late: its badge is "Pago" and it has no pending
        // actions.
        QTest::newRow("paid and overdue") << false << "2024-03-01"
                                          << "pago"
                                          << "Pago" << AppTheme::success() << normal << false;
        QTest::newRow("cancelled") << false << "2024-03-01"
                                   << "cancelado"
                                   << "Cancelado" << AppTheme::textMuted() << normal << false;
        // "recebido" is not a payable's status, so a payable with it shows "Pendente" but without
        // the pending actions.
        QTest::newRow("received on a payable") << false << "2024-03-01"
                                               << "recebido"
                                               << "Pendente" << AppTheme::accent() << normal << false;
        QTest::newRow("received") << true << "2024-03-01"
                                  << "recebido"
                                  << "Recebido" << AppTheme::success() << normal << false;
        // The mirror case: "pago" on a receivable shows "Pendente", with no pending actions even
        // though it is due after kAgora.
        QTest::newRow("paid on a receivable") << true << "2024-03-20"
                                              << "pago"
                                              << "Pendente" << AppTheme::accent() << normal << false;
        // A pending receivable due a month before kAgora is late, like the payable dated
        // 2024-03-09.
        QTest::newRow("receivable overdue") << true << "2024-02-10"
                                            << "pendente"
                                            << "Atrasado" << AppTheme::danger() << AppTheme::danger() << true;
    }

    void badgeAndDueColour() {
        QFETCH(bool, receber);
        QFETCH(QString, vencimento);
        QFETCH(QString, status);
        QFETCH(QString, badge);
        QFETCH(QColor, corBadge);
        QFETCH(QColor, corData);
        QFETCH(bool, acoesDePendente);
        // Seeds one record into the collection that the chosen screen lists.
        server().store().replaceAll(receber ? "contas_receber" : "contas_pagar",
                                    QJsonArray{conta(1, vencimento, status)});
        // Both branches of the conditional must have one type, so the receivables screen is cast
        // to their common base ContasScreen.
        ContasScreen *s = receber
                              ? static_cast<ContasScreen *>(show<ContasReceberScreen>("/api/contas-receber"))
                              : show<ContasPagarScreen>(PAGAR);
        QCOMPARE(s->modelo()->rowCount(), 1);
        QCOMPARE(cell(0, ContasScreen::Status), badge);
        QCOMPARE(cor(0, ContasScreen::Status), corBadge);
        // A date in no colour of its own keeps the table's.
        if (corData.isValid())
            QCOMPARE(cor(0, ContasScreen::Vencimento), corData);
        else
            QVERIFY(!s->modelo()->index(0, ContasScreen::Vencimento).data(Qt::ForegroundRole).isValid());
        // Pagar or Dar Baixa, Editar and Cancelar appear only for pending rows; Excluir is checked
        // on its own below because every status keeps it.
        for (int acao : {ContasScreen::Quitar, ContasScreen::Editar, ContasScreen::Cancelar})
            QCOMPARE(s->acoes()->visivel(0, acao), acoesDePendente);
        QVERIFY(s->acoes()->visivel(0, ContasScreen::Excluir));
        // The actions cell's text lists the visible actions in order. The first one is "Dar Baixa"
        // on receivables and "Pagar" on payables.
        QCOMPARE(cell(0, ContasScreen::Acoes),
                 acoesDePendente
                     ? QStringLiteral("%1, Editar, Cancelar, Excluir").arg(receber ? "Dar Baixa" : "Pagar")
                     : QStringLiteral("Excluir"));
    }

    void cellsAndCards() {
        // Record 1 carries a type and a supplier name; record 2 is paid by credit card and has no
        // supplier.
        server().store().replaceAll(
            "contas_pagar",
            QJsonArray{
                conta(1, "2024-03-12", "pendente", {{"tipo", "aluguel"}, {"fornecedor_nome", "Vale do Sul"}}),
                conta(2, "2024-03-01", "pago",
                      {{"data_pagamento", "2024-03-05"}, {"forma_pagamento", "cartao_credito"}})});
        // The totals answer has a pending amount, a pending count and a paid amount, but no
        // overdue or due-today keys. The cards for the missing keys must show zero.
        server().overrideRoute(GET, PAGAR + "/totais",
                               DevOverride::json(200, {{"data", QJsonObject{{"total_pendente", 1234.5},
                                                                            {"qtd_pendente", 3},
                                                                            {"total_pago", 10}}}}));
        show<ContasPagarScreen>(PAGAR);
        // The rows are found by id rather than position, because the list is ordered by due date
        // and not by id.
        const int um = rowOf(1);
        const int dois = rowOf(2);
        // The type, when present, goes on a second line under the description.
        QCOMPARE(cell(um, ContasScreen::Descricao), QStringLiteral("Conta 1\naluguel"));
        QCOMPARE(cell(dois, ContasScreen::Descricao), QStringLiteral("Conta 2"));
        QCOMPARE(cell(um, ContasScreen::Pessoa), QStringLiteral("Vale do Sul"));
        // No supplier name gives "-", in the display text and in the tooltip alike.
        QCOMPARE(cell(dois, ContasScreen::Pessoa), QStringLiteral("-"));
        QCOMPARE(cell(dois, ContasScreen::Pessoa, Qt::ToolTipRole), QStringLiteral("-"));
        QCOMPARE(cell(um, ContasScreen::Vencimento), QStringLiteral("12/03/2024"));
        // Amounts use Brazilian formatting with a non-breaking space after "R$": 100.0 becomes "R$
        // 100,00".
        QCOMPARE(cell(um, ContasScreen::Valor), QStringLiteral("R$\u00a0100,00"));
        QCOMPARE(cell(um, ContasScreen::Quitacao), QStringLiteral("-"));
        // The settlement cell is the payment date as dd/MM/yyyy with the raw payment method on a
        // second line; "-" while unpaid.
        QCOMPARE(cell(dois, ContasScreen::Quitacao), QStringLiteral("05/03/2024\ncartao_credito"));
        // The totals come in a request of their own, so the card is awaited: 1234.5 is shown as
        // "R$ 1.234,50", with a dot for thousands and a comma for decimals.
        QTRY_COMPARE(card("Pendentes")->valor(), QStringLiteral("R$\u00a01.234,50"));
        QCOMPARE(card("Pendentes")->subtitulo(), QStringLiteral("3 contas"));
        QCOMPARE(card("Pagas")->subtitulo(), QStringLiteral("Total pago"));
        QCOMPARE(card("Em Atraso")->valor(), QStringLiteral("R$\u00a00,00"));
        // With the count key absent, the due-today card shows "0" and the plain subtitle "contas".
        QCOMPARE(card("Vencendo Hoje")->valor(), QStringLiteral("0")); // no "qtd_vencendo_hoje"
        QCOMPARE(card("Vencendo Hoje")->subtitulo(), QStringLiteral("contas"));
    }

    // The amounts stay whole: beside the 280-wide menu of a 1024-wide window the four cards stand two by two,
    // and in a row again once the window widens.
    void cardsStandTwoByTwoWhenNarrow() {
        show<ContasPagarScreen>(PAGAR);
        // Counts the distinct y positions of the cards in the screen's coordinates: 1 means a
        // single row, 2 means two rows of two.
        const auto linhas = [this] {
            QSet<int> alturas;
            for (StatCard *c : screen->cartoes())
                alturas.insert(c->mapTo(screen.get(), QPoint()).y());
            return alturas.size();
        };
        QTRY_COMPARE(linhas(), 1);
        // The width left beside the menu: 1024 - 280 = 744 pixels.
        screen->resize(1024 - 280, 700);
        QTRY_COMPARE(linhas(), 2);
        // The first two cards share the top row, so the layout really is two by two and not one
        // card per row.
        QCOMPARE(screen->cartoes().at(1)->mapTo(screen.get(), QPoint()).y(),
                 screen->cartoes().at(0)->mapTo(screen.get(), QPoint()).y());
        screen->resize(1280, 760);
        QTRY_COMPARE(linhas(), 1);
    }

    // A status chip and a due chip are never chosen together; "Todas" also drops the search; a chip chooses
    // from the keyboard and from assistive technology as from the mouse. No chip reloads the totals.
    void chips() {
        show<ContasPagarScreen>(PAGAR);
        // The totals load count before any chip is used, compared again at the end of the test.
        const qsizetype totais = loads(PAGAR + "/totais").size();
        QTest::mouseClick(chip("Em Atraso"), Qt::LeftButton);
        // The due chip sends "filtro_vencimento" and not "status".
        QTRY_COMPARE(loads().last().queryValue("filtro_vencimento"), QStringLiteral("atrasado"));
        QVERIFY(chip("Em Atraso")->isChecked());

        chip("Pendentes")->setFocus();
        QTest::keyClick(chip("Pendentes"), Qt::Key_Space);
        QTRY_COMPARE(loads().last().queryValue("status"), QStringLiteral("pendente"));
        // Choosing a status chip drops the due filter from the next query.
        QVERIFY(!loads().last().urlQuery().hasQueryItem("filtro_vencimento"));
        QVERIFY(chip("Pendentes")->isChecked());
        QVERIFY(!chip("Em Atraso")->isChecked());

        const qsizetype antes = loads().size();
        // The accessibility toggle action goes through the same path as a click; exactly one new
        // list load is expected from it.
        QAccessibleInterface *acessivel = QAccessible::queryAccessibleInterface(chip("Canceladas"));
        acessivel->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QTRY_COMPARE(loads().size(), antes + 1);
        QCOMPARE(loads().last().queryValue("status"), QStringLiteral("cancelado"));

        // The chosen chip again: the same filter, loaded again.
        QTest::mouseClick(chip("Canceladas"), Qt::LeftButton);
        QTRY_COMPARE(loads().size(), antes + 2);

        // A search is typed and sent, so that "Todas" has a search to clear.
        QLineEdit *busca = screen->campoBusca();
        QTest::keyClicks(busca, "Aluguel");
        QTest::keyClick(busca, Qt::Key_Return);
        QTRY_COMPARE(loads().last().queryValue("busca"), QStringLiteral("Aluguel"));
        QTest::mouseClick(chip("Todas"), Qt::LeftButton);
        // After "Todas" only the paging parameters remain in the query: neither a status, nor a
        // due filter, nor a search.
        QTRY_COMPARE(loads().last().query, QStringLiteral("limit=50&offset=0"));
        QVERIFY(busca->text().isEmpty());
        QVERIFY(chip("Todas")->isChecked());
        // None of the chip presses above reloaded the totals.
        QCOMPARE(loads(PAGAR + "/totais").size(), totais);
    }

    // Typing alone searches nothing; Enter does, and so does emptying the box. A new screen starts with an
    // empty box while the provider's search still narrows the list.
    void search() {
        show<ContasPagarScreen>(PAGAR);
        QLineEdit *busca = screen->campoBusca();
        QTest::keyClicks(busca, "Energia");
        // Typing alone sent nothing: the only load is still the one the screen made when it
        // opened.
        QCOMPARE(loads().size(), 1);
        QTest::keyClick(busca, Qt::Key_Return);
        QTRY_COMPARE(loads().size(), 2);
        QTRY_COMPARE(screen->tabela()->model()->rowCount(), 1);
        // Deleting the screen keeps the provider, which still holds "Energia". The new screen's
        // first load therefore carries busca=Energia while its box stays empty.
        screen.reset();
        show<ContasPagarScreen>(PAGAR);
        QVERIFY(screen->campoBusca()->text().isEmpty());
        QCOMPARE(loads().last().queryValue("busca"), QStringLiteral("Energia"));
        // Text is set first so that clearing it is a real change, and emptying the box alone must
        // send a load without "busca".
        screen->campoBusca()->setText("x");
        screen->campoBusca()->clear();
        QTRY_VERIFY(!loads().last().urlQuery().hasQueryItem("busca"));
    }

    // A failed totals load shows the failure even with the list loaded; "Tentar novamente" loads the list
    // alone, which clears it.
    void aFailedTotalsLoadShowsTheFailure() {
        // Only the totals fail; the list route answers as usual.
        server().overrideRoute(GET, PAGAR + "/totais",
                               DevOverride::json(500, {{"error", "Totais fora do ar"}}));
        show<ContasPagarScreen>(PAGAR);
        // Erro is shown even though the list itself loaded.
        QTRY_COMPARE(screen->area(), FinanceiroScreen::Area::Erro);
        // The server's "error" text is shown as it came, under the title "Erro ao carregar
        // contas".
        QCOMPARE(screen->corpo()->erroTexto()->text(), QStringLiteral("Totais fora do ar"));
        QVERIFY(labelTexts(screen.get()).contains("Erro ao carregar contas"));
        // The retry reloads only the list. The totals count stays the same, and the area goes back
        // to the table.
        const qsizetype totais = loads(PAGAR + "/totais").size();
        QTest::mouseClick(buttonNamed(screen.get(), "Tentar novamente"), Qt::LeftButton);
        QTRY_COMPARE(screen->area(), FinanceiroScreen::Area::Tabela);
        QCOMPARE(loads(PAGAR + "/totais").size(), totais);
    }

    // The form as a manager fills it: due in 30 days, "0" refused, "12,5" sent as 12.5, a supplier picked.
    void newPayable() {
        // The payables screen opens with the server's default records, which include three
        // suppliers for the look-up.
        ContasPagarScreen *s = show<ContasPagarScreen>(PAGAR);
        QTest::mouseClick(buttonNamed(s, "Nova Conta"), Qt::LeftButton);
        auto *form = dialog<ContaFormDialog>();
        QCOMPARE(form->windowTitle(), QStringLiteral("Nova Conta a Pagar"));
        // The default due date is kAgora plus 30 days: 10 March + 30 = 9 April 2024.
        QCOMPARE(form->campoVencimento()->text(), QStringLiteral("09/04/2024"));
        QTRY_VERIFY(!form->carregandoPessoas());
        QCOMPARE(form->campoPessoa()->count(), 4); // "Nenhum" and the three suppliers
        QCOMPARE(form->campoPessoa()->currentText(), QStringLiteral("Nenhum"));

        QTest::keyClicks(campo(form, "Descricao *"), "Compra de gelo");
        QLineEdit *valor = campo(form, "Valor *");
        // "0" is refused on the client side: the field shows "Valor invalido" and no POST reaches
        // the server.
        QTest::keyClicks(valor, "0");
        QTest::mouseClick(buttonNamed(form, "Salvar"), Qt::LeftButton);
        QCOMPARE(form->errorOf(valor), QStringLiteral("Valor invalido"));
        QVERIFY(server().requestsTo(POST, PAGAR).isEmpty());

        valor->clear();
        QTest::keyClicks(valor, "12,5");
        // The comma typed is turned into a point in the field.
        QCOMPARE(valor->text(), QStringLiteral("12.5"));
        // setCurrentIndex does not emit activated, which Qt sends only on user interaction, so the
        // signal is emitted by hand to choose the supplier the way a user would.
        form->campoPessoa()->setCurrentIndex(2);
        emit form->campoPessoa()->activated(2);
        QTest::keyClicks(campo(form, "N. Compra"), "4a1");
        // The purchase number keeps only digits: "4a1" becomes "41".
        QCOMPARE(campo(form, "N. Compra")->text(), QStringLiteral("41"));
        // The dialog may be deleted when it closes, so a QPointer guards the check that follows.
        QPointer<ContaFormDialog> guarda(form);
        QTest::mouseClick(buttonNamed(form, "Salvar"), Qt::LeftButton);
        QTRY_VERIFY(!guarda || !guarda->isVisible());
        const QJsonObject corpo = server().requestsTo(POST, PAGAR).last().json();
        // The body must equal this object exactly: fields left empty, such as the type, are not
        // sent at all, the amount is a number and the supplier and purchase are ids.
        QCOMPARE(corpo, (QJsonObject{{"descricao", "Compra de gelo"},
                                     {"data_vencimento", "2024-04-09"},
                                     {"valor", 12.5},
                                     {"fornecedor_id", 2},
                                     {"compra_id", 41}}));
        // After saving, the list reloads until it shows every record in the store.
        QTRY_VERIFY(s->modelo()->rowCount() == int(server().store().all("contas_pagar").size()));
    }

    // A new account's answer is lost after the server recorded it, or before: the form says it does not
    // know, and the next "Salvar" looks before it sends. One account, and the list shows it.
    void aNewAccountWhoseAnswerIsLost_data() {
        // `registrou` tells whether the server recorded the account before its answer was lost.
        QTest::addColumn<bool>("receber");
        QTest::addColumn<bool>("registrou");
        for (const bool receber : {false, true}) {
            const char *tipo = receber ? "receivable" : "payable";
            QTest::addRow("%s recorded, then the connection dropped", tipo) << receber << true;
            QTest::addRow("%s dropped before recording", tipo) << receber << false;
        }
    }
    void aNewAccountWhoseAnswerIsLost() {
        QFETCH(bool, receber);
        QFETCH(bool, registrou);
        const QString caminho = receber ? QStringLiteral("/api/contas-receber") : PAGAR;
        const QString colecao = receber ? QStringLiteral("contas_receber") : QStringLiteral("contas_pagar");
        FinanceiroScreen *s = receber ? static_cast<FinanceiroScreen *>(show<ContasReceberScreen>(caminho))
                                      : show<ContasPagarScreen>(caminho);
        QTest::mouseClick(buttonNamed(s, "Nova Conta"), Qt::LeftButton);
        auto *form = dialog<ContaFormDialog>();
        QTRY_VERIFY(!form->carregandoPessoas());
        QTest::keyClicks(campo(form, "Descricao *"), "Frete da entrega");
        QTest::keyClicks(campo(form, "Valor *"), "80");
        // The record count before saving; exactly one more is expected at the end.
        const qsizetype antes = server().store().all(colecao).size();
        int vez = 0;
        // The lambda runs once per confirmation. On the second run it first checks the "could not
        // confirm" text and the locked description, then presses "Salvar" again.
        const int envios = confirmTwiceOverALostAnswer(form, server(), POST, caminho, registrou, [&] {
            if (++vez == 2) {
                QVERIFY(labelTexts(form).join('\n').contains(
                    "Nao foi possivel confirmar se a conta foi registrada."));
                QVERIFY(!campo(form, "Descricao *")->isEnabled());
            }
            QTest::mouseClick(buttonNamed(form, "Salvar"), Qt::LeftButton);
        });
        // Recorded: the second "Salvar" looks first, finds the account and sends nothing (one
        // POST). Not recorded: it sends once more (two POSTs).
        QCOMPARE(envios, registrou ? 1 : 2);
        QCOMPARE(server().store().all(colecao).size(), antes + 1);
        const auto *contas = static_cast<ContasScreen *>(s);
        // The list comes to show exactly the one new account.
        QTRY_COMPARE(contas->modelo()->rowCount(), int(antes + 1));
    }

    // An update whose answer is lost is a failure like any other: sent again, it changes nothing twice.
    void anUpdateWhoseAnswerIsLostIsAFailure() {
        // One pending payable, so the "Editar" action is on row 0.
        server().store().replaceAll("contas_pagar", QJsonArray{conta(1, "2024-03-20", "pendente")});
        show<ContasPagarScreen>(PAGAR);
        act(0, QStringLiteral("Editar"));
        auto *form = dialog<ContaFormDialog>();
        // Every answer lost: the network layer sends an update again once by itself.
        server().overrideRoute("PUT", PAGAR + "/1", DevOverride::dropped(true));
        QTest::mouseClick(buttonNamed(form, "Salvar"), Qt::LeftButton);
        // A lost update ends as a plain save error in the snack text.
        QTRY_VERIFY(snackText(screen.get()).startsWith(QStringLiteral("Erro ao salvar: ")));
        QVERIFY(form->isVisible());
        // Unlike a lost creation, the form does not enter the lost-answer state, and once it is no
        // longer busy it can be saved again.
        QVERIFY(!form->isAnswerLost());
        QTRY_VERIFY(!form->isBusy());
    }

    // Editing keeps a supplier the look-up did not bring ("Nenhum" shown, the id sent); a cleared type is
    // left out of the update.
    void editingKeepsWhatTheChoiceCannotShow() {
        server().store().replaceAll(
            "contas_pagar",
            QJsonArray{conta(1, "2024-03-20", "pendente", {{"tipo", "boleto"}, {"fornecedor_id", 99}})});
        ContasPagarScreen *s = show<ContasPagarScreen>(PAGAR);
        act(0, QStringLiteral("Editar"));
        auto *form = dialog<ContaFormDialog>();
        QCOMPARE(form->windowTitle(), QStringLiteral("Editar Conta"));
        // The amount is shown with two decimals and a point: 100.0 as "100.00".
        QCOMPARE(campo(form, "Valor *")->text(), QStringLiteral("100.00"));
        QCOMPARE(form->campoVencimento()->text(), QStringLiteral("20/03/2024"));
        QTRY_VERIFY(!form->carregandoPessoas());
        // The choice cannot show supplier 99, so it shows "Nenhum"; yet the update below still
        // sends 99.
        QCOMPARE(form->campoPessoa()->currentText(), QStringLiteral("Nenhum"));
        campo(form, "Tipo")->clear();
        QTest::mouseClick(buttonNamed(form, "Salvar"), Qt::LeftButton);
        // Waits for exactly one PUT of record 1.
        QTRY_COMPARE(server().requestsTo("PUT", PAGAR + "/1").size(), 1);
        const QJsonObject corpo = server().requestsTo("PUT", PAGAR + "/1").last().json();
        QCOMPARE(corpo.value("fornecedor_id"), QJsonValue(99));
        // The cleared type is left out of the body, not sent empty.
        QVERIFY(!corpo.contains("tipo"));
    }

    // A look-up slower than its limit, or refused, leaves "Nenhum" alone, says nothing and signs nobody out.
    void aFailingLookUpLeavesNenhumAlone_data() {
        QTest::addColumn<bool>("lento");
        QTest::newRow("slow") << true;
        QTest::newRow("401") << false;
    }

    void aFailingLookUpLeavesNenhumAlone() {
        QFETCH(bool, lento);
        // Signing in as a manager gives a session that a 401 could end; the end of the test checks
        // that it was not ended.
        QVERIFY(f->signInAs({{"papel", "gerente"}}));
        // The customer look-up either never answers within the test or is refused as expired.
        server().overrideRoute(GET, "/api/clientes",
                               lento ? DevOverride::delayed(5000)
                                     : DevOverride::json(401, {{"error", "Token expirado"}}));
        ContasReceberScreen *s = show<ContasReceberScreen>("/api/contas-receber");
        QTest::mouseClick(buttonNamed(s, "Nova Conta"), Qt::LeftButton);
        auto *form = dialog<ContaFormDialog>();
        QCOMPARE(form->windowTitle(), QStringLiteral("Nova Conta a Receber"));
        // The look-up is still running right after the form opens.
        QVERIFY(form->carregandoPessoas());
        // With 5000 ms of delay, finishing within 4000 ms shows that the form gave up on a limit
        // of its own and did not wait for the answer.
        QTRY_VERIFY_WITH_TIMEOUT(!form->carregandoPessoas(), 4000);
        // Only "Nenhum" is left in the choice.
        QCOMPARE(form->campoPessoa()->count(), 1);
        QCOMPARE(form->campoPessoa()->currentText(), QStringLiteral("Nenhum"));
        QVERIFY(snackText(screen.get()).isEmpty());
        QVERIFY(f->context->auth().isAuthenticated());
        // Closes the form so the test ends with no dialog open.
        form->reject();
    }

    // The settlement sends its keys; a failure keeps the dialog with the method and day chosen.
    void settlement_data() {
        QTest::addColumn<bool>("receber");
        QTest::addColumn<QString>("caminho");
        QTest::addColumn<QString>("chaveForma");
        QTest::addColumn<QString>("chaveData");
        QTest::addColumn<QString>("sucesso");
        // Each row gives the settlement route of record 1, the keys its body must carry and the
        // snack text shown on success.
        QTest::newRow("payable") << false << "/api/contas-pagar/1/baixa"
                                 << "forma_pagamento"
                                 << "data_pagamento"
                                 << "Pagamento realizado com sucesso!";
        QTest::newRow("receivable") << true << "/api/contas-receber/1/baixa"
                                    << "forma_recebimento"
                                    << "data_recebimento"
                                    << "Baixa realizada com sucesso!";
    }

    void settlement() {
        QFETCH(bool, receber);
        QFETCH(QString, caminho);
        QFETCH(QString, chaveForma);
        QFETCH(QString, chaveData);
        QFETCH(QString, sucesso);
        server().store().replaceAll(receber ? "contas_receber" : "contas_pagar",
                                    QJsonArray{conta(1, "2024-03-20", "pendente")});
        ContasScreen *s = receber
                              ? static_cast<ContasScreen *>(show<ContasReceberScreen>("/api/contas-receber"))
                              : show<ContasPagarScreen>(PAGAR);
        // The settlement action is "Dar Baixa" on receivables and "Pagar" on payables.
        act(0, receber ? QStringLiteral("Dar Baixa") : QStringLiteral("Pagar"));
        auto *baixa = dialog<BaixaDialog>();
        // The method starts at "dinheiro", out of seven choices.
        QCOMPARE(baixa->forma(), QStringLiteral("dinheiro"));
        QCOMPARE(baixa->campoForma()->count(), 7);
        // The date starts at kAgora's day, and kAgora's day is also the last day the picker
        // allows.
        QCOMPARE(baixa->data(), kAgora.date());
        QCOMPARE(baixa->campoData()->ultimoDia(), kAgora.date());
        // No customer: no "Cliente: " line.
        for (const QString &texto : labelTexts(baixa))
            QVERIFY(!texto.startsWith("Cliente: ") && !texto.startsWith("Fornecedor: "));
        // Index 1 is "pix", as the check after the failure shows.
        baixa->campoForma()->setCurrentIndex(1);
        baixa->campoData()->setMomento(QDateTime(QDate(2024, 3, 8), QTime(0, 0)));
        // The first confirmation fails with a 500, so the dialog must stay open with the choices
        // intact.
        server().overrideRoute(POST, caminho, DevOverride::json(500, {{"error", "Caixa fechado"}}));
        QTest::mouseClick(buttonNamed(baixa, receber ? "Confirmar Baixa" : "Confirmar Pagamento"),
                          Qt::LeftButton);
        // The server's error text is shown with an "Erro: " prefix.
        QTRY_COMPARE(snackText(screen.get()), QStringLiteral("Erro: Caixa fechado"));
        QVERIFY(baixa->isVisible());
        QCOMPARE(baixa->forma(), QStringLiteral("pix"));
        QCOMPARE(baixa->data(), QDate(2024, 3, 8));

        // The 500 is removed so that the second confirmation goes through.
        server().clearOverrides();
        // The stand-in compares the day with its own today: the day picked must not lie ahead of it.
        baixa->campoData()->setMomento(QDateTime(QDate::currentDate(), QTime(0, 0)));
        QPointer<BaixaDialog> guarda(baixa);
        QTest::mouseClick(buttonNamed(baixa, receber ? "Confirmar Baixa" : "Confirmar Pagamento"),
                          Qt::LeftButton);
        QTRY_VERIFY(!guarda || !guarda->isVisible());
        QTRY_COMPARE(snackText(screen.get()), sucesso);
        const QJsonObject corpo = server().requestsTo(POST, caminho).last().json();
        // QJsonObject::keys() returns the keys sorted, so the date key (starting "data_") comes
        // before the method key (starting "forma_"). Exactly these two keys are sent.
        QCOMPARE(corpo.keys(), (QStringList{chaveData, chaveForma}));
        QCOMPARE(corpo.value(chaveForma), QJsonValue("pix"));
        // After success the row's badge changes to the settled status.
        QTRY_COMPARE(cell(0, ContasScreen::Status),
                     receber ? QStringLiteral("Recebido") : QStringLiteral("Pago"));
    }

private:
    // What a settlement test needs of one of the three screens.
    struct Quitacao {
        QString lista;      // the list's path
        QString colecao;    // the stand-in's collection
        QString caminho;    // the settlement's path for record 1
        QString acao;       // the row's action
        QString confirmar;  // the dialog's confirming button
        QString sucesso;    // the usual success
        QString quitado;    // the settled status
        QString chaveForma; // the method's key
        QString badge;      // the settled row's badge
        // The column of the badge; it differs between ContasScreen and CrediarioScreen.
        int colunaStatus = 0;
    };

    // Anything other than "receivable" or "instalment" gives the payable's values. The fields are
    // filled by position, so their order must follow the struct.
    static Quitacao quitacao(const QString &tipo) {
        if (tipo == u"receivable")
            return {"/api/contas-receber",
                    "contas_receber",
                    "/api/contas-receber/1/baixa",
                    "Dar Baixa",
                    "Confirmar Baixa",
                    "Baixa realizada com sucesso!",
                    "recebido",
                    "forma_recebimento",
                    "Recebido",
                    ContasScreen::Status};
        if (tipo == u"instalment")
            return {"/api/crediario",
                    "crediario_parcelas",
                    "/api/crediario/1/pagar",
                    "Registrar Pagamento",
                    "Confirmar Pagamento",
                    "Parcela paga com sucesso!",
                    "pago",
                    "forma_pagamento",
                    "Pago",
                    CrediarioScreen::Status};
        return {PAGAR,
                "contas_pagar",
                "/api/contas-pagar/1/baixa",
                "Pagar",
                "Confirmar Pagamento",
                "Pagamento realizado com sucesso!",
                "pago",
                "forma_pagamento",
                "Pago",
                ContasScreen::Status};
    }

    // The screen of `tipo` over one pending record (id 1) among others, its settlement dialog open.
    BaixaDialog *abrirQuitacao(const QString &tipo, const Quitacao &q) {
        // Each list has two pending records, so the tests can show that only record 1 is settled.
        QJsonArray linhas;
        if (tipo == u"instalment") {
            // Two instalments of sale 12, due on 2024-03-10 and 2024-03-11 (id + 9), for the
            // customer Ana.
            for (qint64 id : {1, 2})
                linhas.append(QJsonObject{{"id", id},
                                          {"venda_id", 12},
                                          {"numero_parcela", id},
                                          {"total_parcelas", 2},
                                          {"valor", 50.0},
                                          {"data_vencimento", QStringLiteral("2024-03-%1").arg(id + 9)},
                                          {"status", "pendente"},
                                          {"cliente_nome", "Ana"}});
        } else {
            linhas = QJsonArray{conta(1, "2024-03-20", "pendente"), conta(2, "2024-03-25", "pendente")};
        }
        // Replaces the collection before the screen opens, so the first load already shows these
        // records.
        server().store().replaceAll(q.colecao, linhas);
        if (tipo == u"receivable")
            show<ContasReceberScreen>(q.lista);
        else if (tipo == u"payable")
            show<ContasPagarScreen>(q.lista);
        else
            show<CrediarioScreen>(q.lista);
        // The row is found by id, because the rows follow the due dates.
        act(rowOf(1), q.acao);
        return dialog<BaixaDialog>();
    }

private slots:
    // A payment or a receipt whose answer was lost: the dialog says it does not know and keeps what was
    // sent; the next confirmation reads the row first. Recorded, it is the usual success and goes no more;
    // not recorded, it goes again once; a refusal of a second one ("nao esta pendente") after a reading that
    // came too early is read again and found. One settlement, by the method sent, and the list shows it.
    void settlementOverALostAnswer_data() {
        // `envios` is the number of POSTs expected. Recorded: 1. Dropped: 2. Recorded but read too
        // early: 2, the second one refused as no longer pending.
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<bool>("registrou");
        QTest::addColumn<bool>("leituraAtrasada");
        QTest::addColumn<int>("envios");
        for (const char *tipo : {"payable", "receivable", "instalment"}) {
            QTest::addRow("%s recorded, then the connection dropped", tipo) << tipo << true << false << 1;
            QTest::addRow("%s dropped before recording", tipo) << tipo << false << false << 2;
            QTest::addRow("%s refused as already done after an early reading", tipo)
                << tipo << true << true << 2;
        }
    }
    void settlementOverALostAnswer() {
        QFETCH(QString, tipo);
        QFETCH(bool, registrou);
        QFETCH(bool, leituraAtrasada);
        QFETCH(int, envios);
        const Quitacao q = quitacao(tipo);
        // A QPointer, because the dialog may close and be deleted on success.
        QPointer<BaixaDialog> baixa = abrirQuitacao(tipo, q);
        // PIX, and a day the stand-in takes (never after its own today).
        baixa->campoForma()->setCurrentIndex(baixa->campoForma()->findData("pix"));
        baixa->campoData()->setMomento(QDateTime(QDate::currentDate(), QTime(0, 0)));
        if (leituraAtrasada) {
            // The first reading of the list after the lost answer shows it as it was before.
            DevOverride antes = DevOverride::json(200, {{"data", server().store().all(q.colecao)},
                                                        {"total", server().store().all(q.colecao).size()}});
            antes.once = true;
            server().overrideRoute(GET, q.lista, antes);
        }
        int vez = 0;
        // Same pattern as for a new account: the second confirmation first checks the "could not
        // confirm" text and the locked method.
        const int enviados = confirmTwiceOverALostAnswer(baixa, server(), POST, q.caminho, registrou, [&] {
            if (++vez == 2) {
                QVERIFY(labelTexts(baixa).join('\n').contains(
                    tipo == u"receivable" ? "Nao foi possivel confirmar se o recebimento foi registrado."
                                          : "Nao foi possivel confirmar se o pagamento foi registrado."));
                QVERIFY(!baixa->campoForma()->isEnabled());
            }
            QTest::mouseClick(buttonNamed(baixa, q.confirmar), Qt::LeftButton);
        });
        QCOMPARE(enviados, envios);
        // Every case ends in the usual success text, even the one where the second POST was
        // refused.
        QTRY_COMPARE(snackText(screen.get()), q.sucesso);
        // The record is read from the store; get() returning an empty value would mean that record
        // 1 was lost.
        const QJsonObject registro = *server().store().get(q.colecao, 1);
        QCOMPARE(registro.value("status").toString(), q.quitado);
        QCOMPARE(registro.value(q.chaveForma).toString(), QStringLiteral("pix"));
        // Record 2 stays pending: the settlement touched record 1 only.
        QCOMPARE(server().store().get(q.colecao, 2)->value("status").toString(), QStringLiteral("pendente"));
        QTRY_COMPARE(cell(rowOf(1), q.colunaStatus), q.badge);
    }

    // The record was settled by another method meanwhile: after the lost answer the dialog reads it, says so
    // plainly, sends nothing more and only closes; the list shows it settled.
    void aSettlementFoundStandingOtherwise() {
        const Quitacao q = quitacao("payable");
        QPointer<BaixaDialog> baixa = abrirQuitacao("payable", q);
        baixa->campoForma()->setCurrentIndex(baixa->campoForma()->findData("pix"));
        baixa->campoData()->setMomento(QDateTime(QDate::currentDate(), QTime(0, 0)));
        // The first POST's answer is lost. The test then settles record 1 in cash on its own
        // through the store.
        loseNextAnswer(server(), POST, q.caminho, false);
        QTest::mouseClick(buttonNamed(baixa, q.confirmar), Qt::LeftButton);
        QTRY_VERIFY(baixa->isAnswerLost());
        // Settles record 1 in cash, as if by another till, while the dialog still holds PIX.
        server().store().update(q.colecao, 1,
                                {{"status", "pago"},
                                 {"forma_pagamento", "dinheiro"},
                                 {"data_pagamento", QDate::currentDate().toString(Qt::ISODate)}});
        QTest::mouseClick(buttonNamed(baixa, q.confirmar), Qt::LeftButton);
        // Waits until the dialog closes, hides or stops being busy; the text names the wait if it
        // times out.
        waitUntil([&] { return !baixa || !baixa->isVisible() || !baixa->isBusy(); },
                  QStringLiteral("the look at the payable"));
        // The dialog must stay open: closing it would mean it took PIX as recorded.
        QVERIFY2(baixa && baixa->isVisible(), "the dialog ended as if the payment sent were recorded");
        QVERIFY(baixa->isStandingOtherwise());
        QVERIFY(labelTexts(baixa).contains(QStringLiteral(
            "A conta ja consta como paga em Dinheiro, nao em PIX.\nNada foi enviado de novo.")));
        // Confirm and the method choice are locked, and only the first POST reached the server.
        QVERIFY(!buttonNamed(baixa, q.confirmar)->isEnabled());
        QVERIFY(!baixa->campoForma()->isEnabled());
        QCOMPARE(server().requestsTo(POST, q.caminho).size(), 1);
        QTRY_COMPARE(cell(rowOf(1), ContasScreen::Status), QStringLiteral("Pago"));
        // Escape closes the dialog without the confirmation question, since nothing is left in
        // doubt.
        QTest::keyClick(baixa, Qt::Key_Escape);
        QTRY_VERIFY(!baixa || !baixa->isVisible());
        QVERIFY(!shownDialog<ConfirmDialog>(screen.get()));
    }

    // The manager closes the dialog over a lost answer, opens the payment again on the row still shown as
    // pending and picks PIX: the row is read before anything goes, and the dialog stands as after a look that
    // found it otherwise: it says plainly that the payable is paid in cash, keeps PIX, cannot confirm and
    // closes without a question; nothing is sent, and the list shows it paid.
    void anotherMethodAfterClosingOverALostAnswer() {
        const Quitacao q = quitacao("payable");
        QPointer<BaixaDialog> baixa = abrirQuitacao("payable", q);
        baixa->campoData()->setMomento(QDateTime(QDate::currentDate(), QTime(0, 0)));
        // The payment is confirmed in cash, the default method.
        QCOMPARE(baixa->forma(), QStringLiteral("dinheiro"));
        // This cash payment is recorded while its answer is lost, as the store's "dinheiro" below
        // shows.
        loseNextAnswer(server(), POST, q.caminho, true);
        QTest::mouseClick(buttonNamed(baixa, q.confirmar), Qt::LeftButton);
        QTRY_VERIFY(baixa->isAnswerLost());
        // Escape over a lost answer asks first; confirming the question closes the dialog.
        QTest::keyClick(baixa, Qt::Key_Escape);
        ConfirmDialog *pergunta = dialog<ConfirmDialog>();
        QTest::mouseClick(pergunta->botaoConfirmar(), Qt::LeftButton);
        QTRY_VERIFY(!baixa || !baixa->isVisible());
        // The list has not reloaded, so the row still reads "Pendente", which invites paying
        // again.
        QCOMPARE(cell(rowOf(1), ContasScreen::Status), QStringLiteral("Pendente"));

        act(rowOf(1), q.acao);
        QPointer<BaixaDialog> outra;
        // Waits for a new dialog, not the closed one.
        QTRY_VERIFY((outra = shownDialog<BaixaDialog>(screen.get())) && outra != baixa);
        outra->campoForma()->setCurrentIndex(outra->campoForma()->findData("pix"));
        outra->campoData()->setMomento(QDateTime(QDate::currentDate(), QTime(0, 0)));
        QTest::mouseClick(buttonNamed(outra, q.confirmar), Qt::LeftButton);
        waitUntil([&] { return !outra || !outra->isVisible() || !outra->isBusy(); },
                  QStringLiteral("the look at the payable before PIX"));
        QVERIFY2(outra && outra->isVisible(), "the dialog ended as if PIX were recorded");
        QVERIFY2(outra->isStandingOtherwise(), qPrintable(snackText(screen.get())));
        QVERIFY(labelTexts(outra).contains(QStringLiteral(
            "A conta ja consta como paga em Dinheiro, nao em PIX.\nNada foi enviado de novo.")));
        QVERIFY(!buttonNamed(outra, q.confirmar)->isEnabled());
        QVERIFY(!outra->campoForma()->isEnabled());
        QCOMPARE(outra->forma(), QStringLiteral("pix"));
        // Return sends nothing: the POST count stays at one and the store keeps "dinheiro".
        QTest::keyClick(outra, Qt::Key_Return);
        QCOMPARE(server().requestsTo(POST, q.caminho).size(), 1);
        QCOMPARE(server().store().get(q.colecao, 1)->value("forma_pagamento").toString(),
                 QStringLiteral("dinheiro"));
        // The read refreshed the list, which now shows the row as paid.
        QTRY_COMPARE(cell(rowOf(1), ContasScreen::Status), QStringLiteral("Pago"));
        QTest::keyClick(outra, Qt::Key_Escape);
        QTRY_VERIFY(!outra || !outra->isVisible());
        QVERIFY(!shownDialog<ConfirmDialog>(screen.get()));
    }

    // Another till settles the record in cash while the answer of PIX is lost, and the look after it comes
    // too early: PIX goes again and is refused, and the refusal is read against the row. The dialog then
    // stands as after a look that found it otherwise, for each of the three: it says how the record stands,
    // keeps PIX, cannot confirm and closes without a question; nothing more is sent, and the list shows it
    // settled.
    void anotherMethodMetByARefusalAfterAnEarlyLook_data() {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("texto");
        // The expected text differs by record kind: "conta" or "parcela", and "paga" or
        // "recebida".
        QTest::newRow("payable") << "payable"
                                 << QStringLiteral("A conta ja consta como paga em Dinheiro, nao em PIX.");
        QTest::newRow("receivable") << "receivable"
                                    << QStringLiteral(
                                           "A conta ja consta como recebida em Dinheiro, nao em PIX.");
        QTest::newRow("instalment") << "instalment"
                                    << QStringLiteral(
                                           "A parcela ja consta como paga em Dinheiro, nao em PIX.");
    }
    void anotherMethodMetByARefusalAfterAnEarlyLook() {
        QFETCH(QString, tipo);
        QFETCH(QString, texto);
        const Quitacao q = quitacao(tipo);
        QPointer<BaixaDialog> baixa = abrirQuitacao(tipo, q);
        baixa->campoForma()->setCurrentIndex(baixa->campoForma()->findData("pix"));
        baixa->campoData()->setMomento(QDateTime(QDate::currentDate(), QTime(0, 0)));
        // The PIX answer is lost and the record is not settled by it.
        loseNextAnswer(server(), POST, q.caminho, false);
        QTest::mouseClick(buttonNamed(baixa, q.confirmar), Qt::LeftButton);
        QTRY_VERIFY(baixa->isAnswerLost());
        // The first reading of the list after the lost answer shows it as it was before.
        const QJsonArray antes = server().store().all(q.colecao);
        DevOverride velha = DevOverride::json(200, {{"data", antes}, {"total", antes.size()}});
        velha.once = true;
        server().overrideRoute(GET, q.lista, velha);
        // Another till settles the record in cash, using the record kind's own status and method
        // key.
        server().store().update(q.colecao, 1, {{"status", q.quitado}, {q.chaveForma, "dinheiro"}});

        QTest::mouseClick(buttonNamed(baixa, q.confirmar), Qt::LeftButton);
        // The wait ends only when the dialog is idle and out of the lost-answer state, that is,
        // after the early read, the second PIX sent, its refusal and the read that follows it.
        waitUntil(
            [&] { return !baixa || !baixa->isVisible() || (!baixa->isBusy() && !baixa->isAnswerLost()); },
            QStringLiteral("the look at the record, PIX sent again and its refusal read"));
        QVERIFY2(baixa && baixa->isVisible(), "the dialog ended as if PIX were recorded");
        QVERIFY2(baixa->isStandingOtherwise(), qPrintable(snackText(screen.get())));
        QVERIFY(labelTexts(baixa).contains(texto + QStringLiteral("\nNada foi enviado de novo.")));
        QVERIFY(!buttonNamed(baixa, q.confirmar)->isEnabled());
        QVERIFY(!baixa->campoForma()->isEnabled());
        // The date is locked as well, along with confirm and the method.
        QVERIFY(!baixa->campoData()->isEnabled());
        QCOMPARE(baixa->forma(), QStringLiteral("pix"));
        // The refusal did not surface as an error in the snack text.
        QVERIFY(!snackText(screen.get()).startsWith(QStringLiteral("Erro")));
        // Two POSTs: the lost one and the refused one.
        QCOMPARE(server().requestsTo(POST, q.caminho).size(), 2);
        // Neither a click nor Return on the locked dialog sends a third POST.
        QTest::mouseClick(buttonNamed(baixa, q.confirmar), Qt::LeftButton);
        QTest::keyClick(baixa, Qt::Key_Return);
        QCOMPARE(server().requestsTo(POST, q.caminho).size(), 2);
        QCOMPARE(server().store().get(q.colecao, 1)->value(q.chaveForma).toString(),
                 QStringLiteral("dinheiro"));
        QTRY_COMPARE(cell(rowOf(1), q.colunaStatus), q.badge);
        QTest::keyClick(baixa, Qt::Key_Escape);
        QTRY_VERIFY(!baixa || !baixa->isVisible());
        QVERIFY(!shownDialog<ConfirmDialog>(screen.get()));
        // Still two POSTs after the dialog has closed.
        QCOMPARE(server().requestsTo(POST, q.caminho).size(), 2);
    }

    // Cancelling and deleting go through their confirmations, which stay busy until the answer.
    void cancelAndDelete() {
        server().store().replaceAll(
            "contas_pagar", QJsonArray{conta(1, "2024-03-20", "pendente"), conta(2, "2024-03-01", "pago")});
        ContasPagarScreen *s = show<ContasPagarScreen>(PAGAR);
        // From the keyboard: the menu key on the current row lists its actions.
        s->tabela()->setFocus();
        // Makes pending record 1 the current row, so the menu key lists all four of its actions.
        s->tabela()->setCurrentIndex(s->tabela()->model()->index(rowOf(1), 0));
        QTest::keyClick(s->tabela(), Qt::Key_Menu);
        QMenu *menu = nullptr;
        // The actions menu is found by its object name; it may appear only after the key has been
        // handled.
        QTRY_VERIFY((menu = s->tabela()->findChild<QMenu *>("acoesDaLinha")));
        QStringList acoes;
        for (QAction *a : menu->actions())
            acoes << a->text();
        QCOMPARE(acoes, (QStringList{"Pagar", "Editar", "Cancelar", "Excluir"}));
        // The third action is "Cancelar". The menu is closed by hand afterwards, since triggering
        // an action does not close it.
        menu->actions().at(2)->trigger();
        menu->close();
        auto *pergunta = dialog<ConfirmDialog>();
        QVERIFY(labelTexts(pergunta).contains(
            QStringLiteral("Deseja cancelar a conta \"Conta 1\"?\nValor: R$\u00a0100,00")));
        QTest::mouseClick(pergunta->botaoConfirmar(), Qt::LeftButton);
        QTRY_COMPARE(snackText(screen.get()), QStringLiteral("Conta cancelada com sucesso"));
        QTRY_COMPARE(cell(rowOf(1), ContasScreen::Status), QStringLiteral("Cancelado"));

        // The delete of record 2 fails, so the screen must report the error and keep both rows.
        server().overrideRoute("DELETE", PAGAR + "/2",
                               DevOverride::json(500, {{"error", "Conta vinculada"}}));
        act(rowOf(2), QStringLiteral("Excluir"));
        pergunta = dialog<ConfirmDialog>();
        // The confirm button is labelled with the action itself.
        QCOMPARE(pergunta->botaoConfirmar()->text(), QStringLiteral("Excluir"));
        QTest::mouseClick(pergunta->botaoConfirmar(), Qt::LeftButton);
        QTRY_COMPARE(snackText(screen.get()), QStringLiteral("Erro ao excluir: Conta vinculada"));
        // Both rows are still listed after the failed delete.
        QCOMPARE(s->modelo()->rowCount(), 2);
    }

    // The store-credit screen: its cards add the open and the paid, its rows, its payment without "boleto".
    void storeCredit() {
        // Instalment 1 is pending and due on kAgora's day. Instalment 2 is paid and has a sale
        // number. Instalment 3 has a null sale and no customer name.
        server().store().replaceAll("crediario_parcelas",
                                    QJsonArray{QJsonObject{{"id", 1},
                                                           {"venda_id", 12},
                                                           {"numero_parcela", 3},
                                                           {"total_parcelas", 10},
                                                           {"valor", 50.0},
                                                           {"data_vencimento", "2024-03-10"},
                                                           {"status", "pendente"},
                                                           {"cliente_nome", "Ana"}},
                                               QJsonObject{{"id", 2},
                                                           {"venda_id", 12},
                                                           {"venda_numero", "V-12"},
                                                           {"numero_parcela", 1},
                                                           {"total_parcelas", 10},
                                                           {"valor", 50.0},
                                                           {"data_vencimento", "2024-02-10"},
                                                           {"status", "pago"},
                                                           {"data_pagamento", "2024-02-09"},
                                                           {"forma_pagamento", "pix"}},
                                               QJsonObject{{"id", 3},
                                                           {"venda_id", QJsonValue::Null},
                                                           {"numero_parcela", 2},
                                                           {"total_parcelas", 2},
                                                           {"valor", 20.0},
                                                           {"data_vencimento", "2024-04-10"},
                                                           {"status", "pendente"}}});
        // Pending 300 plus paid 200 make the 500 of "Total Geral", and 3 plus 2 make its 5
        // instalments.
        server().overrideRoute(GET, "/api/crediario/totais",
                               DevOverride::json(200, {{"data", QJsonObject{{"total_pendente", 300},
                                                                            {"total_pago", 200},
                                                                            {"total_atrasado", 100},
                                                                            {"qtd_pendente", 3},
                                                                            {"qtd_pago", 2},
                                                                            {"qtd_atrasado", 1}}}}));
        auto *s = show<CrediarioScreen>("/api/crediario");
        QTRY_COMPARE(card("Total Geral")->valor(), QStringLiteral("R$\u00a0500,00"));
        QCOMPARE(card("Total Geral")->subtitulo(), QStringLiteral("5 parcelas"));
        QCOMPARE(card("Pagas")->subtitulo(), QStringLiteral("2 parcelas"));
        // The count is not made singular: 1 gives "1 parcelas".
        QCOMPARE(card("Em Atraso")->subtitulo(), QStringLiteral("1 parcelas"));
        // This screen has no "Nova Conta" button.
        QVERIFY(!buttonNamed(s, "Nova Conta"));
        const int um = rowOf(1);
        const int dois = rowOf(2);
        // The instalment is shown as number over total: 3 of 10 gives "3/10".
        QCOMPARE(cell(um, CrediarioScreen::Parcela), QStringLiteral("3/10"));
        // The sale shows "#<venda_id>". A "venda_numero" takes its place when present, and a null
        // sale gives "-".
        QCOMPARE(cell(um, CrediarioScreen::Venda), QStringLiteral("#12"));
        QCOMPARE(cell(dois, CrediarioScreen::Venda), QStringLiteral("V-12"));
        QCOMPARE(cell(rowOf(3), CrediarioScreen::Venda), QStringLiteral("-"));
        QCOMPARE(cell(dois, CrediarioScreen::Cliente), QStringLiteral("-"));
        // Due on kAgora's day and pending, so the badge reads "Vence Hoje".
        QCOMPARE(cell(um, CrediarioScreen::Status), QStringLiteral("Vence Hoje"));
        QCOMPARE(cell(dois, CrediarioScreen::Pagamento), QStringLiteral("09/02/2024\npix"));
        // Action 0, the payment, is shown only for the pending instalment.
        QVERIFY(s->acoes()->visivel(um, 0));
        QVERIFY(!s->acoes()->visivel(dois, 0));

        act(um, QStringLiteral("Registrar Pagamento"));
        auto *pagamento = dialog<PagamentoDialog>();
        QStringList formas;
        for (int i = 0; i < pagamento->campoForma()->count(); ++i)
            formas << pagamento->campoForma()->itemData(i).toString();
        // Six methods, without "boleto".
        QCOMPARE(formas, (QStringList{"dinheiro", "pix", "cartao_credito", "cartao_debito", "transferencia",
                                      "outros"}));
        const QStringList textos = labelTexts(pagamento);
        // The dialog names the instalment and the customer, but has no "Venda: " line.
        QVERIFY(textos.contains("Parcela 3/10"));
        QVERIFY(textos.contains("Cliente: Ana"));
        for (const QString &t : textos)
            QVERIFY2(!t.startsWith("Venda: "), qPrintable(t));
        // Closes the dialog so the test ends with no dialog open.
        pagamento->reject();
    }

    // The empty lists.
    void nothingFound_data() {
        QTest::addColumn<QString>("tela");
        QTest::addColumn<QString>("texto");
        QTest::newRow("payables") << "pagar"
                                  << "Nenhuma conta encontrada";
        QTest::newRow("store credit") << "crediario"
                                      << "Nenhuma parcela encontrada";
    }

    void nothingFound() {
        QFETCH(QString, tela);
        QFETCH(QString, texto);
        // Both collections are emptied whichever screen the row opens.
        server().store().replaceAll("contas_pagar", QJsonArray{});
        server().store().replaceAll("crediario_parcelas", QJsonArray{});
        if (tela == QLatin1String("pagar"))
            show<ContasPagarScreen>(PAGAR);
        else
            show<CrediarioScreen>("/api/crediario");
        // show() has already waited past Carregando, so the empty state can be checked at once,
        // with the text of the kind of list.
        QCOMPARE(screen->area(), FinanceiroScreen::Area::Vazio);
        QVERIFY(labelTexts(screen.get()).contains(texto));
    }
};

TAREVO_TEST_MAIN(TestFinanceiroScreens)

} // namespace tst_financeiro_screens

#include "tst_financeiro_screens.moc"
