/*
 * Drives the customers screen and its customer form through real widgets against a test server,
 * and checks both what the user sees and the requests the server records. A fresh ContextFixture
 * per test supplies the server, its record store, the application context and the shared
 * ClientesProvider. Each test builds the screen through showScreen, acts by typing, clicking and
 * row actions, and then waits for the provider to reload or for a dialog to close. Assertions read
 * the model, the stat cards, the snack bar and the server's request log and store, so they can
 * judge the screen and the server separately.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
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
#include "providers/clientes_provider.h"
#include "screens/clientes/cliente_form_dialog.h"
#include "screens/clientes/clientes_screen.h"
#include "services/api_client.h"
#include "test_main.h"
#include "test_support.h"
#include "theme/app_theme.h"
#include "widget_helpers.h"
#include "widgets/confirm_dialog.h"
#include "widgets/icon_actions_delegate.h"
#include "widgets/record_table_model.h"
#include "widgets/stat_card.h"

namespace tst_clientes_screen {

const QString GET = QStringLiteral("GET");
// Every load of the customer list is a GET to this path; loads() filters on both, so counting its
// entries counts the screen's and the provider's reloads.
const QString kPath = QStringLiteral("/api/clientes");

// A field of a dialog by the label it carries.
template <typename T = QLineEdit> T *campo(QWidget *root, const QString &rotulo) {
    // Matches accessibleName exactly, including the " *" of required fields such as "Nome *", and
    // returns the first match in findChildren order, or nullptr when no child carries that label.
    for (T *w : root->findChildren<T *>())
        if (w->accessibleName() == rotulo) return w;
    return nullptr;
}

void escolher(QComboBox *combo, const QString &texto) {
    // findText gives -1 for an absent entry; QVERIFY2 then records the failure with the missing
    // text as its message and returns from this helper with the selection unchanged.
    const int i = combo->findText(texto);
    QVERIFY2(i >= 0, qPrintable(texto));
    combo->setCurrentIndex(i);
}

// The exact body a new person customer with only a name must POST: null for every optional text, 0
// for limit and seller flag, and no "ativo". It is compared as a whole object, so any extra or
// missing key fails.
QJsonObject corpoVazio(const QString &nome) {
    return {{"nome", nome},
            {"tipo_pessoa", "F"},
            {"cpf_cnpj", QJsonValue()},
            {"inscricao_estadual", QJsonValue()},
            {"telefone", QJsonValue()},
            {"email", QJsonValue()},
            {"cep", QJsonValue()},
            {"endereco", QJsonValue()},
            {"numero", QJsonValue()},
            {"bairro", QJsonValue()},
            {"cidade", QJsonValue()},
            {"estado", QJsonValue()},
            {"limite_credito", 0},
            {"outros_dados", QJsonValue()},
            {"is_vendedora", 0}};
}

// The customers screen and its form against the stand-in backend, driven as a manager would.
class TestClientesScreen : public QObject {
    Q_OBJECT

    std::unique_ptr<ContextFixture> f;
    // Reset in cleanup before the fixture, because the screen was built on the fixture's context
    // and must not outlive it.
    std::unique_ptr<ClientesScreen> screen;

    DevServer &server() { return f->server(); }
    ClientesProvider &provider() { return f->provider<ClientesProvider>(); }
    // Every list load the server has recorded since the fixture was made; tests compare its size
    // before and after an action to count reloads.
    QList<DevRequest> loads() { return server().requestsTo(GET, kPath); }
    // One round trip to the stand-in: whatever the client sent before has arrived once it ends.
    void barrier() { awaitTask(f->context->api().get(f->backend.url() + QStringLiteral("/api/health"))); }

    // Building the screen starts a list load. Waiting first for the new request and then for the
    // area to leave Carregando means the model holds the server's answer, or the error, before any
    // assertion runs.
    void showScreen() {
        const qsizetype before = loads().size();
        screen = std::make_unique<ClientesScreen>(*f->context);
        watchModel(screen->modelo());
        screen->resize(1200, 760);
        screen->show();
        QTRY_VERIFY(loads().size() > before);
        QTRY_VERIFY(screen->area() != ClientesScreen::Area::Carregando);
    }

    // Reads the model directly rather than the painted table, so another role such as the tooltip
    // can be read through the same helper.
    QString cell(int row, int column, int role = Qt::DisplayRole) {
        return screen->modelo()->index(row, column).data(role).toString();
    }

    // Linear scan by exact name over the loaded rows; -1 when the name is not on the page.
    int rowOf(const QString &nome) {
        for (int r = 0; r < screen->modelo()->rowCount(); ++r)
            if (screen->modelo()->record(r).nome == nome) return r;
        return -1;
    }

    // Returns the value shown by the stat card with that title, or an empty string when no card
    // has it.
    QString card(const QString &titulo) {
        for (StatCard *c : screen->findChildren<StatCard *>())
            if (c->titulo() == titulo) return c->valor();
        return {};
    }

    // A row's action, from the keyboard.
    void act(int row, const QString &acao) {
        // The action name doubles as the failure message, so a missing or disabled action names
        // itself in the log.
        QVERIFY2(runRowAction(screen->tabela(), row, acao), qPrintable(acao));
    }

    // The form of a new customer ("Novo Cliente"), or of the customer of that name (its row's "Editar").
    // The screen disposes of the form once it answers: a closed form is a null pointer.
    QPointer<ClienteFormDialog> openForm(const QString &nome = {}) {
        // An empty name means the "Novo Cliente" button; any other name goes through that
        // customer's row action.
        if (nome.isEmpty())
            buttonNamed(screen.get(), QStringLiteral("Novo Cliente"))->click();
        else
            act(rowOf(nome), QStringLiteral("Editar"));
        ClienteFormDialog *dialog = nullptr;
        // QTRY_VERIFY returns with no value when it fails, so it runs inside a void lambda; on
        // timeout dialog stays null and the caller receives a null pointer.
        [&] { QTRY_VERIFY((dialog = shownDialog<ClienteFormDialog>(screen.get()))); }();
        return dialog;
    }

    // Same wait as openForm, for the confirmation the screen opens before a deletion or
    // deactivation.
    ConfirmDialog *confirmation() {
        ConfirmDialog *dialog = nullptr;
        [&] { QTRY_VERIFY((dialog = shownDialog<ConfirmDialog>(screen.get()))); }();
        return dialog;
    }

    // Reads the server's stored record, not the screen's copy, so it shows what a save actually
    // wrote; the id must exist in the store.
    Cliente clienteNoServidor(qint64 id) { return Cliente::fromJson(*server().store().get("clientes", id)); }

private slots:
    // A new fixture per test, so the server's request log and store start fresh for each test.
    void init() { f = std::make_unique<ContextFixture>(); }

    // Screen first, then fixture: the reverse order would destroy the context while the screen
    // still refers to it.
    void cleanup() {
        screen.reset();
        f.reset();
    }

    void firstPageWithTheServersCount() {
        QJsonArray rows;
        // Of the first 50 rows, multiples of 4 are J (12) and the other multiples of 7 are X (7,
        // 14, 21, 35, 42, 49: 6), leaving 32 as F. Names are zero-padded to three digits, e.g.
        // "Cliente 007".
        for (int i = 1; i <= 120; ++i)
            rows.append(QJsonObject{{"id", i},
                                    {"nome", QStringLiteral("Cliente %1").arg(i, 3, 10, QLatin1Char('0'))},
                                    {"tipo_pessoa", i % 4 == 0 ? "J" : (i % 7 == 0 ? "X" : "F")},
                                    {"ativo", 1}});
        server().store().replaceAll("clientes", rows);
        showScreen();
        QCOMPARE(screen->area(), ClientesScreen::Area::Tabela);
        // The page holds 50 rows, while the total card shows the server's count of 120 and not the
        // number of loaded rows.
        QCOMPARE(screen->modelo()->rowCount(), 50);
        QCOMPARE(card("Total Clientes"), QStringLiteral("120"));
        // Counted over the 50 loaded; a type other than F or J counts in neither.
        QCOMPARE(card("Pessoa Fisica"), QStringLiteral("32"));
        QCOMPARE(card("Pessoa Juridica"), QStringLiteral("12"));
    }

    // The six expected cells in column order are name, document, telephone, email, city/state and
    // status; an absent value shows as "-".
    void cellsOfARow_data() {
        QTest::addColumn<QJsonObject>("cliente");
        QTest::addColumn<QStringList>("cells");
        QTest::newRow("everything")
            << QJsonObject{{"id", 1},          {"nome", "Ana"},      {"cpf_cnpj", "111"},
                           {"telefone", "22"}, {"email", "a@b.com"}, {"cidade", "Osasco"},
                           {"estado", "SP"},   {"ativo", 1}}
            << QStringList{"Ana", "111", "22", "a@b.com", "Osasco/SP", "Ativo"};
        QTest::newRow("nothing but the name") << QJsonObject{{"id", 1}, {"nome", "Bia"}, {"ativo", 0}}
                                              << QStringList{"Bia", "-", "-", "-", "-", "Inativo"};
        // An empty city counts as absent, so the column shows the state alone with no slash; a
        // missing "ativo" reads as inactive.
        QTest::newRow("state alone") << QJsonObject{{"id", 1},
                                                    {"nome", "Caio"},
                                                    {"estado", "RJ"},
                                                    {"cidade", ""}}
                                     << QStringList{"Caio", "-", "-", "-", "RJ", "Inativo"};
    }

    void cellsOfARow() {
        QFETCH(QJsonObject, cliente);
        QFETCH(QStringList, cells);
        server().store().replaceAll("clientes", QJsonArray{cliente});
        showScreen();
        // Column 6 holds the row actions and is not compared as text.
        for (int c = 0; c < cells.size(); ++c)
            QCOMPARE(cell(0, c), cells[c]);
        const bool ativo = cells.last() == QLatin1String("Ativo");
        // The status column is green for active and muted otherwise, taken from the theme so a
        // palette change does not break the test.
        QCOMPARE(screen->modelo()->index(0, 5).data(Qt::ForegroundRole).value<QBrush>().color(),
                 ativo ? AppTheme::success() : AppTheme::textMuted());
        // The name's tooltip repeats its full text, so a cut name can still be read on hover.
        QCOMPARE(cell(0, 0, Qt::ToolTipRole), cells[0]);
    }

    void searchOnEnterAndWhenEmptied() {
        showScreen();
        auto *busca = screen->findChild<QLineEdit *>(QStringLiteral("busca"));
        // A trailing space is typed on purpose, to show later that the search term is sent without
        // trimming.
        QTest::keyClicks(busca, QStringLiteral("Sol "));
        QCOMPARE(loads().size(), 1); // typing alone searches nothing
        QTest::keyClick(busca, Qt::Key_Return);
        QTRY_COMPARE(loads().size(), 2);
        QCOMPARE(loads().last().queryValue("busca"), QStringLiteral("Sol ")); // as typed
        // Only "Padaria Sol Nascente ME" in the store matches, and the total card follows the
        // filtered count.
        QTRY_COMPARE(screen->modelo()->rowCount(), 1);
        QCOMPARE(card("Total Clientes"), QStringLiteral("1"));

        // Emptying the box reloads at once with no Return, and the query then carries no busca
        // item at all, not an empty one.
        busca->clear();
        QTRY_COMPARE(loads().size(), 3);
        QVERIFY(!loads().last().urlQuery().hasQueryItem("busca"));
        // Four is the full default store.
        QTRY_COMPARE(screen->modelo()->rowCount(), 4);

        // The provider keeps the search for the next visit, while the new screen's box starts empty.
        provider().setBusca(QStringLiteral("Maria"));
        // The old screen is destroyed before the new one is built, so the new load comes from the
        // provider's remembered search and not from a widget.
        screen.reset();
        showScreen();
        QCOMPARE(loads().last().queryValue("busca"), QStringLiteral("Maria"));
        QVERIFY(screen->findChild<QLineEdit *>(QStringLiteral("busca"))->text().isEmpty());
    }

    void failedLoadShowsThePanelUntilRetried() {
        // The 500 answer carries an "error" field, and the screen shows that text verbatim in the
        // error panel.
        server().overrideRoute(GET, kPath, DevOverride::json(500, {{"error", "Banco indisponivel"}}));
        showScreen();
        QCOMPARE(screen->area(), ClientesScreen::Area::Erro);
        QCOMPARE(screen->findChild<QLabel *>(QStringLiteral("erroTexto"))->text(),
                 QStringLiteral("Banco indisponivel"));
        // Overrides are cleared before the retry, so the retry reaches the normal route and gets
        // the four default customers.
        server().clearOverrides();
        buttonNamed(screen.get(), QStringLiteral("Tentar novamente"))->click();
        QTRY_COMPARE(screen->area(), ClientesScreen::Area::Tabela);
        QCOMPARE(screen->modelo()->rowCount(), 4);

        server().store().replaceAll("clientes", {});
        // The reload is started on the provider, not the screen; the screen follows the provider's
        // state into Vazio without any action of its own.
        provider().carregarClientes();
        QTRY_COMPARE(screen->area(), ClientesScreen::Area::Vazio);
    }

    void newCustomerBody_data() {
        QTest::addColumn<bool>("empresa");
        QTest::addColumn<QJsonObject>("body");
        QTest::newRow("person with a name only") << false << corpoVazio("Ana Souza");
        // Every text here is typed with a trailing space or newline that the form must trim, and
        // the limit is typed with a comma; the body holds what must reach the server.
        QJsonObject empresa{{"nome", "Mercado Dois Irmaos"},
                            {"tipo_pessoa", "J"},
                            {"cpf_cnpj", "12.345.678/0001-99"},
                            {"inscricao_estadual", "110.042.490.114"},
                            {"telefone", "(31) 3222-1000"},
                            {"email", "compras@doisirmaos.com.br"},
                            {"cep", "30110-000"},
                            {"endereco", "Av. Afonso Pena"},
                            {"numero", "1500"},
                            {"bairro", "Centro"},
                            {"cidade", "Belo Horizonte"},
                            {"estado", "MG"},
                            {"limite_credito", 12.5},
                            {"outros_dados", "Entrega as tercas"},
                            {"is_vendedora", 1}};
        QTest::newRow("company with every field") << true << empresa;
    }

    void newCustomerBody() {
        QFETCH(bool, empresa);
        QFETCH(QJsonObject, body);
        showScreen();
        QPointer<ClienteFormDialog> form = openForm();
        QCOMPARE(form->windowTitle(), QStringLiteral("Novo Cliente"));
        // A new form starts with the limit at "0.00", which is why the plain-name body sends 0.
        QCOMPARE(campo(form, "Limite Credito")->text(), QStringLiteral("0.00"));
        // Two spaces on each side of the name, which the body expects trimmed.
        QTest::keyClicks(campo(form, "Nome *"), QStringLiteral("  ") + body["nome"].toString() + "  ");
        if (empresa) {
            escolher(campo<QComboBox>(form, "Tipo Pessoa"), "Pessoa Juridica");
            // Each label maps to its body key; a trailing space is typed after each value, and the
            // comparison at the end shows it was trimmed.
            for (const auto &[rotulo, chave] :
                 QList<std::pair<QString, QString>>{{"CPF/CNPJ", "cpf_cnpj"},
                                                    {"Inscricao Estadual", "inscricao_estadual"},
                                                    {"Telefone", "telefone"},
                                                    {"Email", "email"},
                                                    {"CEP", "cep"},
                                                    {"Endereco", "endereco"},
                                                    {"Numero", "numero"},
                                                    {"Bairro", "bairro"},
                                                    {"Cidade", "cidade"}})
                QTest::keyClicks(campo(form, rotulo), body[chave].toString() + " ");
            escolher(campo<QComboBox>(form, "Estado"), "MG");
            QLineEdit *limite = campo(form, "Limite Credito");
            limite->clear();
            QTest::keyClicks(limite, QStringLiteral("12,5"));
            QCOMPARE(limite->text(), QStringLiteral("12.5")); // the comma shows as a point
            campo<QPlainTextEdit>(form, "Outros Dados / Observacoes")->setPlainText("Entrega as tercas\n");
            // The first check box the form holds; one click sets it, which the body expects as
            // is_vendedora 1.
            form->findChild<QCheckBox *>()->click();
        }
        buttonNamed(form, QStringLiteral("Salvar"))->click();
        // The screen deletes the form after a successful save, which nulls the QPointer; a form
        // that stays open means the save did not complete.
        QTRY_VERIFY(!form);
        const auto posts = server().requestsTo("POST", kPath);
        QCOMPARE(posts.size(), 1);
        // Exactly one POST, and its body equals the expected object key for key.
        QCOMPARE(posts.first().json(), body);
        QVERIFY(!posts.first().json().contains("ativo"));
        // The new customer appears only after the provider reloads following the save.
        QTRY_VERIFY(rowOf(body["nome"].toString()) >= 0);
    }

    // A new customer whose answer is lost after the server recorded it, or before: "Salvar" again looks for
    // it first, so one customer is recorded either way and the form ends as after a save.
    void lostAnswers_data() {
        // registrou says whether the server stored the customer before its answer was lost;
        // comDocumento says whether a CPF/CNPJ was typed.
        QTest::addColumn<bool>("registrou");
        QTest::addColumn<bool>("comDocumento");
        QTest::newRow("recorded, then the connection dropped") << true << true;
        QTest::newRow("dropped before recording") << false << true;
        QTest::newRow("without a document, recorded") << true << false;
        QTest::newRow("without a document, dropped before recording") << false << false;
    }
    void lostAnswers() {
        QFETCH(bool, registrou);
        QFETCH(bool, comDocumento);
        showScreen();
        QPointer<ClienteFormDialog> form = openForm();
        QTest::keyClicks(campo(form, "Nome *"), QStringLiteral("Joana Prado"));
        if (comDocumento) QTest::keyClicks(campo(form, "CPF/CNPJ"), QStringLiteral("321.654.987-00"));
        const qsizetype antes = server().store().all("clientes").size();
        // The count returned is 1 when the first POST was stored and 2 when it was not, and the
        // store grows by exactly one in both cases, so no duplicate is created.
        const int envios = confirmTwiceOverALostAnswer(form, server(), "POST", kPath, registrou, [&] {
            buttonNamed(form, QStringLiteral("Salvar"))->click();
        });
        QCOMPARE(envios, registrou ? 1 : 2);
        QCOMPARE(server().store().all("clientes").size(), antes + 1);
        QTRY_VERIFY(rowOf(QStringLiteral("Joana Prado")) >= 0);
    }

    void blankNameIsRefused() {
        showScreen();
        QPointer<ClienteFormDialog> form = openForm();
        // Only spaces, which count as blank after trimming.
        QTest::keyClicks(campo(form, "Nome *"), QStringLiteral("   "));
        buttonNamed(form, QStringLiteral("Salvar"))->click();
        auto *erro = form->findChild<QLabel *>(QStringLiteral("nomeErro"));
        QTRY_VERIFY(erro->isVisible());
        QCOMPARE(erro->text(), QStringLiteral("Campo obrigatorio"));
        // Checked after the error label shows, so the refusal happened in the form before any
        // request was sent.
        QVERIFY(server().requestsTo("POST", kPath).isEmpty());
        QVERIFY(form->isVisible());
    }

    void unknownStateAndTypeSentBackUntouched() {
        // Customer 2 gets a state the form does not list; customer 3 gets a person type the
        // drop-down does not list.
        server().store().update("clientes", 2, QJsonObject{{"estado", "XX"}, {"email", "joao@mail.com"}});
        server().store().update("clientes", 3, QJsonObject{{"tipo_pessoa", "E"}});
        showScreen();
        // A person type the drop-down does not list stays first and goes back as it came.
        QPointer<ClienteFormDialog> form = openForm("Ana Beatriz Lima");
        auto *tipo = campo<QComboBox>(form, "Tipo Pessoa");
        QCOMPARE(tipo->itemData(0).toString(), QStringLiteral("E"));
        QCOMPARE(form->draft().toJson()["tipo_pessoa"].toString(), QStringLiteral("E"));
        // Rejecting closes the form without a request, and the screen disposes of it as it does
        // after a save.
        form->reject();
        QTRY_VERIFY(!form);

        form = openForm("Joao Carlos Pereira");
        QCOMPARE(form->windowTitle(), QStringLiteral("Editar Cliente"));
        auto *estado = campo<QComboBox>(form, "Estado");
        QCOMPARE(estado->itemText(0), QStringLiteral("XX"));
        QCOMPARE(estado->currentText(), QStringLiteral("XX"));
        // The unknown state is inserted ahead of "Selecione" and the 27 listed states, and it
        // stays selected.
        QCOMPARE(estado->count(), 29); // XX, "Selecione" and the 27
        buttonNamed(form, QStringLiteral("Salvar"))->click();
        QTRY_VERIFY(!form);
        const QJsonObject put = server().requestsTo("PUT", kPath + "/2").first().json();
        QCOMPARE(put["estado"].toString(), QStringLiteral("XX"));
        // Fields not touched go back with their stored values: type F, the email and the limit of
        // 300; "ativo" is never part of an edit body.
        QCOMPARE(put["tipo_pessoa"].toString(), QStringLiteral("F"));
        QCOMPARE(put["email"].toString(), QStringLiteral("joao@mail.com"));
        QCOMPARE(put["limite_credito"].toDouble(), 300.0);
        QVERIFY(!put.contains("ativo"));
        QCOMPARE(clienteNoServidor(2).estado, std::optional<QString>("XX"));
    }

    void clearingTheStateSendsNull() {
        showScreen();
        QPointer<ClienteFormDialog> form = openForm("Maria Aparecida Souza");
        // Choosing "Selecione" clears the state; the PUT then carries null, and the stored record
        // has no state.
        escolher(campo<QComboBox>(form, "Estado"), "Selecione");
        buttonNamed(form, QStringLiteral("Salvar"))->click();
        QTRY_VERIFY(!form);
        QVERIFY(server().requestsTo("PUT", kPath + "/1").first().json()["estado"].isNull());
        QVERIFY(!clienteNoServidor(1).estado);
    }

    void creditLimitReadBack() {
        showScreen();
        QPointer<ClienteFormDialog> form = openForm("Maria Aparecida Souza");
        QLineEdit *limite = campo(form, "Limite Credito");
        // The stored limit of 500 reads back with two decimals.
        QCOMPARE(limite->text(), QStringLiteral("500.00"));
        // Selecting all first makes the typing replace "500.00" instead of appending to it.
        limite->selectAll();
        QTest::keyClicks(limite, QStringLiteral("750,25"));
        buttonNamed(form, QStringLiteral("Salvar"))->click();
        QTRY_VERIFY(!form);
        // The comma typed becomes a decimal point, so 750.25 is stored.
        QCOMPARE(clienteNoServidor(1).limiteCredito, 750.25);
        // The list the provider holds (and every screen that reads it) has the new limit.
        QTRY_COMPARE(provider().clientes().at(rowOf("Maria Aparecida Souza")).limiteCredito, 750.25);

        // Opened again, it reads back with two decimals; a cleared field sends 0.
        form = openForm("Maria Aparecida Souza");
        // Opening the form again reads the saved value back from the provider's reloaded list.
        limite = campo(form, "Limite Credito");
        QCOMPARE(limite->text(), QStringLiteral("750.25"));
        // An empty limit field is sent as 0, not left out of the body and not sent as null.
        limite->clear();
        buttonNamed(form, QStringLiteral("Salvar"))->click();
        QTRY_VERIFY(!form);
        QCOMPARE(clienteNoServidor(1).limiteCredito, 0.0);
    }

    void refusedSaveKeepsTheEntries() {
        showScreen();
        QPointer<ClienteFormDialog> form = openForm();
        QTest::keyClicks(campo(form, "Nome *"), QStringLiteral("Outra Maria"));
        // This CPF already belongs to a stored customer, so the server refuses and the snack shows
        // "Erro ao salvar: " followed by the server's message.
        QTest::keyClicks(campo(form, "CPF/CNPJ"), QStringLiteral("123.456.789-09"));
        buttonNamed(form, QStringLiteral("Salvar"))->click();
        QTRY_COMPARE(snackText(screen.get()), QStringLiteral("Erro ao salvar: CPF/CNPJ ja cadastrado"));
        QVERIFY(form->isVisible());
        // After a refusal the form stays open, Salvar is enabled again and the typed entries are
        // kept, so the user can correct them and retry.
        QVERIFY(buttonNamed(form, QStringLiteral("Salvar"))->isEnabled());
        QCOMPARE(campo(form, "Nome *")->text(), QStringLiteral("Outra Maria"));
    }

    void deactivation_data() {
        QTest::addColumn<bool>("recusada");
        QTest::addColumn<QString>("snack");
        QTest::addColumn<int>("kind");
        // The kind goes into the data table as an int and is compared as an int.
        QTest::newRow("done") << false << QStringLiteral("Cliente inativado") << int(SnackBar::Kind::Success);
        QTest::newRow("refused") << true << QStringLiteral("Erro ao inativar: Cliente nao encontrado")
                                 << int(SnackBar::Kind::Failure);
    }

    void deactivation() {
        QFETCH(bool, recusada);
        QFETCH(QString, snack);
        QFETCH(int, kind);
        // Only the refused row overrides the route, with a 404 whose error text goes into the
        // snack.
        if (recusada)
            server().overrideRoute("PATCH", kPath + "/3/inativar",
                                   DevOverride::json(404, {{"error", "Cliente nao encontrado"}}));
        showScreen();
        // Row 0 is customer 3, so the row action below targets the overridden path.
        QCOMPARE(screen->modelo()->record(0).id, qint64(3));
        act(0, QStringLiteral("Inativar"));
        ConfirmDialog *pergunta = confirmation();
        QCOMPARE(pergunta->botaoConfirmar()->text(), QStringLiteral("Inativar"));
        pergunta->botaoConfirmar()->click();
        QTRY_COMPARE(snackText(screen.get()), snack);
        QCOMPARE(int(SnackBar::current(screen.get())->kind()), kind);
        // Exactly one PATCH in both rows; a refusal is not retried.
        QCOMPARE(server().requestsTo("PATCH", kPath + "/3/inativar").size(), 1);
        // The stored record stays active only when the deactivation was refused.
        QCOMPARE(clienteNoServidor(3).ativo, recusada);
    }

    void cancelledConfirmationSendsNothing() {
        showScreen();
        act(0, QStringLiteral("Excluir"));
        // Both ways of leaving a confirmation are covered: the cancel button here, and reject (as
        // by Escape) below.
        confirmation()->botaoCancelar()->click();
        act(0, QStringLiteral("Inativar"));
        confirmation()->reject(); // dismissed
        // Any request the screen had sent has reached the server once this round trip ends, so the
        // empty logs below are final.
        barrier();
        QVERIFY(server().requestsTo("DELETE", kPath + "/3").isEmpty());
        QVERIFY(server().requestsTo("PATCH", kPath + "/3/inativar").isEmpty());
    }

    void deletionResult_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("snack");
        QTest::addColumn<int>("kind");
        // No override: the server's normal DELETE route answers that the customer was only
        // deactivated, which shows as a warning.
        QTest::newRow("only deactivated")
            << QByteArray() << QStringLiteral("Cliente possui historico e foi inativado")
            << int(SnackBar::Kind::Warning);
        QTest::newRow("deleted") << QByteArray(R"({"data":{"message":"Cliente excluido","inativado":false}})")
                                 << QStringLiteral("Cliente excluido") << int(SnackBar::Kind::Success);
        // An "inativado" of 0 counts as not deactivated, and with no message the snack falls back
        // to "Cliente removido".
        QTest::newRow("no message") << QByteArray(R"({"data":{"inativado":0}})")
                                    << QStringLiteral("Cliente removido") << int(SnackBar::Kind::Success);
        QTest::newRow("accepted without data")
            << QByteArray(R"({"ok":true})") << QStringLiteral("Cliente removido")
            << int(SnackBar::Kind::Success);
        QTest::newRow("refused") << QByteArray(R"({"error":"Sem permissao"})")
                                 << QStringLiteral("Erro ao excluir: Sem permissao")
                                 << int(SnackBar::Kind::Failure);
    }

    void deletionResult() {
        QFETCH(QByteArray, answer);
        QFETCH(QString, snack);
        QFETCH(int, kind);
        // An answer containing "error" gets status 403, any other 200; an empty answer leaves the
        // server's own route.
        if (!answer.isEmpty())
            server().overrideRoute(
                "DELETE", kPath + "/3",
                DevOverride::raw(answer.contains("error") ? 403 : 200, answer, "application/json"));
        showScreen();
        const int before = int(loads().size());
        // Ana Beatriz Lima is customer 3, matching the overridden DELETE path.
        act(rowOf("Ana Beatriz Lima"), QStringLiteral("Excluir"));
        ConfirmDialog *pergunta = confirmation();
        QCOMPARE(pergunta->windowTitle(), QStringLiteral("Confirmar Exclusao"));
        pergunta->botaoConfirmar()->click();
        QTRY_COMPARE(snackText(screen.get()), snack);
        // A success or warning adds exactly one list load; a refusal adds none.
        QCOMPARE(int(SnackBar::current(screen.get())->kind()), kind);
        // Reloaded before the message, except after a refusal.
        QCOMPARE(int(loads().size()), kind == int(SnackBar::Kind::Failure) ? before : before + 1);
    }

    // The question stays open and busy while the deletion runs, so it cannot be sent twice.
    void confirmationWaitsForTheAnswer() {
        showScreen();
        // The 300 ms delay keeps the request pending long enough to observe the dialog's busy
        // state.
        server().overrideRoute("DELETE", kPath + "/3", DevOverride::delayed(300));
        act(rowOf("Ana Beatriz Lima"), QStringLiteral("Excluir"));
        QPointer<ConfirmDialog> pergunta = confirmation();
        pergunta->botaoConfirmar()->click();
        QTRY_COMPARE(server().requestsTo("DELETE", kPath + "/3").size(), 1);
        // While busy the dialog stays visible and the cancel button is disabled, so it cannot be
        // closed mid-request.
        QVERIFY(pergunta && pergunta->isVisible() && pergunta->isOcupado());
        QVERIFY(!pergunta->botaoCancelar()->isEnabled());
        QVERIFY(snackText(screen.get()).isEmpty());
        // A second confirm while busy sends nothing: the log below still shows one DELETE.
        pergunta->botaoConfirmar()->click();
        QTRY_VERIFY(!pergunta);
        // The snack appears only after the answer arrives and the dialog has closed, and it holds
        // the normal route's "only deactivated" message.
        QCOMPARE(snackText(screen.get()), QStringLiteral("Cliente possui historico e foi inativado"));
        QCOMPARE(server().requestsTo("DELETE", kPath + "/3").size(), 1);
    }

    void leavingDuringADeletionShowsNothing() {
        showScreen();
        server().overrideRoute("DELETE", kPath + "/3", DevOverride::delayed(200));
        // The screen sits in an outer window, so a snack the deletion might show afterwards would
        // land on that window, where the test can still look after the screen is gone.
        QWidget window;
        screen->setParent(&window);
        window.show();
        act(rowOf("Ana Beatriz Lima"), QStringLiteral("Excluir"));
        confirmation()->botaoConfirmar()->click();
        QTRY_COMPARE(server().requestsTo("DELETE", kPath + "/3").size(), 1);
        const qsizetype before = loads().size();
        // The screen is destroyed while the DELETE is still pending.
        screen.reset(); // another menu entry
        // The deletion ends in the provider's reload; by then the screen's step after it has run.
        QTRY_COMPARE(loads().size(), before + 1);
        // Waiting for the provider to go idle ensures the deletion's whole chain has finished
        // before checking that no snack appeared.
        QTRY_VERIFY(!provider().isLoading());
        QVERIFY(snackText(&window).isEmpty());
    }

    // Beside the 280-wide menu of a 1024-wide window, each customer's actions stay in view without
    // scrolling sideways; what is cut is whole on hover.
    void theActionsStayInViewAt1024() {
        showScreen();
        // 744 wide: a 1024-wide window less the 280-wide menu.
        screen->resize(1024 - 280, 700);
        QTableView *tabela = screen->tabela();
        // Row 0's action cell in column 6 must fit in the viewport at this width.
        QTRY_VERIFY(rowActionInView(tabela, 0, 6));
        // Email and status are not checked here.
        for (int coluna : {0, 1, 2, 4}) // name, document, telephone, city
            QCOMPARE(cell(0, coluna, Qt::ToolTipRole), cell(0, coluna));
    }

    void actionsFromTheTable() {
        showScreen();
        QTableView *tabela = screen->tabela();
        const int row = rowOf("Padaria Sol Nascente ME");
        // The rectangle of the action cell, from which the delegate computes where each icon sits.
        const QRect celula = tabela->visualRect(screen->modelo()->index(row, 6));
        auto *acoes = qobject_cast<IconActionsDelegate *>(tabela->itemDelegateForColumn(6));
        QVERIFY(acoes);
        // Icon 0 opens the form for editing with that row's data, including the company type.
        QTest::mouseClick(tabela->viewport(), Qt::LeftButton, {}, acoes->areaDaAcao(celula, 0).center());
        QPointer<ClienteFormDialog> form;
        QTRY_VERIFY((form = shownDialog<ClienteFormDialog>(screen.get())));
        QCOMPARE(campo(form, "Nome *")->text(), QStringLiteral("Padaria Sol Nascente ME"));
        QCOMPARE(campo<QComboBox>(form, "Tipo Pessoa")->currentText(), QStringLiteral("Pessoa Juridica"));
        form->reject();
        // Icon 2 asks for deletion; its message quotes the customer's name.
        QTest::mouseClick(tabela->viewport(), Qt::LeftButton, {}, acoes->areaDaAcao(celula, 2).center());
        ConfirmDialog *pergunta = confirmation();
        QCOMPARE(pergunta->windowTitle(), QStringLiteral("Confirmar Exclusao"));
        QVERIFY(pergunta->findChild<QLabel *>(QStringLiteral("confirmMessage"))
                    ->text()
                    .contains("\"Padaria Sol Nascente ME\""));
    }
};

TAREVO_TEST_MAIN(TestClientesScreen)

} // namespace tst_clientes_screen

#include "tst_clientes_screen.moc"
