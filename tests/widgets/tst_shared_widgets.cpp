#include <QAccessibleActionInterface>
#include <QApplication>
#include <QButtonGroup>
#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QToolTip>

#include "drawn_text.h"
#include "test_main.h"
#include "test_support.h"
#include "theme/app_theme.h"
#include "widget_helpers.h"
#include "widgets/accessible_choice.h"
#include "widgets/await_dialog.h"
#include "widgets/busy_button.h"
#include "widgets/chip_delegate.h"
#include "widgets/filter_chip.h"
#include "widgets/icon_actions_delegate.h"
#include "widgets/list_body.h"
#include "widgets/list_header.h"
#include "widgets/list_table.h"
#include "widgets/money_field.h"
#include "widgets/page_host.h"
#include "widgets/pick_list.h"
#include "widgets/record_table_model.h"
#include "widgets/snack_bar.h"
#include "widgets/spinner.h"
#include "widgets/tipo_toggle.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QHBoxLayout>
#include <QPointer>

#include <array>
#include <memory>

namespace tst_shared_widgets {

struct Pessoa {
    qint64 id = 0;
    QString nome;
};

// A list of people whose rows show the name and a marker of the chosen one.
struct ListaDePessoas {
    RecordTableModel<Pessoa> *modelo;
    PickList *lista;

    explicit ListaDePessoas(QWidget *parent, PickList::Escolha escolha = PickList::Escolha::Linhas) {
        modelo = new RecordTableModel<Pessoa>(
            {{.header = QStringLiteral("Nome"), .text = [](const Pessoa &p) { return p.nome; }}}, parent);
        modelo->setRowKey(&Pessoa::id);
        auto *m = modelo;
        lista = new PickList(
            modelo,
            [m](QHBoxLayout *linha, int i) {
                linha->addWidget(new QLabel(m->record(i).nome, linha->parentWidget()));
            },
            parent, escolha);
    }
    QStringList nomes() const {
        QStringList out;
        for (QWidget *linha : lista->linhas())
            out << linha->accessibleName();
        return out;
    }
};

// The shared widgets the screens build on: messages, waiting for dialogs, busy buttons, money fields.
class TestSharedWidgets : public QObject {
    Q_OBJECT

private slots:
    // The rows follow the model change by change, each named by the first column.
    void pickListFollowsItsModel() {
        QWidget janela;
        auto *layout = new QVBoxLayout(&janela);
        ListaDePessoas p(&janela);
        layout->addWidget(p.lista);
        janela.show();
        QVERIFY(p.lista->linhas().isEmpty());
        p.modelo->setRows({{1, "Ana"}, {2, "Bruno"}, {3, "Carla"}});
        QCOMPARE(p.nomes(), (QStringList{"Ana", "Bruno", "Carla"}));
        for (QWidget *linha : p.lista->linhas())
            QVERIFY(linha->isVisible()); // at once, not on the next turn of the event loop
        QPointer<QWidget> bruno = p.lista->linha(1);
        p.modelo->setRows({{1, "Ana"}, {3, "Carla Souza"}, {4, "Davi"}});
        QCOMPARE(p.nomes(), (QStringList{"Ana", "Carla Souza", "Davi"}));
        QTRY_VERIFY(!bruno); // gone, later
        QVERIFY(p.lista->findChild<QLabel *>() != nullptr);
        QStringList textos;
        for (QWidget *linha : p.lista->linhas())
            textos << linha->findChild<QLabel *>()->text();
        QCOMPARE(textos, p.nomes());
        p.modelo->clear();
        QVERIFY(p.lista->linhas().isEmpty());
    }

    // Mouse, keyboard and the accessibility press action choose a row alike; the arrows move between rows.
    void pickListChoosing_data() {
        QTest::addColumn<QString>("como");
        QTest::newRow("click") << "click";
        QTest::newRow("enter") << "enter";
        QTest::newRow("space") << "space";
        QTest::newRow("press action") << "acessivel";
    }

    void pickListChoosing() {
        QFETCH(QString, como);
        QWidget janela;
        auto *layout = new QVBoxLayout(&janela);
        ListaDePessoas p(&janela);
        layout->addWidget(p.lista);
        janela.show();
        p.modelo->setRows({{1, "Ana"}, {2, "Bruno"}});
        QSignalSpy escolhas(p.lista, &PickList::escolhida);
        QWidget *ana = p.lista->linha(0);
        ana->setFocus();
        QTest::keyClick(ana, Qt::Key_Down);
        QWidget *bruno = p.lista->linha(1);
        QCOMPARE(janela.focusWidget(), bruno);
        if (como == "click") QTest::mouseClick(bruno, Qt::LeftButton);
        if (como == "enter") QTest::keyClick(bruno, Qt::Key_Return);
        if (como == "space") QTest::keyClick(bruno, Qt::Key_Space);
        if (como == "acessivel") {
            QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(bruno);
            QVERIFY(iface && iface->actionInterface());
            QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Bruno"));
            iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        }
        // The press action animates the click before it lands.
        QTRY_COMPARE_WITH_TIMEOUT(escolhas.count(), 1, 2000);
        QCOMPARE(escolhas.first().first().toInt(), 1);
        // A choice under way: no row answers.
        p.lista->setLinhasHabilitadas(false);
        QTest::mouseClick(bruno, Qt::LeftButton);
        QCOMPARE(escolhas.count(), 1);
    }

    // A list that only shows: plain rows, out of the keyboard's way; the height follows the rows up to its
    // limit.
    void pickListThatOnlyShows() {
        QWidget janela;
        auto *layout = new QVBoxLayout(&janela);
        ListaDePessoas p(&janela, PickList::Escolha::Nenhuma);
        p.lista->setAlturaDaLinha(30);
        p.lista->setEspacamento(0);
        p.lista->setAltura(100, PickList::Janela::Manter);
        layout->addWidget(p.lista);
        janela.show();
        p.modelo->setRows({{1, "Ana"}, {2, "Bruno"}});
        p.lista->ajustar();
        QCOMPARE(p.lista->height(), 60);
        QVERIFY(!qobject_cast<ChoiceRow *>(p.lista->linha(0)));
        QCOMPARE(p.lista->linha(0)->focusPolicy(), Qt::NoFocus);
        p.modelo->setRows({{1, "Ana"}, {2, "Bruno"}, {3, "Carla"}, {4, "Davi"}});
        p.lista->ajustar();
        QCOMPARE(p.lista->height(), 100);
    }

    void snackBarShowsInTheOpenersWindow() {
        QWidget window;
        window.resize(800, 500);
        window.show();
        auto *dialog = new QDialog(&window);
        auto *field = new QLineEdit(dialog);
        dialog->open();

        SnackBar *bar = SnackBar::show(field, QStringLiteral("Primeira"), SnackBar::Kind::Failure);
        QCOMPARE(bar->parentWidget(), &window);
        QVERIFY(bar->isVisible());
        QVERIFY(bar->geometry().bottom() < window.height());
        QVERIFY(bar->geometry().top() > window.height() / 2);

        // One bar per window: a new message replaces the shown one, also from the window itself.
        SnackBar *again = SnackBar::show(&window, QStringLiteral("Segunda"), SnackBar::Kind::Success);
        QCOMPARE(again, bar);
        QCOMPARE(SnackBar::current(field)->text(), QStringLiteral("Segunda"));
        QCOMPARE(SnackBar::current(field)->kind(), SnackBar::Kind::Success);

        // It outlives the dialog.
        delete dialog;
        QCOMPARE(SnackBar::current(&window), bar);

        // A dialog without an opener is its own window.
        QDialog alone;
        alone.show();
        QCOMPARE(SnackBar::show(&alone, QStringLiteral("x"))->parentWidget(), &alone);
    }

    void awaitDialogAnswersTheResult() {
        QWidget window;
        auto *dialog = new QDialog(&window);
        auto task = awaitDialog(dialog);
        QVERIFY(dialog->isVisible());
        QVERIFY(dialog->isModal());
        dialog->done(7);
        QCOMPARE(awaitTask(std::move(task)), 7);
        delete dialog;
    }

    void awaitDialogEndsWhenTheDialogGoesAway() {
        auto window = std::make_unique<QWidget>();
        auto *dialog = new QDialog(window.get());
        auto task = awaitDialog(dialog);
        window.reset(); // the opener goes away with the dialog unanswered
        QCOMPARE(awaitTask(std::move(task)), int(QDialog::Rejected));
    }

    void busyButtonRestoresItself() {
        BusyButton button(QStringLiteral("Confirmar"));
        button.setBusyText(QStringLiteral("Registrando..."));
        button.setBusy(true);
        QVERIFY(!button.isEnabled());
        QCOMPARE(button.text(), QStringLiteral("Registrando..."));
        QVERIFY(!button.icon().isNull());
        button.setBusy(false);
        QVERIFY(button.isEnabled());
        QCOMPARE(button.text(), QStringLiteral("Confirmar"));
        QVERIFY(button.icon().isNull());
    }

    void moneyFieldSubmitsWhateverItHolds() {
        MoneyField field;
        QSignalSpy submitted(&field, &MoneyField::submitted);
        QTest::keyClicks(&field, QStringLiteral("R$ 12,5x"));
        QCOMPARE(field.text(), QStringLiteral("12.5"));
        field.setText(QStringLiteral("-3")); // not acceptable to the filter
        QTest::keyClick(&field, Qt::Key_Return);
        QTest::keyClick(&field, Qt::Key_Enter);
        QCOMPARE(submitted.count(), 2);
        QCOMPARE(field.placeholderText(), QStringLiteral("0,00"));
    }

    // Row 0 offers every action; row 1 only the first and the last, as a list whose rows differ does.
    void rowActionsAreClickedWhereTheyArePainted_data() {
        QTest::addColumn<bool>("juntas");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("posicao");
        QTest::addColumn<int>("acao"); // -1: nothing there
        QTest::newRow("fixed places, every action") << false << 0 << 1 << 1;
        QTest::newRow("fixed places keep the hidden one's gap") << false << 1 << 1 << -1;
        QTest::newRow("fixed places, last action in its column") << false << 1 << 2 << 2;
        QTest::newRow("closed up, every action") << true << 0 << 2 << 2;
        QTest::newRow("closed up, last action moves left") << true << 1 << 1 << 2;
        QTest::newRow("closed up, nothing after the offered ones") << true << 1 << 2 << -1;
    }

    void rowActionsAreClickedWhereTheyArePainted() {
        QFETCH(bool, juntas);
        QFETCH(int, row);
        QFETCH(int, posicao);
        QFETCH(int, acao);
        RecordTableModel<int> modelo(
            {{.header = QStringLiteral("Acoes"), .text = [](int) { return QString(); }}});
        modelo.setRows({1, 2});
        QTableView tabela;
        tabela.setModel(&modelo);
        tabela.setColumnWidth(0, 120);
        tabela.verticalHeader()->setDefaultSectionSize(40);
        const auto cor = [] { return QColor(Qt::red); };
        auto *acoes = new IconActionsDelegate({{QStringLiteral("visibility"), QStringLiteral("Ver"), cor},
                                               {QStringLiteral("print"), QStringLiteral("Imprimir"), cor},
                                               {QStringLiteral("cancel"), QStringLiteral("Cancelar"), cor}},
                                              &tabela);
        acoes->setVisivel([](int r, int a) { return r == 0 || a != 1; });
        if (juntas) acoes->setArranjo(IconActionsDelegate::Arranjo::Juntas);
        tabela.setItemDelegateForColumn(0, acoes);
        tabela.resize(300, 200);
        tabela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tabela));
        if (acao >= 0) QCOMPARE(acoes->posicaoDe(row, acao), posicao);

        QSignalSpy acionada(acoes, &IconActionsDelegate::acionada);
        const QRect celula = tabela.visualRect(modelo.index(row, 0));
        QTest::mouseClick(tabela.viewport(), Qt::LeftButton, {},
                          IconActionsDelegate::areaDaAcao(celula, posicao).center());
        if (acao < 0) {
            QCOMPARE(acionada.count(), 0);
        } else {
            QCOMPARE(acionada.count(), 1);
            QCOMPARE(acionada.first().at(0).toInt(), row);
            QCOMPARE(acionada.first().at(1).toInt(), acao);
        }
    }

    // A screen reader's activation of a choice does what a click does: it chooses, and a chosen one reports
    // again (a chip loads again). Qt's own buttons made choices answer it the same way.
    void aChoiceAnswersItsAccessibleAction_data() {
        QTest::addColumn<QString>("controle");
        QTest::addColumn<bool>("jaEscolhida");
        for (const char *controle : {"chip", "tipo", "botao"}) {
            QTest::addRow("%s", controle) << QString::fromLatin1(controle) << false;
            QTest::addRow("%s already chosen", controle) << QString::fromLatin1(controle) << true;
        }
    }

    void aChoiceAnswersItsAccessibleAction() {
        QFETCH(QString, controle);
        QFETCH(bool, jaEscolhida);
        QWidget janela;
        auto *linha = new QHBoxLayout(&janela);
        QStringList escolhas;
        QString esperada;
        QAbstractButton *primeira = nullptr;
        QAbstractButton *segunda = nullptr;
        TipoToggle *tipo = nullptr;
        if (controle == QLatin1String("chip")) {
            auto *grupo = new FilterChipGroup(&janela);
            primeira = grupo->addChip(QStringLiteral("Todas"), QStringLiteral("todas"), linha, &janela);
            segunda = grupo->addChip(QStringLiteral("Trocas"), QStringLiteral("troca"), linha, &janela);
            grupo->select(jaEscolhida ? QStringLiteral("troca") : QStringLiteral("todas"));
            connect(grupo, &FilterChipGroup::chosen, &janela,
                    [&](const QString &valor) { escolhas << valor; });
            esperada = QStringLiteral("troca");
        } else if (controle == QLatin1String("tipo")) {
            tipo = new TipoToggle(
                jaEscolhida ? QStringLiteral("saida") : QStringLiteral("entrada"),
                [&](QString valor) {
                    escolhas << valor;
                    tipo->setTipo(valor);
                },
                &janela);
            linha->addWidget(tipo);
            primeira = tipo->findChildren<TipoOption *>().at(0);
            segunda = tipo->findChildren<TipoOption *>().at(1);
            esperada = QStringLiteral("saida");
        } else {
            // As the payment methods are made: Qt's tool buttons, exclusive, chosen by their click.
            auto *grupo = new QButtonGroup(&janela);
            for (const QString &nome : {QStringLiteral("Dinheiro"), QStringLiteral("PIX")}) {
                auto *botao = new QToolButton(&janela);
                botao->setText(nome);
                botao->setCheckable(true);
                AccessibleChoice::enable(botao);
                grupo->addButton(botao);
                linha->addWidget(botao);
                connect(botao, &QToolButton::clicked, &janela, [&escolhas, nome] { escolhas << nome; });
            }
            primeira = grupo->buttons().at(0);
            segunda = grupo->buttons().at(1);
            segunda->setChecked(jaEscolhida);
            primeira->setChecked(!jaEscolhida);
            esperada = QStringLiteral("PIX");
        }
        janela.show();
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(segunda);
        QVERIFY(iface);
        QCOMPARE(iface->role(), QAccessible::RadioButton);
        QCOMPARE(iface->text(QAccessible::Name), segunda->text());
        QCOMPARE(iface->state().checked, jaEscolhida);

        QVERIFY(doAccessibleAction(segunda, QAccessibleActionInterface::toggleAction()));
        QCOMPARE(escolhas, QStringList{esperada});
        QVERIFY(segunda->isChecked());
        QVERIFY(!primeira->isChecked());
        QVERIFY(iface->state().checked);

        // A disabled choice offers nothing to do.
        segunda->setEnabled(false);
        QVERIFY(!doAccessibleAction(segunda, QAccessibleActionInterface::toggleAction()));
        QCOMPARE(escolhas.size(), 1);
    }

    // The keyboard reaches a row's painted actions: Enter runs the first the row offers; the context-menu
    // key and Shift+F10 list the ones it offers, and each is named in the row's accessible description.
    void rowActionsFromTheKeyboard_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("tecla");
        QTest::addColumn<int>("modificadores");
        QTest::addColumn<QStringList>("lista"); // empty: Enter
        QTest::addColumn<int>("acao");          // the action run (Enter) or chosen last in the list
        const QStringList todas{"Ver", "Imprimir", "Cancelar"};
        const QStringList menos{"Ver", "Cancelar"};
        QTest::newRow("Enter") << 0 << int(Qt::Key_Return) << int(Qt::NoModifier) << QStringList() << 0;
        QTest::newRow("Enter on the keypad")
            << 0 << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << QStringList() << 0;
        QTest::newRow("Enter on a row without the first")
            << 2 << int(Qt::Key_Return) << int(Qt::NoModifier) << QStringList() << 1;
        QTest::newRow("menu key") << 0 << int(Qt::Key_Menu) << int(Qt::NoModifier) << todas << 2;
        QTest::newRow("Shift+F10") << 1 << int(Qt::Key_F10) << int(Qt::ShiftModifier) << menos << 2;
        QTest::newRow("Delete, the key of an action")
            << 1 << int(Qt::Key_Delete) << int(Qt::NoModifier) << QStringList() << 2;
    }

    void rowActionsFromTheKeyboard() {
        QFETCH(int, row);
        QFETCH(int, tecla);
        QFETCH(int, modificadores);
        QFETCH(QStringList, lista);
        QFETCH(int, acao);
        RecordTableModel<int> modelo(
            {{.header = QStringLiteral("Numero"), .text = [](int n) { return QString::number(n); }},
             {.header = QStringLiteral("Acoes"), .text = [](int) { return QString(); }}});
        modelo.setRows({10, 20, 30});
        QTableView tabela;
        tabela.setModel(&modelo);
        ListTable::prepareRows(&tabela, 40);
        const auto cor = [] { return QColor(Qt::red); };
        auto *acoes = new IconActionsDelegate({{QStringLiteral("visibility"), QStringLiteral("Ver"), cor},
                                               {QStringLiteral("print"), QStringLiteral("Imprimir"), cor},
                                               {QStringLiteral("cancel"), QStringLiteral("Cancelar"), cor}},
                                              &tabela);
        // Row 1 cannot be printed; row 2 offers printing alone.
        acoes->setVisivel([](int r, int a) { return r == 0 || (r == 1 ? a != 1 : a == 1); });
        acoes->setTecla(2, Qt::Key_Delete);
        acoes->nomearNasLinhas(&modelo);
        tabela.setItemDelegateForColumn(1, acoes);
        tabela.resize(400, 200);
        tabela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tabela));
        QSignalSpy acionada(acoes, &IconActionsDelegate::acionada);

        // Tab reaches the table and the arrows move its current row.
        QCOMPARE(tabela.focusPolicy(), Qt::StrongFocus);
        tabela.setFocus();
        tabela.setCurrentIndex(modelo.index(0, 0));
        for (int i = 0; i < row; ++i)
            QTest::keyClick(&tabela, Qt::Key_Down);
        QCOMPARE(tabela.currentIndex().row(), row);

        QTest::keyClick(&tabela, Qt::Key(tecla), Qt::KeyboardModifiers(modificadores));
        if (!lista.isEmpty()) {
            QMenu *menu = nullptr;
            QTRY_VERIFY((menu = tabela.findChild<QMenu *>()) && menu->isVisible());
            QStringList textos;
            for (QAction *a : menu->actions())
                textos << a->text();
            QCOMPARE(textos, lista);
            QCOMPARE(acionada.count(), 0);
            menu->actions().constLast()->trigger();
        }
        QCOMPARE(acionada.count(), 1);
        QCOMPARE(acionada.first().at(0).toInt(), row);
        QCOMPARE(acionada.first().at(1).toInt(), acao);

        // A screen reader hears every offered action, and only those, on each cell of the row.
        QAccessibleInterface *tabelaAcessivel = QAccessible::queryAccessibleInterface(&tabela);
        QAccessibleInterface *celula = tabelaAcessivel->tableInterface()->cellAt(row, 0);
        QVERIFY(celula);
        const QString descricao = celula->text(QAccessible::Description);
        const QStringList nomes{"Ver", "Imprimir", "Cancelar"};
        for (int a = 0; a < nomes.size(); ++a)
            QCOMPARE(descricao.contains(nomes[a]), acoes->visivel(row, a));
        QVERIFY(descricao.contains(QStringLiteral("Shift+F10")));
        QCOMPARE(descricao.contains(QStringLiteral("Del: Cancelar")), acoes->visivel(row, 2));
    }

    // The key of an action does nothing on a row that does not offer it, nor with a modifier.
    void anActionsKeyOnlyWhereOffered() {
        RecordTableModel<int> modelo(
            {{.header = QStringLiteral("Numero"), .text = [](int n) { return QString::number(n); }},
             {.header = QStringLiteral("Acoes"), .text = [](int) { return QString(); }}});
        modelo.setRows({10, 20});
        QTableView tabela;
        tabela.setModel(&modelo);
        ListTable::prepareRows(&tabela, 40);
        const auto cor = [] { return QColor(Qt::red); };
        auto *acoes = new IconActionsDelegate({{QStringLiteral("edit"), QStringLiteral("Editar"), cor},
                                               {QStringLiteral("delete"), QStringLiteral("Excluir"), cor}},
                                              &tabela);
        acoes->setVisivel([](int r, int a) { return r == 0 || a == 0; });
        acoes->setTecla(1, Qt::Key_Delete);
        tabela.setItemDelegateForColumn(1, acoes);
        tabela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tabela));
        QSignalSpy acionada(acoes, &IconActionsDelegate::acionada);
        tabela.setFocus();
        tabela.setCurrentIndex(modelo.index(0, 0));
        QTest::keyClick(&tabela, Qt::Key_Delete, Qt::ControlModifier);
        QTest::keyClick(&tabela, Qt::Key_Down);
        QTest::keyClick(&tabela, Qt::Key_Delete);
        QCOMPARE(acionada.count(), 0);
        QVERIFY(!modelo.index(1, 0).data(Qt::AccessibleDescriptionRole).toString().contains("Del:"));
    }

    // A cell cut by its column shows its whole text in a tooltip, whatever draws it; a whole cell shows none,
    // a cell with a tooltip of its own keeps it, and a screen reader always hears the whole text.
    void aCutCellShowsItsWholeText_data() {
        QTest::addColumn<bool>("recuo"); // ListTable::prepare, or prepareRows
        QTest::addColumn<int>("coluna");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("dica"); // empty: none shown
        const QString longo = QStringLiteral("Distribuidora de Alimentos Boa Vista Ltda");
        for (const bool recuo : {true, false}) {
            const char *como = recuo ? "prepare" : "prepareRows";
            QTest::addRow("%s: cut", como) << recuo << 0 << longo << longo;
            QTest::addRow("%s: whole", como) << recuo << 0 << QStringLiteral("Ana") << QString();
            QTest::addRow("%s: its own tooltip", como)
                << recuo << 1 << longo << QStringLiteral("Dica propria");
            QTest::addRow("%s: a cut badge", como) << recuo << 2 << longo << longo;
        }
    }

    void aCutCellShowsItsWholeText() {
        QFETCH(bool, recuo);
        QFETCH(int, coluna);
        QFETCH(QString, texto);
        QFETCH(QString, dica);
        const auto emTexto = [](const QString &t) { return t; };
        RecordTableModel<QString> modelo(
            {{.header = QStringLiteral("Nome"), .text = emTexto},
             {.header = QStringLiteral("Com dica"),
              .text = emTexto,
              .toolTip = [](const QString &) { return QStringLiteral("Dica propria"); }},
             {.header = QStringLiteral("Selo"), .text = emTexto}});
        modelo.setRows({texto});
        QTableView tabela;
        tabela.setModel(&modelo);
        if (recuo)
            ListTable::prepare(&tabela, 40);
        else
            ListTable::prepareRows(&tabela, 40);
        tabela.setItemDelegateForColumn(2, new ChipDelegate(&tabela));
        for (int c = 0; c < 3; ++c)
            tabela.horizontalHeader()->resizeSection(c, 120);
        tabela.resize(420, 160);
        tabela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tabela));
        QToolTip::hideText();
        QTRY_VERIFY_WITH_TIMEOUT(!QToolTip::isVisible(), 5000);

        const QPoint ponto = tabela.visualRect(modelo.index(0, coluna)).center();
        QHelpEvent ajuda(QEvent::ToolTip, ponto, tabela.viewport()->mapToGlobal(ponto));
        QApplication::sendEvent(tabela.viewport(), &ajuda);
        if (dica.isEmpty()) {
            QVERIFY(!QToolTip::isVisible());
        } else {
            QVERIFY(QToolTip::isVisible());
            QCOMPARE(QToolTip::text(), dica);
        }
        QAccessibleInterface *celula =
            QAccessible::queryAccessibleInterface(&tabela)->tableInterface()->cellAt(0, coluna);
        QVERIFY(celula);
        QCOMPARE(celula->text(QAccessible::Name), texto);
        QToolTip::hideText();
    }

    // The list header follows what the header cannot see laid out: a column hidden or shown again, an amount
    // that grows after the rows were first measured; and a heading it cuts shows whole on hover.
    void listHeaderFollowsTheColumnsAndNamesCutHeadings() {
        struct Conta {
            QString descricao;
            QString valor;
        };
        RecordTableModel<Conta> modelo(
            {{.header = QStringLiteral("Descricao"),
              .text = [](const Conta &c) { return c.descricao; },
              .width = ColumnWidth::stretch(80, 160)},
             {.header = QStringLiteral("Observacoes do fornecedor"),
              .text = [](const Conta &) { return QStringLiteral("Entregar pela manha"); },
              .width = ColumnWidth::givesWay(40, 200)},
             {.header = QStringLiteral("Valor"),
              .text = [](const Conta &c) { return c.valor; },
              .alignment = Qt::AlignRight | Qt::AlignVCenter,
              .width = ColumnWidth::fit()}});
        modelo.setRows({{QStringLiteral("Aluguel"), QStringLiteral("R$ 9,90")}});
        QTableView tabela;
        tabela.setModel(&modelo);
        ListTable::prepareRows(&tabela, 40);
        tabela.resize(360, 200);
        tabela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tabela));
        QHeaderView *cabecalho = tabela.horizontalHeader();
        const auto enche = [&] { return cabecalho->length() == tabela.viewport()->width(); };
        QTRY_VERIFY(enche());

        tabela.setColumnHidden(1, true);
        QTRY_VERIFY(enche());
        const int semObservacoes = tabela.columnWidth(0);
        tabela.setColumnHidden(1, false);
        QTRY_VERIFY(enche() && tabela.columnWidth(0) < semObservacoes);

        const QAbstractItemView *vista = &tabela;
        modelo.replaceRecord(0, {QStringLiteral("Aluguel"), QStringLiteral("R$ 123.456.789,00")});
        QTRY_VERIFY(tabela.columnWidth(2) >= vista->sizeHintForColumn(2) && enche());

        QToolTip::hideText();
        QTRY_VERIFY_WITH_TIMEOUT(!QToolTip::isVisible(), 5000);
        const QPoint ponto(cabecalho->sectionViewportPosition(1) + 4, cabecalho->height() / 2);
        QHelpEvent ajuda(QEvent::ToolTip, ponto, cabecalho->viewport()->mapToGlobal(ponto));
        QApplication::sendEvent(cabecalho->viewport(), &ajuda);
        QVERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), QStringLiteral("Observacoes do fornecedor"));
        QToolTip::hideText();
    }

    // As a list narrows, the free text gives way first and the name next, each down to its minimum; a value
    // is never cut: where the columns cannot all stand at their least widths the list scrolls sideways, its
    // first column standing still at the left, drawn there and answering clicks for its row.
    void listHeaderNeverCutsValues() {
        struct Pessoa {
            QString nome, documento, email;
        };
        RecordTableModel<Pessoa> modelo({{.header = QStringLiteral("Nome"),
                                          .text = [](const Pessoa &p) { return p.nome; },
                                          .width = ColumnWidth::stretch(120, 200)},
                                         {.header = QStringLiteral("Documento"),
                                          .text = [](const Pessoa &p) { return p.documento; },
                                          .width = ColumnWidth::value(64)},
                                         {.header = QStringLiteral("Email"),
                                          .text = [](const Pessoa &p) { return p.email; },
                                          .width = ColumnWidth::givesWay(56, 220)}});
        modelo.setRows({{QStringLiteral("Maria Aparecida dos Santos Oliveira Albuquerque"),
                         QStringLiteral("12.345.678/0001-90"),
                         QStringLiteral("maria.aparecida.albuquerque@armazemdocentro.com.br")},
                        {QStringLiteral("Jose Carlos Pereira"), QStringLiteral("98.765.432/0001-10"),
                         QStringLiteral("jose@mercadinho.com.br")}});
        QTableView tabela;
        tabela.setModel(&modelo);
        ListTable::prepare(&tabela, 40);
        tabela.resize(900, 200);
        tabela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tabela));
        const auto *cabecalho = qobject_cast<ListHeader *>(tabela.horizontalHeader());
        QVERIFY(cabecalho);
        waitUntil([&] { return cabecalho->roomAround(0) >= 0; }, QStringLiteral("the columns measured"));
        const QAbstractItemView *vista = &tabela;
        const int nome = vista->sizeHintForColumn(0);
        const int documento = vista->sizeHintForColumn(1);

        // The widths of name, document and e-mail from a wide table down to one far too narrow for them.
        QList<std::array<int, 3>> larguras;
        bool rola = false;
        for (int largura = 900; largura >= 200; largura -= 4) {
            tabela.resize(largura, 200);
            QCOMPARE(cabecalho->roomAround(0) >= 0, true);
            larguras.append({tabela.columnWidth(0), tabela.columnWidth(1), tabela.columnWidth(2)});
            rola = tabela.horizontalScrollBar()->maximum() > 0;
            const QString quadro = QStringLiteral("at %1: name %2, document %3 (of %4), e-mail %5%6")
                                       .arg(largura)
                                       .arg(tabela.columnWidth(0))
                                       .arg(tabela.columnWidth(1))
                                       .arg(documento)
                                       .arg(tabela.columnWidth(2))
                                       .arg(rola ? QStringLiteral(", scrolls") : QString());
            QVERIFY2(tabela.columnWidth(1) >= documento, qPrintable(quadro));
            QVERIFY2(tabela.columnWidth(0) >= 120 && tabela.columnWidth(2) >= 56, qPrintable(quadro));
        }
        QVERIFY2(rola, "the narrowest table does not scroll sideways");
        const std::array<int, 3> ultimas = larguras.last();
        for (const std::array<int, 3> &l : std::as_const(larguras)) {
            const QString quadro = QStringLiteral("name %1 (of %2), e-mail %3").arg(l[0]).arg(nome).arg(l[2]);
            // The name below what it asks while others are short of room: the e-mail as narrow as it goes.
            if (l[0] < 200) QVERIFY2(l[2] == ultimas[2], qPrintable(quadro));
        }

        // Scrolled to the end, the first column still shows each row's name at the left, over the cells
        // that pass under it, and its heading above it, as they show unscrolled (but the line that marks
        // its edge).
        // Narrow enough that the first column's own cells pass wholly out of view.
        tabela.resize(150, 200);
        QCoreApplication::processEvents();
        const QRect faixa(0, 0, tabela.columnWidth(0) - 1, tabela.viewport()->height());
        const QRect titulo(0, 0, tabela.columnWidth(0) - 1, cabecalho->height());
        const QImage linhas = tabela.viewport()->grab(faixa).toImage();
        const QImage cabeca = cabecalho->viewport()->grab(titulo).toImage();
        tabela.horizontalScrollBar()->setValue(tabela.horizontalScrollBar()->maximum());
        QCoreApplication::processEvents();
        QCOMPARE(cabecalho->frozenSection(), 0);
        QVERIFY(tabela.visualRect(modelo.index(0, 0)).right() < 0);
        QCOMPARE(tabela.viewport()->grab(faixa).toImage(), linhas);
        QCOMPARE(cabecalho->viewport()->grab(titulo).toImage(), cabeca);
        // A click on the second row's name chooses that row's first cell, and the list stays where it was.
        const int rolagem = tabela.horizontalScrollBar()->value();
        QSignalSpy clicadas(&tabela, &QAbstractItemView::clicked);
        QTest::mouseClick(tabela.viewport(), Qt::LeftButton, {},
                          QPoint(8, tabela.visualRect(modelo.index(1, 0)).center().y()));
        QCOMPARE(clicadas.size(), 1);
        QCOMPARE(clicadas.first().first().toModelIndex(), modelo.index(1, 0));
        QCOMPARE(tabela.currentIndex().row(), 1);
        QCOMPARE(tabela.horizontalScrollBar()->value(), rolagem);
    }

    // As a list narrows, a heading wider than its cells comes closer to its column's sides as the cells do,
    // then keeps its first four letters while the free text gives way down to its minimum; it is cut no
    // further, nor is the document: the list scrolls sideways.
    void listHeaderKeepsFourLettersOfAHeading() {
        struct Linha {
            QString quantidade, observacoes, documento;
        };
        RecordTableModel<Linha> modelo({{.header = QStringLiteral("Quantidade"),
                                         .text = [](const Linha &l) { return l.quantidade; },
                                         .width = ColumnWidth::fit()},
                                        {.header = QStringLiteral("Obs"),
                                         .text = [](const Linha &l) { return l.observacoes; },
                                         .width = ColumnWidth::givesWay(40, 200)},
                                        {.header = QStringLiteral("Documento"),
                                         .text = [](const Linha &l) { return l.documento; },
                                         .width = ColumnWidth::value(64)}});
        modelo.setRows({{QStringLiteral("3"), QStringLiteral("Entregar pela manha, na porta dos fundos"),
                         QStringLiteral("12.345.678/0001-90")}});
        QTableView tabela;
        // The headings' padding of the program's lists: where the cells' texts stand when there is room.
        tabela.setStyleSheet(
            QStringLiteral("QHeaderView::section { padding-left: %1px; padding-right: %1px; }")
                .arg(AppTheme::listCellInset));
        tabela.setModel(&modelo);
        ListTable::prepare(&tabela, 40);
        tabela.resize(700, 200);
        tabela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tabela));
        auto *cabecalho = qobject_cast<ListHeader *>(tabela.horizontalHeader());
        QVERIFY(cabecalho);
        waitUntil([&] { return cabecalho->roomAround(0) >= 0; }, QStringLiteral("the columns measured"));
        const QAbstractItemView *vista = &tabela;
        const int documento = vista->sizeHintForColumn(2);

        struct Quadro {
            int largura, letras, observacoes, documento;
            bool rola;
        };
        QList<Quadro> quadros;
        for (int largura = 700; largura >= 100; largura -= 2) {
            tabela.resize(largura, 200);
            QVERIFY(cabecalho->roomAround(0) >= 0);
            const QString titulo = cabecalho->headingShown(0);
            QVERIFY2(titulo == QStringLiteral("Quantidade") ||
                         (titulo.endsWith(QChar(0x2026)) &&
                          QStringLiteral("Quantidade").startsWith(titulo.chopped(1))),
                     qPrintable(titulo));
            // The heading stands as far from the column's sides as the cells' texts.
            const QRect secao(0, 0, tabela.columnWidth(0), cabecalho->height());
            QCOMPARE(cabecalho->headingRect(0, secao).left(),
                     std::min(AppTheme::listCellInset, 4 + cabecalho->roomAround(0)));
            quadros.append(
                {largura, titulo.endsWith(QChar(0x2026)) ? int(titulo.size()) - 1 : int(titulo.size()),
                 tabela.columnWidth(1), tabela.columnWidth(2), tabela.horizontalScrollBar()->maximum() > 0});
        }
        bool rolou = false;
        for (const Quadro &q : std::as_const(quadros)) {
            const QString texto = QStringLiteral("at %1: %2 letters, notes %3, document %4 (of %5)%6")
                                      .arg(q.largura)
                                      .arg(q.letras)
                                      .arg(q.observacoes)
                                      .arg(q.documento)
                                      .arg(documento)
                                      .arg(q.rola ? QStringLiteral(", scrolls") : QString());
            // Neither the heading cut under its first four letters nor the document cut: the list scrolls.
            QVERIFY2(q.letras >= 4 && q.documento >= documento, qPrintable(texto));
            // Only where the notes are at their least.
            if (q.rola) QVERIFY2(q.observacoes == quadros.last().observacoes, qPrintable(texto));
            rolou = rolou || q.rola;
        }
        QVERIFY2(rolou, "the narrowest table does not scroll sideways");
    }

    // Rows that change without changing a width (a list loaded again) are painted while the columns wait to
    // be measured, with the widest room around the texts; once measured they are painted again, so that what
    // the screen shows is the list as laid out and not a document cut by a stale inset.
    void listHeaderRepaintsTheCellsItMeasured() {
        struct Pessoa {
            QString nome, documento;
        };
        RecordTableModel<Pessoa> modelo({{.header = QStringLiteral("Nome"),
                                          .text = [](const Pessoa &p) { return p.nome; },
                                          .width = ColumnWidth::stretch(120, 200)},
                                         {.header = QStringLiteral("Documento"),
                                          .text = [](const Pessoa &p) { return p.documento; },
                                          .width = ColumnWidth::value(64)}});
        const Pessoa pessoa{QStringLiteral("Distribuidora Paulista de Alimentos Ltda"),
                            QStringLiteral("34.567.890/0001-12")};
        modelo.setRows({pessoa});
        QTableView tabela;
        tabela.setModel(&modelo);
        ListTable::prepare(&tabela, 40);
        tabela.resize(320, 120);
        tabela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tabela));
        const auto *cabecalho = qobject_cast<ListHeader *>(tabela.horizontalHeader());
        QVERIFY(cabecalho);
        const auto medida = [&] { return cabecalho->roomAround(1) >= 0; };
        waitUntil(medida, QStringLiteral("the columns measured"));
        // What the screen shows of the document's cell, and what a painting of it now draws.
        const auto naTela = [&] {
            const QRect celula = tabela.visualRect(modelo.index(0, 1));
            const QPoint origem = tabela.viewport()->mapTo(&tabela, celula.topLeft());
            return tabela.screen()->grabWindow(tabela.winId()).copy(QRect(origem, celula.size())).toImage();
        };
        const auto pintada = [&] {
            return tabela.viewport()->grab(tabela.visualRect(modelo.index(0, 1))).toImage();
        };
        QCoreApplication::processEvents();
        QCOMPARE(naTela(), pintada());

        modelo.replaceRecord(0, pessoa);
        waitUntil(medida, QStringLiteral("the columns measured again"));
        QCoreApplication::processEvents();
        QCOMPARE(naTela(), pintada());
    }

    void listBodyShowsTheFirstThatHolds_data() {
        QTest::addColumn<bool>("carregando");
        QTest::addColumn<std::optional<QString>>("erro");
        QTest::addColumn<bool>("vazia");
        QTest::addColumn<ListBody::Pagina>("pagina");
        const std::optional<QString> falha = QStringLiteral("Banco indisponivel");
        QTest::newRow("a load hides a held failure") << true << falha << true << ListBody::Pagina::Carregando;
        QTest::newRow("a failure hides the old rows") << false << falha << false << ListBody::Pagina::Erro;
        QTest::newRow("nothing to list")
            << false << std::optional<QString>() << true << ListBody::Pagina::Vazia;
        QTest::newRow("the list") << false << std::optional<QString>() << false << ListBody::Pagina::Tabela;
    }

    void listBodyShowsTheFirstThatHolds() {
        QFETCH(bool, carregando);
        QFETCH(std::optional<QString>, erro);
        QFETCH(bool, vazia);
        QFETCH(ListBody::Pagina, pagina);
        // Pages of the caller's own, set in any order, each stand where its state says.
        ListBody corpo;
        auto *lista = new QLabel(QStringLiteral("linhas"));
        auto *nada = new QLabel(QStringLiteral("Nenhum registro"));
        auto *falha = new QLabel;
        corpo.setLista(lista);
        corpo.setVazia(nada);
        corpo.setErro(falha, falha, QStringLiteral("Erro: "));
        QCOMPARE(corpo.count(), 4);
        QCOMPARE(corpo.mostrar(carregando, erro, vazia), pagina);
        QCOMPARE(corpo.pagina(), pagina);
        QWidget *esperada[] = {corpo.spinner()->parentWidget(), falha, nada, lista};
        QCOMPARE(corpo.currentWidget(), esperada[int(pagina)]);
        if (pagina == ListBody::Pagina::Erro)
            QCOMPARE(falha->text(), QStringLiteral("Erro: Banco indisponivel"));
    }

    // Each choice builds its page afresh and the page left goes away with whatever was typed in it.
    void pageHostKeepsOnlyThePageShown() {
        QWidget janela;
        QList<int> construidas;
        auto *host = new PageHost(
            [&construidas](int indice) -> QWidget * {
                construidas << indice;
                return indice < 0 ? nullptr : new QLineEdit(QString::number(indice));
            },
            &janela);
        QSignalSpy trocas(host, &PageHost::paginaTrocada);
        QCOMPARE(host->indice(), -1);
        QVERIFY(!host->pagina());

        host->mostrar(0);
        QPointer<QLineEdit> primeira = qobject_cast<QLineEdit *>(host->pagina());
        QVERIFY(primeira);
        QCOMPARE(primeira->parentWidget(), host);
        primeira->setText(QStringLiteral("digitado"));

        host->mostrar(1);
        QCOMPARE(host->indice(), 1);
        QCOMPARE(qobject_cast<QLineEdit *>(host->pagina())->text(), QStringLiteral("1"));
        QVERIFY(primeira && primeira->isHidden()); // off the screen at once, deleted once back in the loop
        QTRY_VERIFY_WITH_TIMEOUT(!primeira, 2000);

        host->mostrar(0);
        QCOMPARE(qobject_cast<QLineEdit *>(host->pagina())->text(), QStringLiteral("0"));
        QCOMPARE(construidas, (QList<int>{0, 1, 0}));

        // A factory that has nothing for an index leaves the host empty.
        QPointer<QWidget> ultima = host->pagina();
        host->mostrar(-1);
        QVERIFY(!host->pagina());
        QTRY_VERIFY_WITH_TIMEOUT(!ultima, 2000);
        QCOMPARE(trocas.count(), 4);
        QCOMPARE(trocas.last().at(0).toInt(), -1);
    }
};

TAREVO_TEST_MAIN(TestSharedWidgets)

} // namespace tst_shared_widgets

#include "tst_shared_widgets.moc"
