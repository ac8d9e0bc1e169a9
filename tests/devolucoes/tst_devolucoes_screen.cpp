/*
 * Drives the returns list screen and its details dialog through a ContextFixture whose DevServer
 * logs every request. The tests check the rows, the counters, the filter chips, keyboard and
 * screen-reader use, the layout at two window widths and error handling. Each test seeds the
 * server's "devolucoes" store first, then opens the screen with showScreen, which waits for the
 * first list request to finish before any assertion. Chip taps and accessible actions each wait
 * for exactly one more GET to /api/devolucoes, and the last request's query is compared with what
 * the chips should send. init and cleanup give every test a fresh fixture, and the screen is
 * destroyed before it.
 */
#include <QAccessibleActionInterface>
#include <QHeaderView>
#include <QJsonArray>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

#include "config/api_config.h"
#include "context/app_context.h"
#include "context_fixture.h"
#include "models/devolucao_documento.h"
#include "providers/devolucoes_provider.h"
#include "screens/devolucoes/detalhes_devolucao_dialog.h"
#include "screens/devolucoes/devolucoes_formato.h"
#include "screens/devolucoes/devolucoes_screen.h"
#include "test_main.h"
#include "test_support.h"
#include "theme/app_theme.h"
#include "vendas_seed.h"
#include "widget_helpers.h"
#include "widgets/filter_chip.h"
#include "widgets/icon_actions_delegate.h"
#include "widgets/list_header.h"
#include "widgets/stat_card.h"

namespace tst_devolucoes_screen {

using devolucoes_screen::Pagina;
using Query = QList<std::pair<QString, QString>>;

} // namespace tst_devolucoes_screen

// Lets Query serve as a QTest data column and a QFETCH type; the macro must sit at global scope,
// so the namespace is closed around it.
Q_DECLARE_METATYPE(tst_devolucoes_screen::Query)

namespace tst_devolucoes_screen {

const QString GET = QStringLiteral("GET");
// Path of the list endpoint; every count of list loads below filters the server's request log by
// GET and this path.
const QString kLista = QStringLiteral("/api/devolucoes");

// Builds one server row: venda_numero is 100 plus the id (id 7 gives "107"), the reason is
// "Defeito", the refund is "credito", and the fixed date's seconds are dropped when shown.
QJsonObject devolucao(qint64 id, const QString &tipo, const QString &status, double valor) {
    return {{"id", id},
            {"venda_numero", QString::number(100 + id)},
            {"tipo", tipo},
            {"motivo", "Defeito"},
            {"status", status},
            {"forma_restituicao", "credito"},
            {"valor_total", valor},
            {"data_devolucao", "2024-03-05T14:07:09"}};
}

// The returns screen and the details of a return, against the stand-in backend.
class TestDevolucoesScreen : public QObject {
    Q_OBJECT

    std::unique_ptr<ContextFixture> f;
    // Made by showScreen, not by init, so each test can seed the store before the screen's first
    // load; cleanup resets it before the fixture it was built from.
    std::unique_ptr<DevolucoesScreen> screen;

    DevServer &server() { return f->server(); }
    DevolucoesProvider &provider() { return f->provider<DevolucoesProvider>(); }
    // Display text of a model cell; an index outside the model gives an empty string.
    QString cell(int row, int column) { return screen->modelo()->index(row, column).data().toString(); }
    // Query items of the latest list GET, fully decoded; call it only after at least one list
    // request, since last() needs a non-empty list.
    Query ultimaConsulta() {
        return server().requestsTo(GET, kLista).last().urlQuery().queryItems(QUrl::FullyDecoded);
    }

    // Expects exactly one list request after showing, so the screen loads once on first show; a
    // QVERIFY failure here returns only from this helper.
    void showScreen() {
        screen = std::make_unique<DevolucoesScreen>(*f->context);
        watchModel(screen->modelo());
        screen->resize(1280, 760);
        screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(screen.get()));
        QTRY_COMPARE(server().requestsTo(GET, kLista).size(), 1);
        QTRY_VERIFY(!provider().isLoading());
    }
    // Replaces the whole "devolucoes" collection, so rows seeded by an earlier call are gone.
    void seed(const QList<QJsonObject> &devolucoes) {
        QJsonArray linhas;
        for (const QJsonObject &d : devolucoes)
            linhas.append(d);
        server().store().replaceAll("devolucoes", linhas);
    }
    // Counts list requests before the click and waits for one more, so each tap must cause exactly
    // one reload, and the provider must be idle before the next tap.
    void tap(const QString &rotulo) {
        const auto antes = server().requestsTo(GET, kLista).size();
        QTest::mouseClick(screen->chip(rotulo), Qt::LeftButton);
        QTRY_COMPARE(server().requestsTo(GET, kLista).size(), antes + 1);
        QTRY_VERIFY(!provider().isLoading());
    }
    // Clicks the centre of the first icon in the row's actions cell, using the delegate's own
    // geometry so the click lands where the icon is drawn.
    void verDetalhes(int row) {
        QTableView *tabela = screen->tabela();
        const QRect celula = tabela->visualRect(screen->modelo()->index(row, devolucoes_screen::ColunaAcoes));
        QTest::mouseClick(tabela->viewport(), Qt::LeftButton, {},
                          IconActionsDelegate::areaDaAcao(celula, 0).center());
    }

private slots:
    void init() { f = std::make_unique<ContextFixture>(); }

    // Screen first, then the fixture, since the screen was built from the fixture's context.
    void cleanup() {
        screen.reset();
        f.reset();
    }

    // Registers a sale through the API, then returns 0.5 of product 13, sold at 6.98: 0.5 × 6.98 =
    // 3.49, shown as "R$ 3,49" in both the value column and the value card. With no client on the
    // sale the client cell shows "-". The page moves from Vazia to Tabela without a manual reload
    // once criarDevolucao completes.
    void emptyThenTheReturnsOfASale() {
        showScreen();
        QCOMPARE(screen->pagina(), Pagina::Vazia);
        QVERIFY(screen->chip("Todas")->isChecked());
        ApiClient &api = f->context->api();
        const QJsonObject venda = registrarVenda(api, {{1, 2, 27.9}, {13, 1.5, 6.98}});
        DevolucaoDocumento doc;
        doc.vendaId = venda["id"].toInteger();
        doc.motivo = QStringLiteral("Defeito");
        doc.formaRestituicao = QStringLiteral("credito");
        doc.itens.append(DevolucaoDocumentoItem{13, 0.5});
        QVERIFY(awaitTask(provider().criarDevolucao(doc)));
        QTRY_COMPARE(screen->pagina(), Pagina::Tabela);
        QCOMPARE(screen->modelo()->rowCount(), 1);
        QCOMPARE(cell(0, devolucoes_screen::ColunaVenda), venda["numero"].toString());
        QCOMPARE(cell(0, devolucoes_screen::ColunaTipo), QStringLiteral("Devolução"));
        QCOMPARE(cell(0, devolucoes_screen::ColunaCliente), QStringLiteral("-"));
        QCOMPARE(cell(0, devolucoes_screen::ColunaValor), QStringLiteral("R$\u00a03,49"));
        QCOMPARE(cell(0, devolucoes_screen::ColunaRestituicao), QStringLiteral("Crédito"));
        QCOMPARE(cell(0, devolucoes_screen::ColunaStatus), QStringLiteral("Finalizada"));
        QCOMPARE(screen->cardValor()->valor(), QStringLiteral("R$\u00a03,49"));
    }

    void countersAndChips_data() {
        QTest::addColumn<QStringList>("toques");
        QTest::addColumn<Query>("query");
        QTest::addColumn<QStringList>("selecionados");
        // Each expected query starts with page 1 of 50; the type filter comes before the status
        // filter, whatever order the chips were tapped in.
        const Query pagina{{"page", "1"}, {"per_page", "50"}};
        QTest::newRow("exchanges") << QStringList{"Trocas"} << pagina + Query{{"tipo", "troca"}}
                                   << QStringList{"Trocas"};
        QTest::newRow("finished exchanges") << QStringList{"Finalizadas", "Trocas"}
                                            << pagina + Query{{"tipo", "troca"}, {"status", "finalizada"}}
                                            << QStringList{"Trocas", "Finalizadas"};
        // Tapping a checked chip again keeps it checked and still reloads.
        QTest::newRow("a selected chip loads again")
            << QStringList{"Pendentes", "Pendentes"} << pagina + Query{{"status", "pendente"}}
            << QStringList{"Pendentes"};
        // "Todas" clears both a type chip and a status chip, leaving only the paging items.
        QTest::newRow("Todas clears both")
            << QStringList{"Devoluções", "Pendentes", "Todas"} << pagina << QStringList{"Todas"};
    }

    void countersAndChips() {
        QFETCH(QStringList, toques);
        QFETCH(QStringList, selecionados);
        seed({devolucao(1, "devolucao", "finalizada", 10), devolucao(2, "troca", "finalizada", 20.5),
              devolucao(3, "troca", "pendente", 5), devolucao(4, "devolucao", "recusada", 1)});
        showScreen();
        // Before any tap: 4 rows, 2 of each type, and 10 + 20.5 + 5 + 1 = 36.5, shown as "R$
        // 36,50".
        QCOMPARE(screen->cardTotal()->valor(), QStringLiteral("4"));
        QCOMPARE(screen->cardDevolucoes()->valor(), QStringLiteral("2"));
        QCOMPARE(screen->cardTrocas()->valor(), QStringLiteral("2"));
        QCOMPARE(screen->cardValor()->valor(), QStringLiteral("R$\u00a036,50"));
        for (const QString &toque : toques)
            tap(toque);
        QTEST(ultimaConsulta(), "query");
        QStringList marcados;
        // Chips are read in a fixed order, so the expected list follows that order, not the tap
        // order.
        for (const QString &rotulo : {"Todas", "Devoluções", "Trocas", "Finalizadas", "Pendentes"})
            if (screen->chip(rotulo)->isChecked()) marcados << rotulo;
        QCOMPARE(marcados, selecionados);
        // The counters follow the rows loaded; "Total" is the server's count.
        int trocas = 0;
        int devolucoes = 0;
        for (int r = 0; r < screen->modelo()->rowCount(); ++r)
            (cell(r, devolucoes_screen::ColunaTipo) == "Troca" ? trocas : devolucoes)++;
        QCOMPARE(screen->cardTrocas()->valor(), QString::number(trocas));
        QCOMPARE(screen->cardDevolucoes()->valor(), QString::number(devolucoes));
        QCOMPARE(screen->cardTotal()->valor(), QString::number(screen->modelo()->rowCount()));
    }

    // A screen reader's activation of a chip filters and loads as a click does, a chosen one included.
    void aChipsAccessibleActionLoads() {
        seed({devolucao(1, "devolucao", "finalizada", 10), devolucao(2, "troca", "pendente", 5)});
        showScreen();
        const QString toggle = QAccessibleActionInterface::toggleAction();
        // The second "Trocas" activation keeps the chip checked and reloads, as a click does;
        // "Todas" then unchecks it.
        for (const QString &rotulo : {"Trocas", "Trocas", "Pendentes", "Todas"}) {
            const auto antes = server().requestsTo(GET, kLista).size();
            QVERIFY(doAccessibleAction(screen->chip(rotulo), toggle));
            QTRY_COMPARE(server().requestsTo(GET, kLista).size(), antes + 1);
            QTRY_VERIFY(!provider().isLoading());
            QVERIFY(screen->chip(rotulo)->isChecked());
        }
        // After "Todas" no filter is sent, only paging.
        QCOMPARE(ultimaConsulta(), (Query{{"page", "1"}, {"per_page", "50"}}));
        QVERIFY(!screen->chip("Trocas")->isChecked());
    }

    // From the keyboard alone: Tab reaches the table, the arrows choose a return, Enter opens its details;
    // Shift+F10 lists the row's action, which a screen reader also finds named on the row.
    void aKeyboardUserOpensTheDetails_data() {
        QTest::addColumn<int>("tecla");
        QTest::addColumn<int>("modificadores");
        QTest::newRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier);
        QTest::newRow("Shift+F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier);
        QTest::newRow("menu key") << int(Qt::Key_Menu) << int(Qt::NoModifier);
    }

    void aKeyboardUserOpensTheDetails() {
        QFETCH(int, tecla);
        QFETCH(int, modificadores);
        seed({devolucao(1, "devolucao", "finalizada", 10), devolucao(2, "troca", "pendente", 5)});
        showScreen();
        QTableView *tabela = screen->tabela();
        // StrongFocus lets Tab reach the table; giving it focus makes row 0 current without a
        // click.
        QCOMPARE(tabela->focusPolicy(), Qt::StrongFocus);
        tabela->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(tabela->currentIndex().isValid());
        QCOMPARE(tabela->currentIndex().row(), 0);
        QTest::keyClick(tabela, Qt::Key_Down);
        QCOMPARE(tabela->currentIndex().row(), 1);
        // The row's accessible description names its action, so a screen reader can announce it.
        QVERIFY(screen->modelo()
                    ->index(1, 0)
                    .data(Qt::AccessibleDescriptionRole)
                    .toString()
                    .contains(QStringLiteral("Ver detalhes")));

        QTest::keyClick(tabela, Qt::Key(tecla), Qt::KeyboardModifiers(modificadores));
        // Shift+F10 and the menu key open a context menu on the table with a single action; Return
        // on that menu opens the details, as Return on the row does directly.
        if (tecla != Qt::Key_Return) {
            QMenu *menu = nullptr;
            QTRY_VERIFY((menu = tabela->findChild<QMenu *>()) && menu->isVisible());
            QCOMPARE(menu->actions().size(), 1);
            QCOMPARE(menu->actions().first()->text(), QStringLiteral("Ver detalhes"));
            QTest::keyClick(menu, Qt::Key_Return);
        }
        DetalhesDevolucaoDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = shownDialog<DetalhesDevolucaoDialog>(screen.get())));
        // Title is "Devolução " plus the id cell's text of the chosen row, e.g. "#2".
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Devolução ") + cell(1, devolucoes_screen::ColunaId));
    }

    void moreThanAPage() {
        QList<QJsonObject> muitas;
        // i % 3 is zero for every third id, so 20 of the 60 are exchanges.
        for (int i = 1; i <= 60; ++i)
            muitas << devolucao(i, i % 3 ? "devolucao" : "troca", "finalizada", 1);
        seed(muitas);
        showScreen();
        // Only the first page of 50 rows is loaded. The total card shows the server's count of 60,
        // while the value card sums the loaded rows: 50 × 1 = "R$ 50,00".
        QCOMPARE(screen->modelo()->rowCount(), 50);
        QCOMPARE(screen->cardTotal()->valor(), QStringLiteral("60"));
        QCOMPARE(screen->cardValor()->valor(), QStringLiteral("R$\u00a050,00"));
    }

    // Beside the 280-wide menu, with a full page and its scroll bar, the details stay in view without
    // scrolling sideways in a 1280-wide window; in a 1024-wide one, where the row's values cannot all stand
    // whole beside its texts at their least, they are reached by scrolling sideways, the row's number kept
    // at the left. A long name and reason are cut, whole on hover.
    void theDetailsStayInViewBesideTheMenu_data() {
        QTest::addColumn<int>("janela");
        QTest::newRow("1280") << 1280;
        QTest::newRow("1024") << 1024;
    }

    void theDetailsStayInViewBesideTheMenu() {
        QFETCH(int, janela);
        QList<QJsonObject> muitas;
        // Long client names and reasons plus a four-digit value widen every row, which is the case
        // where columns must shrink or scroll.
        for (int i = 1; i <= 50; ++i) {
            QJsonObject d = devolucao(i, "devolucao", "finalizada", 1234.56);
            d["cliente_nome"] = "Maria Aparecida dos Santos Oliveira";
            d["motivo"] = "Arrependimento depois de experimentar em casa";
            muitas << d;
        }
        seed(muitas);
        showScreen();
        // Takes off the 280-wide menu, leaving 1000 or 744 for the screen.
        screen->resize(janela - 280, 760);
        QTableView *tabela = screen->tabela();
        QTRY_VERIFY(tabela->verticalScrollBar()->isVisible());
        if (janela >= 1280) {
            QTRY_VERIFY(rowActionInView(tabela, 0, devolucoes_screen::ColunaAcoes));
        } else {
            // At the narrow width the table must scroll sideways. Scrolled fully right, the action
            // icon must lie inside the viewport and right of the frozen id column, so the frozen
            // column never covers it.
            QTRY_VERIFY(tabela->horizontalScrollBar()->maximum() > 0);
            tabela->horizontalScrollBar()->setValue(tabela->horizontalScrollBar()->maximum());
            const auto *cabecalho = qobject_cast<ListHeader *>(tabela->horizontalHeader());
            QVERIFY(cabecalho);
            QCOMPARE(cabecalho->frozenSection(), int(devolucoes_screen::ColunaId));
            const QRect acao = IconActionsDelegate::areaDaAcao(
                tabela->visualRect(screen->modelo()->index(0, devolucoes_screen::ColunaAcoes)), 0);
            QVERIFY(tabela->viewport()->rect().contains(acao));
            QVERIFY(acao.left() >= cabecalho->frozenWidth());
        }
        // Tooltips carry the full text of the cut cells.
        for (const int coluna : {devolucoes_screen::ColunaCliente, devolucoes_screen::ColunaMotivo})
            QCOMPARE(screen->modelo()->index(0, coluna).data(Qt::ToolTipRole),
                     screen->modelo()->index(0, coluna).data());
    }

    void cellsOfOddValues_data() {
        QTest::addColumn<QJsonObject>("devolucao");
        QTest::addColumn<int>("coluna");
        QTest::addColumn<QString>("texto");
        // Each variant changes one field of an otherwise normal row; absent, unparsable and
        // non-string dates all show "-".
        QJsonObject semData = devolucao(1, "devolucao", "finalizada", 1);
        semData.remove("data_devolucao");
        QJsonObject dataRuim = devolucao(1, "devolucao", "finalizada", 1);
        dataRuim["data_devolucao"] = "ontem";
        QJsonObject dataNumero = devolucao(1, "devolucao", "finalizada", 1);
        dataNumero["data_devolucao"] = 20240305;
        // Unknown type "credito", status "analise" and refund "vale", with no sale number and no
        // value. The table labels the unknown type "Troca", shows the status and refund as
        // received, and shows "-" for the number and "R$ 0,00" for the value.
        QJsonObject outroTipo = devolucao(1, "credito", "analise", 1);
        outroTipo["forma_restituicao"] = "vale";
        outroTipo.remove("venda_numero");
        outroTipo.remove("valor_total");
        QTest::newRow("no date") << semData << int(devolucoes_screen::ColunaData) << "-";
        QTest::newRow("unreadable date") << dataRuim << int(devolucoes_screen::ColunaData) << "-";
        QTest::newRow("date no text") << dataNumero << int(devolucoes_screen::ColunaData) << "-";
        // A readable date shows day/month/year and hours:minutes, with the seconds dropped.
        QTest::newRow("date") << devolucao(1, "troca", "pendente", 1) << int(devolucoes_screen::ColunaData)
                              << "05/03/2024 14:07";
        QTest::newRow("other type is an exchange")
            << outroTipo << int(devolucoes_screen::ColunaTipo) << "Troca";
        QTest::newRow("other status as it came")
            << outroTipo << int(devolucoes_screen::ColunaStatus) << "analise";
        QTest::newRow("other refund as it came")
            << outroTipo << int(devolucoes_screen::ColunaRestituicao) << "vale";
        QTest::newRow("no sale number") << outroTipo << int(devolucoes_screen::ColunaVenda) << "-";
        QTest::newRow("no value") << outroTipo << int(devolucoes_screen::ColunaValor) << "R$\u00a00,00";
        QTest::newRow("id") << outroTipo << int(devolucoes_screen::ColunaId) << "#1";
    }

    void cellsOfOddValues() {
        QFETCH(QJsonObject, devolucao);
        QFETCH(int, coluna);
        seed({devolucao});
        showScreen();
        QTEST(cell(0, coluna), "texto");
    }

    // Badge lookups checked directly, with no screen: an unknown status gets the muted colour and
    // an unknown refund the "help_outline" icon.
    void statusColours() {
        QCOMPARE(DevolucoesFormato::statusBadge("recusada").cor, AppTheme::danger());
        QCOMPARE(DevolucoesFormato::statusBadge("analise").cor, AppTheme::textMuted());
        QCOMPARE(DevolucoesFormato::tipoBadge("devolucao").cor, AppTheme::warning());
        QCOMPARE(DevolucoesFormato::restituicaoBadge("credito").icone, QStringLiteral("card_giftcard"));
        QCOMPARE(DevolucoesFormato::restituicaoBadge("x").icone, QStringLiteral("help_outline"));
    }

    void detailsOfAReturn() {
        // An exchange with two items: the first complete, the second with only an id and a
        // quantity.
        QJsonObject d = devolucao(7, "troca", "finalizada", 17.45);
        d["cliente_nome"] = "Maria Aparecida Souza";
        d["observacoes"] = "Cliente levou outra cor";
        d["credito_gerado"] = 17.45;
        d["itens"] = QJsonArray{QJsonObject{{"produto_id", 13},
                                            {"produto_descricao", "Banana Prata"},
                                            {"quantidade", 2.5},
                                            {"estado_produto", "usado"},
                                            {"subtotal", 17.45}},
                                QJsonObject{{"produto_id", 9}, {"quantidade", 1}}};
        seed({d});
        showScreen();
        verDetalhes(0);
        DetalhesDevolucaoDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = shownDialog<DetalhesDevolucaoDialog>(screen.get())));
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Devolução #7"));
        // Sale shows "#" plus venda_numero, which is 100 + 7.
        QCOMPARE(dialog->info("Venda"), QStringLiteral("#107"));
        QCOMPARE(dialog->info("Tipo"), QStringLiteral("Troca"));
        QCOMPARE(dialog->info("Cliente"), QStringLiteral("Maria Aparecida Souza"));
        // A missing operator shows "-"; the status shows the raw value, not a badge label.
        QCOMPARE(dialog->info("Operador"), QStringLiteral("-"));
        QCOMPARE(dialog->info("Restituição"), QStringLiteral("Crédito ao Cliente"));
        QCOMPARE(dialog->info("Data"), QStringLiteral("05/03/2024 14:07"));
        QCOMPARE(dialog->info("Status"), QStringLiteral("finalizada"));
        QCOMPARE(dialog->info("Observações"), QStringLiteral("Cliente levou outra cor"));
        const QStringList textos = labelTexts(dialog);
        // Fractional quantities show three decimals and whole ones none; an item without a
        // description or state shows "Produto #9" and "novo".
        QVERIFY(textos.contains("Qtd: 2.500 | Estado: usado"));
        QVERIFY(textos.contains("Produto #9"));
        QVERIFY(textos.contains("Qtd: 1 | Estado: novo"));
        QCOMPARE(dialog->findChild<QLabel *>("valorTotal")->text(), QStringLiteral("R$\u00a017,45"));
        QCOMPARE(dialog->findChild<QLabel *>("creditoGerado")->text(), QStringLiteral("R$\u00a017,45"));
        // Closing with "Fechar" hides the dialog.
        buttonNamed(dialog, "Fechar")->click();
        QTRY_VERIFY(!shownDialog<DetalhesDevolucaoDialog>(screen.get()));
    }

    void detailsOfAPlainReturn() {
        // Type "outro", no sale number, zero credit and empty notes.
        QJsonObject d = devolucao(8, "outro", "recusada", 5);
        d.remove("venda_numero");
        d["venda_id"] = 44;
        d["credito_gerado"] = 0;
        d["observacoes"] = "";
        seed({d});
        showScreen();
        verDetalhes(0);
        DetalhesDevolucaoDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = shownDialog<DetalhesDevolucaoDialog>(screen.get())));
        // Without venda_numero the sale falls back to venda_id.
        QCOMPARE(dialog->info("Venda"), QStringLiteral("#44"));
        // The details decide otherwise than the table's badge.
        QCOMPARE(dialog->info("Tipo"), QStringLiteral("Devolução"));
        QCOMPARE(dialog->info("Status"), QStringLiteral("recusada"));
        QVERIFY(dialog->info("Observações").isEmpty());
        // A zero credit leaves the credit label out entirely.
        QVERIFY(!dialog->findChild<QLabel *>("creditoGerado"));
    }

    void aFailedFetchShowsTheErrorInsteadOfTheTable() {
        seed({devolucao(1, "troca", "finalizada", 1)});
        showScreen();
        // Only the detail route of return 1 fails; the list route still answers.
        server().overrideRoute(GET, "/api/devolucoes/1",
                               DevOverride::json(500, {{"error", "Banco indisponivel"}}));
        verDetalhes(0);
        // A failed detail fetch switches the whole screen to its error page with the server's
        // "error" text and opens no dialog.
        QTRY_COMPARE(screen->pagina(), Pagina::Erro);
        QCOMPARE(screen->erroTexto()->text(), QStringLiteral("Banco indisponivel"));
        QVERIFY(!shownDialog<DetalhesDevolucaoDialog>(screen.get()));
        server().clearOverrides();
        // Once the override is cleared, "Tentar Novamente" reloads and the table comes back.
        buttonNamed(screen.get(), "Tentar Novamente")->click();
        QTRY_COMPARE(screen->pagina(), Pagina::Tabela);
    }
};

TAREVO_TEST_MAIN(TestDevolucoesScreen)

} // namespace tst_devolucoes_screen

#include "tst_devolucoes_screen.moc"
