/*
 * Qt Test cases that drive the consignments screen against a test server held by
 * ConsignacoesFixture. Each test gets a fresh fixture in init. abrirTela builds the screen and
 * returns only once a new list load has been recorded in cargas and the provider has stopped
 * loading. Most tests start row actions by emitting the tab's signals (cancelamento, acerto,
 * detalhes) directly. They then read the outcome from the request counts in pedidos, the snack
 * text, the open dialogs and the ListBody page. cleanup destroys the screen before the fixture,
 * because the screen was built on the fixture's context.
 */
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

#include "consignacoes_fixture.h"
#include "lost_answer.h"
#include "screens/caixas/abrir_caixa_dialog.h"
#include "screens/consignacoes/acerto_dialog.h"
#include "screens/consignacoes/consignacoes_screen.h"
#include "screens/consignacoes/detalhes_dialog.h"
#include "screens/consignacoes/garantia_tab.h"
#include "screens/consignacoes/movimentacoes_tab.h"
#include "screens/consignacoes/nova_consignacao_dialog.h"
#include "screens/consignacoes/relatorio_vendedora_tab.h"
#include "search_picker_helpers.h"
#include "test_main.h"
#include "widgets/confirm_dialog.h"
#include "widgets/filter_chip.h"
#include "widgets/icon_actions_delegate.h"
#include "widgets/list_body.h"
#include "widgets/record_table_model.h"
#include "widgets/stat_card.h"

namespace tst_consignacoes_screen {

// The consignments screen against the stand-in backend: the page and its counters, the filters and the
// pager, the row actions, cancelling with and without a register to open, and the tabs.
class TestConsignacoesScreen : public QObject {
    Q_OBJECT

    std::unique_ptr<ConsignacoesFixture> f;
    // Rebuilt by abrirTela for each test; filterChipsAndReentry also resets it by hand to check
    // what survives re-entering the screen.
    std::unique_ptr<ConsignacoesScreen> screen;

    // Asks the screen each time instead of caching the pointer, so it stays valid after selecting
    // other tabs and coming back.
    MovimentacoesTab *tab() { return screen->movimentacoes(); }

    // Counting the loads before the screen exists makes the wait at the next steps pass only on a
    // load this screen started, not on one left by an earlier screen over the same fixture.
    void abrirTela() {
        const int antes = int(f->cargas().size());
        screen = std::make_unique<ConsignacoesScreen>(*f->context);
        screen->resize(1280, 720);
        screen->show();
        QTRY_VERIFY(f->cargas().size() > antes);
        // Waiting for the provider to go idle guarantees the model holds the loaded rows before
        // any test counts them.
        QTRY_VERIFY(!f->provider().isLoading());
        watchModel(tab()->modelo());
    }

    // Values come back in the tab's own card order; with the seeded list
    // showsThePageWithItsCounters expects {"4", "2", "3", "1"}.
    QStringList cartoes() {
        QStringList valores;
        for (StatCard *c : tab()->cartoes())
            valores << c->valor();
        return valores;
    }

    // Linear search by the record's numero; returns -1 when no row matches, which
    // aNewConsignmentClosedUnchecked relies on to test absence.
    int linhaDe(const QString &numero) {
        for (int i = 0; i < tab()->modelo()->rowCount(); ++i)
            if (tab()->modelo()->record(i).numero == numero) return i;
        return -1;
    }

    // QTRY_VERIFY ends the enclosing function with a plain return on failure, so it sits in a void
    // lambda and this helper can still return a pointer; on timeout the failure is recorded and d
    // stays null.
    ConfirmDialog *pergunta() {
        ConfirmDialog *d = nullptr;
        [&] { QTRY_VERIFY((d = shownDialog<ConfirmDialog>(screen.get()))); }();
        return d;
    }

    // Matches the chip's text exactly and returns null when no chip carries it;
    // filterChipsAndReentry clicks and reads the checked state through the returned button.
    QAbstractButton *chip(const QString &texto) {
        for (FilterChip *c : tab()->findChildren<FilterChip *>())
            if (c->text() == texto) return c;
        return nullptr;
    }

private slots:
    // A new fixture per test keeps route overrides and store updates from leaking into the next
    // test.
    void init() { f = std::make_unique<ConsignacoesFixture>(); }

    // Order matters: the screen holds a reference to the fixture's context, so it has to go first.
    void cleanup() {
        screen.reset();
        f.reset();
    }

    // Columns read below: 1 is the type, 2 the partner name, 6 the status and 8 the row actions;
    // 000001 and 000002 are the open and partial rows, 000003 and 000004 the closed and cancelled
    // ones.
    void showsThePageWithItsCounters() {
        abrirTela();
        // The first load always asks for page 1 with 50 rows per page and no filters.
        QCOMPARE(f->cargas().first().query, QStringLiteral("page=1&per_page=50"));
        QCOMPARE(tab()->modelo()->rowCount(), 4);
        QCOMPARE(cartoes(), (QStringList{"4", "2", "3", "1"}));
        const int aberta = linhaDe("000001");
        QCOMPARE(tab()->modelo()->index(aberta, 1).data().toString(), QStringLiteral("Saída"));
        QCOMPARE(tab()->modelo()->index(aberta, 6).data().toString(), QStringLiteral("Aberta"));
        QCOMPARE(tab()->modelo()->index(aberta, 2).data().toString(), QStringLiteral("Ana Beatriz Lima"));
        QCOMPARE(tab()->modelo()->index(linhaDe("000003"), 1).data().toString(), QStringLiteral("Entrada"));
        // Closed and cancelled rows offer the details alone.
        auto *acoes = qobject_cast<IconActionsDelegate *>(tab()->tabela()->itemDelegateForColumn(8));
        QVERIFY(acoes);
        // Only the rows still open or partial offer Cancelar.
        for (const char *numero : {"000001", "000002"})
            QVERIFY(acoes->visivel(linhaDe(numero), MovimentacoesTab::Cancelar));
        for (const char *numero : {"000003", "000004"}) {
            QVERIFY(acoes->visivel(linhaDe(numero), MovimentacoesTab::VerDetalhes));
            QVERIFY(!acoes->visivel(linhaDe(numero), MovimentacoesTab::RegistrarAcerto));
            QVERIFY(!acoes->visivel(linhaDe(numero), MovimentacoesTab::Cancelar));
            // The accessible description of the actions cell must not announce cancelling either,
            // so screen readers see the same choices as the buttons.
            QVERIFY(!tab()
                         ->modelo()
                         ->index(linhaDe(numero), 8)
                         .data(Qt::AccessibleDescriptionRole)
                         .toString()
                         .contains(QStringLiteral("Cancelar")));
        }
        // Four rows fit on one page, so the pager stays hidden.
        QVERIFY(!tab()->paginador()->isVisible());
    }

    // Both the Menu key and Shift+F10 open the same row menu named "acoesDaLinha", built for the
    // current row.
    void rowActionsFromTheKeyboard() {
        abrirTela();
        QCOMPARE(tab()->tabela()->focusPolicy(), Qt::StrongFocus);
        tab()->tabela()->setFocus();
        // The menu key lists what the row offers: a closed one, the details alone.
        tab()->tabela()->setCurrentIndex(tab()->modelo()->index(linhaDe("000003"), 0));
        QTest::keyClick(tab()->tabela(), Qt::Key_Menu);
        QMenu *menu = nullptr;
        QTRY_VERIFY((menu = tab()->tabela()->findChild<QMenu *>("acoesDaLinha")));
        QCOMPARE(menu->actions().size(), 1);
        QCOMPARE(menu->actions().first()->text(), QStringLiteral("Ver detalhes"));
        // The menu is deleted so the next findChild finds the new menu for 000001 and not this
        // stale one.
        delete menu;

        // An open one offers all three; the settlement from the list.
        tab()->tabela()->setCurrentIndex(tab()->modelo()->index(linhaDe("000001"), 0));
        QTest::keyClick(tab()->tabela(), Qt::Key_F10, Qt::ShiftModifier);
        QTRY_VERIFY((menu = tab()->tabela()->findChild<QMenu *>("acoesDaLinha")));
        QCOMPARE(menu->actions().size(), 3);
        // Index 1 is the settlement action; index 0 is the details and index 2 the cancel.
        menu->actions().at(1)->trigger();
        QTRY_VERIFY(shownDialog<AcertoDialog>(screen.get()));
        // The settlement dialog is closed first so that the Enter below reaches the table.
        shownDialog<AcertoDialog>(screen.get())->close();

        // Enter runs the first: the details.
        QTest::keyClick(tab()->tabela(), Qt::Key_Return);
        QTRY_VERIFY(shownDialog<DetalhesDialog>(screen.get()));
        // For an open row the accessible description of the first column names the cancel action
        // too.
        QVERIFY(tab()
                    ->modelo()
                    ->index(linhaDe("000001"), 0)
                    .data(Qt::AccessibleDescriptionRole)
                    .toString()
                    .contains(QStringLiteral("Cancelar consignação")));
    }

    // The list route is overridden with a single record whose type and status the screen does not
    // know, and which has no partner name or value.
    void unknownStatusShowsAsSentInGrey() {
        f->server().overrideRoute(
            ConsignacoesFixture::GET, ConsignacoesFixture::kPath,
            DevOverride::json(
                200,
                {{"data", QJsonArray{QJsonObject{{"id", 1}, {"tipo", "outra"}, {"status", "revisao"}}}}}));
        abrirTela();
        // The unknown status is shown as received; the type falls to "Entrada" because it is not
        // "saida", the missing partner gives "Sem fornecedor" and column 7 shows "-".
        QCOMPARE(tab()->modelo()->index(0, 6).data().toString(), QStringLiteral("revisao"));
        QCOMPARE(tab()->modelo()->index(0, 1).data().toString(), QStringLiteral("Entrada"));
        QCOMPARE(tab()->modelo()->index(0, 2).data().toString(), QStringLiteral("Sem fornecedor"));
        QCOMPARE(tab()->modelo()->index(0, 7).data().toString(), QStringLiteral("-"));
    }

    // linhas is how many rows the page returns, total the count the server reports, switcher
    // whether the pager should show: 50 of 50 fits one page of 50, 51 needs two, and 0 rows of 51
    // (beyond the last page) hides the pager.
    void pager_data() {
        QTest::addColumn<int>("linhas");
        QTest::addColumn<int>("total");
        QTest::addColumn<bool>("switcher");
        QTest::newRow("50: one page") << 50 << 50 << false;
        QTest::newRow("51: two pages") << 50 << 51 << true;
        QTest::newRow("no rows beyond the last page") << 0 << 51 << false;
    }

    void pager() {
        QFETCH(int, linhas);
        QFETCH(int, total);
        QFETCH(bool, switcher);
        f->server().overrideRoute(ConsignacoesFixture::GET, ConsignacoesFixture::kPath,
                                  DevOverride::json(200, ConsignacoesFixture::pagina(linhas, total)));
        abrirTela();
        QCOMPARE(tab()->paginador()->isVisible(), switcher);
        // The first card shows the server's total, not the rows received, so the empty case still
        // shows 51.
        QCOMPARE(cartoes().first(), QString::number(total));
        if (linhas == 0) QCOMPARE(tab()->corpo()->pagina(), ListBody::Pagina::Vazia);
        if (!switcher) return;
        QCOMPARE(tab()->textoDaPagina()->text(), QStringLiteral("Página 1 de 2 (51 registros)"));
        QVERIFY(!buttonNamed(tab(), "Página anterior")->isEnabled());
        buttonNamed(tab(), "Próxima página")->click();
        // The next-page button asks for page 2 with the same page size; the earlier-page button
        // was disabled on page 1, and the next-page button is disabled on page 2 of 2.
        QTRY_COMPARE(f->cargas().last().query, QStringLiteral("page=2&per_page=50"));
        QTRY_VERIFY(!f->provider().isLoading());
        QCOMPARE(tab()->textoDaPagina()->text(), QStringLiteral("Página 2 de 2 (51 registros)"));
        QVERIFY(!buttonNamed(tab(), "Próxima página")->isEnabled());
    }

    // Each chip adds its own query parameter to a fresh load from page 1, and "Limpar" exists only
    // while some filter is active.
    void filterChipsAndReentry() {
        abrirTela();
        QVERIFY(!buttonNamed(tab(), "Limpar"));
        chip("Entrada")->click();
        QTRY_COMPARE(f->cargas().last().query, QStringLiteral("page=1&per_page=50&tipo=entrada"));
        chip("Parciais")->click();
        QTRY_COMPARE(f->cargas().last().query,
                     QStringLiteral("page=1&per_page=50&tipo=entrada&status=parcial"));
        QTRY_VERIFY(!f->provider().isLoading());
        QVERIFY(chip("Entrada")->isChecked());
        QVERIFY(buttonNamed(tab(), "Limpar"));
        // The load filtered by both entrada and parcial returns no rows, so the body shows its
        // empty page.
        QCOMPARE(tab()->corpo()->pagina(), ListBody::Pagina::Vazia);

        // Entering again keeps the filters and loads them.
        screen.reset();
        abrirTela();
        QCOMPARE(f->cargas().last().query, QStringLiteral("page=1&per_page=50&tipo=entrada&status=parcial"));
        QVERIFY(chip("Parciais")->isChecked());

        // Clearing drops both parameters, reloads the base query, and the button disappears.
        buttonNamed(tab(), "Limpar")->click();
        QTRY_COMPARE(f->cargas().last().query, QStringLiteral("page=1&per_page=50"));
        QTRY_VERIFY(!buttonNamed(tab(), "Limpar"));
    }

    // With every register closed, cancelling the open 000001 (no settled money) never looks up the
    // registers: no GET /api/caixas, one POST to cancel, and the row turns "Cancelada".
    void cancellingWithoutSettledMoneyAsksForNoRegister() {
        f->fecharCaixas();
        abrirTela();
        // Emitting the tab's signal with the row's record stands for clicking the row's cancel
        // button.
        emit tab()->cancelamento(tab()->modelo()->record(linhaDe("000001")));
        ConfirmDialog *d = pergunta();
        QCOMPARE(d->windowTitle(), QStringLiteral("Confirmar cancelamento"));
        QVERIFY(
            labelTexts(d).contains(QStringLiteral("Tem certeza que deseja cancelar a consignação "
                                                  "#000001?\n\nEsta ação reverterá o estoque e os movimentos "
                                                  "de caixa.")));
        d->botaoConfirmar()->click();
        QTRY_COMPARE(snackText(screen.get()), QStringLiteral("Consignação cancelada"));
        QCOMPARE(f->pedidos(ConsignacoesFixture::GET, "/api/caixas"), 0);
        QCOMPARE(f->pedidos(ConsignacoesFixture::POST, "/api/consignacoes/1/cancelar"), 1);
        QCOMPARE(tab()->modelo()->index(linhaDe("000001"), 6).data().toString(), QStringLiteral("Cancelada"));
    }

    // Answering no closes the question without any cancel request.
    void answeringNoCancelsNothing() {
        abrirTela();
        emit tab()->cancelamento(tab()->modelo()->record(linhaDe("000001")));
        pergunta()->botaoCancelar()->click();
        QTRY_VERIFY(!shownDialog<ConfirmDialog>(screen.get()));
        QCOMPARE(f->pedidos(ConsignacoesFixture::POST, "/api/consignacoes/1/cancelar"), 0);
    }

    // 000002 is partial, so cancelling it with the registers closed first reads /api/caixas once
    // and asks for a register to be opened before sending anything.
    void settledMoneyNeedsAnOpenRegister() {
        f->fecharCaixas();
        abrirTela();
        const Consignacao parcial = tab()->modelo()->record(linhaDe("000002"));
        emit tab()->cancelamento(parcial);
        pergunta()->botaoConfirmar()->click();
        AbrirCaixaDialog *abertura = nullptr;
        QTRY_VERIFY((abertura = shownDialog<AbrirCaixaDialog>(screen.get())));
        QCOMPARE(f->pedidos(ConsignacoesFixture::GET, "/api/caixas"), 1);
        // "Voltar": nothing is sent and nothing said.
        buttonNamed(abertura, "Voltar")->click();
        QTRY_VERIFY(!shownDialog<AbrirCaixaDialog>(screen.get()));
        QTRY_VERIFY(!shownDialog<ConfirmDialog>(screen.get()));
        QCOMPARE(f->pedidos(ConsignacoesFixture::POST, "/api/consignacoes/2/cancelar"), 0);
        QVERIFY(snackText(screen.get()).isEmpty());

        // Opening one goes on to cancel, and the settled money goes back through it.
        emit tab()->cancelamento(parcial);
        pergunta()->botaoConfirmar()->click();
        QTRY_VERIFY((abertura = shownDialog<AbrirCaixaDialog>(screen.get())));
        QTest::keyClicks(abertura->findChild<QLineEdit *>(), "50");
        QTest::keyClick(abertura->findChild<QLineEdit *>(), Qt::Key_Return);
        QTRY_COMPARE(snackText(screen.get()), QStringLiteral("Consignação cancelada"));
        QCOMPARE(f->pedidos(ConsignacoesFixture::POST, "/api/consignacoes/2/cancelar"), 1);
    }

    // The override makes the cancel answer 409; the snack shows the server's error text and the
    // list body turns to its error page.
    void aFailedCancelShowsTheServersText() {
        abrirTela();
        f->server().overrideRoute(ConsignacoesFixture::POST, "/api/consignacoes/1/cancelar",
                                  DevOverride::json(409, {{"error", "Consignacao em uso"}}));
        emit tab()->cancelamento(tab()->modelo()->record(linhaDe("000001")));
        pergunta()->botaoConfirmar()->click();
        QTRY_COMPARE(snackText(screen.get()), QStringLiteral("Consignacao em uso"));
        QCOMPARE(tab()->corpo()->pagina(), ListBody::Pagina::Erro);
    }

    // Settlement with the registers closed asks for a register before fetching the consignment;
    // backing out fetches nothing and opens no settlement dialog.
    void settlementAsksForARegisterFirst() {
        f->fecharCaixas();
        abrirTela();
        emit tab()->acerto(1);
        AbrirCaixaDialog *abertura = nullptr;
        QTRY_VERIFY((abertura = shownDialog<AbrirCaixaDialog>(screen.get())));
        buttonNamed(abertura, "Voltar")->click();
        QTRY_VERIFY(!shownDialog<AbrirCaixaDialog>(screen.get()));
        // Nothing fetched, nothing opened.
        QCOMPARE(f->pedidos(ConsignacoesFixture::GET, "/api/consignacoes/1"), 0);
        QVERIFY(!shownDialog<AcertoDialog>(screen.get()));

        // Register 3 is opened straight in the server's store, so the second request goes to the
        // settlement dialog without asking for a register.
        f->server().store().update("caixas", 3, QJsonObject{{"status", "aberto"}});
        emit tab()->acerto(1);
        QTRY_VERIFY(shownDialog<AcertoDialog>(screen.get()));
        QVERIFY(!shownDialog<AbrirCaixaDialog>(screen.get()));
    }

    // A new consignment whose answer is lost, its dialog then closed unchecked: the list reloads as after a
    // creation, and shows the consignment when the server recorded it.
    void aNewConsignmentClosedUnchecked_data() {
        QTest::addColumn<bool>("registrou");
        QTest::newRow("recorded, then the connection dropped") << true;
        QTest::newRow("dropped before recording") << false;
    }
    // loseNextAnswer drops the answer to the next create request; registrou decides whether the
    // server stored the record first. After closing without checking, the list reloads; the new
    // row 000005 shows only when it was stored, and closing never resends the create.
    void aNewConsignmentClosedUnchecked() {
        QFETCH(bool, registrou);
        abrirTela();
        buttonNamed(screen.get(), QStringLiteral("Nova Consignação"))->click();
        QPointer<NovaConsignacaoDialog> d;
        QTRY_VERIFY((d = shownDialog<NovaConsignacaoDialog>(screen.get())));
        QVERIFY(chooseFromSearch(d, QStringLiteral("Buscar vendedora"), QStringLiteral("Ana"),
                                 QStringLiteral("Ana Beatriz Lima")));
        QVERIFY(chooseFromSearch(d, QStringLiteral("Buscar produto por nome ou código"),
                                 QStringLiteral("bolo"), QStringLiteral("Bolo de Fuba")));
        loseNextAnswer(f->server(), ConsignacoesFixture::POST, ConsignacoesFixture::kPath, registrou);
        buttonNamed(d, QStringLiteral("Criar Consignação"))->click();
        QTRY_VERIFY(d->isAnswerLost());
        const qsizetype cargas = f->cargas().size();
        QVERIFY(closeUnchecked(d));
        QTRY_VERIFY2(f->cargas().size() > cargas, "the list was not loaded again");
        QTRY_VERIFY(!f->provider().isLoading());
        QCOMPARE(linhaDe(QStringLiteral("000005")) >= 0, registrou);
        QCOMPARE(f->pedidos(ConsignacoesFixture::POST, ConsignacoesFixture::kPath), 1);
    }

    // Details of 2 open a dialog holding record 000002; details of 9 get a 404 whose text lands on
    // the list body's error page, and "Tentar Novamente" brings the table back because the
    // override touches only /api/consignacoes/9.
    void detailsOpenOrTheFailureShows() {
        abrirTela();
        emit tab()->detalhes(2);
        DetalhesDialog *d = nullptr;
        QTRY_VERIFY((d = shownDialog<DetalhesDialog>(screen.get())));
        QCOMPARE(d->consignacao().numero, QStringLiteral("000002"));
        d->close();

        f->server().overrideRoute(ConsignacoesFixture::GET, "/api/consignacoes/9",
                                  DevOverride::json(404, {{"error", "Consignacao nao encontrada"}}));
        emit tab()->detalhes(9);
        QTRY_COMPARE(tab()->corpo()->pagina(), ListBody::Pagina::Erro);
        QCOMPARE(tab()->corpo()->erroTexto()->text(), QStringLiteral("Consignacao nao encontrada"));
        buttonNamed(tab(), "Tentar Novamente")->click();
        QTRY_COMPARE(tab()->corpo()->pagina(), ListBody::Pagina::Tabela);
    }

    // Leaving a tab discards it: the guarantee tab comes back on its start area with an empty
    // code. Returning to the movements tab keeps its four rows without another load.
    void tabsStartAfreshAndTheListIsNotReloaded() {
        abrirTela();
        const int cargas = int(f->cargas().size());
        screen->selecionarAba(ConsignacoesScreen::Garantia);
        auto *garantia = qobject_cast<GarantiaTab *>(screen->aba());
        QVERIFY(garantia);
        QTest::keyClicks(garantia->codigo(), "sab");
        QTest::keyClick(garantia->codigo(), Qt::Key_Return);
        QTRY_COMPARE(garantia->area(), GarantiaTab::Area::Tabela);

        screen->selecionarAba(ConsignacoesScreen::RelatorioVendedora);
        QTRY_VERIFY(qobject_cast<RelatorioVendedoraTab *>(screen->aba()));
        screen->selecionarAba(ConsignacoesScreen::Garantia);
        // selecionarAba builds a new tab, so the pointer is fetched again instead of reusing the
        // old one.
        garantia = qobject_cast<GarantiaTab *>(screen->aba());
        QCOMPARE(garantia->area(), GarantiaTab::Area::Inicio);
        QVERIFY(garantia->codigo()->text().isEmpty());

        screen->selecionarAba(ConsignacoesScreen::Movimentacoes);
        QVERIFY(tab());
        QCOMPARE(tab()->modelo()->rowCount(), 4);
        QCOMPARE(int(f->cargas().size()), cargas);
        // "Nova Consignação" stands over every tab.
        QVERIFY(buttonNamed(screen.get(), QStringLiteral("Nova Consignação")));
    }
};

TAREVO_TEST_MAIN(TestConsignacoesScreen)

} // namespace tst_consignacoes_screen

#include "tst_consignacoes_screen.moc"
