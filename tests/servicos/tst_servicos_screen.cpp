#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "config/api_config.h"
#include "context/app_context.h"
#include "context_fixture.h"
#include "lost_answer.h"
#include "providers/servicos_provider.h"
#include "screens/servicos/servico_form_dialog.h"
#include "screens/servicos/servicos_screen.h"
#include "test_main.h"
#include "test_support.h"
#include "widget_helpers.h"
#include "widgets/confirm_dialog.h"
#include "widgets/filter_chip.h"
#include "widgets/icon_actions_delegate.h"
#include "widgets/money_field.h"
#include "widgets/record_table_model.h"
#include "widgets/stat_card.h"

namespace tst_servicos_screen {

const QString GET = QStringLiteral("GET");
const QString kPath = QStringLiteral("/api/servicos");

// Returns the first child of type T whose accessible name equals the label, or nullptr. The
// default type covers plain text fields, while money and multi-line fields must name their own
// type, because findChildren yields only children of T.
template <typename T = QLineEdit> T *campo(QWidget *root, const QString &rotulo) {
    for (T *w : root->findChildren<T *>())
        if (w->accessibleName() == rotulo) return w;
    return nullptr;
}

// The services screen and its form against the stand-in backend.
class TestServicosScreen : public QObject {
    Q_OBJECT

    std::unique_ptr<ContextFixture> f;
    std::unique_ptr<ServicosScreen> screen;

    DevServer &server() { return f->server(); }
    ServicosProvider &provider() { return f->provider<ServicosProvider>(); }
    // Lists every GET to the services path that the backend recorded, in order. Tests count and
    // index these to see which loads the screen set off and with what query.
    QList<DevRequest> loads() { return server().requestsTo(GET, kPath); }

    void showScreen() {
        // The count is taken before the screen is built, so a load started by creating or showing
        // it is counted. Waiting for the count to grow and then for loading to end makes the table
        // reflect that answer.
        const qsizetype before = loads().size();
        screen = std::make_unique<ServicosScreen>(*f->context);
        watchModel(screen->modelo());
        screen->resize(1200, 760);
        screen->show();
        QTRY_VERIFY(loads().size() > before);
        QTRY_VERIFY(!provider().isLoading());
    }

    // Returns the value of the stat card with this title, or an empty string when no card has it,
    // so a wrong title fails the comparison instead of crashing.
    QString card(const QString &titulo) {
        for (StatCard *c : screen->findChildren<StatCard *>())
            if (c->titulo() == titulo) return c->valor();
        return {};
    }

    // Returns the text of the first checked filter chip, or empty when no chip is checked.
    QString chipSelecionado() {
        for (FilterChip *c : screen->findChildren<FilterChip *>())
            if (c->isChecked()) return c->text();
        return {};
    }

    // Returns the model row whose record has this description, or -1. A -1 passed on to act or
    // record addresses no row.
    int rowOf(const QString &descricao) {
        for (int r = 0; r < screen->modelo()->rowCount(); ++r)
            if (screen->modelo()->record(r).descricao == descricao) return r;
        return -1;
    }

    // A row's action, from the keyboard.
    void act(int row, const QString &acao) {
        // The action name is the failure message, so a missing or hidden action names itself in
        // the failure.
        QVERIFY2(runRowAction(screen->tabela(), row, acao), qPrintable(acao));
    }

    // The form of a new service ("Novo Servico"), or of the service so described (its row's "Editar").
    // The screen disposes of the form once it answers: a closed form is a null pointer.
    QPointer<ServicoFormDialog> openForm(const QString &descricao = {}) {
        if (descricao.isEmpty())
            buttonNamed(screen.get(), QStringLiteral("Novo Servico"))->click();
        else
            act(rowOf(descricao), QStringLiteral("Editar"));
        ServicoFormDialog *dialog = nullptr;
        // QTRY_VERIFY returns from its enclosing function on failure, and that function must
        // return void. The lambda called at once gives it one, so a form that never shows leaves
        // dialog null and the test goes on with a null pointer.
        [&] { QTRY_VERIFY((dialog = shownDialog<ServicoFormDialog>(screen.get()))); }();
        return dialog;
    }

    ConfirmDialog *confirmation() {
        ConfirmDialog *dialog = nullptr;
        // Uses the same void-lambda wrapping as openForm: a confirmation that never appears comes
        // back as null.
        [&] { QTRY_VERIFY((dialog = shownDialog<ConfirmDialog>(screen.get()))); }();
        return dialog;
    }

private slots:
    // A new fixture per test, so requests and records from one test do not carry into the next.
    void init() { f = std::make_unique<ContextFixture>(); }

    void cleanup() {
        // The screen is released first because it was built on the fixture's context.
        screen.reset();
        f.reset();
    }

    void listWithCountsAndCells() {
        showScreen();
        QCOMPARE(screen->area(), ServicosScreen::Area::Tabela);
        // The seeded backend holds five services, one of them inactive, and the three cards must
        // agree with that.
        QCOMPARE(screen->modelo()->rowCount(), 5);
        QCOMPARE(card("Total"), QStringLiteral("5"));
        QCOMPARE(card("Ativos"), QStringLiteral("4"));
        QCOMPARE(card("Inativos"), QStringLiteral("1"));
        const int row = rowOf("Encomenda de bolo");
        // Columns 0 to 4 in order. Money cells have a non-breaking space after R$, so a plain
        // space would not match.
        const QStringList cells = {"4", "Encomenda de bolo", "R$\u00a035,00", "R$\u00a05,00", "Ativo"};
        for (int c = 0; c < cells.size(); ++c)
            QCOMPARE(screen->modelo()->index(row, c).data().toString(), cells[c]);
        QCOMPARE(screen->modelo()->index(rowOf("Cesta de cafe da manha"), 4).data().toString(),
                 QStringLiteral("Inativo"));
        QCOMPARE(chipSelecionado(), QStringLiteral("Todos"));
    }

    void everyKeystrokeSearches() {
        showScreen();
        auto *busca = screen->findChild<QLineEdit *>(QStringLiteral("busca"));
        // Two keystrokes give one search per prefix on top of the first load, three GETs in all.
        QTest::keyClicks(busca, QStringLiteral("ce"));
        QTRY_COMPARE(loads().size(), 3);
        QCOMPARE(loads().at(1).queryValue("busca"), QStringLiteral("c"));
        QCOMPARE(loads().at(2).queryValue("busca"), QStringLiteral("ce"));
        QTRY_VERIFY(!provider().isLoading());
        QCOMPARE(screen->modelo()->rowCount(), 2); // the last answer wins
        // Clearing the field is one more search, sent with no busca item at all rather than an
        // empty one.
        busca->clear();
        QTRY_COMPARE(loads().size(), 4);
        QVERIFY(!loads().last().urlQuery().hasQueryItem("busca"));
    }

    void chipsSetTheActivityFilter_data() {
        QTest::addColumn<QString>("chip");
        QTest::addColumn<QString>("ativo");
        QTest::addColumn<int>("rows");
        QTest::newRow("Ativos") << "Ativos"
                                << "1" << 4;
        QTest::newRow("Inativos") << "Inativos"
                                  << "0" << 1;
        QTest::newRow("Todos") << "Todos" << QString() << 5;
    }

    void chipsSetTheActivityFilter() {
        QFETCH(QString, chip);
        QFETCH(QString, ativo);
        QFETCH(int, rows);
        provider().setAtivo(QStringLiteral("0"));
        showScreen();
        buttonNamed(screen.get(), chip)->click();
        QTRY_VERIFY(!provider().isLoading());
        QCOMPARE(loads().last().queryValue("ativo"), ativo);
        QCOMPARE(loads().last().urlQuery().hasQueryItem("ativo"), !ativo.isEmpty());
        QCOMPARE(screen->modelo()->rowCount(), rows);
        QCOMPARE(chipSelecionado(), chip);
        // The screen's filter name is the chip text in lower case: Ativos gives ativos.
        QCOMPARE(screen->filtroSelecionado(), chip.toLower());
    }

    void activeFilterLeftBehindByTheOrderPicker() {
        // The service-order item picker listed active services before this visit.
        awaitTask(provider().carregarServicos(QStringLiteral("1")));
        showScreen();
        QCOMPARE(loads().last().queryValue("ativo"), QStringLiteral("1"));
        QCOMPARE(chipSelecionado(), QStringLiteral("Todos"));
        QCOMPARE(screen->modelo()->rowCount(), 4);
    }

    void newServiceBody() {
        showScreen();
        QPointer<ServicoFormDialog> form = openForm();
        QCOMPARE(form->windowTitle(), QStringLiteral("Novo Servico"));
        QVERIFY(!form->findChild<QCheckBox *>()); // no switch for a new service
        // Commission starts as 0.00, which the body below sends as 0.
        QCOMPARE(campo<MoneyField>(form, "Comissao Fixa")->text(), QStringLiteral("0.00"));
        // The spaces around the text are typed on purpose, because the body must carry the
        // description trimmed.
        QTest::keyClicks(campo(form, "Descricao *"), QStringLiteral("  Frete expresso "));
        // A comma decimal separator is accepted and sent as 19.9.
        QTest::keyClicks(campo<MoneyField>(form, "Preco *"), QStringLiteral("19,9"));
        buttonNamed(form, QStringLiteral("Criar"))->click();
        // The QPointer turns null when the screen disposes of the form, which marks a completed
        // save.
        QTRY_VERIFY(!form);
        // New services are sent active, with empty outros_dados.
        QCOMPARE(server().requestsTo("POST", kPath).first().json(),
                 (QJsonObject{{"descricao", "Frete expresso"},
                              {"preco", 19.9},
                              {"comissao_fixa", 0},
                              {"outros_dados", ""},
                              {"ativo", true}}));
        QTRY_VERIFY(rowOf("Frete expresso") >= 0);
    }

    // A new service whose answer is lost after the server recorded it, or before: "Criar" again looks for
    // it first, so one service is recorded either way, the form ends as after a save and the list behind it
    // shows the service instead of the failure.
    void lostAnswers_data() {
        QTest::addColumn<bool>("registrou");
        QTest::newRow("recorded, then the connection dropped") << true;
        QTest::newRow("dropped before recording") << false;
    }
    void lostAnswers() {
        QFETCH(bool, registrou);
        showScreen();
        QPointer<ServicoFormDialog> form = openForm();
        QTest::keyClicks(campo(form, "Descricao *"), QStringLiteral("Frete expresso"));
        QTest::keyClicks(campo<MoneyField>(form, "Preco *"), QStringLiteral("19,9"));
        const qsizetype antes = server().store().all("servicos").size();
        // The helper returns how many times the POST went out. It is once when the lost answer
        // followed a recorded service, because the look-up finds it, and twice when nothing was
        // recorded.
        const int envios = confirmTwiceOverALostAnswer(form, server(), "POST", kPath, registrou, [&] {
            buttonNamed(form, QStringLiteral("Criar"))->click();
        });
        QCOMPARE(envios, registrou ? 1 : 2);
        QCOMPARE(server().store().all("servicos").size(), antes + 1);
        QTRY_VERIFY(rowOf(QStringLiteral("Frete expresso")) >= 0);
    }

    void editingReactivatesThroughTheSwitch() {
        showScreen();
        // Cesta de cafe da manha is the seeded inactive service with id 5, price 60, commission 6
        // and other data filled in, so the prefill of every field is checked.
        QPointer<ServicoFormDialog> form = openForm("Cesta de cafe da manha");
        QCOMPARE(form->windowTitle(), QStringLiteral("Editar Servico"));
        QCOMPARE(campo<MoneyField>(form, "Preco *")->text(), QStringLiteral("60.00"));
        QCOMPARE(campo<MoneyField>(form, "Comissao Fixa")->text(), QStringLiteral("6.00"));
        QCOMPARE(campo<QPlainTextEdit>(form, "Outros dados")->toPlainText(), QStringLiteral("Fora de linha"));
        auto *ativo = form->findChild<QCheckBox *>();
        QVERIFY(!ativo->isChecked());
        // The switch exists only when editing, and clicking it makes the inactive service active
        // again.
        ativo->click();
        buttonNamed(form, QStringLiteral("Salvar"))->click();
        QTRY_VERIFY(!form);
        // Only the ativo member of the PUT body is checked.
        QCOMPARE(server().requestsTo("PUT", kPath + "/5").first().json()["ativo"], QJsonValue(true));
        QTRY_COMPARE(screen->modelo()->record(rowOf("Cesta de cafe da manha")).ativo, true);
    }

    void formChecks_data() {
        // An empty expected error means that field must show none. A row with both errors empty
        // must be accepted.
        QTest::addColumn<QString>("descricao");
        QTest::addColumn<QString>("preco");
        QTest::addColumn<QString>("erroDescricao");
        QTest::addColumn<QString>("erroPreco");
        QTest::newRow("empty price") << "Lavagem"
                                     << ""
                                     << ""
                                     << "Obrigatorio";
        QTest::newRow("lone point") << "Lavagem"
                                    << "."
                                    << ""
                                    << "Valor invalido";
        QTest::newRow("blank description") << "   "
                                           << "10"
                                           << "Obrigatorio"
                                           << "";
        QTest::newRow("zero is a price") << "Lavagem"
                                         << "0"
                                         << ""
                                         << "";
    }

    void formChecks() {
        QFETCH(QString, descricao);
        QFETCH(QString, preco);
        QFETCH(QString, erroDescricao);
        QFETCH(QString, erroPreco);
        showScreen();
        QPointer<ServicoFormDialog> form = openForm();
        QTest::keyClicks(campo(form, "Descricao *"), descricao);
        QTest::keyClicks(campo<MoneyField>(form, "Preco *"), preco);
        buttonNamed(form, QStringLiteral("Criar"))->click();
        const bool aceito = erroDescricao.isEmpty() && erroPreco.isEmpty();
        if (aceito) {
            QTRY_VERIFY(!form);
            // The only accepted row is the one with price "0", which is why the accepted branch
            // can expect 0.0 here.
            QCOMPARE(server().requestsTo("POST", kPath).first().json()["preco"].toDouble(), 0.0);
            return;
        }
        // Only visible labels with either error text count, in the order findChildren yields them.
        // The expected list assumes the description error comes before the price error.
        QStringList visiveis;
        for (QLabel *l : form->findChildren<QLabel *>())
            if (l->isVisible() && (l->text() == "Obrigatorio" || l->text() == "Valor invalido"))
                visiveis << l->text();
        QStringList esperados;
        if (!erroDescricao.isEmpty()) esperados << erroDescricao;
        if (!erroPreco.isEmpty()) esperados << erroPreco;
        QCOMPARE(visiveis, esperados);
        QVERIFY(server().requestsTo("POST", kPath).isEmpty());
    }

    void refusedCreationShowsItsTextOnRedAndBehind() {
        showScreen();
        // A 422 with an error member refuses the creation. Its text must reach both the snack bar
        // and the screen's error area, where it is prefixed with "Erro: ".
        server().overrideRoute("POST", kPath, DevOverride::json(422, {{"error", "Servico ja cadastrado"}}));
        QPointer<ServicoFormDialog> form = openForm();
        QTest::keyClicks(campo(form, "Descricao *"), QStringLiteral("Entrega em domicilio"));
        QTest::keyClicks(campo<MoneyField>(form, "Preco *"), QStringLiteral("10"));
        buttonNamed(form, QStringLiteral("Criar"))->click();
        QTRY_COMPARE(snackText(screen.get()), QStringLiteral("Servico ja cadastrado"));
        QCOMPARE(SnackBar::current(screen.get())->kind(), SnackBar::Kind::Failure);
        // A refused save leaves the form open, unlike the success and lost-answer cases, where its
        // pointer turns null.
        QVERIFY(form->isVisible());
        QCOMPARE(screen->area(), ServicosScreen::Area::Erro);
        QCOMPARE(screen->findChild<QLabel *>(QStringLiteral("erroTexto"))->text(),
                 QStringLiteral("Erro: Servico ja cadastrado"));
    }

    void deactivateOnlyAnActiveService() {
        showScreen();
        // Column 5 holds the row actions. Action 1 is shown for the active Entrega row and hidden
        // for the inactive Cesta row, which shows action 2 instead.
        auto *acoes = qobject_cast<IconActionsDelegate *>(screen->tabela()->itemDelegateForColumn(5));
        QVERIFY(acoes);
        QVERIFY(acoes->visivel(rowOf("Entrega em domicilio"), 1));
        QVERIFY(!acoes->visivel(rowOf("Cesta de cafe da manha"), 1));
        QVERIFY(acoes->visivel(rowOf("Cesta de cafe da manha"), 2));

        act(rowOf("Encomenda de bolo"), QStringLiteral("Inativar"));
        ConfirmDialog *pergunta = confirmation();
        QCOMPARE(pergunta->windowTitle(), QStringLiteral("Inativar Servico"));
        pergunta->botaoConfirmar()->click();
        QTRY_COMPARE(snackText(screen.get()), QStringLiteral("Servico inativado"));
        // Deactivating Encomenda de bolo, id 4, posts to its inativar path with an empty body.
        QVERIFY(server().requestsTo("POST", kPath + "/4/inativar").first().body.isEmpty());
        // After the reload that row is inactive and loses action 1.
        QTRY_VERIFY(!acoes->visivel(rowOf("Encomenda de bolo"), 1));
    }

    void failedDeactivation() {
        showScreen();
        // A 500 on id 1's deactivation. The snack shows a fixed message, while the error area
        // shows the server's own error text.
        server().overrideRoute("POST", kPath + "/1/inativar",
                               DevOverride::json(500, {{"error", "Falha interna"}}));
        act(rowOf("Entrega em domicilio"), QStringLiteral("Inativar"));
        confirmation()->botaoConfirmar()->click();
        QTRY_COMPARE(snackText(screen.get()), QStringLiteral("Erro ao inativar servico"));
        QCOMPARE(SnackBar::current(screen.get())->kind(), SnackBar::Kind::Failure);
        QCOMPARE(screen->area(), ServicosScreen::Area::Erro);
        QCOMPARE(screen->findChild<QLabel *>(QStringLiteral("erroTexto"))->text(),
                 QStringLiteral("Erro: Falha interna"));
        // Any chip reloads and clears it.
        buttonNamed(screen.get(), QStringLiteral("Todos"))->click();
        QTRY_COMPARE(screen->area(), ServicosScreen::Area::Tabela);
    }

    void deletionResult_data() {
        QTest::addColumn<QString>("descricao");
        // An empty answer leaves the backend's own DELETE route in place. Any other answer is
        // served raw instead.
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("snack");
        QTest::addColumn<SnackBar::Kind>("kind");
        // With the backend's own route, Entrega em domicilio, which has history, is deactivated
        // rather than deleted and gets a warning, while Cesta is deleted.
        QTest::newRow("used: deactivated")
            << "Entrega em domicilio" << QByteArray() << "Servico possui historico e foi inativado"
            << SnackBar::Kind::Warning;
        QTest::newRow("never used: deleted")
            << "Cesta de cafe da manha" << QByteArray() << "Servico excluido" << SnackBar::Kind::Success;
        QTest::newRow("accepted without data")
            << "Cesta de cafe da manha" << QByteArray("{}") << "Servico removido" << SnackBar::Kind::Success;
        QTest::newRow("refused") << "Cesta de cafe da manha" << QByteArray(R"({"error":"Bloqueado"})")
                                 << "Erro ao excluir: Bloqueado" << SnackBar::Kind::Failure;
    }

    void deletionResult() {
        QFETCH(QString, descricao);
        QFETCH(QByteArray, answer);
        QFETCH(QString, snack);
        QFETCH(SnackBar::Kind, kind);
        showScreen();
        const Servico servico = screen->modelo()->record(rowOf(descricao));
        if (!answer.isEmpty())
            server().overrideRoute(
                "DELETE", kPath + QStringLiteral("/%1").arg(servico.id),
                DevOverride::raw(answer.contains("error") ? 409 : 200, answer, "application/json"));
        act(rowOf(descricao), QStringLiteral("Excluir"));
        ConfirmDialog *pergunta = confirmation();
        QCOMPARE(pergunta->windowTitle(), QStringLiteral("Excluir Servico"));
        pergunta->botaoConfirmar()->click();
        QTRY_COMPARE(snackText(screen.get()), snack);
        QCOMPARE(SnackBar::current(screen.get())->kind(), kind);
    }
};

TAREVO_TEST_MAIN(TestServicosScreen)

} // namespace tst_servicos_screen

#include "tst_servicos_screen.moc"
