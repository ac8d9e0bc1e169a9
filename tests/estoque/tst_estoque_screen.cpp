/*
 * Drives EstoqueScreen and MovimentoDialog through their widgets against the DevServer of a
 * ContextFixture. Afterwards it checks the requests that server saw, the tab models' cells and the
 * stock the server stores. init builds a fresh fixture per test and cleanup destroys the screen
 * before it. showScreen opens the screen on its position tab and waits for that first load, the
 * starting point of most tests. Per-path counts of GET requests prove which list loads when.
 * DevOverride routes add delays, failures, dropped answers and replacement lists. Seeded rows such
 * as product 13, "Banana Prata" with 25.5 in stock, come from the server's store.
 */
#include <QCalendarWidget>
#include <QComboBox>
#include <QJsonArray>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include "config/api_config.h"
#include "context/app_context.h"
#include "context_fixture.h"
#include "lost_answer.h"
#include "providers/estoque_provider.h"
#include "providers/produtos_provider.h"
#include "screens/estoque/estoque_screen.h"
#include "screens/estoque/movimento_dialog.h"
#include "test_main.h"
#include "test_metatypes.h"
#include "test_support.h"
#include "theme/app_theme.h"
#include "widget_helpers.h"
#include "widgets/date_picker_dialog.h"

namespace tst_estoque_screen {

using estoque_screen::Pagina;

// Methods and paths used to pick the server's recorded requests.
const QString GET = QStringLiteral("GET");
const QString POST = QStringLiteral("POST");
const QString kPosicao = QStringLiteral("/api/estoque/posicao");
const QString kAbaixo = QStringLiteral("/api/estoque/abaixo-minimo");
const QString kHistorico = QStringLiteral("/api/estoque/historico");
const QString kMovimentos = QStringLiteral("/api/estoque/movimentos");

// A stock position of `count` rows named "<prefix> <n>".
QJsonArray posicao(const QString &prefix, int count) {
    // The stock cycles through n % 40 against a fixed minimum of 10, and names number rows from 1
    // so their order can be checked.
    QJsonArray rows;
    for (int n = 1; n <= count; ++n)
        rows.append(QJsonObject{{"descricao", QStringLiteral("%1 %2").arg(prefix).arg(n)},
                                {"estoque_atual", n % 40},
                                {"estoque_minimo", 10}});
    return rows;
}

// Expected queries are written decoded, so the colons of "T00:00:00.000" compare plainly whatever
// encoding was sent.
QString decoded(const QString &query) {
    return QUrl::fromPercentEncoding(query.toUtf8());
}

// The stock screen and its movement dialog, driven as a user would against the stand-in backend.
class TestEstoqueScreen : public QObject {
    Q_OBJECT

    std::unique_ptr<ContextFixture> f;
    // Built on a reference to the fixture's context, so cleanup resets it before the fixture.
    std::unique_ptr<EstoqueScreen> screen;

    DevServer &server() { return f->server(); }
    EstoqueProvider &estoque() { return f->provider<EstoqueProvider>(); }
    int requests(const QString &path) { return int(server().requestsTo(GET, path).size()); }
    // Calls last() on the recorded requests, so it needs at least one request to that path.
    QString lastQuery(const QString &path) { return decoded(server().requestsTo(GET, path).last().query); }
    // Reads the server's stored product, so checks see what the backend kept rather than what the
    // screen shows; the id must exist in the store.
    double estoqueNoServidor(qint64 id) {
        return server().store().get(QStringLiteral("produtos"), id)->value("estoque_atual").toDouble();
    }

    // Only the position tab loads on show, so exactly one request to kPosicao marks the first
    // load, after which the provider's flag must clear.
    void showScreen() {
        screen = std::make_unique<EstoqueScreen>(*f->context);
        for (auto aba : {EstoqueScreen::Posicao, EstoqueScreen::AbaixoMinimo, EstoqueScreen::Historico})
            watchModel(screen->modelo(aba));
        screen->resize(1100, 700);
        screen->show();
        QTRY_COMPARE(requests(kPosicao), 1);
        QTRY_VERIFY(!estoque().isLoading());
    }

    void selectTab(EstoqueScreen::Aba aba) {
        // Setting the tab bar's index acts like a click; the wait uses the provider's loading
        // flag, which all tabs share.
        screen->abas()->tabBar()->setCurrentIndex(aba);
        QTRY_VERIFY(!estoque().isLoading());
    }

    // The row of a product in a tab's model, or -1.
    int rowOf(EstoqueScreen::Aba aba, const QString &descricao) {
        QAbstractItemModel *m = screen->modelo(aba);
        // In the history the first column holds the date, so the product description is sought in
        // column 1.
        const int coluna = aba == EstoqueScreen::Historico ? 1 : 0;
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->index(r, coluna).data().toString() == descricao) return r;
        return -1;
    }
    QVariant cell(EstoqueScreen::Aba aba, int row, int column, int role = Qt::DisplayRole) {
        return screen->modelo(aba)->index(row, column).data(role);
    }

    // Opens the movement dialog and waits for its products.
    MovimentoDialog *openMovimento() {
        // Counted before the click so the wait below matches the listing this dialog triggers, not
        // an earlier one.
        const auto listagens = server().requestsTo(GET, QStringLiteral("/api/produtos")).size();
        buttonNamed(screen.get(), QStringLiteral("Movimentar"))->click();
        MovimentoDialog *d = nullptr;
        // QTRY macros return from the enclosing function on failure, which a pointer-returning
        // helper cannot do, so they run in lambdas and a failure leaves d null for the caller's
        // QVERIFY.
        [&] { QTRY_VERIFY((d = shownDialog<MovimentoDialog>(screen.get()))); }();
        [&] {
            QTRY_COMPARE(server().requestsTo(GET, QStringLiteral("/api/produtos")).size(), listagens + 1);
            QTRY_VERIFY(!f->provider<ProdutosProvider>().isLoading());
        }();
        return d;
    }
    void choose(MovimentoDialog *d, const QString &descricao) {
        // A missing product fails here, but the calling test keeps running with the previous
        // choice.
        const int i = d->produtoCombo()->findText(descricao);
        QVERIFY(i >= 0);
        d->produtoCombo()->setCurrentIndex(i);
    }
    void setOcorrencia(MovimentoDialog *d, const QString &codigo) {
        // findData looks up the occurrence code; an unknown code gives -1 and clears the choice.
        d->ocorrenciaCombo()->setCurrentIndex(d->ocorrenciaCombo()->findData(codigo));
    }

private slots:
    void init() { f = std::make_unique<ContextFixture>(); }

    void cleanup() {
        // Screen first: it holds a reference into the fixture's context.
        screen.reset();
        f.reset();
    }

    void firstFrameShowsThePosition() {
        showScreen();
        // The screen opens on the position tab, and no other tab's list is requested until that
        // tab is chosen.
        QCOMPARE(screen->abas()->currentIndex(), int(EstoqueScreen::Posicao));
        QCOMPARE(screen->corpo(EstoqueScreen::Posicao)->pagina(), Pagina::Tabela);
        QCOMPARE(screen->modelo(EstoqueScreen::Posicao)->rowCount(), 30);
        QCOMPARE(requests(kAbaixo) + requests(kHistorico), 0);

        const int cafe = rowOf(EstoqueScreen::Posicao, QStringLiteral("Cafe Torrado e Moido 500g"));
        QVERIFY(cafe >= 0);
        // Cafe has 6 against a minimum of 10, so it is low and its stock is painted in the danger
        // colour.
        QCOMPARE(cell(EstoqueScreen::Posicao, cafe, 1).toString(), QStringLiteral("6"));
        QCOMPARE(cell(EstoqueScreen::Posicao, cafe, 2).toString(), QStringLiteral("10"));
        QCOMPARE(cell(EstoqueScreen::Posicao, cafe, 3).toString(), QStringLiteral("Baixo"));
        QCOMPARE(cell(EstoqueScreen::Posicao, cafe, 1, Qt::ForegroundRole).value<QBrush>().color(),
                 AppTheme::danger());
        QCOMPARE(cell(EstoqueScreen::Posicao, cafe, 0, Qt::ToolTipRole).toString(),
                 QStringLiteral("Cafe Torrado e Moido 500g"));

        const int banana = rowOf(EstoqueScreen::Posicao, QStringLiteral("Banana Prata"));
        QCOMPARE(cell(EstoqueScreen::Posicao, banana, 1).toString(), QStringLiteral("25.5"));
        QCOMPARE(cell(EstoqueScreen::Posicao, banana, 3).toString(), QStringLiteral("Normal"));
        // A normal row leaves the stock cell without a foreground and paints only its status
        // green; numbers are right-aligned.
        QVERIFY(!cell(EstoqueScreen::Posicao, banana, 1, Qt::ForegroundRole).isValid());
        QCOMPARE(cell(EstoqueScreen::Posicao, banana, 3, Qt::ForegroundRole).value<QBrush>().color(),
                 AppTheme::success());
        QCOMPARE(cell(EstoqueScreen::Posicao, banana, 1, Qt::TextAlignmentRole).toInt(),
                 int(Qt::AlignRight | Qt::AlignVCenter));
    }

    // A position longer than a slice fills the table a slice per turn of the loop, so the window keeps
    // turning; a newer answer that comes while the older one's rows are still arriving is the only one
    // shown, and it ends whole.
    void aLongPositionFillsInSlicesAndTheNewestAnswerWins() {
        // Ten full slices for the first answer; the newer one has two full slices plus 300 rows,
        // so its last slice is partial.
        const int antiga = int(kRowsPerSlice) * 10;
        const int nova = int(kRowsPerSlice) * 2 + 300;
        server().overrideRoute(GET, kPosicao, DevOverride::json(200, {{"data", posicao("Antiga", antiga)}}));
        screen = std::make_unique<EstoqueScreen>(*f->context);
        QAbstractItemModel *m = screen->modelo(EstoqueScreen::Posicao);
        watchModel(m);
        // The largest single insertion, which proves that rows of both answers arrived a slice at
        // a time.
        int maiorInsercao = 0;
        bool recarregou = false;
        connect(m, &QAbstractItemModel::rowsInserted, screen.get(),
                [&](const QModelIndex &, int first, int last) {
                    maiorInsercao = std::max(maiorInsercao, last - first + 1);
                    // Only the first insertion, the first slice of the older answer, triggers the
                    // reload.
                    if (recarregou) return;
                    recarregou = true;
                    // The older answer's first slice is shown: the server's list changes and the screen
                    // reloads.
                    QTimer::singleShot(0, screen.get(), [&] {
                        server().overrideRoute(GET, kPosicao,
                                               DevOverride::json(200, {{"data", posicao("Nova", nova)}}));
                        buttonNamed(screen.get(), QStringLiteral("Atualizar"))->click();
                    });
                });
        screen->resize(1100, 700);
        screen->show();
        // Two requests: the first load and the reload.
        QTRY_COMPARE(requests(kPosicao), 2);
        QTRY_VERIFY(!estoque().isLoading());
        QTRY_COMPARE(m->rowCount(), nova);
        // More turns of the loop bring nothing of the older answer.
        for (int turn = 0; turn < 20; ++turn)
            QCoreApplication::processEvents();
        QCOMPARE(m->rowCount(), nova);
        // Every row is "Nova n" in order, so no row of the older answer was left or mixed in.
        for (int r = 0; r < nova; ++r)
            QCOMPARE(cell(EstoqueScreen::Posicao, r, 0).toString(), QStringLiteral("Nova %1").arg(r + 1));
        QVERIFY2(maiorInsercao <= kRowsPerSlice, qPrintable(QString::number(maiorInsercao)));
        QCOMPARE(screen->corpo(EstoqueScreen::Posicao)->pagina(), Pagina::Tabela);
    }

    // The server decides what is below the minimum: every row of that tab is low, whatever its numbers.
    void belowMinimumRowsAreAllLow() {
        // Sal has 50 against a minimum of 5, far from low, and Acucar has its stock as text and no
        // minimum.
        QJsonArray rows{QJsonObject{{"descricao", "Sal"}, {"estoque_atual", 50}, {"estoque_minimo", 5}},
                        QJsonObject{{"descricao", "Acucar"}, {"estoque_atual", "dez"}}};
        server().overrideRoute(GET, kAbaixo, DevOverride::json(200, {{"data", rows}}));
        showScreen();
        selectTab(EstoqueScreen::AbaixoMinimo);
        // Choosing the tab sent exactly one request for its list.
        QCOMPARE(requests(kAbaixo), 1);
        QCOMPARE(screen->modelo(EstoqueScreen::AbaixoMinimo)->rowCount(), 2);
        for (int r = 0; r < 2; ++r) {
            QCOMPARE(cell(EstoqueScreen::AbaixoMinimo, r, 3).toString(), QStringLiteral("Baixo"));
            QCOMPARE(cell(EstoqueScreen::AbaixoMinimo, r, 1, Qt::ForegroundRole).value<QBrush>().color(),
                     AppTheme::danger());
        }
        // A value that is no number is shown as it came; a missing one as 0.
        QCOMPARE(cell(EstoqueScreen::AbaixoMinimo, 1, 1).toString(), QStringLiteral("dez"));
        QCOMPARE(cell(EstoqueScreen::AbaixoMinimo, 1, 2).toString(), QStringLiteral("0"));
    }

    void tabsLoadTheirListWhenSelected() {
        showScreen();
        selectTab(EstoqueScreen::Historico);
        QCOMPARE(requests(kHistorico), 1);
        // A tab loaded by being chosen sends no filters.
        QCOMPARE(lastQuery(kHistorico), QString());
        QCOMPARE(screen->modelo(EstoqueScreen::Historico)->rowCount(), 7);
        const int alcatra = rowOf(EstoqueScreen::Historico, QStringLiteral("Alcatra Bovina"));
        // The history's date is formatted, the direction and occurrence shown as labels, and the
        // quantity as it came.
        QCOMPARE(cell(EstoqueScreen::Historico, alcatra, 0).toString(), QStringLiteral("07/05/2024 12:05"));
        QCOMPARE(cell(EstoqueScreen::Historico, alcatra, 2).toString(), QStringLiteral("Saida"));
        QCOMPARE(cell(EstoqueScreen::Historico, alcatra, 3).toString(), QStringLiteral("Venda"));
        QCOMPARE(cell(EstoqueScreen::Historico, alcatra, 4).toString(), QStringLiteral("9.3"));

        selectTab(EstoqueScreen::AbaixoMinimo);
        // The first choice of the below-minimum tab loads it once.
        QCOMPARE(requests(kAbaixo), 1);
        QCOMPARE(screen->modelo(EstoqueScreen::AbaixoMinimo)->rowCount(), 2);
        selectTab(EstoqueScreen::Posicao);
        // Coming back to a tab loaded before loads it again.
        QCOMPARE(requests(kPosicao), 2);

        // Atualizar reloads the tab on screen.
        buttonNamed(screen.get(), QStringLiteral("Atualizar"))->click();
        QTRY_COMPARE(requests(kPosicao), 3);
    }

    void pagesFollowTheSharedFlagAndError() {
        showScreen();
        // Slows only the next history request, long enough to catch the spinner.
        DevOverride lenta = DevOverride::delayed(300);
        lenta.once = true;
        server().overrideRoute(GET, kHistorico, lenta);
        screen->abas()->tabBar()->setCurrentIndex(EstoqueScreen::Historico);
        // A load of any list shows the spinner on every tab.
        QTRY_COMPARE(screen->corpo(EstoqueScreen::Historico)->pagina(), Pagina::Carregando);
        QCOMPARE(screen->corpo(EstoqueScreen::Posicao)->pagina(), Pagina::Carregando);
        QTRY_COMPARE(screen->corpo(EstoqueScreen::Historico)->pagina(), Pagina::Tabela);

        // One failing answer; the later retry reaches the store again.
        DevOverride falha = DevOverride::json(500, {{"error", "Banco indisponivel"}});
        falha.once = true;
        server().overrideRoute(GET, kHistorico, falha);
        buttonNamed(screen.get(), QStringLiteral("Atualizar"))->click();
        QTRY_COMPARE(screen->corpo(EstoqueScreen::Historico)->pagina(), Pagina::Erro);
        QCOMPARE(screen->corpo(EstoqueScreen::Posicao)->pagina(), Pagina::Erro);
        // The error page shows the server's message under its own heading.
        QVERIFY(labelTexts(screen->corpo(EstoqueScreen::Historico)).contains("Banco indisponivel"));
        QVERIFY(labelTexts(screen->corpo(EstoqueScreen::Historico)).contains("Erro ao carregar dados"));

        // With the movements emptied the retry succeeds with no rows, which shows the empty page.
        server().store().replaceAll(QStringLiteral("estoque_movimentos"), {});
        buttonNamed(screen->corpo(EstoqueScreen::Historico), QStringLiteral("Tentar novamente"))->click();
        QTRY_COMPARE(screen->corpo(EstoqueScreen::Historico)->pagina(), Pagina::Vazia);
        QVERIFY(
            labelTexts(screen->corpo(EstoqueScreen::Historico)).contains("Nenhum historico de movimentacao"));
        // A retry sends no filters either.
        QCOMPARE(lastQuery(kHistorico), QString());
    }

    void historyFilters() {
        showScreen();
        selectTab(EstoqueScreen::Historico);
        estoque_screen::FiltrosDoHistorico *tab = screen->filtrosDoHistorico();
        // Takes the first combo found, the type filter, which is also combos[0] below.
        auto *tipo = tab->findChild<QComboBox *>();
        auto combos = tab->findChildren<QComboBox *>();
        QCOMPARE(combos.size(), 2);
        QStringList tipos, ocorrencias;
        for (int i = 0; i < combos[0]->count(); ++i)
            tipos << combos[0]->itemText(i);
        for (int i = 0; i < combos[1]->count(); ++i)
            ocorrencias << combos[1]->itemText(i);
        QCOMPARE(tipos, QStringList({"Todos", "Entrada", "Saida"}));
        // The occurrence filter offers the six plain codes, not the compound ones the labels also
        // know.
        QCOMPARE(ocorrencias,
                 QStringList({"Todas", "Venda", "Compra", "Ajuste", "Devolucao", "Cadastro", "Consignacao"}));

        // Choosing loads nothing by itself.
        tipo->setCurrentIndex(2);
        combos[1]->setCurrentIndex(1);
        tab->setDataInicio(QDate(2024, 5, 6));
        tab->setDataFim(QDate(2024, 5, 7));
        // Still only the load from choosing the tab.
        QCOMPARE(requests(kHistorico), 1);
        QCOMPARE(tab->findChildren<QLineEdit *>()[0]->text(), QStringLiteral("06/05/2024"));

        buttonNamed(tab, QStringLiteral("Filtrar"))->click();
        QTRY_COMPARE(requests(kHistorico), 2);
        // The end day 07/05 is sent as midnight of 08/05, so every moment of 07/05 falls before
        // it; the start day goes as its own midnight.
        QCOMPARE(lastQuery(kHistorico),
                 QStringLiteral("tipo=saida&ocorrencia=venda&data_inicio=2024-05-06T00:00:00.000"
                                "&data_fim=2024-05-08T00:00:00.000"));
        QTRY_VERIFY(!estoque().isLoading());
        // Two seeded movements match the filters.
        QCOMPARE(screen->modelo(EstoqueScreen::Historico)->rowCount(), 2);

        // "Atualizar" reloads without filters while the bar keeps its choices.
        buttonNamed(screen.get(), QStringLiteral("Atualizar"))->click();
        QTRY_COMPARE(requests(kHistorico), 3);
        QCOMPARE(lastQuery(kHistorico), QString());
        QCOMPARE(tab->tipo(), std::optional<QString>("saida"));

        // An end day alone sends "data_fim" alone.
        tipo->setCurrentIndex(0);
        combos[1]->setCurrentIndex(0);
        tab->setDataInicio(std::nullopt);
        buttonNamed(tab, QStringLiteral("Filtrar"))->click();
        QTRY_COMPARE(requests(kHistorico), 4);
        QCOMPARE(lastQuery(kHistorico), QStringLiteral("data_fim=2024-05-08T00:00:00.000"));

        // Limpar clears the bar and reloads at once, unlike a choice in the bar.
        buttonNamed(tab, QStringLiteral("Limpar"))->click();
        QTRY_COMPARE(requests(kHistorico), 5);
        QCOMPARE(lastQuery(kHistorico), QString());
        QVERIFY(!tab->dataFim());
        QVERIFY(tab->findChildren<QLineEdit *>()[1]->text().isEmpty());

        // Coming back to the tab shows an empty bar and the unfiltered history.
        tipo->setCurrentIndex(1);
        selectTab(EstoqueScreen::Posicao);
        selectTab(EstoqueScreen::Historico);
        QCOMPARE(lastQuery(kHistorico), QString());
        QVERIFY(!tab->tipo());
    }

    void datePicker() {
        showScreen();
        selectTab(EstoqueScreen::Historico);
        estoque_screen::FiltrosDoHistorico *tab = screen->filtrosDoHistorico();
        QLineEdit *inicio = tab->findChildren<QLineEdit *>()[0];
        QTest::mouseClick(inicio, Qt::LeftButton);
        DatePickerDialog *picker = nullptr;
        QTRY_VERIFY((picker = shownDialog<DatePickerDialog>(tab)));
        // An empty field opens on today; days run from 2020-01-01 to tomorrow.
        QCOMPARE(picker->selectedDate(), QDate::currentDate());
        QCOMPARE(picker->calendar()->minimumDate(), QDate(2020, 1, 1));
        QCOMPARE(picker->calendar()->maximumDate(), QDateTime::currentDateTime().addDays(1).date());
        picker->calendar()->setSelectedDate(QDate(2024, 5, 10));
        picker->accept();
        // Accepting writes the day as dd/MM/yyyy.
        QTRY_COMPARE(inicio->text(), QStringLiteral("10/05/2024"));

        // The picker opens on the field's day; closing it without a choice changes nothing.
        QTest::mouseClick(inicio, Qt::LeftButton);
        QTRY_VERIFY((picker = shownDialog<DatePickerDialog>(tab)));
        QCOMPARE(picker->selectedDate(), QDate(2024, 5, 10));
        picker->calendar()->setSelectedDate(QDate(2024, 1, 2));
        picker->reject();
        QTRY_VERIFY(!shownDialog<DatePickerDialog>(tab));
        QCOMPARE(tab->dataInicio(), std::optional<QDate>(QDate(2024, 5, 10)));
        // Picking days loads nothing; only the tab's first load was sent.
        QCOMPARE(requests(kHistorico), 1);
    }

    void movementBodyAndTheStockItLeaves_data() {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("ocorrencia");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("notes");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<double>("stock");
        // Product 13 starts at 25.5: an entry of 5 leaves 30.5, a withdrawal of 2.5 leaves 23.0
        // and an entry of 1.25 leaves 26.75; the quantity is always positive, with the direction
        // in tipo.
        QTest::newRow("entry of a whole quantity") << "entrada"
                                                   << "ajuste"
                                                   << "5"
                                                   << ""
                                                   << QJsonObject{{"produto_id", 13},
                                                                  {"tipo", "entrada"},
                                                                  {"ocorrencia", "ajuste"},
                                                                  {"quantidade", 5.0}}
                                                   << 30.5;
        QTest::newRow("withdrawal with a comma, positive like an entry")
            << "saida"
            << "devolucao"
            << "2,5"
            << "  Devolvido ao fornecedor  "
            << QJsonObject{{"produto_id", 13},
                           {"tipo", "saida"},
                           {"ocorrencia", "devolucao"},
                           {"quantidade", 2.5},
                           {"observacoes", "Devolvido ao fornecedor"}}
            << 23.0;
        QTest::newRow("blank notes are left out") << "entrada"
                                                  << "cadastro"
                                                  << "1.25"
                                                  << "   "
                                                  << QJsonObject{{"produto_id", 13},
                                                                 {"tipo", "entrada"},
                                                                 {"ocorrencia", "cadastro"},
                                                                 {"quantidade", 1.25}}
                                                  << 26.75;
    }

    void movementBodyAndTheStockItLeaves() {
        QFETCH(QString, tipo);
        QFETCH(QString, ocorrencia);
        QFETCH(QString, typed);
        QFETCH(QString, notes);
        QFETCH(QJsonObject, body);
        QFETCH(double, stock);
        showScreen();
        // Starts away from the position tab to show that only the tab on screen reloads
        // afterwards.
        selectTab(EstoqueScreen::AbaixoMinimo);
        MovimentoDialog *d = openMovimento();
        QVERIFY(d);
        // A new dialog starts on entrada with Ajuste chosen.
        QCOMPARE(d->tipo(), QStringLiteral("entrada"));
        QCOMPARE(d->ocorrenciaCombo()->currentText(), QStringLiteral("Ajuste"));
        buttonNamed(d, tipo == "entrada" ? QStringLiteral("Entrada") : QStringLiteral("Saida"))->click();
        choose(d, QStringLiteral("Banana Prata"));
        setOcorrencia(d, ocorrencia);
        QTest::keyClicks(d->quantidadeField(), typed);
        // A typed comma turns into a point in the field.
        QCOMPARE(d->quantidadeField()->text(), QString(typed).replace(u',', u'.'));
        d->observacoesField()->setPlainText(notes);
        // Counted before sending so the reload after it can be told apart.
        const int abaixo = requests(kAbaixo);
        buttonNamed(d, QStringLiteral("Registrar"))->click();

        QTRY_VERIFY(!shownDialog<MovimentoDialog>(screen.get()));
        const QList<DevRequest> sent = server().requestsTo(POST, kMovimentos);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().json(), body);
        QCOMPARE(estoqueNoServidor(13), stock);
        // Only the tab on screen reloads.
        QTRY_COMPARE(requests(kAbaixo), abaixo + 1);
        QCOMPARE(requests(kPosicao), 1);
        QCOMPARE(requests(kHistorico), 0);
        // A recorded movement shows no snack.
        QVERIFY(snackText(screen.get()).isEmpty());
    }

    void movementIsCheckedBeforeSending_data() {
        QTest::addColumn<bool>("product");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("produtoMessage");
        QTest::addColumn<QString>("quantidadeMessage");
        // With nothing chosen and nothing typed, both fields get their messages at once.
        QTest::newRow("nothing chosen") << false << ""
                                        << "Selecione um produto"
                                        << "Informe a quantidade";
        // Zero in any writing, and a point alone, is refused as not positive; a valid field gets
        // an empty message.
        QTest::newRow("zero") << true << "0"
                              << ""
                              << "Quantidade deve ser positiva";
        QTest::newRow("zero with a comma") << true << "0,0"
                                           << ""
                                           << "Quantidade deve ser positiva";
        QTest::newRow("zero with a point") << true << "0.0"
                                           << ""
                                           << "Quantidade deve ser positiva";
        QTest::newRow("a point alone") << true << "."
                                       << ""
                                       << "Quantidade deve ser positiva";
        QTest::newRow("no product") << false << "3"
                                    << "Selecione um produto"
                                    << "";
    }

    void movementIsCheckedBeforeSending() {
        QFETCH(bool, product);
        QFETCH(QString, typed);
        QFETCH(QString, produtoMessage);
        QFETCH(QString, quantidadeMessage);
        showScreen();
        MovimentoDialog *d = openMovimento();
        QVERIFY(d);
        // The dialog opens with no product chosen.
        QCOMPARE(d->produtoCombo()->currentIndex(), -1);
        if (product) choose(d, QStringLiteral("Banana Prata"));
        QTest::keyClicks(d->quantidadeField(), typed);
        buttonNamed(d, QStringLiteral("Registrar"))->click();
        QCOMPARE(d->mensagem(QStringLiteral("produto")), produtoMessage);
        QCOMPARE(d->mensagem(QStringLiteral("quantidade")), quantidadeMessage);
        // A refused form stays open, sends nothing and shows no snack.
        QVERIFY(d->isVisible());
        QVERIFY(server().requestsTo(POST, kMovimentos).isEmpty());
        QVERIFY(snackText(screen.get()).isEmpty());
    }

    // The first page of 50 under the catalogue's own filters; the catalogue's listing is replaced too.
    void productsOfferedAreTheCataloguesFirstPage() {
        ProdutosProvider &produtos = f->provider<ProdutosProvider>();
        // The catalogue provider's search is set before opening, so the dialog's listing carries
        // it.
        produtos.setBusca(QStringLiteral("agua"));
        showScreen();
        MovimentoDialog *d = openMovimento();
        QVERIFY(d);
        const DevRequest listagem = server().requestsTo(GET, QStringLiteral("/api/produtos")).last();
        // First page of 50, with the catalogue's search added after the paging.
        QCOMPARE(decoded(listagem.query), QStringLiteral("page=1&per_page=50&busca=agua"));
        QCOMPARE(d->produtoCombo()->count(), 2);
        // The catalogue's own list now holds the dialog's two products.
        QCOMPARE(produtos.produtos().size(), 2);

        produtos.setBusca(QStringLiteral("nada assim"));
        // Rejected first so that openMovimento waits for the new dialog's listing.
        d->reject();
        d = openMovimento();
        QVERIFY(d);
        QTRY_VERIFY(!produtos.isLoading());
        // No product matches, so the combo is empty and only the product message can stop
        // registering.
        QCOMPARE(d->produtoCombo()->count(), 0);
        QTest::keyClicks(d->quantidadeField(), QStringLiteral("1"));
        buttonNamed(d, QStringLiteral("Registrar"))->click();
        QCOMPARE(d->mensagem(QStringLiteral("produto")), QStringLiteral("Selecione um produto"));
    }

    void refusedMovementKeepsTheDialog() {
        showScreen();
        MovimentoDialog *d = openMovimento();
        QVERIFY(d);
        choose(d, QStringLiteral("Banana Prata"));
        QTest::keyClicks(d->quantidadeField(), QStringLiteral("3"));
        d->observacoesField()->setPlainText(QStringLiteral("Contagem"));
        // A refusal held back 300 ms, long enough to see the dialog busy.
        DevOverride lenta =
            DevOverride::delayed(300, DevResponse::error(422, QStringLiteral("Estoque bloqueado")));
        server().overrideRoute(POST, kMovimentos, lenta);
        buttonNamed(d, QStringLiteral("Registrar"))->click();
        // While it is recorded, neither button reacts.
        QTRY_VERIFY(d->isBusy());
        QVERIFY(!buttonNamed(d, QStringLiteral("Cancelar"))->isEnabled());
        // The second click and the reject come while it is busy and must change nothing: still one
        // POST and the dialog open.
        buttonNamed(d, QStringLiteral("Registrar"))->click();
        d->reject();
        QVERIFY(d->isVisible());

        QTRY_VERIFY(!d->isBusy());
        // The server's message reaches the user as a default snack, not as a field message.
        QCOMPARE(snackText(screen.get()), QStringLiteral("Erro: Estoque bloqueado"));
        QCOMPARE(SnackBar::current(screen.get())->kind(), SnackBar::Kind::Default);
        QCOMPARE(server().requestsTo(POST, kMovimentos).size(), 1);
        QVERIFY(d->isVisible());
        // The typed quantity, notes and product survive the refusal so the user can retry.
        QCOMPARE(d->quantidadeField()->text(), QStringLiteral("3"));
        QCOMPARE(d->observacoesField()->toPlainText(), QStringLiteral("Contagem"));
        QCOMPARE(d->produtoCombo()->currentText(), QStringLiteral("Banana Prata"));
        QCOMPARE(requests(kPosicao), 1);
        // No reload, and the stock is still 25.5.
        QCOMPARE(estoqueNoServidor(13), 25.5);
    }

    // The stand-in records the movement and drops the connection, or drops it first: confirmed again, the
    // dialog looks in the history before anything goes again, and the stock moves once.
    void lostMovement_data() {
        QTest::addColumn<bool>("registrou");
        QTest::newRow("recorded, then the connection dropped") << true;
        QTest::newRow("dropped before recording") << false;
    }
    void lostMovement() {
        QFETCH(bool, registrou);
        showScreen();
        // A QPointer becomes null if the dialog is deleted when it closes, instead of dangling.
        QPointer<MovimentoDialog> d = openMovimento();
        QVERIFY(d);
        buttonNamed(d, QStringLiteral("Saida"))->click();
        choose(d, QStringLiteral("Banana Prata"));
        QTest::keyClicks(d->quantidadeField(), QStringLiteral("3,5"));
        d->observacoesField()->setPlainText(QStringLiteral("Quebra"));
        // The movement count before, so exactly one new movement can be checked.
        const qsizetype antes = server().store().all(QStringLiteral("estoque_movimentos")).size();
        QStringList aviso;
        bool travado = false;
        int vez = 0;
        // The callback runs once per confirmation; its second call, with vez at 1, records the
        // dialog's labels and whether product and quantity are disabled before clicking again.
        const int envios = confirmTwiceOverALostAnswer(d, server(), POST, kMovimentos, registrou, [&] {
            if (vez++ == 1) {
                aviso = labelTexts(d);
                travado = !d->produtoCombo()->isEnabled() && !d->quantidadeField()->isEnabled();
            }
            buttonNamed(d, QStringLiteral("Registrar"))->click();
        });
        // One POST when the first was recorded, two when it was dropped before recording.
        QCOMPARE(envios, registrou ? 1 : 2);
        QVERIFY2(aviso.join(u'\n').contains(
                     QStringLiteral("Nao foi possivel confirmar se a movimentacao foi registrada.")),
                 qPrintable(aviso.join(u'\n')));
        QVERIFY(travado);
        QCOMPARE(server().store().all(QStringLiteral("estoque_movimentos")).size(), antes + 1);
        // 25.5 - 3.5 = 22.0, the stock moved once.
        QCOMPARE(estoqueNoServidor(13), 22.0);
        const QList<DevRequest> sent = server().requestsTo(POST, kMovimentos);
        // A second POST, when sent, carries the same body as the first.
        QCOMPARE(sent.first().json(), sent.last().json());
        // Ended as a success: the tab on screen reloads.
        QTRY_COMPARE(requests(kPosicao), 2);
        QVERIFY(snackText(screen.get()).isEmpty());
    }

    void cancelSendsNothing() {
        showScreen();
        MovimentoDialog *d = openMovimento();
        QVERIFY(d);
        QStringList rotulos;
        for (int i = 0; i < d->ocorrenciaCombo()->count(); ++i)
            rotulos << d->ocorrenciaCombo()->itemText(i);
        // The dialog offers four occurrences, a subset of the history filter's, with Ajuste first
        // as its default.
        QCOMPARE(rotulos, QStringList({"Ajuste", "Devolucao", "Consignacao", "Cadastro"}));
        buttonNamed(d, QStringLiteral("Cancelar"))->click();
        QTRY_VERIFY(!shownDialog<MovimentoDialog>(screen.get()));
        QVERIFY(server().requestsTo(POST, kMovimentos).isEmpty());
        // Cancelling reloads nothing.
        QCOMPARE(requests(kPosicao), 1);
    }
};

TAREVO_TEST_MAIN(TestEstoqueScreen)

} // namespace tst_estoque_screen

#include "tst_estoque_screen.moc"
