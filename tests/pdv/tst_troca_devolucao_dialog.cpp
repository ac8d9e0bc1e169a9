/*
 * Drives TrocaDevolucaoDialog against the DevServer of a TrocaFixture, whose provider, API client
 * and seeded sale each test takes fresh in init. The dialog opens without blocking over a 1000x760
 * screen widget with WA_DeleteOnClose, so the QPointer turns null once it closes, which is how a
 * finished return is detected. Helpers find widgets by object or accessible name, tick rows
 * through the model's check-state role and reach each row's quantity editor, set as an index
 * widget in column 5. Each test then checks the requests the server logged, the session the dialog
 * exposes and the snack bar left on the screen widget.
 */
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QComboBox>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

#include "config/api_config.h"
#include "helpers/formatting.h"
#include "providers/devolucoes_provider.h"
#include "screens/pdv/troca_devolucao_dialog.h"
#include "screens/pdv/troca_devolucao_session.h"
#include "services/api_client.h"
#include "test_main.h"
#include "test_support.h"
#include "theme/app_theme.h"
#include "troca_fixture.h"
#include "widget_helpers.h"
#include "widgets/confirm_dialog.h"

namespace tst_troca_devolucao_dialog {

const QString GET = QStringLiteral("GET");
const QString POST = QStringLiteral("POST");
// Route of the search by amount; its query carries the amount with a point as decimal separator.
const QString kPorValor = QStringLiteral("/api/devolucoes/venda-por-valor");

// The exchange dialog against the stand-in backend: finding the sale, choosing what comes back, the
// document it sends and what it shows for each answer.
class TestTrocaDevolucaoDialog : public QObject {
    Q_OBJECT

    std::unique_ptr<TrocaFixture> f;
    // Points into the fixture, so it is valid only while f lives; init sets it again after each
    // cleanup.
    DevolucoesProvider *provider = nullptr;
    // Parent of the dialog, its confirmation questions and the snack bars.
    std::unique_ptr<QWidget> tela;
    // Becomes null once the dialog deletes itself on close.
    QPointer<TrocaDevolucaoDialog> dialog;
    // 2 x Arroz at 27.90 and 2.5 kg of Banana at 6.98: 73.25 in all.
    QJsonObject venda;

    DevServer &server() { return f->server(); }
    // In this table column 0 holds the tick, column 4 the quantity still available and column 5
    // the return editor or "-".
    QTableView *tabela() { return dialog->findChild<QTableView *>(QStringLiteral("itensDevolucao")); }
    QAbstractItemModel *modelo() { return tabela()->model(); }
    QLineEdit *campoNumero() { return dialog->findChild<QLineEdit *>(); }
    // Matches on accessible name and returns nullptr when no field has it.
    QLineEdit *campo(const QString &nome) {
        for (QLineEdit *e : dialog->findChildren<QLineEdit *>())
            if (e->accessibleName() == nome) return e;
        return nullptr;
    }
    // Empty while the label is hidden, so comparing with an empty string means no error is shown.
    QString textoErro() {
        auto *erro = dialog->findChild<QLabel *>(QStringLiteral("textoErro"));
        return erro->isVisible() ? erro->text() : QString();
    }
    // What is said of a return whose answer never came: above the buttons, not in the box of failures.
    QString aviso() {
        auto *aviso = dialog->findChild<QLabel *>(QStringLiteral("lostAnswerLine"));
        // Empty when the label is absent or hidden.
        return aviso && aviso->isVisible() ? aviso->text() : QString();
    }
    bool mostra(const QString &texto) { return labelTexts(dialog).contains(texto); }
    // Sets the check state through the model, as a click would; the model may refuse it, as for a
    // row with nothing left to return.
    void marcar(int row, bool marcado = true) {
        modelo()->setData(modelo()->index(row, 0), marcado ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
    }
    // The editor exists only while the row is ticked; otherwise the cell has no index widget and
    // nullptr comes back.
    QLineEdit *devolver(int row) {
        QWidget *celula = tabela()->indexWidget(modelo()->index(row, 5));
        return celula ? celula->findChild<QLineEdit *>() : nullptr;
    }
    // Found also while hidden (the footer shows only with a sale).
    QAbstractButton *confirmar() {
        for (QAbstractButton *b : dialog->findChildren<QAbstractButton *>())
            if (b->accessibleName() == QLatin1String("Confirmar Devolucao")) return b;
        return nullptr;
    }

    // open() returns at once, so the test drives the dialog while it is shown; the QPointer is
    // reassigned because each opening builds a new dialog.
    void abrir() {
        dialog = new TrocaDevolucaoDialog(*provider, tela.get());
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->open();
        watchModel(modelo());
    }

    // Each search answers false, the test failed, when it did not end: the caller ends there (QVERIFY).
    [[nodiscard]] bool buscarNumero(const QString &numero) {
        return checked([&] {
            buttonNamed(dialog, QStringLiteral("Por numero"))->click();
            QLineEdit *campo = this->campo(QStringLiteral("Numero da venda"));
            QVERIFY(campo);
            campo->setText(numero);
            QTest::keyClick(campo, Qt::Key_Return);
            // Waits until the session's request has settled, so the caller sees the answer and not
            // the loading state.
            QTRY_VERIFY(!dialog->sessao().isLoading());
        });
    }

    [[nodiscard]] bool buscarValor(const QString &texto) {
        return checked([&] {
            buttonNamed(dialog, QStringLiteral("Por valor"))->click();
            QLineEdit *campo = this->campo(QStringLiteral("Valor da venda"));
            QVERIFY(campo);
            // Cleared first because keyClicks appends, and the field keeps its text across mode
            // switches.
            campo->clear();
            QTest::keyClicks(campo, texto);
            buttonNamed(dialog, QStringLiteral("Buscar"))->click();
            QTRY_VERIFY(!dialog->sessao().isLoading());
        });
    }

private slots:
    void init() {
        f = std::make_unique<TrocaFixture>();
        provider = &f->provider;
        venda = f->venda;
        tela = std::make_unique<QWidget>();
        tela->resize(1000, 760);
        tela->show();
        // Every test starts with the dialog open and no sale loaded.
        abrir();
    }

    void cleanup() {
        // The screen goes first, deleting the dialog before the fixture that owns the provider it
        // was built on.
        tela.reset();
        f.reset();
    }

    void findsASaleByNumber() {
        QVERIFY(!confirmar()->isVisible()); // no footer before a sale is loaded
        // Spaces around the number must be trimmed: exactly one request goes to the bare number.
        QVERIFY(buscarNumero(QStringLiteral("  ") + venda["numero"].toString() + QStringLiteral(" ")));
        QCOMPARE(server().requestsTo(GET, "/api/devolucoes/venda/" + venda["numero"].toString()).size(), 1);
        QVERIFY(mostra(QStringLiteral("Venda #") + venda["numero"].toString()));
        QCOMPARE(modelo()->rowCount(), 2);
        QCOMPARE(modelo()->index(1, 1).data().toString(), QStringLiteral("Banana Prata"));
        QCOMPARE(modelo()->index(1, 3).data().toString(), QStringLiteral("2.5"));
        QCOMPARE(modelo()->index(1, 4).data().toString(), QStringLiteral("2.5"));
        // Before any tick, column 5 shows "-" instead of an editor.
        QCOMPARE(modelo()->index(0, 5).data().toString(), QStringLiteral("-"));
        QVERIFY(mostra(QStringLiteral("0 itens selecionados")));
        QVERIFY(confirmar()->isVisible());
        QVERIFY(!confirmar()->isEnabled());
    }

    void anEmptyNumberSendsNothingAndAnUnknownOneSaysSo() {
        // A blank number sends no request and shows no error.
        QVERIFY(buscarNumero(QStringLiteral("   ")));
        QVERIFY(server().requestsTo(GET, "/api/devolucoes/venda/").isEmpty());
        QVERIFY(textoErro().isEmpty());
        QVERIFY(buscarNumero(QStringLiteral("99999")));
        QCOMPARE(textoErro(), QStringLiteral("Venda nao encontrada"));
        QVERIFY(!dialog->sessao().venda());
    }

    void amountTypedWithACommaIsSentWithAPoint() {
        QVERIFY(buscarValor(QStringLiteral("129,90")));
        const auto log = server().requestsTo(GET, kPorValor);
        QCOMPARE(log.size(), 1);
        // "129,90" goes out as 129.9: the comma becomes a point and the trailing zero is dropped.
        QCOMPARE(log.first().query, QStringLiteral("valor=129.9"));
        // The seeded sale totals 73.25, so this amount matches nothing.
        QCOMPARE(textoErro(), QStringLiteral("Nenhuma venda encontrada com valor ") + formatMoney(129.9));
    }

    void anAmountThatIsNoAmountSendsNothing_data() {
        QTest::addColumn<QString>("texto");
        QTest::newRow("empty") << QString();
        QTest::newRow("zero") << QStringLiteral("0,00");
        QTest::newRow("separator alone") << QStringLiteral(",");
    }

    void anAmountThatIsNoAmountSendsNothing() {
        QFETCH(QString, texto);
        QVERIFY(buscarValor(texto));
        QCOMPARE(textoErro(), QStringLiteral("Informe um valor valido"));
        QVERIFY(server().requestsTo(GET, kPorValor).isEmpty());
    }

    void oneMatchLoadsAtOnceTwoShowTheList() {
        // 73,25 is the seeded sale's total; a single match loads at once, with no list to choose
        // from.
        QVERIFY(buscarValor(QStringLiteral("73,25")));
        QVERIFY(dialog->sessao().venda());
        QCOMPARE(dialog->sessao().venda()->numero, venda["numero"].toString());
        QVERIFY(!buttonNamed(dialog, QStringLiteral("#") + venda["numero"].toString()));

        // A second sale with the same two products and quantities also totals 73.25, so the same
        // search now finds two.
        const QJsonObject outra = registrarVenda(f->api(), {{1, 2, 27.9}, {13, 2.5, 6.98}});
        QVERIFY(buscarValor(QStringLiteral("73,25")));
        QVERIFY(!dialog->sessao().venda());
        QVERIFY(mostra(QStringLiteral("2 vendas encontradas — selecione:")));
        QAbstractButton *escolha = buttonNamed(dialog, QStringLiteral("#") + outra["numero"].toString());
        QVERIFY(escolha);
        escolha->click();
        QTRY_VERIFY(dialog->sessao().venda());
        // Clicking a choice loads that sale, checked by its id.
        QCOMPARE(dialog->sessao().venda()->id, std::optional(outra["id"].toInteger()));
        QVERIFY(!buttonNamed(dialog, QStringLiteral("#") + venda["numero"].toString())); // the list is gone
    }

    void switchingModeKeepsTheSaleAndEachText() {
        QVERIFY(buscarNumero(venda["numero"].toString()));
        // Finds nothing: the red box, and the sale is gone with the search.
        QVERIFY(buscarValor(QStringLiteral("1,00")));
        QVERIFY(!textoErro().isEmpty());
        QVERIFY(buscarNumero(venda["numero"].toString()));
        // Switching back to the amount mode keeps the sale loaded by number and hides the error
        // box.
        buttonNamed(dialog, QStringLiteral("Por valor"))->click();
        QVERIFY(dialog->sessao().venda());
        QVERIFY(textoErro().isEmpty());
        // The amount field kept its last text, the earlier "1,00" now shown with a point.
        QCOMPARE(campo(QStringLiteral("Valor da venda"))->text(), QStringLiteral("1.00"));
        buttonNamed(dialog, QStringLiteral("Por numero"))->click();
        QCOMPARE(campo(QStringLiteral("Numero da venda"))->text(), venda["numero"].toString());
        QVERIFY(dialog->sessao().venda());
    }

    void tickingFillsTheAvailableQuantityAndTypingIsKeptInRange() {
        QVERIFY(buscarNumero(venda["numero"].toString()));
        marcar(0);
        marcar(1);
        // Ticking fills each editor with all that is available: 2 Arroz and 2.5 Banana.
        QCOMPARE(devolver(0)->text(), QStringLiteral("2"));
        QCOMPARE(devolver(1)->text(), QStringLiteral("2.5"));
        QVERIFY(mostra(QStringLiteral("2 itens selecionados")));
        // 2 * 27.9 + 2.5 * 6.98 = 55.80 + 17.45 = 73.25, the whole sale.
        QVERIFY(mostra(QStringLiteral("Total: ") + formatMoney(2 * 27.9 + 2.5 * 6.98)));
        QVERIFY(confirmar()->isEnabled());

        QLineEdit *arroz = devolver(0);
        arroz->selectAll();
        QTest::keyClicks(arroz, QStringLiteral("10"));
        QCOMPARE(dialog->sessao().itens()[0].quantidade, 2.0); // only 2 may come back
        QCOMPARE(arroz->text(), QStringLiteral("10"));         // the field keeps what is typed until Enter
        // Enter replaces the typed text with the clamped value.
        QTest::keyClick(arroz, Qt::Key_Return);
        QCOMPARE(devolver(0)->text(), QStringLiteral("2"));

        QLineEdit *banana = devolver(1);
        banana->selectAll();
        QTest::keyClicks(banana, QStringLiteral("1,25"));
        QCOMPARE(dialog->sessao().itens()[1].quantidade, 1.25);
        // 55.80 + 1.25 * 6.98 = 55.80 + 8.725 = 64.525 before formatting.
        QVERIFY(mostra(QStringLiteral("Total: ") + formatMoney(2 * 27.9 + 1.25 * 6.98)));
        banana->selectAll();
        QTest::keyClicks(banana, QStringLiteral("abc"));
        // Text that is no number counts as zero.
        QCOMPARE(dialog->sessao().itens()[1].quantidade, 0.0);
        QVERIFY(mostra(QStringLiteral("2 itens selecionados"))); // still counted, adding nothing
        QVERIFY(mostra(QStringLiteral("Total: ") + formatMoney(2 * 27.9)));

        marcar(0, false);
        // Unticking removes the editor and the cell shows "-" again.
        QVERIFY(!devolver(0));
        QCOMPARE(modelo()->index(0, 5).data().toString(), QStringLiteral("-"));
        QVERIFY(mostra(QStringLiteral("1 item selecionado")));
    }

    // The cashier ticks a line with a click anywhere in its first cell.
    void aClickInTheFirstCellTicksTheLine() {
        QVERIFY(buscarNumero(venda["numero"].toString()));
        // Centre of the tick cell of row 1, the Banana line.
        const QPoint centro = tabela()->visualRect(modelo()->index(1, 0)).center();
        QTest::mouseClick(tabela()->viewport(), Qt::LeftButton, {}, centro);
        QVERIFY(dialog->sessao().itens()[1].selecionado);
        QVERIFY(!dialog->sessao().itens()[0].selecionado);
        QCOMPARE(devolver(1)->text(), QStringLiteral("2.5"));
        // Twelve pixels right of the centre is still that cell, so this second left click unticks
        // the line.
        QTest::mouseClick(tabela()->viewport(), Qt::LeftButton, {}, centro + QPoint(12, 0));
        QVERIFY(!dialog->sessao().itens()[1].selecionado);
        // A right click leaves the tick unchanged.
        QTest::mouseClick(tabela()->viewport(), Qt::RightButton, {}, centro);
        QVERIFY(!dialog->sessao().itens()[1].selecionado);
    }

    // Without a mouse: the mode buttons answer a screen reader's activation, the arrows move the current line
    // and Space ticks it from any of its cells; the tick cell is named after its product.
    void keyboardAndScreenReaderTickALine() {
        QVERIFY(buscarNumero(venda["numero"].toString()));
        const QString toggle = QAccessibleActionInterface::toggleAction();
        QVERIFY(doAccessibleAction(buttonNamed(dialog, QStringLiteral("Por valor")), toggle));
        QVERIFY(campo(QStringLiteral("Valor da venda"))->isVisibleTo(dialog));
        QVERIFY(doAccessibleAction(buttonNamed(dialog, QStringLiteral("Por numero")), toggle));
        QVERIFY(campo(QStringLiteral("Numero da venda"))->isVisibleTo(dialog));
        QVERIFY(buttonNamed(dialog, QStringLiteral("Por numero"))->isChecked());

        // StrongFocus lets the table take keyboard focus by both tab and click.
        QCOMPARE(tabela()->focusPolicy(), Qt::StrongFocus);
        tabela()->setFocus();
        // Starting from column 2 shows that Space ticks from a cell other than the tick column.
        tabela()->setCurrentIndex(modelo()->index(0, 2));
        QTest::keyClick(tabela(), Qt::Key_Down);
        QCOMPARE(tabela()->currentIndex().row(), 1);
        QTest::keyClick(tabela(), Qt::Key_Space);
        QVERIFY(dialog->sessao().itens()[1].selecionado);
        QVERIFY(!dialog->sessao().itens()[0].selecionado);
        QCOMPARE(devolver(1)->text(), QStringLiteral("2.5"));

        QAccessibleInterface *celula =
            QAccessible::queryAccessibleInterface(tabela())->tableInterface()->cellAt(1, 0);
        // The tick cell's accessible name is "Devolver " followed by the product description, and
        // it reports a checkable, checked state.
        QCOMPARE(celula->text(QAccessible::Name), QStringLiteral("Devolver Banana Prata"));
        QVERIFY(celula->state().checkable);
        QVERIFY(celula->state().checked);

        QTest::keyClick(tabela(), Qt::Key_Space);
        QVERIFY(!dialog->sessao().itens()[1].selecionado);
    }

    void theDocumentSent() {
        QVERIFY(buscarNumero(venda["numero"].toString()));
        marcar(1);
        QLineEdit *banana = devolver(1);
        banana->selectAll();
        QTest::keyClicks(banana, QStringLiteral("1,5"));
        // Chooses the Troca type and the Dinheiro way of refund by their radio buttons.
        for (QRadioButton *r : dialog->findChildren<QRadioButton *>())
            if (r->text() == QLatin1String("Troca") || r->text() == QLatin1String("Dinheiro")) r->click();
        dialog->findChild<QComboBox *>()->setCurrentText(QStringLiteral("Outro"));
        QLineEdit *outro = campo(QStringLiteral("Descreva o motivo"));
        QVERIFY(outro->isVisible());
        // The spaces around the reason must be trimmed before sending.
        outro->setText(QStringLiteral("  Cliente mudou de ideia  "));
        confirmar()->click();
        // On success the dialog closes and deletes itself.
        QTRY_VERIFY(!dialog);
        const auto posts = server().requestsTo(POST, "/api/devolucoes");
        QCOMPARE(posts.size(), 1);
        const QJsonObject enviado = posts.first().json();
        QCOMPARE(enviado.value("venda_id").toInteger(), venda["id"].toInteger());
        QCOMPARE(enviado.value("tipo").toString(), QStringLiteral("troca"));
        QCOMPARE(enviado.value("forma_restituicao").toString(), QStringLiteral("dinheiro"));
        QCOMPARE(enviado.value("motivo").toString(), QStringLiteral("Cliente mudou de ideia"));
        // The key is left out entirely rather than sent empty.
        QVERIFY(!enviado.contains("observacoes"));
        const QJsonArray itens = enviado.value("itens").toArray();
        QCOMPARE(itens.size(), 1);
        // Only the ticked line is sent: product 13 with the 1.5 typed, plus estado_produto and
        // retorna_estoque values the test never set.
        QCOMPARE(itens[0].toObject(), (QJsonObject{{"produto_id", 13},
                                                   {"quantidade", 1.5},
                                                   {"estado_produto", "novo"},
                                                   {"retorna_estoque", true}}));
        // The snack names the newest stored return's id and its value, 1.5 * 6.98 = 10.47.
        QCOMPARE(snackText(tela.get()), QStringLiteral("Devolucao #%1 processada — %2")
                                            .arg(server().store().all("devolucoes").last()["id"].toInteger())
                                            .arg(formatMoney(10.47)));
        QCOMPARE(SnackBar::current(tela.get())->kind(), SnackBar::Kind::Success);
        QCOMPARE(SnackBar::current(tela.get())->iconName(), QStringLiteral("check_circle"));
    }

    void anotherReasonMustBeWritten() {
        QVERIFY(buscarNumero(venda["numero"].toString()));
        marcar(0);
        dialog->findChild<QComboBox *>()->setCurrentText(QStringLiteral("Outro"));
        // A reason of spaces only counts as missing, so nothing is sent and the dialog stays.
        campo(QStringLiteral("Descreva o motivo"))->setText(QStringLiteral("   "));
        confirmar()->click();
        QCOMPARE(textoErro(), QStringLiteral("Informe o motivo da devolucao"));
        QVERIFY(server().requestsTo(POST, "/api/devolucoes").isEmpty());
        QVERIFY(dialog->isVisible());
    }

    void whatCameBackIsNoLongerAvailable() {
        QVERIFY(buscarNumero(venda["numero"].toString()));
        marcar(0);
        confirmar()->click();
        // Ticking row 0 returned both units of Arroz, so the reopened dialog shows 0 available and
        // disables the row.
        QTRY_VERIFY(!dialog);
        abrir();
        QVERIFY(buscarNumero(venda["numero"].toString()));
        QCOMPARE(modelo()->index(0, 4).data().toString(), QStringLiteral("0"));
        QVERIFY(!(modelo()->flags(modelo()->index(0, 0)) & Qt::ItemIsEnabled));
        marcar(0); // a fully returned item cannot be ticked
        QVERIFY(!dialog->sessao().itens()[0].selecionado);
        // An item with nothing left shows its available quantity in the danger colour, one still
        // available in the success colour.
        QCOMPARE(modelo()->index(0, 4).data(Qt::ForegroundRole).value<QBrush>().color(), AppTheme::danger());
        QCOMPARE(modelo()->index(1, 4).data(Qt::ForegroundRole).value<QBrush>().color(), AppTheme::success());
    }

    void anAllReturnedSaleCannotBeConfirmed() {
        QVERIFY(buscarNumero(venda["numero"].toString()));
        marcar(0);
        marcar(1);
        confirmar()->click();
        QTRY_VERIFY(!dialog);
        abrir();
        QVERIFY(buscarNumero(venda["numero"].toString()));
        for (int row = 0; row < 2; ++row)
            QVERIFY(!(modelo()->flags(modelo()->index(row, 0)) & Qt::ItemIsUserCheckable));
        marcar(0);
        marcar(1);
        QVERIFY(!confirmar()->isEnabled());
    }

    void aRefusalReloadsTheSaleAndShowsWhy() {
        QVERIFY(buscarNumero(venda["numero"].toString()));
        // Meanwhile another terminal takes one Arroz back.
        QVERIFY(f->outraDevolucaoDeUmArroz());
        // Clears the log so the counts below see only what follows the confirmation.
        server().clearLog();
        marcar(0); // still shows 2 available
        confirmar()->click();
        // Waits for both the refused POST and the reload that follows it.
        QTRY_VERIFY(!dialog->isBusy() && !dialog->sessao().isLoading());
        QCOMPARE(server().requestsTo(POST, "/api/devolucoes").size(), 1);
        // A refusal triggers exactly one reload of the sale, which brings the available quantity
        // down to 1.
        QCOMPARE(server().requestsTo(GET, "/api/devolucoes/venda/" + venda["numero"].toString()).size(), 1);
        QCOMPARE(textoErro(),
                 QStringLiteral("Quantidade maior que a disponivel para devolucao: Arroz Tipo 1 5kg"));
        QVERIFY(dialog->sessao().venda());
        QCOMPARE(modelo()->index(0, 4).data().toString(), QStringLiteral("1")); // current again
        QVERIFY(!dialog->sessao().itens()[0].selecionado);                      // the choice starts over
        QVERIFY(dialog->isVisible());
    }

    void recordedWithoutDataClosesOnce() {
        // A 201 answer without the return's data still closes the dialog, and the snack omits the
        // number.
        server().overrideRoute(POST, "/api/devolucoes", DevOverride::json(201, {{"message", "ok"}}));
        QVERIFY(buscarNumero(venda["numero"].toString()));
        marcar(0);
        confirmar()->click();
        QTRY_VERIFY(!dialog);
        QCOMPARE(snackText(tela.get()), QStringLiteral("Devolucao processada"));
        // The return is sent once, with no retry.
        QCOMPARE(server().requestsTo(POST, "/api/devolucoes").size(), 1);
    }

    void cannotBeClosedWhileRecording() {
        // The 400 ms delay keeps the dialog busy long enough to try closing it.
        server().overrideRoute(POST, "/api/devolucoes", DevOverride::delayed(400));
        QVERIFY(buscarNumero(venda["numero"].toString()));
        marcar(0);
        confirmar()->click();
        QTRY_COMPARE(server().requestsTo(POST, "/api/devolucoes").size(), 1);
        QVERIFY(dialog->isBusy());
        // Escape, the disabled Fechar and close() are all ignored while busy.
        QTest::keyClick(dialog, Qt::Key_Escape);
        buttonNamed(dialog, QStringLiteral("Fechar"))->click(); // disabled: the click does nothing
        dialog->close();
        QVERIFY(dialog && dialog->isVisible());
        QVERIFY(!buttonNamed(dialog, QStringLiteral("Cancelar"))->isEnabled());
        // The dialog closes on its own once the delayed answer arrives.
        QTRY_VERIFY(!dialog);
        QVERIFY(snackText(tela.get()).startsWith(QStringLiteral("Devolucao #")));
    }

    // A return whose answer never came is sent once: the dialog says so, keeps what was sent, looks for it
    // among the sale's returns and closes as recorded, or lets it be confirmed again; closing before asks.
    void aReturnWithoutAnswer_data() {
        QTest::addColumn<QString>("falha");
        QTest::addColumn<bool>("registrou");
        QTest::newRow("answered late, recorded") << "tarde" << true;
        QTest::newRow("failed before recording") << "caiu" << false;
    }
    void aReturnWithoutAnswer() {
        QFETCH(QString, falha);
        QFETCH(bool, registrou);
        // 300 ms timeouts make a missing answer count as lost quickly.
        f->api().setTimeouts(std::chrono::milliseconds(300), std::chrono::milliseconds(300));
        // The last argument is true for the tarde row, the case in which the unanswered POST still
        // ends up recorded.
        unansweredOnce(server(), POST, "/api/devolucoes", falha == u"tarde");
        QVERIFY(buscarNumero(venda["numero"].toString()));
        marcar(1);
        confirmar()->click();
        QTRY_VERIFY(dialog->isAnswerLost());
        QVERIFY(
            aviso().startsWith(QStringLiteral("Nao foi possivel confirmar se a devolucao foi registrada")));
        QVERIFY(textoErro().isEmpty());
        QVERIFY(dialog->sessao().itens()[1].selecionado); // what was sent stays
        // The table is locked so nothing can change what was sent.
        QVERIFY(!tabela()->isEnabled());
        QAbstractButton *verificar = buttonNamed(dialog, QStringLiteral("Verificar Devolucao"));
        QVERIFY(verificar && verificar->isEnabled());

        // Closing asks first; "Voltar" keeps it.
        QTest::keyClick(dialog, Qt::Key_Escape);
        QTRY_VERIFY(shownDialog<ConfirmDialog>(tela.get()));
        ConfirmDialog *pergunta = shownDialog<ConfirmDialog>(tela.get());
        QCOMPARE(pergunta->windowTitle(), QStringLiteral("Devolucao nao confirmada"));
        pergunta->botaoCancelar()->click();
        QTRY_VERIFY(!shownDialog<ConfirmDialog>(tela.get()));
        QVERIFY(dialog && dialog->isVisible());

        // Verifying looks the return up among the sale's returns, queried by venda_id.
        verificar->click();
        if (registrou) {
            QTRY_VERIFY(!dialog);
            QVERIFY(snackText(tela.get()).startsWith(QStringLiteral("Devolucao #")));
        } else {
            QTRY_COMPARE(aviso(),
                         QStringLiteral("A devolucao nao foi registrada. Confirme para enviar de novo."));
            QVERIFY(!dialog->isAnswerLost());
            confirmar()->click();
            QTRY_VERIFY(!dialog);
        }
        // One POST if the first was recorded, two if it had to be sent again; either way the store
        // holds exactly one return.
        QCOMPARE(server().requestsTo(POST, "/api/devolucoes").size(), registrou ? 1 : 2);
        QCOMPARE(server().requestsTo(GET, "/api/devolucoes").first().urlQuery().queryItemValue("venda_id"),
                 QString::number(venda["id"].toInteger()));
        QCOMPARE(server().store().all("devolucoes").size(), 1);
    }

    // Left unchecked, the return stays in doubt and the dialog opens again over it; given up, nothing is sent
    // and the dialog opens afresh, ready for the next return.
    void aReturnWithoutAnswerMayBeLeft_data() {
        QTest::addColumn<QString>("resposta");
        QTest::newRow("closed") << "Fechar";
        QTest::newRow("given up") << "Desistir da devolucao";
    }
    void aReturnWithoutAnswerMayBeLeft() {
        QFETCH(QString, resposta);
        f->api().setTimeouts(std::chrono::milliseconds(300), std::chrono::milliseconds(300));
        // The server never answers this POST.
        server().overrideRoute(POST, "/api/devolucoes", DevOverride::silent());
        QVERIFY(buscarNumero(venda["numero"].toString()));
        marcar(0);
        confirmar()->click();
        QTRY_VERIFY(dialog->isAnswerLost());
        buttonNamed(dialog, QStringLiteral("Fechar"))->click();
        QTRY_VERIFY(shownDialog<ConfirmDialog>(tela.get()));
        buttonNamed(shownDialog<ConfirmDialog>(tela.get()), resposta)->click();
        QTRY_VERIFY(!dialog);
        QCOMPARE(server().requestsTo(POST, "/api/devolucoes").size(), 1);
        // Closing with Fechar leaves the provider holding the return in doubt, so a new dialog
        // reopens over it; giving up clears it and the next dialog starts afresh.
        const bool desistiu = resposta != u"Fechar";
        QCOMPARE(provider->devolucaoIncerta(), !desistiu);
        abrir();
        QCOMPARE(dialog->isAnswerLost(), !desistiu);
    }

    // Closed over a return in doubt, the dialog opens again over it: the sale, the lines and the choices as
    // they were sent, locked, and the button that looks for it; then it ends as a return in doubt does, and
    // nothing but the return sent goes to the server.
    void reopenedOverAReturnInDoubt_data() {
        QTest::addColumn<bool>("registrou");
        QTest::newRow("answered late, recorded") << true;
        QTest::newRow("failed before recording") << false;
    }
    void reopenedOverAReturnInDoubt() {
        QFETCH(bool, registrou);
        f->api().setTimeouts(std::chrono::milliseconds(300), std::chrono::milliseconds(300));
        // The same flag decides whether the unanswered POST is still recorded.
        unansweredOnce(server(), POST, "/api/devolucoes", registrou);
        QVERIFY(buscarNumero(venda["numero"].toString()));
        marcar(1);
        QLineEdit *banana = devolver(1);
        banana->selectAll();
        QTest::keyClicks(banana, QStringLiteral("1,5"));
        // Chooses the Troca type and store credit, so the reopened dialog has choices to restore.
        for (QRadioButton *r : dialog->findChildren<QRadioButton *>())
            if (r->text() == QLatin1String("Troca") || r->text() == QLatin1String("Credito na loja"))
                r->click();
        dialog->findChild<QComboBox *>()->setCurrentText(QStringLiteral("Outro"));
        campo(QStringLiteral("Descreva o motivo"))->setText(QStringLiteral("Cor errada"));
        confirmar()->click();
        QTRY_VERIFY(dialog->isAnswerLost());
        buttonNamed(dialog, QStringLiteral("Fechar"))->click();
        QTRY_VERIFY(shownDialog<ConfirmDialog>(tela.get()));
        // Confirming the question closes the dialog while the return stays in doubt.
        shownDialog<ConfirmDialog>(tela.get())->botaoConfirmar()->click();
        QTRY_VERIFY(!dialog);

        abrir();
        QVERIFY(dialog->isAnswerLost());
        QVERIFY2(
            aviso().startsWith(QStringLiteral("Nao foi possivel confirmar se a devolucao foi registrada")),
            qPrintable(aviso()));
        QVERIFY(mostra(QStringLiteral("Venda #") + venda["numero"].toString()));
        QVERIFY(dialog->sessao().itens()[1].selecionado);
        QVERIFY(!dialog->sessao().itens()[0].selecionado);
        QCOMPARE(devolver(1)->text(), QStringLiteral("1.5"));
        for (QRadioButton *r : dialog->findChildren<QRadioButton *>())
            QCOMPARE(r->isChecked(),
                     r->text() == QLatin1String("Troca") || r->text() == QLatin1String("Credito na loja"));
        QCOMPARE(dialog->findChild<QComboBox *>()->currentText(), QStringLiteral("Outro"));
        QLineEdit *outro = campo(QStringLiteral("Descreva o motivo"));
        QVERIFY(outro->isVisible());
        QCOMPARE(outro->text(), QStringLiteral("Cor errada"));
        // Locked: no search, tick or choice changes what was sent.
        QVERIFY(!tabela()->isEnabled());
        QVERIFY(!campo(QStringLiteral("Numero da venda"))->isEnabled());
        QVERIFY(!outro->isEnabled());
        QAbstractButton *verificar = buttonNamed(dialog, QStringLiteral("Verificar Devolucao"));
        QVERIFY(verificar && verificar->isEnabled());
        // Focus lands on the verify button, the only action left open.
        QCOMPARE(dialog->focusWidget(), verificar);

        verificar->click();
        if (registrou) {
            QTRY_VERIFY(!dialog);
            QVERIFY(snackText(tela.get()).startsWith(QStringLiteral("Devolucao #")));
        } else {
            QTRY_COMPARE(aviso(),
                         QStringLiteral("A devolucao nao foi registrada. Confirme para enviar de novo."));
            confirmar()->click();
            QTRY_VERIFY(!dialog);
        }
        const auto posts = server().requestsTo(POST, "/api/devolucoes");
        QCOMPARE(posts.size(), registrou ? 1 : 2);
        // A resend carries the same body as the first POST.
        QCOMPARE(posts.last().json(), posts.first().json());
        QCOMPARE(posts.first().json().value("motivo").toString(), QStringLiteral("Cor errada"));
        QCOMPARE(server().store().all("devolucoes").size(), 1);
        // Once settled, either way, the provider holds no return in doubt.
        QVERIFY(!provider->devolucaoIncerta());
    }

    void theNewestSearchDecides() {
        // A second sale whose number the newer search will use.
        const QJsonObject outra = registrarVenda(f->api(), {{10, 1, 2.5}});
        // The first search is answered late, and with a failure that would clear what is shown.
        server().overrideRoute(
            GET, "/api/devolucoes/venda/" + venda["numero"].toString(),
            DevOverride::delayed(300, DevResponse::error(500, QStringLiteral("Atrasada"))));
        QLineEdit *numero = campo(QStringLiteral("Numero da venda"));
        numero->setText(venda["numero"].toString());
        // The first search starts without waiting, so the second one overtakes it.
        QTest::keyClick(numero, Qt::Key_Return);
        QVERIFY(buscarNumero(outra["numero"].toString()));
        QCOMPARE(dialog->sessao().venda()->id, std::optional(outra["id"].toInteger()));
        // The provider keeps the late failure's text once it has arrived; the dialog drops the answer.
        QTRY_COMPARE(provider->error(), std::optional<QString>(QStringLiteral("Atrasada")));
        QCOMPARE(dialog->sessao().venda()->id, std::optional(outra["id"].toInteger()));
        // The late failure neither replaces the loaded sale nor shows in the error box.
        QVERIFY(textoErro().isEmpty());
        QVERIFY(!dialog->sessao().isLoading());
    }
};

TAREVO_TEST_MAIN(TestTrocaDevolucaoDialog)

} // namespace tst_troca_devolucao_dialog

#include "tst_troca_devolucao_dialog.moc"
