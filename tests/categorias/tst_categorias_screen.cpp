/*
 * Each test builds a fresh fixture in init, opens the categories screen in its own window through
 * abrir, then drives it as a user would, by the form dialog, a row's actions or the retry button.
 * The checks read three things: the requests the dev server logged, what the screen shows (stat
 * cards, model rows, area, labels) and the snack bar's text. Because abrir clears the server's log
 * after the first load, every request count a test checks starts from zero and holds only what
 * that test caused. cleanup tears down the window before the fixture.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

#include "config/api_config.h"
#include "context/app_context.h"
#include "context_fixture.h"
#include "lost_answer.h"
#include "providers/categorias_provider.h"
#include "screens/categorias/categorias_screen.h"
#include "test_main.h"
#include "test_support.h"
#include "widget_helpers.h"
#include "widgets/confirm_dialog.h"
#include "widgets/icon_actions_delegate.h"
#include "widgets/stat_card.h"

namespace tst_categorias_screen {

// Method and path shared by the request-count checks; other methods and paths are written out
// where they are used.
const QString GET = QStringLiteral("GET");
const QString CATEGORIAS = QStringLiteral("/api/categorias");

// Takes the first StatCard under the screen whose title matches. With no such card it returns "?",
// so a missing card fails the comparison instead of dereferencing null.
QString valorDo(QWidget *tela, const QString &titulo) {
    for (StatCard *c : tela->findChildren<StatCard *>())
        if (c->titulo() == titulo) return c->valor();
    return QStringLiteral("?");
}

// The categories screen and its form against the stand-in backend.
class TestCategoriasScreen : public QObject {
    Q_OBJECT

    std::unique_ptr<ContextFixture> f;
    // The window owns the screen through Qt parenting; tela is a QPointer so it reads null once
    // the window is destroyed.
    std::unique_ptr<QWidget> janela;
    QPointer<CategoriasScreen> tela;

    DevServer &server() { return f->server(); }
    // The layout and screen are set up before the window shows, and the first load starts once the
    // screen shows.
    void abrir() {
        janela = std::make_unique<QWidget>();
        janela->resize(1024, 700);
        auto *layout = new QVBoxLayout(janela.get());
        tela = new CategoriasScreen(*f->context, janela.get());
        layout->addWidget(tela);
        janela->show();
        // The first load, once the screen shows.
        QTRY_COMPARE(server().requestsTo(GET, CATEGORIAS).size(), 1);
        // One logged GET only means the request arrived, so the provider's loading flag is also
        // awaited: its answer must be applied before counts, rows and cards are read.
        QTRY_VERIFY(!f->provider<CategoriasProvider>().isLoading());
        // Clearing the log here is why createLoadsTwice expects 2 GETs after a save rather than 3.
        server().clearLog();
    }
    // A row's action, from the keyboard.
    void act(int row, const QString &acao) {
        // The action's name is printed when the keyboard route to it fails.
        QVERIFY2(runRowAction(tela->tabela(), row, acao), qPrintable(acao));
    }
    // The form of a new category ("Nova Categoria"), or of a row's category ("Editar"); the screen disposes
    // of it once it answers, and then has done all it does after it.
    QPointer<CategoriaFormDialog> abrirFormulario(std::optional<int> linha) {
        // An engaged optional edits that row; nullopt presses the screen's "Nova Categoria"
        // button.
        if (linha)
            act(*linha, QStringLiteral("Editar"));
        else
            buttonNamed(tela, QStringLiteral("Nova Categoria"))->click();
        CategoriaFormDialog *form = nullptr;
        // QTRY_VERIFY returns from its function on failure, which needs a void function, so it
        // runs inside a lambda; on failure form stays null and the caller gets a null QPointer.
        [&] { QTRY_VERIFY((form = shownDialog<CategoriaFormDialog>(tela))); }();
        return form;
    }

private slots:
    void init() { f = std::make_unique<ContextFixture>(); }
    // The screen was built on the fixture's context, so the window that owns the screen goes
    // first.
    void cleanup() {
        janela.reset();
        f.reset();
    }

    // Totals of 10 with 3 inactive, after three inactive categories are added, mean the seven
    // seeded categories are all active.
    void countsAndBadges() {
        // Anything but 1, "1" or true is inactive, an absent flag too.
        server().store().create(QStringLiteral("categorias"), {{"nome", "Antiga"}, {"ativo", 0}});
        server().store().create(QStringLiteral("categorias"), {{"nome", "Sem flag"}});
        server().store().create(QStringLiteral("categorias"), {{"nome", "Texto"}, {"ativo", "sim"}});
        abrir();
        QCOMPARE(valorDo(tela, QStringLiteral("Total Categorias")), QStringLiteral("10"));
        QCOMPARE(valorDo(tela, QStringLiteral("Ativas")), QStringLiteral("7"));
        QCOMPARE(valorDo(tela, QStringLiteral("Inativas")), QStringLiteral("3"));
        QCOMPARE(tela->area(), CategoriasScreen::Area::Tabela);
        auto &modelo = tela->modelo();
        watchModel(&modelo);
        QCOMPARE(modelo.rowCount(), 10);
        QCOMPARE(modelo.index(0, CategoriasScreen::ColunaStatus).data().toString(), QStringLiteral("Ativa"));
        QCOMPARE(modelo.index(8, CategoriasScreen::ColunaStatus).data().toString(),
                 QStringLiteral("Inativa"));
        QCOMPARE(modelo.headerData(CategoriasScreen::ColunaAcoes, Qt::Horizontal).toString(),
                 QStringLiteral("Acoes"));
    }

    void emptyList() {
        // An empty store puts the screen in its empty area, and each card shows "0", not "?".
        server().store().replaceAll(QStringLiteral("categorias"), {});
        abrir();
        QCOMPARE(tela->area(), CategoriasScreen::Area::Vazio);
        QVERIFY(labelTexts(tela).contains(QStringLiteral("Nenhuma categoria encontrada")));
        for (const QString &t : {"Total Categorias", "Ativas", "Inativas"})
            QCOMPARE(valorDo(tela, t), QStringLiteral("0"));
    }

    void failedLoadAndRetry() {
        // The 500's error text is shown as is in erroTexto. Overrides are cleared before the retry
        // so it reaches the normal route and the screen ends in its table.
        server().overrideRoute(GET, CATEGORIAS, DevOverride::json(500, {{"error", "Sem banco"}}));
        abrir();
        QCOMPARE(tela->area(), CategoriasScreen::Area::Erro);
        QCOMPARE(tela->findChild<QLabel *>(QStringLiteral("erroTexto"))->text(), QStringLiteral("Sem banco"));
        server().clearOverrides();
        QTest::mouseClick(buttonNamed(tela, QStringLiteral("Tentar novamente")), Qt::LeftButton);
        QTRY_COMPARE(tela->area(), CategoriasScreen::Area::Tabela);
    }

    void createLoadsTwice() {
        abrir();
        QPointer<CategoriaFormDialog> form = abrirFormulario(std::nullopt);
        QVERIFY(form);
        QCOMPARE(form->windowTitle(), QStringLiteral("Nova Categoria"));
        // Leading and trailing spaces are trimmed before sending, and Return in the name field
        // submits as "Salvar" does.
        QTest::keyClicks(form->nome(), QStringLiteral("  Congelados  "));
        QTest::keyClick(form->nome(), Qt::Key_Return);
        QTRY_VERIFY(!form);
        QCOMPARE(server().requestsTo(QStringLiteral("POST"), CATEGORIAS).first().json(),
                 (QJsonObject{{"nome", "Congelados"}}));
        QTRY_COMPARE(server().requestsTo(GET, CATEGORIAS).size(), 2); // the provider's and the screen's
        // Seven seeded plus the new one.
        QTRY_COMPARE(tela->modelo().rowCount(), 8);
    }

    // A new category whose answer is lost after the server recorded it, or before: "Salvar" again looks for
    // it first, so one category is recorded either way and the form ends as after a save.
    void lostAnswers_data() {
        QTest::addColumn<bool>("registrou");
        QTest::newRow("recorded, then the connection dropped") << true;
        QTest::newRow("dropped before recording") << false;
    }
    // The helper returns the number of POSTs sent: when the server recorded the first, the second
    // "Salvar" finds it and sends nothing (1); otherwise it sends again (2). The store holds 8
    // either way, so no duplicate is created.
    void lostAnswers() {
        QFETCH(bool, registrou);
        abrir();
        QPointer<CategoriaFormDialog> form = abrirFormulario(std::nullopt);
        QTest::keyClicks(form->nome(), QStringLiteral("Congelados"));
        const int envios =
            confirmTwiceOverALostAnswer(form, server(), QStringLiteral("POST"), CATEGORIAS, registrou, [&] {
                QTest::mouseClick(buttonNamed(form, "Salvar"), Qt::LeftButton);
            });
        QCOMPARE(envios, registrou ? 1 : 2);
        QCOMPARE(server().store().all("categorias").size(), 8);
        QTRY_COMPARE(tela->modelo().rowCount(), 8);
    }

    // Until it is found, the form says what it does not know of its category, keeps the name as it was sent
    // and asks before it closes.
    void aLostAnswerIsToldInTheForm() {
        abrir();
        QPointer<CategoriaFormDialog> form = abrirFormulario(std::nullopt);
        QTest::keyClicks(form->nome(), QStringLiteral("Congelados"));
        // The next POST is recorded by the server but its answer never reaches the form.
        loseNextAnswer(server(), QStringLiteral("POST"), CATEGORIAS, true);
        QTest::mouseClick(buttonNamed(form, QStringLiteral("Salvar")), Qt::LeftButton);
        QTRY_VERIFY(form->isAnswerLost());
        const QStringList linhas =
            form->findChild<QLabel *>(QStringLiteral("lostAnswerLine"))->text().split(QLatin1Char('\n'));
        QCOMPARE(linhas.first(), QStringLiteral("Nao foi possivel confirmar se a categoria foi registrada."));
        QCOMPARE(linhas.last(), QStringLiteral("Ao confirmar de novo, o servidor sera consultado antes de "
                                               "qualquer novo envio."));
        // The name is locked so the text that was sent is what the lookup searches for.
        QVERIFY(!form->nome()->isEnabled());
        // Escape asks through a ConfirmDialog instead of closing the form at once.
        QTest::keyClick(form, Qt::Key_Escape);
        ConfirmDialog *pergunta = nullptr;
        QTRY_VERIFY((pergunta = shownDialog<ConfirmDialog>(form)));
        QCOMPARE(pergunta->windowTitle(), QStringLiteral("Categoria nao confirmada"));
    }

    void renameSendsOnlyTheName() {
        abrir();
        // Row 1 is "Bebidas", whose id is 2; the PUT body carries only the new name.
        QPointer<CategoriaFormDialog> form = abrirFormulario(1);
        QCOMPARE(form->windowTitle(), QStringLiteral("Editar Categoria"));
        QCOMPARE(form->nome()->text(), QStringLiteral("Bebidas"));
        form->nome()->setText(QStringLiteral("Bebidas e Sucos"));
        QTest::mouseClick(buttonNamed(form, QStringLiteral("Salvar")), Qt::LeftButton);
        QTRY_VERIFY(!form);
        QCOMPARE(
            server().requestsTo(QStringLiteral("PUT"), QStringLiteral("/api/categorias/2")).first().json(),
            (QJsonObject{{"nome", "Bebidas e Sucos"}}));
    }

    void blankNameIsRefused() {
        abrir();
        QPointer<CategoriaFormDialog> form = abrirFormulario(std::nullopt);
        // A name of only spaces is refused in the form, before any request.
        QTest::keyClicks(form->nome(), QStringLiteral("   "));
        QTest::mouseClick(buttonNamed(form, QStringLiteral("Salvar")), Qt::LeftButton);
        QCOMPARE(form->erro()->text(), QStringLiteral("Campo obrigatorio"));
        QVERIFY(form->erro()->isVisible());
        QVERIFY(server().requests().isEmpty());
        QTest::mouseClick(buttonNamed(form, QStringLiteral("Cancelar")), Qt::LeftButton);
        QTRY_VERIFY(!form);
        // Cancelling sends nothing, not even the reload that follows a save.
        QVERIFY(server().requests().isEmpty()); // no reload either
    }

    void failedSaveKeepsTheDialog() {
        abrir();
        QPointer<CategoriaFormDialog> form = abrirFormulario(std::nullopt);
        // The server refuses this name as a duplicate; the form stays open with the text kept, and
        // the screen does not reload since nothing changed.
        QTest::keyClicks(form->nome(), QStringLiteral("mercearia"));
        QTest::keyClick(form->nome(), Qt::Key_Return);
        QTRY_COMPARE(snackText(janela.get()),
                     QStringLiteral("Erro ao salvar: Ja existe uma categoria com este nome"));
        QVERIFY(form->isVisible());
        QCOMPARE(form->nome()->text(), QStringLiteral("mercearia"));
        QVERIFY(server().requestsTo(GET, CATEGORIAS).isEmpty());
        form->reject();
        QTRY_VERIFY(!form);
    }

    void enterWhileSavingSendsOnce() {
        abrir();
        // The POST is held 200 ms so the second Return and the click land while the first save is
        // pending; only one POST may be sent.
        server().overrideRoute(QStringLiteral("POST"), CATEGORIAS, DevOverride::delayed(200));
        QPointer<CategoriaFormDialog> form = abrirFormulario(std::nullopt);
        QTest::keyClicks(form->nome(), QStringLiteral("Doces"));
        QTest::keyClick(form->nome(), Qt::Key_Return);
        QTest::keyClick(form->nome(), Qt::Key_Return);
        QTest::mouseClick(buttonNamed(form, QStringLiteral("Salvar")), Qt::LeftButton);
        QTRY_VERIFY(!form);
        QCOMPARE(server().requestsTo(QStringLiteral("POST"), CATEGORIAS).size(), 1);
    }

    void deletion_data() {
        QTest::addColumn<bool>("confirmar");
        QTest::addColumn<int>("exclusoes");
        QTest::newRow("confirmed") << true << 1;
        QTest::newRow("cancelled") << false << 0;
    }

    void deletion() {
        QFETCH(bool, confirmar);
        QFETCH(int, exclusoes);
        abrir();
        // Through the row's delete button.
        const QRect celula =
            tela->tabela()->visualRect(tela->modelo().index(2, CategoriasScreen::ColunaAcoes));
        QTest::mouseClick(tela->tabela()->viewport(), Qt::LeftButton, {},
                          tela->acoes()->areaDaAcao(celula, 1).center());
        ConfirmDialog *pergunta = nullptr;
        QTRY_VERIFY((pergunta = shownDialog<ConfirmDialog>(tela)));
        QCOMPARE(pergunta->windowTitle(), QStringLiteral("Confirmar Exclusao"));
        QCOMPARE(pergunta->findChild<QLabel *>(QStringLiteral("confirmMessage"))->text(),
                 QStringLiteral(
                     "Deseja realmente excluir a categoria \"Hortifruti\"?\n\nProdutos vinculados a esta "
                     "categoria ficarao sem categoria."));
        // Cancelling sends no DELETE; confirming sends one, and the table drops from 7 to 6 rows.
        QTest::mouseClick(confirmar ? pergunta->botaoConfirmar() : pergunta->botaoCancelar(), Qt::LeftButton);
        QTRY_COMPARE(
            server().requestsTo(QStringLiteral("DELETE"), QStringLiteral("/api/categorias/3")).size(),
            exclusoes);
        if (confirmar) QTRY_COMPARE(tela->modelo().rowCount(), 6);
        // No snack either way.
        QVERIFY(snackText(janela.get()).isEmpty());
    }

    void deletionRefused() {
        abrir();
        // A 409 refusal for the first row's category, id 1.
        server().overrideRoute(QStringLiteral("DELETE"), QStringLiteral("/api/categorias/1"),
                               DevOverride::json(409, {{"error", "Categoria possui produtos"}}));
        act(0, QStringLiteral("Excluir"));
        ConfirmDialog *pergunta = nullptr;
        QTRY_VERIFY((pergunta = shownDialog<ConfirmDialog>(tela)));
        QTest::mouseClick(pergunta->botaoConfirmar(), Qt::LeftButton);
        QTRY_COMPARE(snackText(janela.get()), QStringLiteral("Erro ao excluir: Categoria possui produtos"));
        // The refusal is shown in the default snack kind, and the screen does not reload after it.
        QCOMPARE(SnackBar::current(janela.get())->kind(), SnackBar::Kind::Default);
        QVERIFY(server().requestsTo(GET, CATEGORIAS).isEmpty());
    }
};

TAREVO_TEST_MAIN(TestCategoriasScreen)

} // namespace tst_categorias_screen

#include "tst_categorias_screen.moc"
