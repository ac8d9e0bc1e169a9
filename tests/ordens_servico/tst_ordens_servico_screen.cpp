/*
 * Qt Test cases that drive OrdensServicoScreen and its dialogs (new order, details, item picker,
 * finish, confirm) against the fixture's DevServer, through the widgets a user would touch. Each
 * test function, and each data row, gets a fresh ContextFixture in init, and cleanup drops the
 * screen before the fixture it was built from. The private helpers find widgets by accessible name
 * or object name, locate rows by order number, and wait for dialogs with QTRY macros. Assertions
 * read both the widgets and the requests the server recorded, and overrideRoute forces refusals,
 * delays and failed loads. showScreen must run before any helper that reads `screen`.
 */
#include <QComboBox>
#include <QDateTime>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include "config/api_config.h"
#include "context/app_context.h"
#include "context_fixture.h"
#include "helpers/formatting.h"
#include "helpers/json_readers.h"
#include "lost_answer.h"
#include "providers/clientes_provider.h"
#include "providers/ordens_servico_provider.h"
#include "providers/produtos_provider.h"
#include "providers/servicos_provider.h"
#include "routes.h"
#include "screens/ordens_servico/finalizar_os_dialog.h"
#include "screens/ordens_servico/item_picker_dialog.h"
#include "screens/ordens_servico/nova_os_dialog.h"
#include "screens/ordens_servico/ordens_servico_screen.h"
#include "screens/ordens_servico/os_detalhe_dialog.h"
#include "screens/ordens_servico/os_status.h"
#include "search_picker_helpers.h"
#include "services/api_client.h"
#include "test_main.h"
#include "test_support.h"
#include "theme/app_theme.h"
#include "widget_helpers.h"
#include "widgets/choice_row.h"
#include "widgets/confirm_dialog.h"
#include "widgets/filter_chip.h"
#include "widgets/icon_actions_delegate.h"
#include "widgets/list_table.h"
#include "widgets/money_field.h"
#include "widgets/pill_badge.h"
#include "widgets/record_table_model.h"
#include "widgets/stat_card.h"

namespace tst_ordens_servico_screen {

// Method names and the list route, compared against the requests the server recorded. Routes for
// one order are built by appending "/<id>" and a sub-path to kPath.
const QString GET = QStringLiteral("GET");
const QString POST = QStringLiteral("POST");
const QString kPath = QStringLiteral("/api/ordens-servico");

// Returns the first descendant of type T whose accessible name equals the label, or nullptr. Only
// widgets of type T are searched, so callers pass QComboBox or QPlainTextEdit for fields that are
// not line edits.
template <typename T = QLineEdit> T *campo(QWidget *root, const QString &rotulo) {
    for (T *w : root->findChildren<T *>())
        if (w->accessibleName() == rotulo) return w;
    return nullptr;
}

// Collects the text of every label that would be visible if `root` were shown. Placeholders and
// sections the dialog keeps hidden are left out, so `contains` checks only what a user could read.
QStringList visibleTexts(QWidget *root) {
    QStringList out;
    for (QLabel *l : root->findChildren<QLabel *>())
        if (l->isVisibleTo(root)) out << l->text();
    return out;
}

// The service orders screen and its three dialogs against the stand-in backend: opening an order for a
// customer, filling it with products and services, finishing and cancelling.
class TestOrdensServicoScreen : public QObject {
    Q_OBJECT

    std::unique_ptr<ContextFixture> f;
    // Built from the fixture's context, so cleanup resets it before the fixture.
    std::unique_ptr<OrdensServicoScreen> screen;

    DevServer &server() { return f->server(); }
    // The provider behind the screen. Its isLoading flag tells when a list load has finished.
    OrdensServicoProvider &provider() { return f->provider<OrdensServicoProvider>(); }
    // Every list load of the screen. The tests count these to prove a reload happened or did not,
    // and read the last one's query string.
    QList<DevRequest> loads() { return server().requestsTo(GET, kPath); }
    // One round trip to the stand-in: whatever the client sent before has arrived once it ends.
    void barrier() { awaitTask(f->context->api().get(f->backend.url() + QStringLiteral("/api/health"))); }

    void showScreen() {
        // The count is taken before the screen exists, so the wait below sees this screen's own
        // first load even when earlier loads were recorded.
        const qsizetype before = loads().size();
        screen = std::make_unique<OrdensServicoScreen>(*f->context);
        watchModel(screen->modelo());
        // The wide size used by most tests; theActionsStayInViewAt1024 narrows it afterwards.
        screen->resize(1280, 800);
        screen->show();
        QTRY_VERIFY(loads().size() > before);
        // A load being recorded is not enough: the model is filled only once the provider stops
        // loading.
        QTRY_VERIFY(!provider().isLoading());
    }

    // Value shown by the stat card with this title, or an empty string when no card has it, so a
    // missing card fails the compare instead of crashing.
    QString card(const QString &titulo) {
        for (StatCard *c : screen->findChildren<StatCard *>())
            if (c->titulo() == titulo) return c->valor();
        return {};
    }

    // Linear scan of the model by order number. Returns -1 when the order is not listed; tests
    // poll `rowOf(...) >= 0` to wait for a new order to appear.
    int rowOf(const QString &numero) {
        for (int r = 0; r < screen->modelo()->rowCount(); ++r)
            if (screen->modelo()->record(r).numero == numero) return r;
        return -1;
    }

    // Reads the record as the model holds it now, so after a reload it reflects the server's
    // latest answer.
    OrdemServico ordem(const QString &numero) { return screen->modelo()->record(rowOf(numero)); }

    // An order's action, from the keyboard.
    void act(const QString &numero, const QString &acao) {
        // runRowAction returns false when the row does not offer the action; the message names the
        // action that was missing.
        QVERIFY2(runRowAction(screen->tabela(), rowOf(numero), acao), qPrintable(acao));
    }

    // The screen disposes of each dialog once it answers: a closed one is a null pointer.
    template <typename D> QPointer<D> dialog() {
        // Waits for a shown dialog of type D under the screen. A QPointer is returned so a test
        // can later check that the screen deleted the dialog.
        D *d = nullptr;
        // QTRY_VERIFY returns from the enclosing function on failure, and a bare `return` would
        // not compile in a function that returns a QPointer. The lambda takes that return, and `d`
        // stays null.
        [&] { QTRY_VERIFY((d = shownDialog<D>(screen.get()))); }();
        return d;
    }

    QPointer<OsDetalheDialog> openDetails(const QString &numero) {
        // Goes through the row's action, so the dialog opens the same way a user opens it.
        act(numero, QStringLiteral("Ver Detalhes"));
        QPointer<OsDetalheDialog> d = dialog<OsDetalheDialog>();
        // The dialog shows before the order has loaded; waiting for Estado::Ordem makes callers
        // read the loaded details, not a loading state.
        [&] { QTRY_COMPARE(d->estado(), OsDetalheDialog::Estado::Ordem); }();
        return d;
    }

    // The texts of the item lines of a details dialog: "description | quantity x price = total".
    QStringList itemLines(OsDetalheDialog *d) {
        // Walks the widgets named "itemLinha" in the dialog and builds one string per line that
        // would be visible. The description is read from the accessible name of "itemDescricao"
        // and the amounts from the text of "itemConta".
        QStringList out;
        for (QWidget *linha : d->findChildren<QWidget *>(QStringLiteral("itemLinha"))) {
            // Lines hidden within the dialog are skipped, so only lines a user could see are
            // counted.
            if (!linha->isVisibleTo(d)) continue;
            auto *descricao = linha->findChild<QLabel *>(QStringLiteral("itemDescricao"));
            out << descricao->accessibleName() + " | " +
                       linha->findChild<QLabel *>(QStringLiteral("itemConta"))->text();
        }
        return out;
    }

    ItemPickerDialog *picker(OsDetalheDialog *d, const QString &botao) {
        // A picker closes once its write is answered: the next one is opened after that.
        [&] { QTRY_VERIFY(!shownDialog<ItemPickerDialog>(d)); }();
        // The button is found by its accessible name, e.g. "Adicionar produto" or "Adicionar
        // servico".
        buttonNamed(d, botao)->click();
        ItemPickerDialog *p = nullptr;
        [&] { QTRY_VERIFY((p = shownDialog<ItemPickerDialog>(d))); }();
        // A raw pointer: callers that outlive the picker's close wrap it in a QPointer themselves,
        // as lostAnswers does.
        return p;
    }

    // The rows a picker offers, as they read.
    static QStringList offered(QWidget *p) {
        // Lists the accessible names of the visible ChoiceRow widgets, which read "description -
        // price", e.g. "Arroz Tipo 1 5kg - R$ 27,90".
        QStringList out;
        for (ChoiceRow *r : p->findChildren<ChoiceRow *>())
            if (r->isVisible()) out << r->accessibleName();
        return out;
    }

    // Chooses from the keyboard the offered row that starts with `prefixo`.
    void choose(QWidget *p, const QString &prefixo) {
        // Only the first visible row whose accessible name starts with the prefix is chosen, so a
        // prefix shared by several rows picks the earliest one found.
        for (ChoiceRow *r : p->findChildren<ChoiceRow *>())
            if (r->isVisible() && r->accessibleName().startsWith(prefixo)) {
                // Focus and Return choose the row through the keyboard rather than a mouse click.
                r->setFocus();
                QTest::keyClick(r, Qt::Key_Return);
                return;
            }
        // Reached only when no visible row matched; the failure names the prefix.
        QFAIL(qPrintable("no entry " + prefixo));
    }

private slots:
    // A new fixture for every test function and data row, so route overrides and store edits never
    // carry over to the next test.
    void init() { f = std::make_unique<ContextFixture>(); }

    void cleanup() {
        // The screen goes first because it was built from the fixture's context.
        screen.reset();
        f.reset();
    }

    void listCardsAndChips() {
        // The seeded list has four orders: two open ("aberta" and "em_andamento"), one finished
        // and one cancelled.
        showScreen();
        QCOMPARE(screen->area(), OrdensServicoScreen::Area::Tabela);
        QCOMPARE(screen->modelo()->rowCount(), 4);
        QCOMPARE(card("Total"), QStringLiteral("4"));
        QCOMPARE(card("Abertas"), QStringLiteral("2")); // "aberta" and "em_andamento"
        QCOMPARE(card("Finalizadas"), QStringLiteral("1"));
        QCOMPARE(card("Canceladas"), QStringLiteral("1"));
        const int row = rowOf("000003");
        // Columns in order: number with "#", customer, the provider (prestador), status label,
        // total as money with a non-breaking space, and start date as dd/MM/yyyy HH:mm.
        const QStringList cells = {"#000003",      "Joao Carlos Pereira", "Carla Mendes",
                                   "Em Andamento", "R$\u00a0133,45",      "10/05/2024 08:30"};
        for (int c = 0; c < cells.size(); ++c)
            QCOMPARE(screen->modelo()->index(row, c).data().toString(), cells[c]);
        // An in-progress status is painted in the theme's accent colour.
        QCOMPARE(screen->modelo()->index(row, 3).data(Qt::ForegroundRole).value<QBrush>().color(),
                 AppTheme::accent());

        // The "Abertas" chip filters by status=aberta only, so the "em_andamento" order drops out:
        // one row, while the "Abertas" card counts two.
        buttonNamed(screen.get(), QStringLiteral("Abertas"))->click();
        QTRY_VERIFY(!provider().isLoading());
        // Paging parameters come first and the status goes last.
        QCOMPARE(loads().last().query, QStringLiteral("per_page=100&page=1&status=aberta"));
        QCOMPARE(screen->modelo()->rowCount(), 1);
        QCOMPARE(screen->statusSelecionado(), QStringLiteral("aberta"));
        buttonNamed(screen.get(), QStringLiteral("Todas"))->click();
        QTRY_COMPARE(screen->modelo()->rowCount(), 4);
        // "Todas" removes the status parameter from the query.
        QCOMPARE(loads().last().query, QStringLiteral("per_page=100&page=1"));

        // Typing searches the list as it changes.
        QTest::keyClicks(screen->findChild<QLineEdit *>(QStringLiteral("busca")), QStringLiteral("PED"));
        // Six loads in all: the first one, "Abertas", "Todas", then one for each of the three
        // letters of "PED".
        QTRY_COMPARE(loads().size(), 6); // one load a keystroke
        QTRY_COMPARE(screen->modelo()->rowCount(), 1);
        // Only order 000001 matches "PED".
        QCOMPARE(screen->modelo()->record(0).numero, QStringLiteral("000001"));
    }

    // Beside the 280-wide menu of a 1024-wide window, with a page of orders, every order's actions stay in
    // view without scrolling sideways; the names give way, whole on hover, and the amount stays whole.
    void theActionsStayInViewAt1024() {
        // Thirty open orders with long names and a five-digit total, numbered 000001 to 000030 by
        // zero-padding to six digits.
        QJsonArray ordens;
        for (int i = 1; i <= 30; ++i)
            ordens.append(QJsonObject{{"id", i},
                                      {"numero", QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'))},
                                      {"status", "aberta"},
                                      {"cliente_nome", "Maria Aparecida dos Santos Oliveira"},
                                      {"prestador_nome", "Carlos Eduardo Figueiredo"},
                                      {"total", 12345.67},
                                      {"data_inicio", "2024-05-11T10:00:00"}});
        // The list route now answers with these thirty orders instead of the seeded four.
        server().overrideRoute(GET, kPath, DevOverride::json(200, {{"data", ordens}}));
        showScreen();
        // The 280-wide menu is outside the screen, so the screen gets 1024 - 280 = 744 of width.
        screen->resize(1024 - 280, 700);
        QTableView *tabela = screen->tabela();
        // Column 6 holds the row actions; the first row's actions must be reachable without
        // horizontal scrolling.
        QTRY_VERIFY(rowActionInView(tabela, 0, 6));
        // The customer column's tooltip repeats its full text, so an elided name is still readable
        // on hover.
        QCOMPARE(screen->modelo()->index(0, 1).data(Qt::ToolTipRole), screen->modelo()->index(0, 1).data());
        const QModelIndex total = screen->modelo()->index(0, 4);
        // The total column is at least as wide as ListTable::larguraPara says the formatted amount
        // needs, so the amount is never elided.
        QVERIFY(tabela->columnWidth(4) >= ListTable::larguraPara(tabela, total.data().toString()));
    }

    // Each row gives a raw order object, the six cells it should produce, and whether the order
    // counts as open, which decides whether actions 1 and 2 are shown.
    void rowsOfUnusualOrders_data() {
        QTest::addColumn<QJsonObject>("ordem");
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<bool>("aberta");
        // An unknown status is shown as stored; a missing number leaves just "#", missing names
        // show "-", and a missing total shows zero.
        QTest::newRow("unknown status, nothing else")
            << QJsonObject{{"id", 1}, {"status", "aguardando_peca"}}
            << QStringList{"#", "-", "-", "aguardando_peca", "R$\u00a00,00", "-"} << false;
        // A missing status reads as "Aberta" and makes the order open; the total "12.5" arrives as
        // a string and still formats as 12,50, and an unreadable date is shown as given.
        QTest::newRow("unreadable date, no status")
            << QJsonObject{{"id", 2}, {"numero", "77"}, {"data_inicio", "ontem"}, {"total", "12.5"}}
            << QStringList{"#77", "-", "-", "Aberta", "R$\u00a012,50", "ontem"} << true;
        // A date without a time gets 00:00; 29/02/2024 is a real leap day.
        QTest::newRow("date alone")
            << QJsonObject{{"id", 3}, {"status", "cancelada"}, {"data_inicio", "2024-02-29"}}
            << QStringList{"#", "-", "-", "Cancelada", "R$\u00a00,00", "29/02/2024 00:00"} << false;
    }

    void rowsOfUnusualOrders() {
        QFETCH(QJsonObject, ordem);
        QFETCH(QStringList, cells);
        QFETCH(bool, aberta);
        // The list answers with the single order of this row.
        server().overrideRoute(GET, kPath, DevOverride::json(200, {{"data", QJsonArray{ordem}}}));
        showScreen();
        for (int c = 0; c < cells.size(); ++c)
            QCOMPARE(screen->modelo()->index(0, c).data().toString(), cells[c]);
        QCOMPARE(card("Total"), QStringLiteral("1")); // no "pagination": the rows loaded
        // The delegate of column 6 draws the row actions. Action 0 opens the details and is
        // offered to every order; actions 1 and 2 only to open ones.
        auto *acoes = qobject_cast<IconActionsDelegate *>(screen->tabela()->itemDelegateForColumn(6));
        QVERIFY(acoes->visivel(0, 0));
        QCOMPARE(acoes->visivel(0, 1), aberta);
        QCOMPARE(acoes->visivel(0, 2), aberta);
        // Case-sensitive, so only the unknown status "aguardando_peca" passes this check, and it
        // must be drawn in the muted text colour; "Aberta" and "Cancelada" are skipped.
        if (!cells[3].startsWith("A") && !cells[3].startsWith("C"))
            QCOMPARE(screen->modelo()->index(0, 3).data(Qt::ForegroundRole).value<QBrush>().color(),
                     AppTheme::textMuted());
    }

    void cancelling() {
        // Order 000004 has id 4, which is why the cancel route below ends in "/4/cancelar".
        showScreen();
        // "Nao" sends nothing.
        act("000004", QStringLiteral("Cancelar"));
        ConfirmDialog *pergunta = dialog<ConfirmDialog>();
        QCOMPARE(pergunta->windowTitle(), QStringLiteral("Cancelar OS"));
        QCOMPARE(pergunta->findChild<QLabel *>(QStringLiteral("confirmMessage"))->text(),
                 QStringLiteral("Deseja cancelar a OS #000004?"));
        QCOMPARE(pergunta->botaoCancelar()->text(), QStringLiteral("Nao"));
        pergunta->botaoCancelar()->click();
        QTRY_VERIFY(!shownDialog<ConfirmDialog>(screen.get()));
        // Declining must not reach the server at all.
        QVERIFY(server().requestsTo(POST, kPath + "/4/cancelar").isEmpty());

        const int before = int(loads().size());
        act("000004", QStringLiteral("Cancelar"));
        dialog<ConfirmDialog>()->botaoConfirmar()->click();
        QTRY_COMPARE(snackText(screen.get()), QStringLiteral("OS cancelada"));
        QCOMPARE(int(loads().size()), before + 1); // reloaded before the message
        QCOMPARE(ordem("000004").status, QStringLiteral("cancelada"));
        // One cancelled order in the seed plus this one gives 2.
        QCOMPARE(card("Canceladas"), QStringLiteral("2"));

        // The cancelled order offers no cancelling any more.
        QVERIFY(!runRowAction(screen->tabela(), rowOf("000004"), QStringLiteral("Cancelar")));

        // Refused: red snack, and the server's text in place of the table until the next load.
        server().overrideRoute(
            POST, kPath + QStringLiteral("/%1/cancelar").arg(ordem("000003").id),
            DevOverride::json(400, {{"error", "Ordem de servico cancelada nao pode ser alterada"}}));
        // The refusal targets 000003's id read from the model, so the route matches whatever id
        // the seed gave it.
        act("000003", QStringLiteral("Cancelar"));
        dialog<ConfirmDialog>()->botaoConfirmar()->click();
        QTRY_COMPARE(snackText(screen.get()), QStringLiteral("Erro ao cancelar OS"));
        QCOMPARE(SnackBar::current(screen.get())->kind(), SnackBar::Kind::Failure);
        // A failed cancel replaces the table with the server's text, prefixed with "Erro: ".
        QCOMPARE(screen->area(), OrdensServicoScreen::Area::Erro);
        QCOMPARE(screen->findChild<QLabel *>(QStringLiteral("erroTexto"))->text(),
                 QStringLiteral("Erro: Ordem de servico cancelada nao pode ser alterada"));
        buttonNamed(screen.get(), QStringLiteral("Canceladas"))->click();
        // Any later load, here the "Canceladas" chip, brings the table back.
        QTRY_COMPARE(screen->area(), OrdensServicoScreen::Area::Tabela);
    }

    void newOrderForACustomer() {
        // The customers screen last searched for "a": the dialog offers that search's customers only.
        f->provider<ClientesProvider>().setBusca(QStringLiteral("Padaria"));
        showScreen();
        buttonNamed(screen.get(), QStringLiteral("Nova OS"))->click();
        QPointer<NovaOsDialog> nova = dialog<NovaOsDialog>();
        QTRY_VERIFY(!nova->carregandoClientes());
        QCOMPARE(nova->clientesOferecidos().size(), 1);
        // Each offered entry is a pair whose second part is the customer's name.
        QCOMPARE(nova->clientesOferecidos().first().second, QStringLiteral("Padaria Sol Nascente ME"));

        // Without a customer nothing is sent.
        buttonNamed(nova, QStringLiteral("Criar OS"))->click();
        // The error label appears and no POST is recorded.
        QTRY_VERIFY(nova->findChild<QLabel *>(QStringLiteral("clienteErro"))->isVisible());
        QVERIFY(server().requestsTo(POST, kPath).isEmpty());

        // Index 0 is the Padaria customer, which the body below confirms as cliente_id 4.
        campo<QComboBox>(nova, "Cliente *")->setCurrentIndex(0);
        // Leading and trailing spaces here and in the details are trimmed before sending: the body
        // holds "PED-9" and "Trocar a balanca".
        QTest::keyClicks(campo(nova, "Pedido / Referencia"), QStringLiteral("  PED-9 "));
        QTest::keyClicks(campo<QPlainTextEdit>(nova, "Detalhes"), QStringLiteral(" Trocar a balanca "));
        // One millisecond earlier, so a start time taken within the same millisecond still passes
        // the >= check.
        const QDateTime antes = QDateTime::currentDateTime().addMSecs(-1);
        const int loadsBefore = int(loads().size());
        buttonNamed(nova, QStringLiteral("Criar OS"))->click();
        QTRY_VERIFY(!nova);
        const QJsonObject body = server().requestsTo(POST, kPath).first().json();
        QCOMPARE(body["cliente_id"].toInteger(), 4);
        QCOMPARE(body["prestador_id"].toInteger(), 1);
        QCOMPARE(body["pedido"].toString(), QStringLiteral("PED-9"));
        QCOMPARE(body["detalhes"].toString(), QStringLiteral("Trocar a balanca"));
        // An untouched observations field is sent as an empty string rather than left out.
        QCOMPARE(body["observacoes"].toString(), QString());
        const QString inicio = body["data_inicio"].toString();
        // The start time is local ISO with milliseconds and no zone suffix, e.g.
        // "2024-05-11T10:00:00.123".
        QVERIFY2(QRegularExpression("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}$")
                     .match(inicio)
                     .hasMatch(),
                 qPrintable(inicio));
        const QDateTime quando = QDateTime::fromString(inicio, Qt::ISODateWithMs);
        // The start time is taken while "Criar OS" is handled, between `antes` and now.
        QVERIFY(quando >= antes && quando <= QDateTime::currentDateTime());
        // The provider reloads after the creation, the screen once more.
        QTRY_COMPARE(int(loads().size()), loadsBefore + 2);
        // The new order takes the next number after the four seeded ones.
        QTRY_VERIFY(rowOf("000005") >= 0);
    }

    void newOrderAcceptedWithoutDataClosesOnce() {
        showScreen();
        // A 201 whose body has no "data" still counts as created.
        server().overrideRoute(POST, kPath, DevOverride::json(201, {{"ok", true}}));
        buttonNamed(screen.get(), QStringLiteral("Nova OS"))->click();
        QPointer<NovaOsDialog> nova = dialog<NovaOsDialog>();
        QTRY_VERIFY(!nova->carregandoClientes());
        campo<QComboBox>(nova, "Cliente *")->setCurrentIndex(1);
        buttonNamed(nova, QStringLiteral("Criar OS"))->click();
        // The dialog closes once and sends exactly one POST, even without an order in the answer.
        QTRY_VERIFY(!nova);
        QCOMPARE(server().requestsTo(POST, kPath).size(), 1);
    }

    void newOrderRefused() {
        showScreen();
        // The server's error text becomes the snack text as is.
        server().overrideRoute(POST, kPath, DevOverride::json(400, {{"error", "Cliente bloqueado"}}));
        buttonNamed(screen.get(), QStringLiteral("Nova OS"))->click();
        QPointer<NovaOsDialog> nova = dialog<NovaOsDialog>();
        QTRY_VERIFY(!nova->carregandoClientes());
        campo<QComboBox>(nova, "Cliente *")->setCurrentIndex(0);
        buttonNamed(nova, QStringLiteral("Criar OS"))->click();
        QTRY_COMPARE(snackText(screen.get()), QStringLiteral("Cliente bloqueado"));
        QCOMPARE(SnackBar::current(screen.get())->kind(), SnackBar::Kind::Failure);
        // A refused creation keeps the dialog open with the button enabled, so the user can try
        // again without retyping.
        QVERIFY(nova->isVisible());
        QVERIFY(buttonNamed(nova, QStringLiteral("Criar OS"))->isEnabled());
    }

    void detailsOfAnOrder() {
        showScreen();
        QPointer<OsDetalheDialog> d = openDetails("000003");
        const QStringList textos = visibleTexts(d);
        // The title line shows the number with "#".
        QVERIFY(textos.contains("OS #000003"));
        QCOMPARE(d->findChild<PillBadge *>(QStringLiteral("osStatus"))->texto(),
                 QStringLiteral("Em Andamento"));
        // Info values sit in the accessible names of labels named "info_<field>"; the visible text
        // may differ.
        QCOMPARE(d->findChild<QLabel *>(QStringLiteral("info_Cliente"))->accessibleName(),
                 QStringLiteral("Joao Carlos Pereira"));
        QCOMPARE(d->findChild<QLabel *>(QStringLiteral("info_Data Inicio"))->accessibleName(),
                 QStringLiteral("10/05/2024 08:30"));
        QCOMPARE(d->findChild<QLabel *>(QStringLiteral("info_Pedido"))->accessibleName(),
                 QStringLiteral("WPP-88"));
        // An open order without payment or end date has no label for either field.
        QVERIFY(!d->findChild<QLabel *>(QStringLiteral("info_Forma Pagamento")));
        QVERIFY(!d->findChild<QLabel *>(QStringLiteral("info_Data Termino")));
        QCOMPARE(d->findChild<QLabel *>(QStringLiteral("osDetalhes"))->text(),
                 QStringLiteral("Churrasco de sabado: cortes e entrega"));
        // Fractions of a quantity are kept.
        QCOMPARE(itemLines(d),
                 (QStringList{"Corte e embalagem de carnes | 2.500 x R$\u00a08,50 = R$\u00a021,25",
                              "Entrega em domicilio | 1 x R$\u00a010,00 = R$\u00a010,00",
                              "Alcatra Bovina | 1.500 x R$\u00a049,90 = R$\u00a074,85",
                              "Linguica Toscana | 1.500 x R$\u00a024,90 = R$\u00a037,35"}));
        // 21.25 + 10.00 + 74.85 + 37.35 = 143.45 as subtotal; less the 10.00 discount gives the
        // 133.45 total shown in the list.
        QCOMPARE(d->findChild<QLabel *>(QStringLiteral("total_Subtotal"))->text(),
                 QStringLiteral("R$\u00a0143,45"));
        QCOMPARE(d->findChild<QLabel *>(QStringLiteral("total_Desconto"))->text(),
                 QStringLiteral("- R$\u00a010,00"));
        QCOMPARE(d->findChild<QLabel *>(QStringLiteral("total_TOTAL"))->text(),
                 QStringLiteral("R$\u00a0133,45"));
        // An open order offers adding, and a remove button per item named "Remover <description>".
        QVERIFY(buttonNamed(d, QStringLiteral("Adicionar servico")));
        QVERIFY(buttonNamed(d, QStringLiteral("Remover Alcatra Bovina")));
    }

    // 000001 is finished and paid by PIX; 000002 is cancelled and has no payment form.
    void closedOrdersOnlyShow_data() {
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QString>("forma");
        QTest::newRow("finished") << "000001"
                                  << "PIX";
        QTest::newRow("cancelled") << "000002" << QString();
    }

    void closedOrdersOnlyShow() {
        QFETCH(QString, numero);
        QFETCH(QString, forma);
        showScreen();
        QPointer<OsDetalheDialog> d = openDetails(numero);
        QVERIFY(!buttonNamed(d, QStringLiteral("Adicionar servico")));
        QVERIFY(!buttonNamed(d, QStringLiteral("Adicionar produto")));
        // No tool button of a closed order offers removing an item.
        for (QToolButton *b : d->findChildren<QToolButton *>())
            QVERIFY(!b->accessibleName().startsWith("Remover"));
        // Items are still listed, only read-only.
        QVERIFY(!itemLines(d).isEmpty());
        auto *pagamento = d->findChild<QLabel *>(QStringLiteral("info_Forma Pagamento"));
        // A missing label maps to an empty string, so the cancelled row's empty `forma` compares
        // equal.
        QCOMPARE(pagamento ? pagamento->accessibleName() : QString(), forma);
        QVERIFY(!d->findChild<QLabel *>(QStringLiteral("total_Desconto")));
    }

    void orderWithoutItemsOrDescriptions() {
        // The details route of order 4 answers with an empty "pedido", no status or customer, and
        // one product item without a description whose quantity arrives as the string "2".
        server().overrideRoute(
            GET, kPath + "/4",
            DevOverride::json(
                200, {{"data", QJsonObject{{"id", 4},
                                           {"numero", "000004"},
                                           {"pedido", ""},
                                           {"itens_produto", QJsonArray{QJsonObject{{"id", 9},
                                                                                    {"produto_id", 18},
                                                                                    {"quantidade", "2"},
                                                                                    {"preco_unitario", 3},
                                                                                    {"total", 6}}}}}}}));
        showScreen();
        QPointer<OsDetalheDialog> d = openDetails("000004");
        const QStringList textos = visibleTexts(d);
        // The empty services section shows its placeholder; the products section, which has an
        // item, does not.
        QVERIFY(textos.contains("Nenhum servico adicionado"));
        QVERIFY(!textos.contains("Nenhum produto adicionado"));
        // Without a description the line falls back to "Produto #<produto_id>", and a whole
        // quantity shows as "2", not "2.000".
        QCOMPARE(itemLines(d), QStringList{"Produto #18 | 2 x R$\u00a03,00 = R$\u00a06,00"});
        // An empty "pedido" leaves out the label entirely.
        QVERIFY(!d->findChild<QLabel *>(QStringLiteral("info_Pedido")));
        QCOMPARE(d->findChild<QLabel *>(QStringLiteral("info_Cliente"))->accessibleName(),
                 QStringLiteral("-"));
        // A missing status reads as "Aberta", as in the list.
        QCOMPARE(d->findChild<PillBadge *>(QStringLiteral("osStatus"))->texto(), QStringLiteral("Aberta"));
    }

    // Two quick item changes reload twice; the first reload answering last never brings back the order
    // as it was before the second change.
    void olderReloadAnsweringLastIsDropped() {
        showScreen();
        QPointer<OsDetalheDialog> d = openDetails("000004");
        const QStringList atual = itemLines(d);
        QCOMPARE(atual.size(), 1);
        // The first read of order 4 answers 300 ms late with an order without items; `once` lets
        // the second read reach the normal route.
        DevOverride antiga = DevOverride::delayed(
            300, DevResponse::json(200, {{"data", QJsonObject{{"id", 4}, {"numero", "000004"}}}}));
        antiga.once = true;
        server().overrideRoute(GET, kPath + "/4", antiga);
        // Both reloads start before either is awaited, so the older one answers last.
        QCoro::Task<> primeira = d->_carregarDetalhes();
        QCoro::Task<> segunda = d->_carregarDetalhes();
        awaitTask(std::move(segunda));
        awaitTask(std::move(primeira)); // the older answer has arrived now
        // The late, older answer must not replace the items of the newer one, nor change the
        // state.
        QCOMPARE(itemLines(d), atual);
        QCOMPARE(d->estado(), OsDetalheDialog::Estado::Ordem);
        // Closes the dialog so cleanup does not meet it open.
        d->reject();
    }

    void failedLoadOfAnOrder() {
        showScreen();
        // Reading order 4 now fails with 404 and the server's text.
        server().overrideRoute(GET, kPath + "/4",
                               DevOverride::json(404, {{"error", "Ordem de servico nao encontrada"}}));
        act("000004", QStringLiteral("Ver Detalhes"));
        QPointer<OsDetalheDialog> d = dialog<OsDetalheDialog>();
        // The dialog opens anyway and switches to its error state.
        QTRY_COMPARE(d->estado(), OsDetalheDialog::Estado::Erro);
        QVERIFY(visibleTexts(d).contains("Erro ao carregar OS"));
        // The list behind shows the text until its next load.
        QCOMPARE(screen->area(), OrdensServicoScreen::Area::Erro);
        d->reject();
    }

    void fillAnOrderThroughThePickers() {
        // The products screen had a search and a category: the picker searches on its own and leaves both.
        ProdutosProvider &produtos = f->provider<ProdutosProvider>();
        // The products screen's search and category are set before the picker opens, to prove the
        // picker leaves them as they were.
        produtos.setBusca(QStringLiteral("arroz"));
        produtos.setCategoriaId(1);
        // Product 2 becomes inactive and product 3 blocked in the store.
        server().store().update("produtos", 2, QJsonObject{{"ativo", 0}});
        server().store().update("produtos", 3, QJsonObject{{"bloqueado", 1}});
        showScreen();
        QPointer<OsDetalheDialog> d = openDetails("000004");
        QCOMPARE(itemLines(d).size(), 1);

        ItemPickerDialog *p = picker(d, QStringLiteral("Adicionar produto"));
        QCOMPARE(p->windowTitle(), QStringLiteral("Adicionar Produto"));
        QCOMPARE(produtos.busca(), std::optional<QString>("arroz"));
        QCOMPARE(produtos.categoriaId(), std::optional<qint64>(1));
        const DevRequest listagem = server().requestsTo(GET, "/api/produtos").last();
        // The picker's own listing: first page of 50 active products, with neither the screen's
        // search nor its category.
        QCOMPARE(listagem.query, QStringLiteral("page=1&per_page=50&ativo=1"));
        QVERIFY(campo(p, "Produto *"));
        const QStringList primeiros = offered(p);
        QCOMPARE(primeiros.size(), 28); // the inactive and the blocked product are not offered
        QCOMPARE(primeiros.first(), QStringLiteral("Arroz Tipo 1 5kg - R$\u00a027,90"));
        // "Adicionar" stays disabled until a row is chosen.
        QVERIFY(!buttonNamed(p, QStringLiteral("Adicionar"))->isEnabled());
        choose(p, "Arroz");
        // Choosing fills the price with a dot decimal, 27.90.
        QCOMPARE(p->campoPreco()->text(), QStringLiteral("27.90"));
        p->campoQuantidade()->clear(); // a cleared quantity sends 1
        // Another product, found by typing: its price, the quantity kept.
        QVERIFY(chooseFromSearch(p, QStringLiteral("Produto *"), QStringLiteral("alcatra"),
                                 QStringLiteral("Alcatra Bovina - R$\u00a049,90")));
        // Each keystroke searches, over the client's parallel connections: the server may take the whole
        // word's request before a shorter one's.
        const QList<DevRequest> buscas = server().requestsTo(GET, "/api/produtos");
        QVERIFY(std::any_of(buscas.begin(), buscas.end(), [](const DevRequest &r) {
            return r.query == QStringLiteral("page=1&per_page=50&busca=alcatra&ativo=1");
        }));
        QCOMPARE(p->campoPreco()->text(), QStringLiteral("49.90"));
        // Choosing another product replaces the price but keeps the quantity, still cleared.
        QVERIFY(p->campoQuantidade()->text().isEmpty());
        // A comma decimal is accepted: "2,5" is sent as 2.5.
        QTest::keyClicks(p->campoQuantidade(), QStringLiteral("2,5"));
        buttonNamed(p, QStringLiteral("Adicionar"))->click();
        QTRY_COMPARE(itemLines(d).size(), 2);
        // Alcatra Bovina is produto_id 18, sent at its listed price.
        QCOMPARE(server().requestsTo(POST, kPath + "/4/itens-produto").first().json(),
                 (QJsonObject{{"produto_id", 18}, {"quantidade", 2.5}, {"preco_unitario", 49.9}}));
        // 2.5 x 49.90 = 124.75.
        QVERIFY(itemLines(d).contains("Alcatra Bovina | 2.500 x R$\u00a049,90 = R$\u00a0124,75"));
        // The order's earlier item was 35.00: 35.00 + 124.75 = 159.75.
        QCOMPARE(d->findChild<QLabel *>(QStringLiteral("total_TOTAL"))->text(),
                 QStringLiteral("R$\u00a0159,75"));
        QCOMPARE(produtos.busca(), std::optional<QString>("arroz"));
        QCOMPARE(produtos.categoriaId(), std::optional<qint64>(1));

        // A service: active ones only, and the services screen's filter stays as it was.
        p = picker(d, QStringLiteral("Adicionar servico"));
        // The services picker asks for active ones only, while ServicosProvider keeps no "ativo"
        // filter.
        QCOMPARE(server().requestsTo(GET, "/api/servicos").last().queryValue("ativo"), QStringLiteral("1"));
        QVERIFY(!f->provider<ServicosProvider>().ativo());
        QCOMPARE(offered(p).size(), 4);
        choose(p, "Entrega");
        // The whole price is replaced by a lone ".".
        p->campoPreco()->selectAll();
        QTest::keyClicks(p->campoPreco(), QStringLiteral("."));
        buttonNamed(p, QStringLiteral("Adicionar"))->click(); // an unreadable price sends 0
        // The service line is added with a zero price, so the total stays 159.75.
        QTRY_COMPARE(itemLines(d).size(), 3);
        QCOMPARE(server().requestsTo(POST, kPath + "/4/itens-servico").first().json(),
                 (QJsonObject{{"servico_id", 1}, {"quantidade", 1}, {"preco_unitario", 0}}));

        // "Cancelar" in a picker sends nothing.
        p = picker(d, QStringLiteral("Adicionar servico"));
        // Choosing a row and then cancelling must still send nothing.
        choose(p, "Encomenda");
        buttonNamed(p, QStringLiteral("Cancelar"))->click();
        QTRY_VERIFY(!shownDialog<ItemPickerDialog>(d));
        QCOMPARE(server().requestsTo(POST, kPath + "/4/itens-servico").size(), 1);

        // One removed, at once.
        buttonNamed(d, QStringLiteral("Remover Encomenda de bolo"))->click();
        QTRY_COMPARE(itemLines(d).size(), 2);
        QCOMPARE(server().requestsTo("DELETE", kPath + "/4/itens-servico/5").size(), 1);
        // 159.75 - 35.00 = 124.75, the product plus the zero-priced service.
        QCOMPARE(d->findChild<QLabel *>(QStringLiteral("total_TOTAL"))->text(),
                 QStringLiteral("R$\u00a0124,75"));

        // The close button answers true: the list reloads and shows the new total.
        const int before = int(loads().size());
        // Unlike Escape, "Fechar" makes the list reload once.
        buttonNamed(d, QStringLiteral("Fechar"))->click();
        QTRY_COMPARE(int(loads().size()), before + 1);
        QTRY_COMPARE(ordem("000004").total, 124.75);
    }

    void pickersWithNothingToOffer() {
        QJsonArray inativos;
        // Every service is stored again with ativo false.
        for (const QJsonValue &v : server().store().all("servicos")) {
            QJsonObject s = v.toObject();
            s["ativo"] = false;
            inativos.append(s);
        }
        server().store().replaceAll("servicos", inativos);
        QJsonArray produtos;
        // Every product is stored again as blocked.
        for (const QJsonValue &v : server().store().all("produtos")) {
            QJsonObject p = v.toObject();
            p["bloqueado"] = 1;
            produtos.append(p);
        }
        server().store().replaceAll("produtos", produtos);
        showScreen();
        QPointer<OsDetalheDialog> d = openDetails("000004");
        buttonNamed(d, QStringLiteral("Adicionar servico"))->click();
        // With nothing active the button warns instead of opening a picker.
        QTRY_COMPARE(snackText(screen.get()), QStringLiteral("Nenhum servico ativo cadastrado"));
        QCOMPARE(SnackBar::current(screen.get())->kind(), SnackBar::Kind::Warning);
        buttonNamed(d, QStringLiteral("Adicionar produto"))->click();
        QTRY_COMPARE(snackText(screen.get()), QStringLiteral("Nenhum produto ativo cadastrado"));
        // Neither click opened a picker.
        QVERIFY(!shownDialog<ItemPickerDialog>(d));
    }

    // A first load that fails says nothing of an empty catalogue: the picker opens, and typing searches
    // again.
    void aPickerWhoseFirstLoadFailedStillSearches() {
        showScreen();
        QPointer<OsDetalheDialog> d = openDetails("000004");
        // Only the picker's first product listing fails with 500; `once` lets the next request
        // succeed.
        DevOverride falha = DevOverride::json(500, {{"error", "falhou"}});
        falha.once = true;
        server().overrideRoute(GET, "/api/produtos", falha);
        ItemPickerDialog *p = picker(d, QStringLiteral("Adicionar produto"));
        // A failed first load shows no rows and no snack.
        QVERIFY(offered(p).isEmpty());
        QVERIFY(snackText(screen.get()).isEmpty());
        // Typing sends a new search, which succeeds and offers the product.
        QVERIFY(chooseFromSearch(p, QStringLiteral("Produto *"), QStringLiteral("arroz"),
                                 QStringLiteral("Arroz Tipo 1 5kg - R$\u00a027,90")));
        QVERIFY(buttonNamed(p, QStringLiteral("Adicionar"))->isEnabled());
        buttonNamed(p, QStringLiteral("Cancelar"))->click();
        QTRY_VERIFY(!shownDialog<ItemPickerDialog>(d));
        d->reject();
    }

    // A catalogue of thousands: the pickers reach what lies far beyond their first page by its description or
    // its code, and the products and services screens keep their search, category and filter, and their
    // loaded lists.
    void pickersReachTheWholeCatalogue_data() {
        // The product is typed either by the last word of its description or by its internal code.
        QTest::addColumn<bool>("porCodigo");
        QTest::newRow("by description") << false;
        QTest::newRow("by code") << true;
    }

    void pickersReachTheWholeCatalogue() {
        QFETCH(bool, porCodigo);
        // 5000 products in the store, far more than the picker's 50-row first page.
        seedProdutos(server(), 5000);
        // 150 active services "Servico gerado 000" to "Servico gerado 149", priced 20 + i: number
        // 137 costs 157.00.
        for (int i = 0; i < 150; ++i)
            server().store().create(
                "servicos",
                QJsonObject{{"descricao", QStringLiteral("Servico gerado %1").arg(i, 3, 10, QChar('0'))},
                            {"preco", 20.0 + i},
                            {"comissao_fixa", 0},
                            {"ativo", true}});
        // The products screen's search and category, and the services screen's search and filter.
        ProdutosProvider &produtos = f->provider<ProdutosProvider>();
        // The products and services screens' filters are set and loaded, and their results kept,
        // to compare once the pickers are done.
        produtos.setBusca(QStringLiteral("a"));
        produtos.setCategoriaId(1);
        awaitTask(produtos.carregarProdutos());
        const QList<Produto> listagem = produtos.produtos();
        const qint64 total = produtos.total();
        ServicosProvider &servicos = f->provider<ServicosProvider>();
        servicos.setBusca(QStringLiteral("e"));
        servicos.setAtivo(QStringLiteral("0"));
        awaitTask(servicos.carregarServicos());
        const int servicosCarregados = int(servicos.servicos().size());

        // A generated product some thousands down the catalogue.
        QList<QJsonObject> gerados = server().store().find("produtos", [](const QJsonObject &p) {
            return p.value("codigo_interno").toString().startsWith('G') && p.value("ativo").toInt() == 1;
        });
        QVERIFY(gerados.size() > 4000);
        // The 4322nd of them, well past any first page.
        const Produto alvo = Produto::fromJson(gerados.at(4321));
        // By code types the whole codigo_interno; otherwise the last word of the description.
        const QString digitado = porCodigo ? *alvo.codigoInterno : alvo.descricao.section(' ', -1);

        showScreen();
        QPointer<OsDetalheDialog> d = openDetails("000004");
        ItemPickerDialog *p = picker(d, QStringLiteral("Adicionar produto"));
        // The first page offers 50 products.
        QCOMPARE(offered(p).size(), 50);
        QVERIFY(chooseFromSearch(p, QStringLiteral("Produto *"), digitado,
                                 alvo.descricao + QStringLiteral(" - ") + formatMoney(alvo.precoVenda)));
        buttonNamed(p, QStringLiteral("Adicionar"))->click();
        QTRY_COMPARE(server().requestsTo(POST, kPath + "/4/itens-produto").size(), 1);
        QCOMPARE(
            server().requestsTo(POST, kPath + "/4/itens-produto").first().json(),
            (QJsonObject{{"produto_id", alvo.id}, {"quantidade", 1}, {"preco_unitario", alvo.precoVenda}}));

        // A service past the first hundred.
        p = picker(d, QStringLiteral("Adicionar servico"));
        // The services picker's first page offers 100, so number 137 can only be reached by
        // searching.
        QCOMPARE(offered(p).size(), 100);
        QVERIFY(chooseFromSearch(p, QStringLiteral("Servico *"), QStringLiteral("gerado 137"),
                                 QStringLiteral("Servico gerado 137 - ") + formatMoney(157.0)));
        buttonNamed(p, QStringLiteral("Adicionar"))->click();
        QTRY_COMPARE(server().requestsTo(POST, kPath + "/4/itens-servico").size(), 1);
        QCOMPARE(server().requestsTo(POST, kPath + "/4/itens-servico").first().json().value("preco_unitario"),
                 QJsonValue(157.0));

        // The screens' filters, totals and loaded lists are the same as before the pickers opened.
        QCOMPARE(produtos.busca(), std::optional<QString>("a"));
        QCOMPARE(produtos.categoriaId(), std::optional<qint64>(1));
        QCOMPARE(produtos.total(), total);
        QCOMPARE(produtos.produtos().size(), listagem.size());
        for (int i = 0; i < listagem.size(); ++i)
            QCOMPARE(produtos.produtos().at(i).id, listagem.at(i).id);
        QCOMPARE(servicos.busca(), std::optional<QString>("e"));
        QCOMPARE(servicos.ativo(), std::optional<QString>("0"));
        QCOMPARE(int(servicos.servicos().size()), servicosCarregados);
        d->reject();
    }

    void dismissedDetailsDoNotReload() {
        showScreen();
        QPointer<OsDetalheDialog> d = openDetails("000004");
        const int before = int(loads().size());
        // Escape rejects the dialog.
        QTest::keyClick(d, Qt::Key_Escape);
        QTRY_VERIFY(!d);
        // Once the barrier answers, any reload sent on dismissal has arrived, so an equal count
        // means none was sent.
        barrier();
        QCOMPARE(int(loads().size()), before);
    }

    void finishing_data() {
        QTest::addColumn<QString>("forma");
        // "untouched" keeps the default, Dinheiro.
        QTest::newRow("untouched") << "Dinheiro";
        QTest::newRow("debit card") << "Cartao Debito";
        QTest::newRow("PIX") << "PIX";
    }

    void finishing() {
        QFETCH(QString, forma);
        showScreen();
        act("000003", QStringLiteral("Finalizar"));
        QPointer<FinalizarOsDialog> finalizar = dialog<FinalizarOsDialog>();
        QVERIFY(visibleTexts(finalizar).contains("OS #000003"));
        QCOMPARE(finalizar->findChild<QLabel *>(QStringLiteral("totalValor"))->text(),
                 QStringLiteral("R$\u00a0133,45"));
        auto *formas = campo<QComboBox>(finalizar, "Forma de Pagamento *");
        // Six payment forms, Dinheiro first.
        QCOMPARE(formas->count(), 6);
        QCOMPARE(formas->currentText(), QStringLiteral("Dinheiro"));
        formas->setCurrentText(forma);
        buttonNamed(finalizar, QStringLiteral("Finalizar OS"))->click();
        QTRY_VERIFY(!finalizar);
        // The form is sent as its label text.
        QCOMPARE(server().requestsTo(POST, kPath + "/3/finalizar").first().json(),
                 (QJsonObject{{"forma_pagamento", forma}}));
        QTRY_COMPARE(snackText(screen.get()), QStringLiteral("OS finalizada com sucesso"));
        QCOMPARE(SnackBar::current(screen.get())->kind(), SnackBar::Kind::Success);
        QTRY_COMPARE(ordem("000003").status, QStringLiteral("finalizada"));
        auto *acoes = qobject_cast<IconActionsDelegate *>(screen->tabela()->itemDelegateForColumn(6));
        // A finished order loses actions 1 and 2.
        QVERIFY(!acoes->visivel(rowOf("000003"), 1));
        QVERIFY(!acoes->visivel(rowOf("000003"), 2));
        // Where "Finalizar" stood, a click does nothing now.
        const QRect celula = screen->tabela()->visualRect(screen->modelo()->index(rowOf("000003"), 6));
        // A click where action 1 used to be opens no finish dialog.
        QTest::mouseClick(screen->tabela()->viewport(), Qt::LeftButton, {},
                          acoes->areaDaAcao(celula, 1).center());
        QVERIFY(!shownDialog<FinalizarOsDialog>(screen.get()));
        // Action 0, the details, still opens.
        QTest::mouseClick(screen->tabela()->viewport(), Qt::LeftButton, {},
                          acoes->areaDaAcao(celula, 0).center());
        QTRY_VERIFY(shownDialog<OsDetalheDialog>(screen.get()));
        shownDialog<OsDetalheDialog>(screen.get())->reject();
        // The details show the label as stored.
        QPointer<OsDetalheDialog> d = openDetails("000003");
        QCOMPARE(d->findChild<QLabel *>(QStringLiteral("info_Forma Pagamento"))->accessibleName(), forma);
    }

    // A new order, an item and a finish whose answer was lost are looked for before they go again: one
    // record, whether the server recorded the first try or not.
    void lostAnswers_data() {
        // Three writes times two outcomes: six rows.
        QTest::addColumn<QString>("escrita");
        QTest::addColumn<bool>("registrou");
        for (const char *escrita : {"new order", "item", "finish"}) {
            QTest::addRow("%s recorded, then the connection dropped", escrita) << escrita << true;
            QTest::addRow("%s dropped before recording", escrita) << escrita << false;
        }
    }
    void lostAnswers() {
        QFETCH(QString, escrita);
        QFETCH(bool, registrou);
        showScreen();
        if (escrita == u"new order") {
            buttonNamed(screen.get(), QStringLiteral("Nova OS"))->click();
            QPointer<NovaOsDialog> nova = dialog<NovaOsDialog>();
            QTRY_VERIFY(!nova->carregandoClientes());
            campo<QComboBox>(nova, "Cliente *")->setCurrentIndex(0);
            QTest::keyClicks(campo(nova, "Pedido / Referencia"), QStringLiteral("PED-77"));
            const qsizetype antes = server().store().all("ordens_servico").size();
            // The count returned is how many times the write reached the server: once when the
            // first try was recorded and found, twice when it was not.
            const int envios = confirmTwiceOverALostAnswer(nova, server(), POST, kPath, registrou, [&] {
                buttonNamed(nova, QStringLiteral("Criar OS"))->click();
            });
            QCOMPARE(envios, registrou ? 1 : 2);
            // Either way the store holds exactly one more order.
            QCOMPARE(server().store().all("ordens_servico").size(), antes + 1);
            // Sent again as it went first, started when "Criar OS" was first pressed.
            const QList<DevRequest> posts = server().requestsTo(POST, kPath);
            // The second POST body equals the first, data_inicio included, so the start time is
            // the first press's.
            QCOMPARE(posts.first().json(), posts.last().json());
            QTRY_VERIFY(rowOf("000005") >= 0);
        } else if (escrita == u"item") {
            QPointer<OsDetalheDialog> d = openDetails("000004");
            QPointer<ItemPickerDialog> p = picker(d, QStringLiteral("Adicionar produto"));
            choose(p, "Arroz");
            const int envios =
                confirmTwiceOverALostAnswer(p, server(), POST, kPath + "/4/itens-produto", registrou,
                                            [&] { buttonNamed(p, QStringLiteral("Adicionar"))->click(); });
            QCOMPARE(envios, registrou ? 1 : 2);
            // The earlier service line plus the Arroz product.
            QTRY_COMPARE(itemLines(d).size(), 2);
            // Order 4 had no product item before, so exactly one product row for it shows that it
            // was not written twice.
            QCOMPARE(server()
                         .store()
                         .find("ordens_servico_itens_produto",
                               [](const QJsonObject &i) { return i.value("ordem_id").toInteger() == 4; })
                         .size(),
                     1);
            d->reject();
        } else {
            act("000004", QStringLiteral("Finalizar"));
            QPointer<FinalizarOsDialog> finalizar = dialog<FinalizarOsDialog>();
            const int envios = confirmTwiceOverALostAnswer(
                finalizar, server(), POST, kPath + "/4/finalizar", registrou,
                [&] { buttonNamed(finalizar, QStringLiteral("Finalizar OS"))->click(); });
            QCOMPARE(envios, registrou ? 1 : 2);
            // The finish succeeds once, whichever try was recorded.
            QTRY_COMPARE(snackText(screen.get()), QStringLiteral("OS finalizada com sucesso"));
            QTRY_COMPARE(ordem("000004").status, QStringLiteral("finalizada"));
        }
    }

    // While an item's answer is unknown the picker says so and keeps what was sent; closing it asks first,
    // and the details then read the order again (the item may be there).
    void aLostItemKeepsThePicker() {
        showScreen();
        QPointer<OsDetalheDialog> d = openDetails("000004");
        QPointer<ItemPickerDialog> p = picker(d, QStringLiteral("Adicionar servico"));
        choose(p, "Entrega");
        // The next write of an item is recorded, but its answer is lost.
        loseNextAnswer(server(), POST, kPath + "/4/itens-servico", true);
        buttonNamed(p, QStringLiteral("Adicionar"))->click();
        QTRY_VERIFY(p->isAnswerLost());
        QVERIFY(labelTexts(p).join('\n').contains(
            QStringLiteral("Nao foi possivel confirmar se o item foi registrado.")));
        // The fields are locked so what was sent stays shown.
        QVERIFY(!p->campoQuantidade()->isEnabled());
        QVERIFY(!p->campoPreco()->isEnabled());
        // Reads of order 4 so far, to prove the details read it again after the picker closes.
        const qsizetype leituras = server().requestsTo(GET, kPath + "/4").size();
        // Closing the picker now asks for confirmation first.
        buttonNamed(p, QStringLiteral("Cancelar"))->click();
        ConfirmDialog *pergunta = nullptr;
        QTRY_VERIFY((pergunta = shownDialog<ConfirmDialog>(p)));
        pergunta->botaoConfirmar()->click();
        QTRY_VERIFY(!p);
        // The re-read finds the item the server recorded.
        QTRY_COMPARE(itemLines(d).size(), 2);
        QVERIFY(server().requestsTo(GET, kPath + "/4").size() > leituras);
        // Closing does not send the item again.
        QCOMPARE(server().requestsTo(POST, kPath + "/4/itens-servico").size(), 1);
        d->reject();
    }

    void refusedFinishKeepsTheDialog() {
        showScreen();
        // Order 4 cannot be finished: the server refuses with its text.
        server().overrideRoute(POST, kPath + "/4/finalizar",
                               DevOverride::json(400, {{"error", "OS sem itens nao pode ser finalizada"}}));
        act("000004", QStringLiteral("Finalizar"));
        QPointer<FinalizarOsDialog> finalizar = dialog<FinalizarOsDialog>();
        campo<QComboBox>(finalizar, "Forma de Pagamento *")->setCurrentText(QStringLiteral("Boleto"));
        buttonNamed(finalizar, QStringLiteral("Finalizar OS"))->click();
        // The server's text becomes a failure snack.
        QTRY_COMPARE(snackText(screen.get()), QStringLiteral("OS sem itens nao pode ser finalizada"));
        QCOMPARE(SnackBar::current(screen.get())->kind(), SnackBar::Kind::Failure);
        // The dialog stays open and keeps "Boleto" for another try.
        QVERIFY(finalizar->isVisible());
        QCOMPARE(campo<QComboBox>(finalizar, "Forma de Pagamento *")->currentText(),
                 QStringLiteral("Boleto"));

        // "Cancelar" sends nothing more and leaves the list as it was.
        const int before = int(loads().size());
        buttonNamed(finalizar, QStringLiteral("Cancelar"))->click();
        QTRY_VERIFY(!finalizar);
        // Cancelling sends no further finish.
        QCOMPARE(server().requestsTo(POST, kPath + "/4/finalizar").size(), 1);
        // Any reload sent on closing has arrived once the barrier answers; the count stays the
        // same.
        barrier();
        QCOMPARE(int(loads().size()), before);
    }
};

TAREVO_TEST_MAIN(TestOrdensServicoScreen)

} // namespace tst_ordens_servico_screen

#include "tst_ordens_servico_screen.moc"
