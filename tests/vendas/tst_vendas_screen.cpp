/*
 * Drives the sales history screen through a fixture that owns a test server, the listing provider
 * and the shown screen. It checks the query each control sends, the table cells and summary cards,
 * cancelling behind a confirmation, the detail dialog and the receipt preview. Each test gets a
 * fresh fixture from init, seeds sales or quotes into the server's store, shows the screen and
 * acts through widgets or the screen's own methods. Because listings and fetches finish
 * asynchronously, results are awaited with QTRY. Routes can be overridden to return errors or
 * sparse documents, and the receipt's PDF bytes are turned into text so its content can be
 * searched.
 */
#include <QBuffer>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPdfDocument>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

#include "helpers/formatting.h"
#include "providers/configuracoes_provider.h"
#include "screens/vendas/recibo_dialog.h"
#include "screens/vendas/venda_detalhe_dialog.h"
#include "screens/vendas/vendas_formato.h"
#include "test_main.h"
#include "theme/app_theme.h"
#include "vendas_fixture.h"
#include "widgets/confirm_dialog.h"
#include "widgets/date_range_picker.h"
#include "widgets/pill_badge.h"
#include "widgets/receipt_preview.h"
#include "widgets/stat_card.h"

namespace tst_vendas_screen {

using vendas_screen::Pagina;
using Query = QList<std::pair<QString, QString>>;

} // namespace tst_vendas_screen

// Lets the Query type sit in a QVariant so the data-driven tests can keep it in a column. The
// macro is placed at global scope, between the two namespace blocks, because it cannot be used
// inside a namespace.
Q_DECLARE_METATYPE(tst_vendas_screen::Query)

namespace tst_vendas_screen {

// The paging every listing request carries, the first page of 50 rows. Each expected query below
// is this list with the filter pairs appended after it, in that order.
const Query kPagina{{"limit", "50"}, {"offset", "0"}};

// Opens the bytes through a read-only QBuffer and concatenates the text of every page with no
// separator, so a search can match text anywhere in the document but could also match across a
// page break.
QString textoDoPdf(const QByteArray &bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument pdf(nullptr);
    pdf.load(&buffer);
    QString texto;
    for (int p = 0; p < pdf.pageCount(); ++p)
        texto += pdf.getAllText(p).text();
    return texto;
}

// The sales history as a manager uses it, against the stand-in backend: what each control asks the server,
// what the table and the cards show, cancelling, the details and the receipt reprint.
class TestVendasScreen : public QObject {
    Q_OBJECT

    std::unique_ptr<VendasFixture> f;

private slots:
    // Qt runs init before every test function and every data row, so the store, the recorded
    // requests and the screen never carry over from one case to the next.
    void init() { f = std::make_unique<VendasFixture>(); }
    void cleanup() { f.reset(); }

    // The provider's filters are set before the screen exists, so this checks which of them
    // survive into the first request and what the controls show.
    void opensUnderTheFiltersTheProviderHolds() {
        f->provider().setTipo(QStringLiteral("Orcamento"));
        f->provider().setBusca(QStringLiteral("9"));
        f->showScreen();
        QCOMPARE(f->listagens().size(), 1);
        // The type filter reaches the server but the search text "9" does not, because the search
        // is applied locally to the loaded rows rather than sent in the query.
        QCOMPARE(f->ultimaConsulta(), (kPagina + Query{{"tipo", "Orcamento"}}));
        // The controls start empty, so nothing offers to clear them.
        QCOMPARE(f->screen->tipoCombo()->currentText(), QStringLiteral("Todos"));
        QVERIFY(!f->screen->botaoLimpar()->isVisible());
        // The next refresh rebuilds the filters from the controls.
        buttonNamed(f->screen.get(), "Atualizar")->click();
        // Clicking refresh sends a second listing. Because it is built from the empty controls, it
        // drops the type and clears the provider's search.
        QTRY_COMPARE(f->listagens().size(), 2);
        QCOMPARE(f->ultimaConsulta(), kPagina);
        QVERIFY(!f->provider().busca());
    }

    // Columns are combo indices (0 means leave alone) and whether to pick a period. From the rows,
    // tipo 1 is "Venda" and 2 is "Orcamento", while status 2 is "cancelada" and 3 is "orcamento".
    void eachFilterReachesTheRequest_data() {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("periodo");
        QTest::addColumn<Query>("query");
        QTest::newRow("type") << 1 << 0 << false << kPagina + Query{{"tipo", "Venda"}};
        QTest::newRow("status") << 0 << 2 << false << kPagina + Query{{"status", "cancelada"}};
        QTest::newRow("quotes pending")
            << 2 << 3 << false << kPagina + Query{{"tipo", "Orcamento"}, {"status", "orcamento"}};
        // The period's end date is sent with 23:59:59 so that sales made on the last day, 31
        // March, still fall inside the range.
        QTest::newRow("March 2024") << 0 << 0 << true
                                    << kPagina + Query{{"data_inicio", "2024-03-01"},
                                                       {"data_fim", "2024-03-31 23:59:59"}};
    }

    void eachFilterReachesTheRequest() {
        QFETCH(int, tipo);
        QFETCH(int, status);
        QFETCH(bool, periodo);
        f->showScreen();
        // setCurrentIndex alone does not emit activated, which Qt reserves for user choices. The
        // screen reacts to that signal, so the lambda emits it by hand as a click would.
        const auto escolher = [](QComboBox *combo, int i) {
            combo->setCurrentIndex(i);
            emit combo->activated(i);
        };
        if (tipo) escolher(f->screen->tipoCombo(), tipo);
        if (status) escolher(f->screen->statusCombo(), status);
        if (periodo) {
            f->screen->botaoPeriodo()->click();
            DateRangePicker *picker = nullptr;
            QTRY_VERIFY((picker = shownDialog<DateRangePicker>(f->screen.get())));
            picker->escolherDia(QDate(2024, 3, 1));
            picker->escolherDia(QDate(2024, 3, 31));
            picker->botaoConfirmar()->click();
            // Waiting for the button's label confirms the picker's choice was applied, written as
            // two dd/MM/yyyy dates joined by " - ".
            QTRY_COMPARE(f->screen->botaoPeriodo()->text(), QStringLiteral("01/03/2024 - 31/03/2024"));
        }
        // Several controls may each trigger a listing, so the test waits until loading stops
        // before it reads the last query.
        QTRY_VERIFY(!f->provider().isLoading());
        QTEST(f->ultimaConsulta(), "query");
        QVERIFY(f->screen->botaoLimpar()->isVisible());

        const int antes = int(f->listagens().size());
        // Clear resets all three controls and sends one more listing with paging only. The period
        // button goes back to its "Periodo" label and both combos return to index 0.
        f->screen->botaoLimpar()->click();
        QTRY_COMPARE(f->listagens().size(), antes + 1);
        QCOMPARE(f->ultimaConsulta(), kPagina);
        QVERIFY(!f->screen->botaoLimpar()->isVisible());
        QCOMPARE(f->screen->botaoPeriodo()->text(), QStringLiteral("Periodo"));
        QCOMPARE(f->screen->tipoCombo()->currentIndex(), 0);
        QCOMPARE(f->screen->statusCombo()->currentIndex(), 0);
    }

    void aDismissedPeriodChangesNothing() {
        f->showScreen();
        f->screen->botaoPeriodo()->click();
        DateRangePicker *picker = nullptr;
        QTRY_VERIFY((picker = shownDialog<DateRangePicker>(f->screen.get())));
        // Rejecting the picker must not send a listing or set a period: the count stays at the
        // single listing from opening the screen.
        picker->reject();
        QTRY_VERIFY(!shownDialog<DateRangePicker>(f->screen.get()));
        QCOMPARE(f->listagens().size(), 1);
        QVERIFY(!f->screen->periodo());
    }

    void numberSearchNarrowsTheTableAndTheCards() {
        // Each tuple is product id, quantity and unit price, so this creates twelve one-unit sales
        // of 10.00, numbered 1 to 12.
        for (int i = 0; i < 12; ++i)
            f->venda({{1, 1, 10.0}});
        f->showScreen();
        QCOMPARE(f->screen->modelo()->rowCount(), 12);
        QTest::keyClicks(f->screen->campoBusca(), "1");
        // Nothing happens before Enter.
        QCOMPARE(f->listagens().size(), 1);
        // Enter sends a new listing, but the query stays paging-only and the rows are then
        // narrowed locally to numbers containing "1".
        QTest::keyClick(f->screen->campoBusca(), Qt::Key_Return);
        QTRY_COMPARE(f->listagens().size(), 2);
        QTRY_VERIFY(!f->provider().isLoading());
        QStringList numeros;
        for (int r = 0; r < f->screen->modelo()->rowCount(); ++r)
            numeros << f->cell(r, vendas_screen::ColunaNumero);
        // Numbers 12, 11, 10 and 1 contain "1" and are listed newest first. With four rows of
        // 10.00, the finished card shows 4 and a subtitle of R$ 40,00.
        QCOMPARE(numeros, (QStringList{"12", "11", "10", "1"}));
        QCOMPARE(f->ultimaConsulta(), kPagina);
        QCOMPARE(f->screen->cardFinalizadas()->valor(), QStringLiteral("4"));
        QCOMPARE(f->screen->cardFinalizadas()->subtitulo(), QStringLiteral("R$\u00a040,00"));
        // The total card keeps the count of 12 from the server's listing even though only four
        // rows are shown.
        QCOMPARE(f->screen->cardTotal()->valor(), QStringLiteral("12"));

        // A search that matches nothing: the empty state, while the server's count stays.
        f->screen->campoBusca()->setText(QStringLiteral("99"));
        QTest::keyClick(f->screen->campoBusca(), Qt::Key_Return);
        QTRY_COMPARE(f->listagens().size(), 3);
        // With no row matching "99", the screen switches to the empty page instead of an empty
        // table.
        QTRY_COMPARE(f->screen->pagina(), Pagina::Vazia);
        QCOMPARE(f->screen->cardTotal()->valor(), QStringLiteral("12"));

        // Emptying the field shows every row again at once.
        f->screen->campoBusca()->clear();
        // Clearing the field triggers a listing by itself, with no Enter needed, and all twelve
        // rows come back.
        QTRY_COMPARE(f->listagens().size(), 4);
        QTRY_COMPARE(f->screen->modelo()->rowCount(), 12);
    }

    // The cards are computed from the loaded rows. There are two finished sales, 2 × 27.90 and
    // 4.99, which sum to 55.80 + 4.99 = 60.79; one quote, one cancelled sale and 4 rows in all.
    void cardsCountTheLoadedRows() {
        f->venda({{1, 2, 27.9}});
        f->venda({{3, 1, 4.99}});
        f->orcamento({{2, 1, 8.49}});
        f->cancelar(f->venda({{2, 1, 8.49}}));
        f->showScreen();
        QCOMPARE(f->screen->cardFinalizadas()->valor(), QStringLiteral("2"));
        QCOMPARE(f->screen->cardFinalizadas()->subtitulo(), QStringLiteral("R$\u00a060,79"));
        QCOMPARE(f->screen->cardOrcamentos()->valor(), QStringLiteral("1"));
        QCOMPARE(f->screen->cardOrcamentos()->subtitulo(), QStringLiteral("Pendentes"));
        QCOMPARE(f->screen->cardCanceladas()->valor(), QStringLiteral("1"));
        QCOMPARE(f->screen->cardTotal()->valor(), QStringLiteral("4"));
        QCOMPARE(f->screen->cardTotal()->subtitulo(), QStringLiteral("Vendas + Orcamentos"));
    }

    void aRowShowsItsDocument() {
        const QJsonObject v =
            f->venda({{1, 1, 27.9}, {3, 2, 4.99}},
                     {{"pagamentos",
                       QJsonArray{QJsonObject{{"forma_pagamento", "dinheiro"}, {"valor", 10.0}},
                                  QJsonObject{{"forma_pagamento", "cartao_debito"}, {"valor", 27.88}}}}});
        // Writes a fixed creation time straight into the store so the date column has a known
        // value to format.
        f->server().store().update("vendas", v["id"].toInteger(), {{"criado_em", "2024-03-05T14:07:09"}});
        f->showScreen();
        const int row = f->rowOf(v["numero"].toString());
        QCOMPARE(f->cell(row, vendas_screen::ColunaTipo), QStringLiteral("Venda"));
        QCOMPARE(f->cell(row, vendas_screen::ColunaStatus), QStringLiteral("Finalizada"));
        QCOMPARE(f->cell(row, vendas_screen::ColunaFormaPgto), QStringLiteral("Dinheiro + Debito"));
        // The items column counts lines, not units: two lines holding 1 and 2 units show "2".
        QCOMPARE(f->cell(row, vendas_screen::ColunaItens), QStringLiteral("2"));
        // The total column is 27.90 + 2 × 4.99 = 37.88. The date column drops the seconds and
        // shows the day first.
        QCOMPARE(f->cell(row, vendas_screen::ColunaTotal), QStringLiteral("R$\u00a037,88"));
        QCOMPARE(f->cell(row, vendas_screen::ColunaData), QStringLiteral("05/03/2024 14:07"));
        const QModelIndex status = f->screen->modelo()->index(row, vendas_screen::ColunaStatus);
        // A finished status is drawn in the theme's success colour through the foreground role.
        QCOMPARE(status.data(Qt::ForegroundRole).value<QBrush>().color(), AppTheme::success());
    }

    void labelsAndBadges_data() {
        QTest::addColumn<QString>("forma");
        QTest::addColumn<QString>("rotulo");
        QTest::newRow("cash") << "dinheiro"
                              << "Dinheiro";
        QTest::newRow("credit card") << "cartao_credito"
                                     << "Credito";
        QTest::newRow("split") << "dinheiro+cartao_debito"
                               << "Dinheiro + Debito";
        // Split payments are joined by "+", and blanks around each part are trimmed before each
        // part gets its label.
        QTest::newRow("split with blanks") << "pix + crediario"
                                           << "PIX + Crediario";
        // A payment form the formatter does not know, and the "-" placeholder, come back exactly
        // as given.
        QTest::newRow("unknown") << "boleto"
                                 << "boleto";
        QTest::newRow("other case") << "PIX"
                                    << "PIX";
        QTest::newRow("Dinheiro as it came") << "Dinheiro"
                                             << "Dinheiro";
        QTest::newRow("absent") << "-"
                                << "-";
    }

    void labelsAndBadges() {
        QFETCH(QString, forma);
        QTEST(VendasFormato::formatFormaPgto(forma), "rotulo");
    }

    void badgesCompareInLowerCase() {
        // The type badge reads "Orcamento" for any casing of that word and "Venda" for anything
        // else.
        QCOMPARE(VendasFormato::tipoBadge("ORCAMENTO").texto, QStringLiteral("Orcamento"));
        QCOMPARE(VendasFormato::tipoBadge("qualquer").texto, QStringLiteral("Venda"));
        QCOMPARE(VendasFormato::statusBadge("Cancelada").cor, AppTheme::danger());
        // An unknown status keeps its raw text and is drawn in the muted text colour.
        QCOMPARE(VendasFormato::statusBadge("em_aberto").texto, QStringLiteral("em_aberto"));
        QCOMPARE(VendasFormato::statusBadge("em_aberto").cor, AppTheme::textMuted());
        QCOMPARE(formatDateTimeAsWrittenOrText("sem data"), QStringLiteral("sem data"));
        // Text that is not a date comes back unchanged, and an empty string gives a null QString.
        QCOMPARE(formatDateTimeAsWrittenOrText(""), QString());
        // The offset is ignored: the clock time is shown as written, 14:07, with no conversion to
        // local time.
        QCOMPARE(formatDateTimeAsWrittenOrText("2024-03-05 14:07:09-03:00"),
                 QStringLiteral("05/03/2024 14:07"));
    }

    // Beside the 280-wide menu of a 1024-wide window, with a page of sales and its scroll bar, every
    // sale's actions stay in view without scrolling sideways; a cut date is whole on hover.
    void theActionsStayInViewAt1024() {
        for (int i = 0; i < 20; ++i)
            f->venda({{1, 1, 27.9}},
                     {{"pagamentos",
                       QJsonArray{QJsonObject{{"forma_pagamento", "cartao_credito"}, {"valor", 13.9}},
                                  QJsonObject{{"forma_pagamento", "pix"}, {"valor", 14.0}}}}});
        f->showScreen();
        // 1024 − 280 = 744 pixels of width are left for the screen. Twenty rows make the vertical
        // scroll bar appear, which takes some of that width.
        f->screen->resize(1024 - 280, 700);
        QTableView *tabela = f->screen->tabela();
        QTRY_VERIFY(tabela->verticalScrollBar()->isVisible());
        QTRY_VERIFY(rowActionInView(tabela, 0, vendas_screen::ColunaAcoes));
        const QModelIndex data = f->screen->modelo()->index(0, vendas_screen::ColunaData);
        // A date cut short by the column width can be read whole because its tooltip carries the
        // same text as the cell.
        QCOMPARE(data.data(Qt::ToolTipRole), data.data());
    }

    void actionsFollowTheStatus_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QStringList>("acoes");
        QTest::newRow("finished sale")
            << "finalizada" << QStringList{"Ver Detalhes", "Imprimir Recibo", "Cancelar"};
        QTest::newRow("quote") << "orcamento"
                               << QStringList{"Ver Detalhes", "Converter em Venda", "Cancelar"};
        QTest::newRow("cancelled") << "cancelada" << QStringList{"Ver Detalhes"};
        // Statuses are matched exactly in lower case. A capitalised "Finalizada" gets only the
        // details action, as a cancelled sale does.
        QTest::newRow("as stored, not in lower case") << "Finalizada" << QStringList{"Ver Detalhes"};
    }

    void actionsFollowTheStatus() {
        QFETCH(QString, status);
        Venda venda;
        venda.status = status;
        // The type plays no part.
        venda.tipo = QStringLiteral("Orcamento");
        QStringList dicas;
        for (const IconActionsDelegate::Acao &acao : vendas_screen::acoesDe(venda))
            dicas << acao.dica;
        QTEST(dicas, "acoes");
    }

    void cancelsOnlyAfterTheConfirmation_data() {
        // An empty answer means the dialog is dismissed with reject instead of a button being
        // clicked.
        QTest::addColumn<QString>("resposta"); // the button, or empty to dismiss
        QTest::addColumn<bool>("cancela");
        QTest::newRow("Voltar") << "Voltar" << false;
        QTest::newRow("dismissed") << QString() << false;
        QTest::newRow("Cancelar Venda") << "Cancelar Venda" << true;
    }

    void cancelsOnlyAfterTheConfirmation() {
        QFETCH(QString, resposta);
        QFETCH(bool, cancela);
        const QJsonObject v = f->venda({{1, 2, 27.9}});
        const QString numero = v["numero"].toString();
        f->showScreen();
        f->acionar(numero, "Cancelar");
        ConfirmDialog *pergunta = nullptr;
        QTRY_VERIFY((pergunta = shownDialog<ConfirmDialog>(f->screen.get())));
        QCOMPARE(pergunta->windowTitle(), QStringLiteral("Cancelar Venda"));
        // The confirmation names the sale and its value, 2 × 27.90 = R$ 55,80, and warns that
        // stock is returned and the cash movement reversed.
        QVERIFY(labelTexts(pergunta).contains(
            QStringLiteral("Deseja cancelar a venda #%1?\nValor: R$\u00a055,80\n\nO estoque sera devolvido e "
                           "o movimento de "
                           "caixa revertido.")
                .arg(numero)));
        if (resposta.isEmpty())
            pergunta->reject();
        else
            buttonNamed(pergunta, resposta)->click();
        const QString path = QStringLiteral("/api/vendas/%1/cancelar").arg(v["id"].toInteger());
        if (!cancela) {
            QTRY_VERIFY(!shownDialog<ConfirmDialog>(f->screen.get()));
            // Processing pending events first gives any queued request the chance to go out, so an
            // empty request list really shows that nothing was sent.
            QCoreApplication::processEvents();
            QVERIFY(f->server().requestsTo("POST", path).isEmpty());
            QVERIFY(snackText(f->screen.get()).isEmpty());
            return;
        }
        QTRY_COMPARE(snackText(f->screen.get()), QStringLiteral("Venda cancelada com sucesso"));
        QCOMPARE(SnackBar::current(f->screen.get())->kind(), SnackBar::Kind::Default);
        // Exactly one POST reaches the cancel route, and the row's status turns to "Cancelada"
        // once the list is reloaded.
        QCOMPARE(f->server().requestsTo("POST", path).size(), 1);
        QTRY_COMPARE(f->cell(f->rowOf(numero), vendas_screen::ColunaStatus), QStringLiteral("Cancelada"));
    }

    void aFailedCancelShowsTheServersTextInTheBody() {
        const QJsonObject v = f->venda({{1, 1, 27.9}});
        f->showScreen();
        // The override makes the cancel route return 400 with an error text, standing for a
        // refusal from the server.
        f->server().overrideRoute("POST", QStringLiteral("/api/vendas/%1/cancelar").arg(v["id"].toInteger()),
                                  DevOverride::json(400, {{"error", "Caixa fechado"}}));
        f->acionar(v["numero"].toString(), "Cancelar");
        ConfirmDialog *pergunta = nullptr;
        QTRY_VERIFY((pergunta = shownDialog<ConfirmDialog>(f->screen.get())));
        buttonNamed(pergunta, "Cancelar Venda")->click();
        QTRY_COMPARE(snackText(f->screen.get()), QStringLiteral("Erro ao cancelar venda"));
        // A failed cancel shows a snack bar and also switches to the error page, which carries the
        // server's own error text.
        QCOMPARE(f->screen->pagina(), Pagina::Erro);
        QCOMPARE(f->screen->erroTexto()->text(), QStringLiteral("Caixa fechado"));
        buttonNamed(f->screen.get(), "Tentar novamente")->click();
        // "Tentar novamente" reloads the listing and brings back the table page.
        QTRY_COMPARE(f->screen->pagina(), Pagina::Tabela);
    }

    void detailsOfASaleWithAWeighedLine() {
        const QJsonObject v =
            f->venda({{13, 0.35, 6.98}, {1, 2, 25.9}}, {{"desconto_valor", 0.5}, {"valor_recebido", 60.0}});
        // QJsonArray holds its elements by value, so the second item is copied, flagged as
        // wholesale, put back in the array and the whole array is written to the store.
        QJsonArray itens = f->server().store().get("vendas", v["id"].toInteger())->value("itens").toArray();
        QJsonObject atacado = itens[1].toObject();
        atacado["is_atacado"] = true;
        itens[1] = atacado;
        f->server().store().update("vendas", v["id"].toInteger(), {{"itens", itens}});
        f->showScreen();
        f->clicarNumero(v["numero"].toString());
        VendaDetalheDialog *d = nullptr;
        QTRY_VERIFY((d = shownDialog<VendaDetalheDialog>(f->screen.get())));
        watchModel(d->itensModelo());
        QAbstractItemModel *m = d->itensModelo();
        QCOMPARE(m->rowCount(), 2);
        QCOMPARE(m->index(0, venda_detalhe::ColunaProduto).data().toString(), QStringLiteral("Banana Prata"));
        // A weighed quantity shows three decimals (0.350), while a whole quantity shows no
        // decimals (2).
        QCOMPARE(m->index(0, venda_detalhe::ColunaQtd).data().toString(), QStringLiteral("0.350"));
        QCOMPARE(m->index(1, venda_detalhe::ColunaQtd).data().toString(), QStringLiteral("2"));
        QCOMPARE(m->index(1, venda_detalhe::ColunaUnitario).data().toString(),
                 QStringLiteral("R$\u00a025,90"));
        // Only the wholesale line colours its unit price with the accent colour. The other line
        // has no foreground set at all.
        QCOMPARE(m->index(1, venda_detalhe::ColunaUnitario).data(Qt::ForegroundRole).value<QBrush>().color(),
                 AppTheme::accent());
        QVERIFY(!m->index(0, venda_detalhe::ColunaUnitario).data(Qt::ForegroundRole).isValid());
        const QStringList textos = labelTexts(d);
        QVERIFY(textos.contains("Venda #" + v["numero"].toString()));
        QCOMPARE(d->findChild<PillBadge *>("statusVenda")->texto(), QStringLiteral("Finalizada"));
        QVERIFY(textos.contains("Dinheiro"));
        QVERIFY(textos.contains("R$\u00a060,00"));
        // The received amount is shown as R$ 60,00 and the 0.50 discount is shown with a leading
        // "- ".
        QVERIFY(textos.contains("- R$\u00a00,50"));
        // One payment: no list of payments.
        QVERIFY(!d->findChild<QWidget *>("pagamentos"));
        buttonNamed(d, "Fechar")->click();
        QTRY_VERIFY(!shownDialog<VendaDetalheDialog>(f->screen.get()));
    }

    void noFigureOfTheDetailsIsCut() {
        // 50 × 27.90 = 1395.00, which must show with a thousands dot as "R$ 1.395,00". The second
        // line's quantity is 1.234.
        const QJsonObject v = f->venda({{1, 50, 27.9}, {18, 1.234, 49.9}});
        f->showScreen();
        f->clicarNumero(v["numero"].toString());
        VendaDetalheDialog *d = nullptr;
        QTRY_VERIFY((d = shownDialog<VendaDetalheDialog>(f->screen.get())));
        QAbstractItemModel *m = d->itensModelo();
        QCOMPARE(m->index(0, venda_detalhe::ColunaTotal).data().toString(),
                 QStringLiteral("R$\u00a01.395,00"));
        QCOMPARE(m->index(1, venda_detalhe::ColunaQtd).data().toString(), QStringLiteral("1.234"));
        for (const int coluna : {venda_detalhe::ColunaQtd, venda_detalhe::ColunaUnitario,
                                 venda_detalhe::ColunaDesconto, venda_detalhe::ColunaTotal})
            for (int linha = 0; linha < m->rowCount(); ++linha) {
                const QModelIndex i = m->index(linha, coluna);
                const QVariant fonte = i.data(Qt::FontRole);
                // A cell may set its own font through the font role. That font is resolved against
                // the table's font so unset attributes are inherited, as they are when the cell is
                // drawn.
                const QFont font = fonte.isValid() ? fonte.value<QFont>().resolve(d->itensTabela()->font())
                                                   : d->itensTabela()->font();
                // Each numeric cell's text plus a 6-pixel margin must fit within its column width,
                // and the failure message names the text that did not fit.
                QVERIFY2(QFontMetrics(font).horizontalAdvance(i.data().toString()) + 6 <=
                             d->itensTabela()->columnWidth(coluna),
                         qPrintable(i.data().toString()));
            }
        // The description takes what is left, and the table no more than the dialog gives it.
        QVERIFY(d->itensTabela()->columnWidth(venda_detalhe::ColunaProduto) > 150);
    }

    void detailsOfASparseDocument() {
        // What a server may leave out: no payments list, no discount, no items, no notes.
        f->server().overrideRoute(
            "GET", "/api/vendas/77",
            DevOverride::json(
                200,
                {{"data",
                  QJsonObject{{"numero", "77"},
                              {"forma_pagamento", "pix+dinheiro"},
                              {"observacoes", "Entregar sabado"},
                              {"pagamentos",
                               QJsonArray{QJsonObject{{"forma_pagamento", "pix"}, {"valor", 10}},
                                          QJsonObject{{"forma_pagamento", "dinheiro"}, {"valor", 5}}}}}}}));
        f->showScreen();
        Venda venda;
        venda.id = 77;
        // Opens the details directly with a sale holding only its id. Everything the dialog shows
        // must therefore come from the document it fetches.
        f->screen->_abrirDetalhe(venda);
        VendaDetalheDialog *d = nullptr;
        QTRY_VERIFY((d = shownDialog<VendaDetalheDialog>(f->screen.get())));
        const QStringList textos = labelTexts(d);
        QVERIFY(textos.contains("Venda #77"));
        QVERIFY(textos.contains("PIX + Dinheiro"));
        QVERIFY(textos.contains("Obs: Entregar sabado"));
        QVERIFY(!textos.filter("Desconto").size());
        QVERIFY(d->findChild<QWidget *>("pagamentos"));
        QCOMPARE(d->itensModelo()->rowCount(), 0);
        // Missing amounts are shown as zero rather than left blank, so R$ 0,00 appears four times.
        QCOMPARE(textos.count("R$\u00a00,00"), 4); // received, change, subtotal and total
    }

    void aFailedFetchOpensNothing() {
        const QJsonObject v = f->venda({{1, 1, 27.9}});
        f->showScreen();
        // The override makes the fetch for this sale's details return 500 with an error text.
        f->server().overrideRoute("GET", QStringLiteral("/api/vendas/%1").arg(v["id"].toInteger()),
                                  DevOverride::json(500, {{"error", "Falha ao ler a venda"}}));
        f->acionar(v["numero"].toString(), "Ver Detalhes");
        QTRY_COMPARE(f->screen->pagina(), Pagina::Erro);
        QCOMPARE(f->screen->erroTexto()->text(), QStringLiteral("Falha ao ler a venda"));
        // The failure lands on the screen's error page with the server's text, and no detail
        // dialog opens.
        QVERIFY(!shownDialog<VendaDetalheDialog>(f->screen.get()));
    }

    void reprintsForTheOperatorSignedInNow_data() {
        QTest::addColumn<QString>("largura");
        QTest::addColumn<int>("mm");
        QTest::newRow("narrow roll") << "58" << 58;
        // A width that cannot be read as a number falls back to an 80 mm roll.
        QTest::newRow("unreadable width") << "larga" << 80;
    }

    void reprintsForTheOperatorSignedInNow() {
        QFETCH(QString, largura);
        QFETCH(int, mm);
        QVERIFY(signInAs(*f->context, f->server(), {{"nome", "Joana Caixa"}, {"papel", "gerente"}}));
        // Writes the roll width into configuration row 2, then reloads the configurations so the
        // receipt reads the new value.
        f->server().store().update("configuracoes", 2, {{"valor", largura}});
        awaitTask(f->context->provider<ConfiguracoesProvider>().carregarConfigs());
        const QJsonObject v = f->venda({{13, 0.35, 6.98}, {1, 1, 27.9}});
        f->showScreen();
        f->acionar(v["numero"].toString(), "Imprimir Recibo");
        ReciboDialog *d = nullptr;
        QTRY_VERIFY((d = shownDialog<ReciboDialog>(f->screen.get())));
        QCOMPARE(d->windowTitle(), "Recibo - Venda #" + v["numero"].toString());
        // The dialog is 420 pixels wide, and its frame must fit within the screen's available
        // height.
        QCOMPARE(d->width(), 420);
        // The test's screen is 600 high: the preview keeps within it.
        QVERIFY(d->frameGeometry().height() <= d->screen()->availableGeometry().height());
        QTRY_VERIFY(!d->preview()->isLoading());
        QVERIFY(!d->preview()->error());
        QCOMPARE(d->preview()->pages().size(), 1);
        QVERIFY(buttonNamed(d, "Imprimir"));

        const QByteArray pdf = *d->preview()->pdfBytes();
        QBuffer buffer;
        buffer.setData(pdf);
        buffer.open(QIODevice::ReadOnly);
        QPdfDocument documento(nullptr);
        documento.load(&buffer);
        // Page width in points is mm × 72 / 25.4. For 58 that is 4176 / 25.4 ≈ 164.4, and for 80
        // it is ≈ 226.8, with up to one point of tolerance.
        QVERIFY(qAbs(documento.pagePointSize(0).width() - mm * 72 / 25.4) < 1.0);
        const QString texto = textoDoPdf(pdf);
        QVERIFY2(texto.contains("TAREVO PDV"), qPrintable(texto));
        // The receipt names the operator signed in at print time, and prints the weighed line's
        // quantity as "0.350kg".
        QVERIFY(texto.contains("Joana Caixa"));
        QVERIFY(texto.contains("0.350kg"));
        QVERIFY(!texto.contains("Mercadinho Boa Vista"));
    }

    void aReceiptThatCannotBeBuiltSaysSo() {
        f->server().overrideRoute(
            "GET", "/api/vendas/88",
            DevOverride::json(200, {{"data", QJsonObject{{"numero", "88"}, {"itens", "nenhum"}}}}));
        f->showScreen();
        Venda venda;
        venda.id = 88;
        venda.numero = QStringLiteral("88");
        f->screen->_imprimirRecibo(venda);
        ReciboDialog *d = nullptr;
        QTRY_VERIFY((d = shownDialog<ReciboDialog>(f->screen.get())));
        QTRY_VERIFY(!d->preview()->isLoading());
        QVERIFY(d->preview()->error());
        QVERIFY(labelTexts(d).contains("Erro ao gerar recibo"));
        // After a failed build the dialog shows its error label and offers no print button.
        QVERIFY(!buttonNamed(d, "Imprimir"));
    }

    void closingThePreviewBeforeItIsReadyKeepsNothing() {
        const QJsonObject v = f->venda({{1, 1, 27.9}});
        f->showScreen();
        f->acionar(v["numero"].toString(), "Imprimir Recibo");
        ReciboDialog *d = nullptr;
        QTRY_VERIFY((d = shownDialog<ReciboDialog>(f->screen.get())));
        // QPointer becomes null once the widget is destroyed, which lets the test see the preview
        // go away after the dialog is closed mid-load.
        QPointer<ReceiptPreviewWidget> preview(d->preview());
        buttonNamed(d, "Fechar")->click();
        QTRY_VERIFY(!preview);
    }
};

TAREVO_TEST_MAIN(TestVendasScreen)

} // namespace tst_vendas_screen

#include "tst_vendas_screen.moc"
