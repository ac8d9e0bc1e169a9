/*
 * Qt Test cases that drive the suppliers screen and its form dialog through a ContextFixture and
 * check what its DevServer records. Each test gets a fresh fixture from init, seeds the server
 * store or overrides a route, and then calls showScreen, which builds the screen and waits for its
 * first list request to settle. The helpers find widgets by accessible name, stat cards by title
 * and table rows by record id, so the tests do not depend on layout or row order. Assertions
 * compare the recorded requests and their query or JSON bodies with the table cells, cards,
 * dialogs and snack bars.
 */
#include <QComboBox>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "config/api_config.h"
#include "context/app_context.h"
#include "context_fixture.h"
#include "lost_answer.h"
#include "providers/fornecedores_provider.h"
#include "screens/fornecedores/fornecedor_form_dialog.h"
#include "screens/fornecedores/fornecedores_screen.h"
#include "services/api_client.h"
#include "test_main.h"
#include "test_support.h"
#include "theme/app_theme.h"
#include "widget_helpers.h"
#include "widgets/confirm_dialog.h"
#include "widgets/record_table_model.h"
#include "widgets/stat_card.h"

namespace tst_fornecedores_screen {

// GET with kPath selects the list requests; loads() counts them, and a test sees a reload when
// that count grows.
const QString GET = QStringLiteral("GET");
const QString kPath = QStringLiteral("/api/fornecedores");

// Returns the first child of type T whose accessible name equals the label, or nullptr when none
// matches. The type defaults to QLineEdit; pass QComboBox or QPlainTextEdit for other kinds of
// field.
template <typename T = QLineEdit> T *campo(QWidget *root, const QString &rotulo) {
    for (T *w : root->findChildren<T *>())
        if (w->accessibleName() == rotulo) return w;
    return nullptr;
}

// A minimal record with the three keys the screen needs. Pass 0 as ativo for an inactive supplier.
QJsonObject fornecedor(int id, const QString &razao, int ativo = 1) {
    return {{"id", id}, {"razao_social", razao}, {"ativo", ativo}};
}

// The suppliers screen and its form against the stand-in backend.
class TestFornecedoresScreen : public QObject {
    Q_OBJECT

    std::unique_ptr<ContextFixture> f;
    std::unique_ptr<FornecedoresScreen> screen;

    DevServer &server() { return f->server(); }
    FornecedoresProvider &provider() { return f->provider<FornecedoresProvider>(); }
    QList<DevRequest> loads() { return server().requestsTo(GET, kPath); }

    // Before is taken first so that the wait passes only on a GET sent by this new screen, not on
    // an earlier one. The second wait then lets the load finish.
    void showScreen() {
        const qsizetype before = loads().size();
        screen = std::make_unique<FornecedoresScreen>(*f->context);
        watchModel(screen->modelo());
        screen->resize(1200, 760);
        screen->show();
        QTRY_VERIFY(loads().size() > before);
        QTRY_VERIFY(screen->area() != FornecedoresScreen::Area::Carregando);
    }

    // Reads one cell of the screen's model as text. Pass ToolTipRole or another role to read more
    // than the shown value.
    QString cell(int row, int column, int role = Qt::DisplayRole) {
        return screen->modelo()->index(row, column).data(role).toString();
    }

    // Gives the value of the StatCard with this title. An empty string for a missing card makes
    // the comparison fail instead of dereferencing null.
    QString card(const QString &titulo) {
        for (StatCard *c : screen->findChildren<StatCard *>())
            if (c->titulo() == titulo) return c->valor();
        return {};
    }

    // Linear search by record id, returning -1 when the id is absent. Tests use it because the
    // server decides the row order.
    int rowOf(qint64 id) {
        for (int r = 0; r < screen->modelo()->rowCount(); ++r)
            if (screen->modelo()->record(r).id == id) return r;
        return -1;
    }

    // A row's action, from the keyboard.
    void act(int row, const QString &acao) {
        // On failure the action name is the message, so a renamed action shows which one was
        // missing.
        QVERIFY2(runRowAction(screen->tabela(), row, acao), qPrintable(acao));
    }

    // The form of a new supplier ("Novo Fornecedor"), or of a row's supplier ("Editar").
    QPointer<FornecedorFormDialog> openForm(std::optional<int> row = std::nullopt) {
        // With a row, the row's "Editar" action opens the dialog; without one, the toolbar button
        // does.
        if (row)
            act(*row, QStringLiteral("Editar"));
        else
            buttonNamed(screen.get(), QStringLiteral("Novo Fornecedor"))->click();
        FornecedorFormDialog *dialog = nullptr;
        // QTRY_VERIFY returns from the enclosing function, so it sits in a lambda that is called
        // at once. The returned QPointer turns null when the dialog is deleted, and tests wait on
        // that with !form after saving.
        [&] { QTRY_VERIFY((dialog = shownDialog<FornecedorFormDialog>(screen.get()))); }();
        return dialog;
    }

    // Same wait as openForm, for the confirmation dialog that row actions open.
    ConfirmDialog *confirmation() {
        ConfirmDialog *dialog = nullptr;
        [&] { QTRY_VERIFY((dialog = shownDialog<ConfirmDialog>(screen.get()))); }();
        return dialog;
    }

private slots:
    // Runs before each test function and before each data row, so store changes and route
    // overrides never carry over.
    void init() { f = std::make_unique<ContextFixture>(); }

    // The screen was built from *f->context, so it is destroyed before the fixture that owns that
    // context.
    void cleanup() {
        screen.reset();
        f.reset();
    }

    // Every fifth id is inactive, 14 of 70 in all. The names are zero-padded, e.g. "Fornecedor
    // 07". Only the first 50 are loaded, and among them 5, 10, ..., 50 give 10 inactive and 40
    // active. The total card still shows the server's 70.
    void countsOverTheLoadedRows() {
        QJsonArray rows;
        for (int i = 1; i <= 70; ++i)
            rows.append(fornecedor(i, QStringLiteral("Fornecedor %1").arg(i, 2, 10, QLatin1Char('0')),
                                   i % 5 == 0 ? 0 : 1));
        server().store().replaceAll("fornecedores", rows);
        showScreen();
        QCOMPARE(screen->modelo()->rowCount(), 50);
        QCOMPARE(card("Total Fornecedores"), QStringLiteral("70"));
        // Over the 50 shown only: 10 of them are inactive.
        QCOMPARE(card("Ativos"), QStringLiteral("40"));
        QCOMPARE(card("Inativos"), QStringLiteral("10"));
        // The first page asks for 50 rows from offset 0.
        QCOMPARE(loads().last().queryValue("limit"), QStringLiteral("50"));
        QCOMPARE(loads().last().queryValue("offset"), QStringLiteral("0"));
    }

    // Expected columns in order: razao social, nome fantasia, CNPJ, telefone, contato, city/state,
    // status. Absent fields show "-". City and state join as "Recife/PE", a state alone shows
    // alone, and an empty city with no state gives "-". A missing ativo reads as "Inativo", while
    // the string "1" still reads as "Ativo".
    void cellsOfARow_data() {
        QTest::addColumn<QJsonObject>("registro");
        QTest::addColumn<QStringList>("cells");
        QTest::newRow("city and state")
            << QJsonObject{{"id", 1},
                           {"razao_social", "Acme Ltda"},
                           {"nome_fantasia", "Acme"},
                           {"cnpj", "11.222.333/0001-44"},
                           {"telefone", "(81) 3333-0000"},
                           {"contato", "Rita"},
                           {"cidade", "Recife"},
                           {"estado", "PE"},
                           {"ativo", 1}}
            << QStringList{"Acme Ltda", "Acme", "11.222.333/0001-44", "(81) 3333-0000", "Rita",
                           "Recife/PE", "Ativo"};
        QTest::newRow("state alone") << QJsonObject{{"id", 1}, {"razao_social", "Beta"}, {"estado", "PE"}}
                                     << QStringList{"Beta", "-", "-", "-", "-", "PE", "Inativo"};
        QTest::newRow("neither") << QJsonObject{{"id", 1},
                                                {"razao_social", "Gama"},
                                                {"cidade", ""},
                                                {"ativo", "1"}}
                                 << QStringList{"Gama", "-", "-", "-", "-", "-", "Ativo"};
    }

    void cellsOfARow() {
        QFETCH(QJsonObject, registro);
        QFETCH(QStringList, cells);
        server().store().replaceAll("fornecedores", QJsonArray{registro});
        showScreen();
        for (int c = 0; c < cells.size(); ++c)
            QCOMPARE(cell(0, c), cells[c]);
        // The first column's tooltip repeats the full razao social.
        QCOMPARE(cell(0, 0, Qt::ToolTipRole), cells[0]);
        const bool ativo = cells.last() == QLatin1String("Ativo");
        // Column 6 is the status, drawn in the theme's success colour when active and its danger
        // colour when not.
        QCOMPARE(screen->modelo()->index(0, 6).data(Qt::ForegroundRole).value<QBrush>().color(),
                 ativo ? AppTheme::success() : AppTheme::danger());
    }

    // A lone blank is sent as typed, with no trimming. An emptied field leaves busca out of the
    // query.
    void searchQuery_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("comBusca");
        QTest::newRow("acme") << QStringLiteral("acme") << true;
        QTest::newRow("a single blank, sent as typed") << QStringLiteral(" ") << true;
        QTest::newRow("cleared field") << QString() << false;
    }

    void searchQuery() {
        QFETCH(QString, texto);
        QFETCH(bool, comBusca);
        // The earlier search "anterior" is set before showing, so the cleared-field row shows that
        // emptying the field drops it instead of keeping it.
        provider().setBusca(QStringLiteral("anterior"));
        showScreen();
        auto *busca = screen->findChild<QLineEdit *>(QStringLiteral("busca"));
        const qsizetype before = loads().size();
        if (texto.isEmpty()) {
            // An edit that leaves the field empty searches at once.
            QTest::keyClicks(busca, QStringLiteral("x"));
            QTest::keyClick(busca, Qt::Key_Backspace);
        } else {
            QTest::keyClicks(busca, texto);
            QCOMPARE(loads().size(), before); // typing alone searches nothing
            // Only Return starts a search for a non-empty text.
            QTest::keyClick(busca, Qt::Key_Return);
        }
        QTRY_COMPARE(loads().size(), before + 1);
        const QUrlQuery query = loads().last().urlQuery();
        QCOMPARE(query.hasQueryItem("busca"), comBusca);
        if (comBusca) QCOMPARE(loads().last().queryValue("busca"), texto);
        QCOMPARE(query.queryItemValue("limit"), QStringLiteral("50"));
        QCOMPARE(query.queryItemValue("offset"), QStringLiteral("0"));
        // Three items mean busca, limit and offset and nothing else. Two mean the paging pair
        // alone.
        QCOMPARE(query.queryItems().size(), comBusca ? 3 : 2);
    }

    void failedLoadAndRetry() {
        // A 500 on the list route sends the screen to the Erro area with its message.
        server().overrideRoute(GET, kPath, DevOverride::json(500, {{"error", "Banco indisponivel"}}));
        showScreen();
        QCOMPARE(screen->area(), FornecedoresScreen::Area::Erro);
        QVERIFY(labelTexts(screen.get()).contains(QStringLiteral("Erro ao carregar fornecedores")));
        server().clearOverrides();
        // With the override cleared, the retry button sends a new load and the screen shows the
        // table.
        buttonNamed(screen.get(), QStringLiteral("Tentar novamente"))->click();
        QTRY_COMPARE(screen->area(), FornecedoresScreen::Area::Tabela);
        server().store().replaceAll("fornecedores", {});
        // The reload goes through the provider directly, so the screen follows the provider's
        // state without any action of its own.
        provider().carregarFornecedores();
        QTRY_COMPARE(screen->area(), FornecedoresScreen::Area::Vazio);
        QVERIFY(labelTexts(screen.get()).contains(QStringLiteral("Nenhum fornecedor encontrado")));
    }

    void blankOptionalFieldsAreSentAsNull() {
        showScreen();
        QPointer<FornecedorFormDialog> form = openForm();
        QCOMPARE(form->windowTitle(), QStringLiteral("Novo Fornecedor"));
        // Saving with an empty razao social marks that field and sends no POST.
        buttonNamed(form, QStringLiteral("Salvar"))->click();
        QCOMPARE(form->errorOf(campo(form, "Razao Social *")), QStringLiteral("Campo obrigatorio"));
        QVERIFY(server().requestsTo("POST", kPath).isEmpty());

        QTest::keyClicks(campo(form, "Razao Social *"), QStringLiteral("  Acme Ltda  "));
        for (const char *rotulo :
             {"Nome Fantasia", "CNPJ", "Inscricao Estadual", "Inscricao Municipal", "Telefone", "Email",
              "Contato", "CEP", "Endereco", "Numero", "Bairro", "Cidade"})
            QTest::keyClicks(campo(form, QLatin1String(rotulo)), QStringLiteral("  "));
        // Observacoes gets only a blank and a newline, which count as empty like the blanks above.
        campo<QPlainTextEdit>(form, "Observacoes")->setPlainText(QStringLiteral(" \n "));
        const qsizetype before = loads().size();
        buttonNamed(form, QStringLiteral("Salvar"))->click();
        // Waits for the dialog to be deleted after a successful save.
        QTRY_VERIFY(!form);
        const QList<DevRequest> posts = server().requestsTo("POST", kPath);
        QCOMPARE(posts.size(), 1);
        // The whole body is compared, so it holds exactly these keys. Razao social is trimmed,
        // every blank field is null, estado is null though never touched, and there is no id or
        // ativo.
        QJsonObject esperado{{"razao_social", "Acme Ltda"}};
        for (const char *key :
             {"nome_fantasia", "cnpj", "inscricao_estadual", "inscricao_municipal", "telefone", "email",
              "contato", "cep", "endereco", "numero", "bairro", "cidade", "estado", "observacoes"})
            esperado.insert(QLatin1String(key), QJsonValue::Null);
        QCOMPARE(posts.first().json(), esperado);
        QVERIFY(loads().size() > before); // the provider reloaded
    }

    // A new supplier whose answer is lost after the server recorded it, or before: "Salvar" again looks for
    // it first, so one supplier is recorded either way and the form ends as after a save.
    void lostAnswers_data() {
        QTest::addColumn<bool>("registrou");
        QTest::newRow("recorded, then the connection dropped") << true;
        QTest::newRow("dropped before recording") << false;
    }
    void lostAnswers() {
        QFETCH(bool, registrou);
        showScreen();
        QPointer<FornecedorFormDialog> form = openForm();
        QTest::keyClicks(campo(form, "Razao Social *"), QStringLiteral("Acme Embalagens Ltda"));
        QTest::keyClicks(campo(form, "CNPJ"), QStringLiteral("11.222.333/0001-81"));
        // The count is taken from the store itself, so the card check below expects the store's
        // size plus one.
        const qsizetype antes = server().store().all("fornecedores").size();
        const int envios = confirmTwiceOverALostAnswer(form, server(), "POST", kPath, registrou, [&] {
            buttonNamed(form, QStringLiteral("Salvar"))->click();
        });
        // When the server had recorded the supplier, the second "Salvar" finds it and sends no
        // second POST.
        QCOMPARE(envios, registrou ? 1 : 2);
        QCOMPARE(server().store().all("fornecedores").size(), antes + 1);
        QTRY_COMPARE(card(QStringLiteral("Total Fornecedores")), QString::number(antes + 1));
    }

    void editSendsTheStoredStateBack() {
        // The stored estado "XX" must appear in the combo and go back unchanged in the PUT.
        server().store().replaceAll(
            "fornecedores",
            QJsonArray{
                QJsonObject{{"id", 4}, {"razao_social", "Delta"}, {"estado", "XX"}, {"cidade", "Natal"}}});
        showScreen();
        QPointer<FornecedorFormDialog> form = openForm(0);
        QCOMPARE(form->windowTitle(), QStringLiteral("Editar Fornecedor"));
        QCOMPARE(campo<QComboBox>(form, "Estado")->currentText(), QStringLiteral("XX"));
        // The city's surrounding blanks are trimmed before sending.
        campo(form, "Cidade")->setText(QStringLiteral(" Mossoro "));
        buttonNamed(form, QStringLiteral("Salvar"))->click();
        QTRY_VERIFY(!form);
        const QJsonObject body = server().requestsTo("PUT", kPath + "/4").first().json();
        QCOMPARE(body.value("estado").toString(), QStringLiteral("XX"));
        QCOMPARE(body.value("cidade").toString(), QStringLiteral("Mossoro"));
        // An edit never sends ativo, so saving a form leaves the status alone.
        QVERIFY(!body.contains("ativo"));
    }

    void inactivation_data() {
        QTest::addColumn<bool>("recusada");
        QTest::addColumn<QString>("snack");
        QTest::addColumn<int>("kind");
        QTest::newRow("done") << false << QStringLiteral("Fornecedor inativado")
                              << int(SnackBar::Kind::Success);
        QTest::newRow("refused") << true << QStringLiteral("Erro ao inativar: Fornecedor nao encontrado")
                                 << int(SnackBar::Kind::Failure);
    }

    void inactivation() {
        QFETCH(bool, recusada);
        QFETCH(QString, snack);
        QFETCH(int, kind);
        // The refusal is a 404 on the PATCH for id 3. The snack then shows "Erro ao inativar: "
        // followed by the server's error.
        if (recusada)
            server().overrideRoute("PATCH", kPath + "/3/inativar",
                                   DevOverride::json(404, {{"error", "Fornecedor nao encontrado"}}));
        showScreen();
        // The record is read before acting so the question can be checked against its razao
        // social.
        const Fornecedor registro = screen->modelo()->record(rowOf(3));
        act(rowOf(3), QStringLiteral("Inativar"));
        ConfirmDialog *pergunta = confirmation();
        QCOMPARE(pergunta->windowTitle(), QStringLiteral("Inativar Fornecedor"));
        QVERIFY(pergunta->findChild<QLabel *>(QStringLiteral("confirmMessage"))
                    ->text()
                    .startsWith(QStringLiteral("Deseja inativar o fornecedor \"") + registro.razaoSocial +
                                "\"?"));
        pergunta->botaoConfirmar()->click();
        QTRY_COMPARE(snackText(screen.get()), snack);
        QCOMPARE(int(SnackBar::current(screen.get())->kind()), kind);
        // Exactly one PATCH either way: a refusal is not retried.
        QCOMPARE(server().requestsTo("PATCH", kPath + "/3/inativar").size(), 1);
    }

    // Status 0 means no override, so the server's own answer for supplier 1 applies. The other
    // rows replace its DELETE answer: a body without a message, a body without data, and an empty
    // 204 all end in "Fornecedor removido", while a 403 shows its error.
    void deletionResult_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("snack");
        QTest::addColumn<int>("kind");
        QTest::newRow("only inactivated: the message in amber")
            << 0 << QByteArray() << QStringLiteral("Fornecedor possui historico e foi inativado")
            << int(SnackBar::Kind::Warning);
        QTest::newRow("removed without a message: green fallback")
            << 200 << QByteArray(R"({"data":{"inativado":false}})") << QStringLiteral("Fornecedor removido")
            << int(SnackBar::Kind::Success);
        QTest::newRow("accepted without data")
            << 200 << QByteArray(R"({"ok":true})") << QStringLiteral("Fornecedor removido")
            << int(SnackBar::Kind::Success);
        QTest::newRow("204 without a body")
            << 204 << QByteArray() << QStringLiteral("Fornecedor removido") << int(SnackBar::Kind::Success);
        QTest::newRow("refused") << 403 << QByteArray(R"({"error":"Sem permissao"})")
                                 << QStringLiteral("Erro ao excluir: Sem permissao")
                                 << int(SnackBar::Kind::Failure);
    }

    void deletionResult() {
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(QString, snack);
        QFETCH(int, kind);
        // Supplier 1 has products, so the server only inactivates it.
        if (status != 0)
            server().overrideRoute("DELETE", kPath + "/1",
                                   DevOverride::raw(status, answer, "application/json"));
        showScreen();
        const int before = int(loads().size());
        act(rowOf(1), QStringLiteral("Excluir"));
        ConfirmDialog *pergunta = confirmation();
        QCOMPARE(pergunta->windowTitle(), QStringLiteral("Confirmar Exclusao"));
        pergunta->botaoConfirmar()->click();
        QTRY_COMPARE(snackText(screen.get()), snack);
        QCOMPARE(int(SnackBar::current(screen.get())->kind()), kind);
        // Only a failed deletion skips the reload; success and the amber warning both fetch the
        // list again.
        QCOMPARE(int(loads().size()), kind == int(SnackBar::Kind::Failure) ? before : before + 1);
    }

    void deletionWithoutHistoryRemoves() {
        // The id is removed so the store assigns one. The test then finds the row through that id.
        QJsonObject novo = fornecedor(0, QStringLiteral("Sem Historico Ltda"));
        novo.remove("id");
        const qint64 id = server().store().create("fornecedores", novo).value("id").toInteger();
        showScreen();
        act(rowOf(id), QStringLiteral("Excluir"));
        confirmation()->botaoConfirmar()->click();
        // With no override the server really deletes this supplier, and its snack differs from the
        // "Fornecedor removido" fallback of the overridden answers.
        QTRY_COMPARE(snackText(screen.get()), QStringLiteral("Fornecedor excluido"));
        QCOMPARE(int(SnackBar::current(screen.get())->kind()), int(SnackBar::Kind::Success));
        QVERIFY(!server().store().get("fornecedores", id));
    }
};

TAREVO_TEST_MAIN(TestFornecedoresScreen)

} // namespace tst_fornecedores_screen

#include "tst_fornecedores_screen.moc"
