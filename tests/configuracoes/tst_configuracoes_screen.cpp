/*
 * Drives ConfiguracoesScreen and its four tabs against the dev server, checking what each tab
 * shows and which requests it sends. init signs in as admin on a new ContextFixture and clears the
 * request log, so counts include only what the screen asks for. showScreen builds the screen on
 * the fixture's context and waits until the provider is idle; showTab switches the tab bar and
 * casts the page host's current page. escritas rebuilds the ordered list of configuration writes
 * from the request log, and guardado reads one key back from the store. Both helpers let tests
 * compare sent and stored values.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include "context/app_context.h"
#include "context_fixture.h"
#include "lost_answer.h"
#include "models/configuracoes_sistema.h"
#include "providers/configuracoes_provider.h"
#include "providers/theme_provider.h"
#include "pty_scale.h"
#include "routes.h"
#include "screens/configuracoes/aparencia_tab.h"
#include "screens/configuracoes/configuracoes_screen.h"
#include "screens/configuracoes/empresa_tab.h"
#include "screens/configuracoes/sistema_tab.h"
#include "screens/configuracoes/user_form_dialog.h"
#include "screens/configuracoes/usuarios_tab.h"
#include "services/api_client.h"
#include "test_main.h"
#include "test_support.h"
#include "theme/app_theme.h"
#include "widget_helpers.h"
#include "widgets/busy_button.h"
#include "widgets/confirm_dialog.h"
#include "widgets/file_dialogs.h"
#include "widgets/list_body.h"
#include "widgets/page_host.h"
#include "widgets/record_table_model.h"

namespace tst_configuracoes_screen {

using namespace std::chrono_literals;

const QString GET = QStringLiteral("GET");
const QString PUT = QStringLiteral("PUT");
const QString kConfigs = QStringLiteral("/api/configuracoes");
const QString kUsuarios = QStringLiteral("/api/configuracoes/usuarios");
const QString kEmitente = QStringLiteral("/api/emitente");

// Builds one configuration entry in the shape the store holds, with id, chave and valor.
QJsonObject entrada(qint64 id, const QString &chave, const QJsonValue &valor) {
    return {{"id", id}, {"chave", chave}, {"valor", valor}};
}

// Widgets are found by accessible name, so each label below must match a control's accessible name
// exactly; the first match wins, and nullptr is returned when none matches.
template <typename T = QLineEdit> T *campo(QWidget *root, const QString &rotulo) {
    for (T *w : root->findChildren<T *>())
        if (w->accessibleName() == rotulo) return w;
    return nullptr;
}

// The configuration writes the server received, in order: (key, value).
QList<std::pair<QString, QString>> escritas(DevServer &server) {
    QList<std::pair<QString, QString>> out;
    // Only PUTs under /chave/ are counted. The key is the last path segment, and valor is read as
    // a string, so a non-string valor shows as empty.
    for (const DevRequest &r : server.requests())
        if (r.method == PUT && r.path.startsWith(QStringLiteral("/api/configuracoes/chave/")))
            out.append({r.path.section('/', -1), r.json().value("valor").toString()});
    return out;
}

// The first entry with the key wins; "<ausente>" marks a key with no entry.
QString guardado(DevServer &server, const QString &chave) {
    for (const QJsonValue &v : server.store().all("configuracoes"))
        if (v.toObject().value("chave").toString() == chave) return v.toObject().value("valor").toString();
    return QStringLiteral("<ausente>");
}

// The settings screen and its company, users, system and appearance pages against the stand-in backend.
class TestConfiguracoesScreen : public QObject {
    Q_OBJECT

    std::unique_ptr<ContextFixture> f;
    std::unique_ptr<ConfiguracoesScreen> screen;

    DevServer &server() { return f->server(); }
    ConfiguracoesProvider &provider() { return f->provider<ConfiguracoesProvider>(); }
    qsizetype count(const QString &method, const QString &path) {
        return server().requestsTo(method, path).size();
    }

    void showScreen() {
        screen = std::make_unique<ConfiguracoesScreen>(*f->context);
        screen->resize(1200, 800);
        screen->show();
        // Opening the screen starts its first loads, and the wait lets them finish before a test
        // reads the page.
        QTRY_VERIFY(!provider().isLoading());
    }
    // Returns nullptr when the current page is not a T, for example while another tab is shown.
    template <typename T> T *page() { return qobject_cast<T *>(screen->paginas()->pagina()); }
    template <typename T> T *showTab(int indice) {
        screen->tabBar()->setCurrentIndex(indice);
        T *tab = page<T>();
        // QVERIFY and QTRY_VERIFY return from the enclosing function, which must return void.
        // Inside the lambda a failure ends only the lambda, and showTab still returns the possibly
        // null tab.
        [&] {
            QVERIFY(tab);
            QTRY_VERIFY(!provider().isLoading());
        }();
        return tab;
    }
    EmpresaTab *empresa() {
        EmpresaTab *tab = page<EmpresaTab>();
        // Waits until the company page exists and its own load has finished.
        [&] { QTRY_VERIFY(tab && !tab->isLoading()); }();
        return tab;
    }
    void seedConfigs(const QJsonArray &entries) { server().store().replaceAll("configuracoes", entries); }

private slots:
    void init() {
        f = std::make_unique<ContextFixture>();
        f->context->api().setTimeouts(5s, 5s);
        // Signing in makes its own requests, so the log is cleared afterwards and the counts below
        // start at zero.
        QVERIFY(f->signInAs({{"papel", "admin"}, {"login", "chefe"}}));
        server().clearLog();
    }

    void cleanup() {
        // The screen was built on the fixture's context, so it is destroyed before the fixture.
        screen.reset();
        f.reset();
    }

    // ---------------------------------------------------------------- screen

    void loadsOncePerRealTabSwitch() {
        showScreen();
        // The company tab opens first and reads the issuer, the configurations and the users once
        // each.
        QTRY_COMPARE(count(GET, kEmitente), 1);
        QTRY_COMPARE(count(GET, kConfigs), 1);
        QTRY_COMPARE(count(GET, kUsuarios), 1);
        // A QPointer becomes null when its widget is deleted, which shows whether the page left
        // was destroyed.
        QPointer<QWidget> empresa = screen->paginas()->pagina();

        // The two loads share one busy flag, so the counts are awaited themselves.
        showTab<UsuariosTab>(ConfiguracoesScreen::Usuarios);
        QTRY_COMPARE(count(GET, kConfigs), 2);
        QTRY_COMPARE(count(GET, kUsuarios), 2);
        QTRY_VERIFY(!empresa); // the page left is gone

        // The tab already shown: nothing.
        screen->tabBar()->setCurrentIndex(ConfiguracoesScreen::Usuarios);
        // Setting the index already current does not reload.
        QCOMPARE(count(GET, kConfigs), 2);

        // "Atualizar" reloads both lists, never the issuer.
        buttonNamed(screen.get(), "Atualizar")->click();
        // Atualizar reads configurations and users again, not the issuer.
        QTRY_COMPARE(count(GET, kConfigs), 3);
        QTRY_COMPARE(count(GET, kUsuarios), 3);
        QTRY_VERIFY(!provider().isLoading());

        showTab<EmpresaTab>(ConfiguracoesScreen::Empresa);
        QTRY_COMPARE(count(GET, kConfigs), 4);
        QTRY_COMPARE(count(GET, kEmitente), 2);
        // The plain compare after the polled one ensures the issuer was read exactly twice, not
        // again later.
        QCOMPARE(count(GET, kEmitente), 2);
    }

    // ---------------------------------------------------------------- company

    void companyFieldsFromTheAnswer_data() {
        QTest::addColumn<QJsonObject>("resposta");
        QTest::addColumn<QString>("razao");
        QTest::addColumn<QString>("cidade");
        // A null data object, null field values and a failed load all leave the fields blank.
        QTest::newRow("data null") << QJsonObject{{"data", QJsonValue::Null}} << ""
                                   << "";
        QTest::newRow("null values") << QJsonObject{{"data", QJsonObject{{"razao_social", QJsonValue::Null}}}}
                                     << ""
                                     << "";
        QTest::newRow("values") << QJsonObject{{"data", QJsonObject{{"razao_social", "Mercadinho Sol"},
                                                                    {"cidade", "Recife"}}}}
                                << "Mercadinho Sol"
                                << "Recife";
        QTest::newRow("a failure") << QJsonObject{{"error", "Banco indisponivel"}} << ""
                                   << "";
    }

    void companyFieldsFromTheAnswer() {
        QFETCH(QJsonObject, resposta);
        QFETCH(QString, razao);
        QFETCH(QString, cidade);
        server().overrideRoute(GET, kEmitente,
                               DevOverride::json(resposta.contains("error") ? 500 : 200, resposta));
        showScreen();
        EmpresaTab *tab = empresa();
        QCOMPARE(tab->campo("razao_social")->text(), razao);
        QCOMPARE(tab->campo("cidade")->text(), cidade);
        QCOMPARE(snackText(screen.get()), QString()); // a failed load is not reported
    }

    void companySavesEveryKeyTrimmed() {
        server().overrideRoute(GET, kEmitente, DevOverride::json(200, {{"data", QJsonValue::Null}}));
        showScreen();
        EmpresaTab *tab = empresa();
        tab->campo("nome_fantasia")->setText("  Padaria X  ");
        // The delayed PUT holds the save in progress so that the disabled button can be clicked.
        server().overrideRoute(PUT, kEmitente, DevOverride::delayed(300));
        tab->botaoSalvar()->click();
        QVERIFY(tab->isSaving());
        QVERIFY(!tab->botaoSalvar()->isEnabled()); // no second save while one runs
        // This click lands on a disabled button and sends nothing, which is why only one PUT is
        // counted.
        tab->botaoSalvar()->click();
        QTRY_VERIFY(!tab->isSaving());
        QCOMPARE(snackText(screen.get()), QStringLiteral("Dados da empresa salvos com sucesso"));
        const QList<DevRequest> puts = server().requestsTo(PUT, kEmitente);
        QCOMPARE(puts.size(), 1);
        const QJsonObject body = puts.first().json();
        // The body carries all 14 keys from Emitente::campos. Only nome_fantasia has a value,
        // trimmed to "Padaria X"; the rest are empty strings.
        QCOMPARE(body.size(), 14);
        for (const Emitente::Campo &c : Emitente::campos())
            QCOMPARE(body.value(c.chave), QJsonValue(c.chave == "nome_fantasia" ? "Padaria X" : ""));
        // The field keeps what was typed; nothing is read again.
        QCOMPARE(tab->campo("nome_fantasia")->text(), QStringLiteral("  Padaria X  "));
        // The save does not read the issuer again: the count is still the single read made on
        // opening.
        QCOMPARE(count(GET, kEmitente), 1);

        server().overrideRoute(PUT, kEmitente, DevOverride::json(500, {{"error", "Banco indisponivel"}}));
        tab->botaoSalvar()->click();
        // A failed save shows "Erro ao salvar: " followed by the server's error text, and the
        // button is enabled again.
        QTRY_COMPARE(snackText(screen.get()), QStringLiteral("Erro ao salvar: Banco indisponivel"));
        QTRY_VERIFY(tab->botaoSalvar()->isEnabled());
    }

    // ---------------------------------------------------------------- users

    void usersTableCells() {
        // Ana's role is capitalised and her permissions mix 1 and true; Bia's role is "caixa" and
        // she is inactive.
        server().store().replaceAll(
            "usuarios",
            QJsonArray{
                QJsonObject{{"id", 1},
                            {"nome", "Ana"},
                            {"login", "ana"},
                            {"papel", "Admin"},
                            {"ativo", 1},
                            {"perm_pdv", 1},
                            {"perm_devolucoes", true}},
                QJsonObject{{"id", 2}, {"nome", "Bia"}, {"login", "bia"}, {"papel", "caixa"}, {"ativo", 0}}});
        showScreen();
        UsuariosTab *tab = showTab<UsuariosTab>(ConfiguracoesScreen::Usuarios);
        watchModel(tab->modelo());
        QCOMPARE(tab->corpo()->pagina(), ListBody::Pagina::Tabela);
        QCOMPARE(tab->modelo()->rowCount(), 2);
        const auto cell = [tab](int row, int col, int role = Qt::DisplayRole) {
            return tab->modelo()->index(row, col).data(role);
        };
        QCOMPARE(cell(0, 2).toString(), QStringLiteral("Admin"));
        // "Admin" is coloured as admin despite its capital, while "caixa" gets the muted colour.
        QCOMPARE(cell(0, 2, Qt::ForegroundRole).value<QBrush>().color(), AppTheme::danger()); // case aside
        QCOMPARE(cell(1, 2, Qt::ForegroundRole).value<QBrush>().color(), AppTheme::textMuted());
        // The cell lists short permission names and the tooltip the full ones; a user without
        // permissions shows "-" in both.
        QCOMPARE(cell(0, 3).toString(), QStringLiteral("PDV, Dev"));
        QCOMPARE(cell(0, 3, Qt::ToolTipRole).toString(), QStringLiteral("PDV, Devolucoes"));
        QCOMPARE(cell(1, 3).toString(), QStringLiteral("-"));
        QCOMPARE(cell(1, 3, Qt::ToolTipRole).toString(), QStringLiteral("-"));
        QCOMPARE(cell(0, 4).toString(), QStringLiteral("Ativo"));
        QCOMPARE(cell(1, 4).toString(), QStringLiteral("Inativo"));
    }

    void usersLoadFailureAndEmptyList() {
        server().overrideRoute(GET, kUsuarios, DevOverride::json(500, {{"error", "Banco indisponivel"}}));
        showScreen();
        UsuariosTab *tab = showTab<UsuariosTab>(ConfiguracoesScreen::Usuarios);
        // The load error's text is shown on the error page of the tab body.
        QTRY_COMPARE(tab->corpo()->pagina(), ListBody::Pagina::Erro);
        QVERIFY(labelTexts(tab).contains("Banco indisponivel"));
        server().clearOverrides();
        server().store().replaceAll("usuarios", QJsonArray{});
        buttonNamed(tab, "Tentar novamente")->click();
        QTRY_COMPARE(tab->corpo()->pagina(), ListBody::Pagina::Tabela);
        // After Tentar novamente the outer body shows its table page, and the inner list shows its
        // empty page because no user is stored.
        QCOMPARE(tab->lista()->pagina(), ListBody::Pagina::Vazia);
    }

    void newUserBody() {
        showScreen();
        UsuariosTab *tab = showTab<UsuariosTab>(ConfiguracoesScreen::Usuarios);
        // Called without a record, it opens the form for a new user.
        tab->_abrirFormularioUsuario();
        UserFormDialog *form = nullptr;
        QTRY_VERIFY((form = shownDialog<UserFormDialog>(tab)));
        QCOMPARE(form->windowTitle(), QStringLiteral("Novo Usuario"));
        campo(form, "Nome *")->setText(" Carla ");
        campo(form, "Login *")->setText("carla");
        // A blank password is none.
        campo(form, "Senha *")->setText("   ");
        buttonNamed(form, "Salvar")->click();
        // The blank password fails validation on the field, and nothing is posted.
        QTRY_COMPARE(form->errorOf(campo(form, "Senha *")), QStringLiteral("Campo obrigatorio"));
        QCOMPARE(count("POST", kUsuarios), 0);

        campo(form, "Senha *")->setText("  abc  ");
        // A cleared Max Desconto is sent as 0, while the untouched commission goes as null.
        campo(form, "Max Desconto (%)")->clear();
        buttonNamed(form, "Salvar")->click();
        QTRY_VERIFY(!shownDialog<UserFormDialog>(tab));
        const QJsonObject body = server().requestsTo("POST", kUsuarios).first().json();
        QCOMPARE(body.value("nome"), QJsonValue("Carla"));
        // A new user defaults to the operador role and to active.
        QCOMPARE(body.value("papel"), QJsonValue("operador"));
        QCOMPARE(body.value("senha"), QJsonValue("abc")); // trimmed as the sign-in trims it
        QCOMPARE(body.value("max_desconto"), QJsonValue(0));
        QCOMPARE(body.value("comissao_percentual"), QJsonValue(QJsonValue::Null));
        QCOMPARE(body.value("ativo"), QJsonValue(true));
        QVERIFY(!body.contains("auto_login"));
        // By default only perm_pdv and perm_clientes are granted; every other permission is sent
        // as false.
        for (const Usuario::Permissao &p : Usuario::permissoes())
            QCOMPARE(body.value(p.chave), QJsonValue(p.chave == "perm_pdv" || p.chave == "perm_clientes"));
        // She signs in with the password typed between blanks.
        const QList<QJsonObject> carla = server().store().find(
            "usuarios", [](const QJsonObject &u) { return u.value("login") == "carla"; });
        QCOMPARE(carla.size(), 1);
        // The store holds a password that matches "abc", so the trimmed text is the one that signs
        // in.
        QVERIFY(userPasswordMatches(carla.first(), "abc"));
    }

    // A new user whose answer is lost after the server recorded it, or before: "Salvar" again looks for it
    // first, so one user is recorded either way and the form ends as after a save.
    void lostAnswers_data() {
        QTest::addColumn<bool>("registrou");
        QTest::newRow("recorded, then the connection dropped") << true;
        QTest::newRow("dropped before recording") << false;
    }
    void lostAnswers() {
        QFETCH(bool, registrou);
        showScreen();
        UsuariosTab *tab = showTab<UsuariosTab>(ConfiguracoesScreen::Usuarios);
        tab->_abrirFormularioUsuario();
        QPointer<UserFormDialog> form;
        QTRY_VERIFY((form = shownDialog<UserFormDialog>(tab)));
        campo(form, "Nome *")->setText("Carla");
        campo(form, "Login *")->setText("carla");
        campo(form, "Senha *")->setText("abc");
        // The helper counts the POSTs sent: 1 when the first was recorded, 2 when it was lost
        // before recording. Either way the store ends with one carla.
        const int envios = confirmTwiceOverALostAnswer(form, server(), "POST", kUsuarios, registrou,
                                                       [&] { buttonNamed(form, "Salvar")->click(); });
        QCOMPARE(envios, registrou ? 1 : 2);
        const QList<QJsonObject> carla = server().store().find(
            "usuarios", [](const QJsonObject &u) { return u.value("login") == "carla"; });
        QCOMPARE(carla.size(), 1);
        // The provider's list reloads and includes carla.
        QTRY_VERIFY(std::any_of(f->provider<ConfiguracoesProvider>().usuarios().begin(),
                                f->provider<ConfiguracoesProvider>().usuarios().end(),
                                [](const Usuario &u) { return u.login == u"carla"; }));
    }

    // A new user whose answer is lost, the form then closed unchecked: the users reload as after a save, and
    // list her when the server recorded her.
    void lostAnswerClosedUnchecked_data() { lostAnswers_data(); }
    void lostAnswerClosedUnchecked() {
        QFETCH(bool, registrou);
        showScreen();
        UsuariosTab *tab = showTab<UsuariosTab>(ConfiguracoesScreen::Usuarios);
        tab->_abrirFormularioUsuario();
        QPointer<UserFormDialog> form;
        QTRY_VERIFY((form = shownDialog<UserFormDialog>(tab)));
        campo(form, "Nome *")->setText("Carla");
        campo(form, "Login *")->setText("carla");
        campo(form, "Senha *")->setText("abc");
        // The next POST is answered as lost, recorded on the server or not, as the row says.
        loseNextAnswer(server(), "POST", kUsuarios, registrou);
        buttonNamed(form, "Salvar")->click();
        QTRY_VERIFY(form->isAnswerLost());
        // The number of user reads before closing is kept, so the reload that closing triggers can
        // be detected.
        const qsizetype leituras = server().requestsTo(GET, kUsuarios).size();
        QVERIFY(closeUnchecked(form));
        QTRY_VERIFY2(server().requestsTo(GET, kUsuarios).size() > leituras, "the users were not read again");
        const auto listada = [this] {
            const QList<Usuario> &usuarios = f->provider<ConfiguracoesProvider>().usuarios();
            return std::any_of(usuarios.begin(), usuarios.end(),
                               [](const Usuario &u) { return u.login == u"carla"; });
        };
        // carla appears in the reloaded list exactly when the server recorded her, and no second
        // POST was sent.
        QTRY_COMPARE(listada(), registrou);
        QCOMPARE(server().requestsTo("POST", kUsuarios).size(), 1);
    }

    void editKeepsPasswordAndStrangeRole_data() {
        QTest::addColumn<QString>("senha");
        QTest::addColumn<QJsonValue>("enviada");
        // An empty or blank password leaves "senha" out of the body; QJsonObject::value returns
        // Undefined for a missing key. A typed password is sent trimmed.
        QTest::newRow("empty") << "" << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("blank") << "   " << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("typed") << " nova " << QJsonValue("nova");
    }

    void editKeepsPasswordAndStrangeRole() {
        QFETCH(QString, senha);
        QFETCH(QJsonValue, enviada);
        server().store().replaceAll("usuarios", QJsonArray{QJsonObject{{"id", 7},
                                                                       {"nome", "Davi"},
                                                                       {"login", "davi"},
                                                                       {"papel", "Admin"},
                                                                       {"ativo", 1},
                                                                       {"max_desconto", 7.5},
                                                                       {"comissao_percentual", 10}}});
        showScreen();
        UsuariosTab *tab = showTab<UsuariosTab>(ConfiguracoesScreen::Usuarios);
        tab->_abrirFormularioUsuario(tab->modelo()->record(0));
        UserFormDialog *form = nullptr;
        QTRY_VERIFY((form = shownDialog<UserFormDialog>(tab)));
        QCOMPARE(form->windowTitle(), QStringLiteral("Editar Usuario"));
        // 7.5 is shown as "7.5" and 10 as "10.0": at least one decimal is shown.
        QCOMPARE(campo(form, "Max Desconto (%)")->text(), QStringLiteral("7.5"));
        QCOMPARE(campo(form, "Comissao (%)")->text(), QStringLiteral("10.0"));
        // "Admin" matches no entry of the role combo, which therefore selects nothing, yet the
        // stored spelling is sent back unchanged.
        QCOMPARE(campo<QComboBox>(form, "Papel")->currentIndex(), -1); // no role of that spelling
        campo(form, "Senha (deixe vazio para manter)")->setText(senha);
        buttonNamed(form, "Salvar")->click();
        QTRY_VERIFY(!shownDialog<UserFormDialog>(tab));
        const QJsonObject body = server().requestsTo(PUT, kUsuarios + "/7").first().json();
        QCOMPARE(body.value("senha"), enviada);
        QCOMPARE(body.value("papel"), QJsonValue("Admin")); // sent back as stored
        QCOMPARE(body.value("max_desconto"), QJsonValue(7.5));
        QCOMPARE(body.value("comissao_percentual"), QJsonValue(10));
    }

    void deactivatingAUser_data() {
        QTest::addColumn<bool>("confirma");
        QTest::newRow("Excluir") << true;
        QTest::newRow("Cancelar") << false;
    }

    void deactivatingAUser() {
        QFETCH(bool, confirma);
        server().store().replaceAll(
            "usuarios",
            QJsonArray{QJsonObject{
                {"id", 3}, {"nome", "Eva"}, {"login", "eva"}, {"papel", "operador"}, {"ativo", 1}}});
        showScreen();
        UsuariosTab *tab = showTab<UsuariosTab>(ConfiguracoesScreen::Usuarios);
        // From the keyboard: Delete on the current row.
        tab->tabela()->setFocus();
        tab->tabela()->setCurrentIndex(tab->modelo()->index(0, 0));
        QTest::keyClick(tab->tabela(), Qt::Key_Delete);
        ConfirmDialog *pergunta = nullptr;
        QTRY_VERIFY((pergunta = shownDialog<ConfirmDialog>(tab)));
        QVERIFY(labelTexts(pergunta).contains("Deseja realmente excluir o usuario \"Eva\"?"));
        (confirma ? pergunta->botaoConfirmar() : pergunta->botaoCancelar())->click();
        QTRY_VERIFY(!shownDialog<ConfirmDialog>(tab));
        const QList<DevRequest> puts = server().requestsTo(PUT, kUsuarios + "/3");
        // Cancelar sends no PUT.
        if (!confirma) {
            QVERIFY(puts.isEmpty());
            return;
        }
        // The row stays: the user is deactivated, not removed. The body holds only "ativo": false,
        // and the reloaded row reads Inativo.
        QTRY_COMPARE(tab->modelo()->rowCount(), 1);
        QCOMPARE(server().requestsTo(PUT, kUsuarios + "/3").first().json(), (QJsonObject{{"ativo", false}}));
        QTRY_COMPARE(tab->modelo()->index(0, 4).data().toString(), QStringLiteral("Inativo"));
    }

    // A user's row actions from the keyboard, as in every list: Enter edits, the menu key and Shift+F10 list
    // both, Delete deactivates; a screen reader hears them on the row.
    void usersRowActionsFromTheKeyboard_data() {
        QTest::addColumn<int>("tecla");
        QTest::addColumn<int>("modificadores");
        QTest::addColumn<QString>("escolhida"); // in the list of actions; empty: none opens
        QTest::addColumn<bool>("edita");        // the form opens, else the deactivation is asked
        QTest::newRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier) << QString() << true;
        QTest::newRow("Delete") << int(Qt::Key_Delete) << int(Qt::NoModifier) << QString() << false;
        QTest::newRow("menu key, Editar") << int(Qt::Key_Menu) << int(Qt::NoModifier) << "Editar" << true;
        QTest::newRow("Shift+F10, Excluir")
            << int(Qt::Key_F10) << int(Qt::ShiftModifier) << "Excluir" << false;
    }

    void usersRowActionsFromTheKeyboard() {
        QFETCH(int, tecla);
        QFETCH(int, modificadores);
        QFETCH(QString, escolhida);
        QFETCH(bool, edita);
        server().store().replaceAll(
            "usuarios",
            QJsonArray{
                QJsonObject{
                    {"id", 3}, {"nome", "Eva"}, {"login", "eva"}, {"papel", "operador"}, {"ativo", 1}},
                QJsonObject{
                    {"id", 4}, {"nome", "Ivo"}, {"login", "ivo"}, {"papel", "vendedor"}, {"ativo", 1}}});
        showScreen();
        UsuariosTab *tab = showTab<UsuariosTab>(ConfiguracoesScreen::Usuarios);
        QTRY_COMPARE(tab->modelo()->rowCount(), 2);
        QTableView *tabela = tab->tabela();
        // StrongFocus lets the table take focus by Tab and by click, so the keys below reach it.
        QCOMPARE(tabela->focusPolicy(), Qt::StrongFocus);
        tabela->setFocus(Qt::TabFocusReason);
        tabela->setCurrentIndex(tab->modelo()->index(0, 0));
        // Down moves to Ivo, so every key path below must act on the second row.
        QTest::keyClick(tabela, Qt::Key_Down);
        QCOMPARE(tabela->currentIndex().row(), 1);
        // The row's accessible description names the actions and their keys, which is how a screen
        // reader hears them.
        const QString descricao = tab->modelo()->index(1, 0).data(Qt::AccessibleDescriptionRole).toString();
        QVERIFY2(descricao.contains("Editar") && descricao.contains("Del: Excluir"), qPrintable(descricao));

        QTest::keyClick(tabela, Qt::Key(tecla), Qt::KeyboardModifiers(modificadores));
        if (!escolhida.isEmpty()) {
            QMenu *menu = nullptr;
            // The action menu is a child of the table with the object name "acoesDaLinha"; it must
            // be visible before its actions are read.
            QTRY_VERIFY((menu = tabela->findChild<QMenu *>("acoesDaLinha")) && menu->isVisible());
            QStringList textos;
            for (QAction *a : menu->actions())
                textos << a->text();
            QCOMPARE(textos, (QStringList{"Editar", "Excluir"}));
            // The chosen action is triggered by its position in the menu's text list.
            menu->actions().at(textos.indexOf(escolhida))->trigger();
        }
        if (edita) {
            UserFormDialog *form = nullptr;
            QTRY_VERIFY((form = shownDialog<UserFormDialog>(tab)));
            QCOMPARE(campo(form, "Nome *")->text(), QStringLiteral("Ivo"));
            form->reject();
        } else {
            ConfirmDialog *pergunta = nullptr;
            QTRY_VERIFY((pergunta = shownDialog<ConfirmDialog>(tab)));
            QVERIFY(labelTexts(pergunta).contains("Deseja realmente excluir o usuario \"Ivo\"?"));
            pergunta->botaoCancelar()->click();
        }
        // Both paths close their dialog without confirming, so no dialog remains and no PUT
        // reaches Ivo.
        QTRY_VERIFY(!shownDialog<QDialog>(tab));
        QCOMPARE(server().requestsTo(PUT, kUsuarios + "/4").size(), 0);
    }

    // ---------------------------------------------------------------- system options

    void systemDefaultsAndWriteOrder() {
        // With no entries stored, every control shows its default.
        seedConfigs({});
        showScreen();
        SistemaTab *tab = showTab<SistemaTab>(ConfiguracoesScreen::Sistema);
        QCOMPARE(campo(tab, "Casas Decimais")->text(), QStringLiteral("2"));
        QCOMPARE(campo<QComboBox>(tab, "Ao finalizar venda")->currentText(),
                 QStringLiteral("Perguntar ao finalizar venda"));
        QCOMPARE(campo<QComboBox>(tab, "Largura do Cupom")->currentText(), QStringLiteral("80mm (Padrao)"));
        QCOMPARE(campo<QComboBox>(tab, "Porta Serial")->currentText(),
                 QStringLiteral("Nenhuma (desativada)"));
        // Save is enabled only after the configurations have been read.
        QTRY_VERIFY(tab->botaoSalvar()->isEnabled());
        server().clearLog();
        tab->botaoSalvar()->click();
        QTRY_COMPARE(snackText(screen.get()), QStringLiteral("Configuracoes salvas com sucesso"));
        // Ten keys are written in this fixed order. The values are the defaults, with the 80mm
        // width written as "80" and the true flag as "1".
        const QList<std::pair<QString, QString>> esperadas{
            {"impressora_padrao", ""},  {"casas_decimais", "2"},
            {"moeda", "BRL"},           {"impressao_cupom", "perguntar"},
            {"largura_cupom", "80"},    {"comissao_percentual_padrao", "0"},
            {"balanca_porta", ""},      {"balanca_protocolo", "toledo"},
            {"balanca_simulador", "0"}, {"preco_custo_obrigatorio", "1"}};
        QCOMPARE(escritas(server()), esperadas);
        // Each write waited for the reload of the previous one.
        QCOMPARE(count(GET, kConfigs), 10);
    }

    void systemReadingRules_data() {
        QTest::addColumn<QJsonArray>("entradas");
        QTest::addColumn<QString>("chave");
        QTest::addColumn<QString>("escrita");
        // Null reads as empty, "true" is written back as "1", and of two entries for one key the
        // later one wins. A port or width missing from the lists is still written back as stored.
        QTest::newRow("null read as empty")
            << QJsonArray{entrada(1, "casas_decimais", QJsonValue::Null)} << "casas_decimais"
            << "";
        QTest::newRow("true saved as 1")
            << QJsonArray{entrada(1, "balanca_simulador", "true")} << "balanca_simulador"
            << "1";
        QTest::newRow("the later of two wins")
            << QJsonArray{entrada(1, "moeda", "USD"), entrada(2, "moeda", "EUR")} << "moeda"
            << "EUR";
        QTest::newRow("a stored port this machine lacks")
            << QJsonArray{entrada(1, "balanca_porta", "COM7")} << "balanca_porta"
            << "COM7";
        QTest::newRow("a width of no entry")
            << QJsonArray{entrada(1, "largura_cupom", "76")} << "largura_cupom"
            << "76";
    }

    void systemReadingRules() {
        QFETCH(QJsonArray, entradas);
        QFETCH(QString, chave);
        QFETCH(QString, escrita);
        seedConfigs(entradas);
        showScreen();
        SistemaTab *tab = showTab<SistemaTab>(ConfiguracoesScreen::Sistema);
        QTRY_VERIFY(tab->botaoSalvar()->isEnabled());
        server().clearLog();
        tab->botaoSalvar()->click();
        QTRY_COMPARE(snackText(screen.get()), QStringLiteral("Configuracoes salvas com sucesso"));
        // Only the row's key is checked among the writes.
        for (const auto &[k, v] : escritas(server()))
            if (k == chave) QCOMPARE(v, escrita);
    }

    void systemPortsFromTheScan() {
        // A scale on a pseudo-terminal, offered through the scan's extra ports.
        PtyScale balanca;
        QVERIFY(balanca.isValid());
        // The variable adds the pseudo-terminal's name to the port scan; it is unset once the port
        // appears so later tests do not see it.
        qputenv("TAREVO_EXTRA_SERIAL_PORTS", balanca.portName().toLocal8Bit());
        seedConfigs({entrada(1, "balanca_porta", "COM7")});
        showScreen();
        SistemaTab *tab = showTab<SistemaTab>(ConfiguracoesScreen::Sistema);
        QTRY_VERIFY(tab->portas().contains(balanca.portName()));
        qunsetenv("TAREVO_EXTRA_SERIAL_PORTS");
        auto *porta = campo<QComboBox>(tab, "Porta Serial");
        QCOMPARE(porta->itemText(0), QStringLiteral("Nenhuma (desativada)"));
        QVERIFY(!tab->portas().contains("COM1"));
        // The saved COM7 is not among the scanned ports, so the combo shows "none" while valores
        // still keeps COM7 for the next save.
        QCOMPARE(porta->currentIndex(), 0); // COM7 is not here, and shows as none
        QCOMPARE(tab->valores().balancaPorta, QStringLiteral("COM7"));
        // Picking "none" means none.
        porta->setCurrentIndex(0);
        // setCurrentIndex alone does not emit activated, which Qt emits only for user choices, so
        // the signal is emitted by hand to act as a pick.
        emit porta->activated(0);
        QCOMPARE(tab->valores().balancaPorta, QString());
    }

    void systemFifthWriteFails() {
        seedConfigs({});
        showScreen();
        SistemaTab *tab = showTab<SistemaTab>(ConfiguracoesScreen::Sistema);
        QTRY_VERIFY(tab->botaoSalvar()->isEnabled());
        // largura_cupom is the fifth key in the write order, so the failure comes at the fifth
        // write.
        server().overrideRoute(PUT, "/api/configuracoes/chave/largura_cupom",
                               DevOverride::json(500, {{"error", "Banco indisponivel"}}));
        tab->botaoSalvar()->click();
        QTRY_COMPARE(snackText(screen.get()), QStringLiteral("Erro ao salvar: Banco indisponivel"));
        // The five writes include the failed one; writing stops there, so impressao_cupom, the
        // fourth key, is stored and balanca_protocolo never is.
        QCOMPARE(escritas(server()).size(), 5);
        QCOMPARE(guardado(server(), "impressao_cupom"), QStringLiteral("perguntar"));
        QCOMPARE(guardado(server(), "balanca_protocolo"), QStringLiteral("<ausente>"));
        QTRY_VERIFY(tab->botaoSalvar()->isEnabled());
    }

    void systemLateEntriesFillOnlyUntouchedControls() {
        // The entries of the tab's opening come late.
        seedConfigs({entrada(1, "moeda", "USD"), entrada(2, "casas_decimais", "3")});
        showScreen();
        // The delay is set after the screen has opened, so only the read started by switching to
        // Sistema arrives late.
        server().overrideRoute(GET, kConfigs, DevOverride::delayed(400));
        screen->tabBar()->setCurrentIndex(ConfiguracoesScreen::Sistema);
        auto *tab = page<SistemaTab>();
        QVERIFY(tab);
        // Nothing read since the page opened: no save yet.
        QVERIFY(!tab->botaoSalvar()->isEnabled());
        QLineEdit *casas = campo(tab, "Casas Decimais");
        casas->clear();
        QTest::keyClicks(casas, "4");
        // Save turns on when the late entries arrive. They fill Moeda, which was untouched, but
        // leave the user's "4" in Casas Decimais.
        QTRY_VERIFY(tab->botaoSalvar()->isEnabled());
        QCOMPARE(campo(tab, "Moeda")->text(), QStringLiteral("USD"));
        QCOMPARE(casas->text(), QStringLiteral("4")); // the user's change stays
    }

    // ---------------------------------------------------------------- appearance

    void themeModeCards() {
        showScreen();
        AparenciaTab *tab = showTab<AparenciaTab>(ConfiguracoesScreen::Aparencia);
        QVERIFY(f->context->theme().isDark());
        QVERIFY(tab->cartaoEscuro()->isSelected());
        server().clearLog();
        tab->cartaoEscuro()->click(); // already dark: nothing
        QVERIFY(tab->cartaoEscuro()->isChecked());
        // A zero wait lets queued events run, so any write the click had started would already be
        // logged.
        QTest::qWait(0);
        QVERIFY(escritas(server()).isEmpty());
        // From the keyboard: Space on the focused card.
        tab->cartaoClaro()->setFocus();
        QTest::keyClick(tab->cartaoClaro(), Qt::Key_Space);
        QVERIFY(!f->context->theme().isDark()); // at once, before the write
        QVERIFY(tab->cartaoClaro()->isSelected());
        // The change applies to the theme before the write; the write follows, and tema_modo
        // becomes "light".
        QTRY_COMPARE(guardado(server(), "tema_modo"), QStringLiteral("light"));
    }

    void primaryColourSwatch() {
        showScreen();
        AparenciaTab *tab = showTab<AparenciaTab>(ConfiguracoesScreen::Aparencia);
        ColorSwatch *rosa = nullptr;
        // The pink swatch is found by its accessible name.
        for (ColorSwatch *s : tab->amostras())
            if (s->accessibleName() == "Rosa") rosa = s;
        QVERIFY(rosa);
        rosa->click();
        QVERIFY(rosa->isMarked());
        const QList<ColorSwatch *> amostras = tab->amostras();
        // Exactly one swatch is marked, and its colour is stored as a hex string.
        QCOMPARE(
            std::count_if(amostras.begin(), amostras.end(), [](ColorSwatch *s) { return s->isMarked(); }), 1);
        QTRY_COMPARE(guardado(server(), "tema_cor_primaria"), QStringLiteral("#ad1457"));
        // A colour of none of the eight marks none.
        awaitTask(f->context->theme().setPrimaryColor(QColor(0x12, 0x34, 0x56), provider()));
        for (ColorSwatch *s : tab->amostras())
            QVERIFY(!s->isMarked());
    }

    void sliderWritesEveryStepAndEndsAtTheLast() {
        showScreen();
        AparenciaTab *tab = showTab<AparenciaTab>(ConfiguracoesScreen::Aparencia);
        // The slider starts at 5, and each Right step adds 1 to it.
        QCOMPARE(tab->opacidade()->value(), 5);
        // The first answer is slow: the later writes wait for it, so the server ends at the last value.
        server().overrideRoute(PUT, "/api/configuracoes/chave/pdv_watermark_opacidade", [] {
            DevOverride o = DevOverride::delayed(400);
            o.once = true;
            return o;
        }());
        server().clearLog();
        tab->opacidade()->setFocus();
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(tab->opacidade(), Qt::Key_Right);
        QCOMPARE(tab->textoOpacidade()->text(), QStringLiteral("Opacidade: 8%"));
        QTRY_COMPARE(escritas(server()).size(), 3);
        QTRY_VERIFY(!provider().isLoading());
        // Each step writes the slider value divided by 100, so 6, 7 and 8 give "0.06", "0.07" and
        // "0.08". They arrive in order despite the slow first answer, and the last value is the
        // one stored.
        QCOMPARE(escritas(server()),
                 (QList<std::pair<QString, QString>>{{"pdv_watermark_opacidade", "0.06"},
                                                     {"pdv_watermark_opacidade", "0.07"},
                                                     {"pdv_watermark_opacidade", "0.08"}}));
        QTRY_COMPARE(guardado(server(), "pdv_watermark_opacidade"), QStringLiteral("0.08"));

        // Switching the watermark off hides the slider and leaves the opacity as it was.
        tab->marcaDagua()->click();
        // Turning the watermark off hides the slider and writes pdv_mostrar_watermark as "0", with
        // no new opacity write.
        QVERIFY(!tab->opacidade()->isVisibleTo(tab));
        QTRY_COMPARE(guardado(server(), "pdv_mostrar_watermark"), QStringLiteral("0"));
        QCOMPARE(guardado(server(), "pdv_watermark_opacidade"), QStringLiteral("0.08"));
    }

    void failedAppearanceWriteIsShown() {
        showScreen();
        AparenciaTab *tab = showTab<AparenciaTab>(ConfiguracoesScreen::Aparencia);
        server().overrideRoute(PUT, "/api/configuracoes/chave/tema_cor_primaria",
                               DevOverride::json(500, {{"error", "Banco indisponivel"}}));
        tab->amostras().at(1)->click(); // Verde
        QTRY_COMPARE(snackText(screen.get()), QStringLiteral("Erro ao salvar: Banco indisponivel"));
        // The failed write is reported, but the theme keeps the colour just picked.
        QCOMPARE(f->context->theme().primaryColor().rgba(), 0xFF2E7D32); // the change stays on screen
    }

    void logoPreviewByContent() {
        QTemporaryDir pasta;
        // A PNG saved under a name that does not say so, and bytes that are no picture under a ".png".
        const QString foto = pasta.filePath("logo.dat");
        QImage imagem(40, 20, QImage::Format_RGB32);
        imagem.fill(Qt::red);
        QVERIFY(imagem.save(foto, "PNG"));
        const QString falsa = pasta.filePath("falsa.png");
        QFile saida(falsa);
        QVERIFY(saida.open(QIODevice::WriteOnly));
        saida.write("nao sou uma imagem");
        saida.close();

        showScreen();
        AparenciaTab *tab = showTab<AparenciaTab>(ConfiguracoesScreen::Aparencia);
        QCOMPARE(tab->estadoPrevia(), AparenciaTab::Previa::Nenhuma);
        QVERIFY(tab->botaoRemover()->isHidden());
        QString caminho = foto;
        // caminho is captured by reference, so assigning it later changes the next answer of the
        // logo dialog.
        FileDialogs::AnswerOverride escolha([&caminho](const FileDialogs::Request &pedido) {
            return pedido.titulo == "Selecionar Logo" ? std::optional<QString>(caminho) : std::nullopt;
        });
        buttonNamed(tab, "Selecionar Logo")->click();
        QTRY_COMPARE(tab->estadoPrevia(), AparenciaTab::Previa::Logo);
        QVERIFY(!tab->botaoRemover()->isHidden());
        // Picking a file stores its full path under logo_path.
        QTRY_COMPARE(guardado(server(), "logo_path"), foto);

        caminho = falsa;
        buttonNamed(tab, "Selecionar Logo")->click();
        QTRY_COMPARE(tab->estadoPrevia(), AparenciaTab::Previa::Quebrada);

        tab->botaoRemover()->click();
        // Remover clears the preview at once, hides itself, and stores an empty logo_path.
        QCOMPARE(tab->estadoPrevia(), AparenciaTab::Previa::Nenhuma);
        QVERIFY(tab->botaoRemover()->isHidden());
        QTRY_COMPARE(guardado(server(), "logo_path"), QString());
    }
};

TAREVO_TEST_MAIN(TestConfiguracoesScreen)

} // namespace tst_configuracoes_screen

#include "tst_configuracoes_screen.moc"
