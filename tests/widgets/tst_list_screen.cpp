#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include "app/application_theme.h"
#include "providers/theme_provider.h"
#include "test_main.h"
#include "test_support.h"
#include "widget_helpers.h"
#include "widgets/list_body.h"
#include "widgets/list_screen.h"
#include "widgets/record_table_model.h"

#include <memory>
#include <optional>

namespace tst_list_screen {

struct Registro {
    qint64 id = 0;
    QString nome;
};

QList<Registro> registros(const QList<qint64> &ids) {
    QList<Registro> out;
    for (const qint64 id : ids)
        out.append({id, QStringLiteral("Registro %1").arg(id)});
    return out;
}

// Stands for a provider: the rows it holds, the loads asked of it, and the notification that a load has
// ended.
class Origem : public QObject {
    Q_OBJECT
public:
    QList<Registro> linhas;
    std::optional<QString> falha;
    int cargas = 0;
    int primeirasCargas = 0;
    bool isLoading() const { return false; }
    std::optional<QString> error() const { return falha; }
    void recarregar(const QList<qint64> &ids) {
        linhas = registros(ids);
        emit changed();
    }
signals:
    void changed();
};

// The source of a screen over `origem`, each load counted; `primeiraPropria`: with a first load of its own.
ListScreen::Fonte fonteContada(Origem &origem, bool primeiraPropria = false) {
    ListScreen::Fonte fonte = ListScreen::fonteDe(origem, [&origem] { ++origem.cargas; });
    if (primeiraPropria) fonte.primeiraCarga = [&origem] { ++origem.primeirasCargas; };
    return fonte;
}

// A list screen as a back-office screen configures one, with a row's usual actions; each run is noted as its
// action and the id of the record it ran on.
class Lista : public ListScreen {
public:
    QStringList executadas;

    explicit Lista(Origem &origem, bool primeiraCargaPropria = false)
        : ListScreen({.nome = QStringLiteral("lista"),
                      .titulo = QStringLiteral("Registros"),
                      .fonte = fonteContada(origem, primeiraCargaPropria),
                      .textoVazio = QStringLiteral("Nenhum registro")},
                     nullptr) {
        const auto anotar = [this](const QString &acao) {
            return [this, acao](const Registro &r) {
                executadas << QStringLiteral("%1 %2").arg(acao).arg(r.id);
            };
        };
        montarTabela<Registro>(
            {.aparencia = {.nome = QStringLiteral("registros")},
             .colunas = {{.header = QStringLiteral("Nome"),
                          .text = [](const Registro &r) { return r.nome; }}},
             .linhas = [&origem] { return origem.linhas; },
             .acoes = {AcaoDeLinha<Registro>::editar(anotar(QStringLiteral("Editar"))),
                       AcaoDeLinha<Registro>::excluir(anotar(QStringLiteral("Excluir")))}});
    }
};

// A screen of two tabs over one source, the first listing its rows and the second nothing, with a note above
// the second's body and a refresh button that is an icon; every load is noted by the tab it was asked on.
class DuasAbas : public ListScreen {
public:
    QStringList cargas;
    int atualizadas = 0;
    QLabel *nota = nullptr;

    explicit DuasAbas(Origem &origem)
        : ListScreen(
              {.nome = QStringLiteral("abas"),
               .titulo = QStringLiteral("Registros"),
               .botoes = {{.icone = QStringLiteral("refresh"),
                           .texto = QStringLiteral("Atualizar"),
                           .acao = [this] { ++atualizadas; },
                           .soIcone = true}},
               .fonte = fonteDe(origem,
                                [this, &origem] {
                                    ++origem.cargas;
                                    cargas << abas()->tabText(abas()->currentIndex());
                                }),
               .tituloErro = QStringLiteral("Erro ao carregar"),
               .abas = {{QStringLiteral("Uma"), QStringLiteral("inbox"), {}, QStringLiteral("Nada aqui")},
                        {QStringLiteral("Outra"), QStringLiteral("inbox"), {}, QStringLiteral("Nada ali")}}},
              nullptr) {
        nota = new QLabel(QStringLiteral("Filtros"), this);
        porAcimaDaAba(1, nota);
        montarListaNaAba(
            0, new QLabel(QStringLiteral("linhas"), this), [] {},
            [&origem] { return origem.linhas.isEmpty(); });
        montarListaNaAba(
            1, new QLabel(QStringLiteral("nenhuma"), this), [] {}, [] { return true; });
    }
};

// A list screen whose title's row holds a filter of its own after the search and a button of its own before
// "new", and whose buttons go under it on a narrow window.
class TituloCheio : public ListScreen {
public:
    QComboBox *filtro;
    QPushButton *imprimir;

    explicit TituloCheio(Origem &origem)
        : ListScreen({.nome = QStringLiteral("titulo"),
                      .titulo = QStringLiteral("Registros"),
                      .busca = {.dica = QStringLiteral("Buscar registro..."), .definir = [](auto) {}},
                      .novo = {QStringLiteral("Novo Registro"), [] {}},
                      .fonte = fonteContada(origem),
                      .textoVazio = QStringLiteral("Nenhum registro"),
                      .botoesAbaixoSeEstreito = true},
                     nullptr) {
        filtro = new QComboBox(this);
        filtro->setMinimumWidth(160);
        porNoTitulo(filtro);
        imprimir = new QPushButton(QStringLiteral("Imprimir"), this);
        porAntesDosBotoes(imprimir);
        montarLista(new RecordTableModel<Registro>({}, this), new QLabel(this), [] {});
    }
};

// A list screen whose title's row holds the search box with "new" beside it, whatever the width.
class TituloComBusca : public ListScreen {
public:
    explicit TituloComBusca(Origem &origem)
        : ListScreen({.nome = QStringLiteral("tituloComBusca"),
                      .titulo = QStringLiteral("Registros"),
                      .busca = {.dica = QStringLiteral("Buscar registro..."), .definir = [](auto) {}},
                      .novo = {QStringLiteral("Novo Registro"), [] {}},
                      .fonte = fonteContada(origem),
                      .textoVazio = QStringLiteral("Nenhum registro")},
                     nullptr) {
        montarLista(new RecordTableModel<Registro>({}, this), new QLabel(this), [] {});
    }
};

// The program's own look (its style, font and style sheet) while the object lives, so that a title's row is
// as wide as on screen; the plain look again after (the style stays: it is set once).
class ComOVisualDoPrograma {
public:
    ComOVisualDoPrograma()
        : _fonte(QApplication::font())
        , _paleta(QApplication::palette())
        , _folha(qApp->styleSheet()) {
        applyApplicationTheme(_tema);
    }
    ~ComOVisualDoPrograma() {
        qApp->setStyleSheet(_folha);
        QApplication::setPalette(_paleta);
        QApplication::setFont(_fonte);
    }
    ComOVisualDoPrograma(const ComOVisualDoPrograma &) = delete;
    ComOVisualDoPrograma &operator=(const ComOVisualDoPrograma &) = delete;

private:
    ThemeProvider _tema;
    QFont _fonte;
    QPalette _paleta;
    QString _folha;
};

// The frame of the back-office lists, as its screens use it.
class TestListScreen : public QObject {
    Q_OBJECT

private slots:
    // A row's list of actions stays open while the list reloads under it (a dialog's write, another screen's
    // load): the action chosen then runs on the record the list was opened on, wherever its row went, and on
    // none when it has gone.
    void aRowsActionRunsOnTheRecordItWasOpenedOn_data() {
        QTest::addColumn<bool>("teclado");         // the context-menu key, else a right click
        QTest::addColumn<QList<qint64>>("depois"); // the ids after the reload; before: 1, 2
        QTest::addColumn<QString>("acao");
        QTest::addColumn<QStringList>("executadas");
        QTest::newRow("menu key, a new record above")
            << true << QList<qint64>{3, 1, 2} << "Editar" << QStringList{"Editar 1"};
        QTest::newRow("right click, a new record above")
            << false << QList<qint64>{3, 1, 2} << "Editar" << QStringList{"Editar 1"};
        QTest::newRow("menu key, two new records above")
            << true << QList<qint64>{3, 4, 1, 2} << "Excluir" << QStringList{"Excluir 1"};
        QTest::newRow("right click, the record has gone")
            << false << QList<qint64>{3, 2} << "Excluir" << QStringList{};
        QTest::newRow("menu key, the list reordered")
            << true << QList<qint64>{2, 1} << "Excluir" << QStringList{"Excluir 1"};
        QTest::newRow("right click, reordered with a new record")
            << false << QList<qint64>{2, 3, 1} << "Editar" << QStringList{"Editar 1"};
    }

    void aRowsActionRunsOnTheRecordItWasOpenedOn() {
        QFETCH(bool, teclado);
        QFETCH(QList<qint64>, depois);
        QFETCH(QString, acao);
        QFETCH(QStringList, executadas);
        Origem origem;
        origem.linhas = registros({1, 2});
        Lista tela(origem);
        tela.resize(800, 500);
        tela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tela));
        QTableView *tabela = tela.tabela();
        QCOMPARE(tabela->model()->rowCount(), 2);

        // The list of the first row's actions, record 1.
        const QModelIndex primeira = tabela->model()->index(0, 0);
        if (teclado) {
            tabela->setFocus();
            tabela->setCurrentIndex(primeira);
            QTest::keyClick(tabela, Qt::Key_Menu);
        } else {
            const QPoint ponto = tabela->visualRect(primeira).center();
            QContextMenuEvent clique(QContextMenuEvent::Mouse, ponto, tabela->viewport()->mapToGlobal(ponto));
            QApplication::sendEvent(tabela->viewport(), &clique);
        }
        QMenu *menu = nullptr;
        QTRY_VERIFY((menu = tela.findChild<QMenu *>(QStringLiteral("acoesDaLinha"))) && menu->isVisible());

        origem.recarregar(depois);
        QCOMPARE(tabela->model()->rowCount(), depois.size());
        QVERIFY(chooseMenuEntry(&tela, QStringLiteral("acoesDaLinha"), acao));
        QCOMPARE(tela.executadas, executadas);
    }

    // Each tab has its body over the one source: the first load, once, is the tab on screen's; choosing a
    // tab loads it, and its retry loads it again; a failure shows in every tab, under what stands above one.
    void aScreenOfTabsLoadsTheTabOnScreen() {
        Origem origem;
        origem.linhas = registros({1});
        DuasAbas tela(origem);
        tela.resize(800, 500);
        tela.show();
        QTRY_COMPARE(tela.cargas, QStringList{"Uma"});
        QCoreApplication::processEvents();
        QCOMPARE(tela.cargas, QStringList{"Uma"});
        QCOMPARE(tela.area(), ListScreen::Area::Tabela);
        QCOMPARE(tela.corpoDaAba(1)->pagina(), ListBody::Pagina::Vazia);
        QVERIFY(labelTexts(tela.corpoDaAba(1)).contains(QStringLiteral("Nada ali")));

        tela.abas()->setCurrentIndex(1);
        QCOMPARE(tela.cargas, (QStringList{"Uma", "Outra"}));
        QCOMPARE(tela.area(), ListScreen::Area::Vazio);
        QVERIFY(tela.nota->isVisible());

        origem.falha = QStringLiteral("Sem conexao");
        emit origem.changed();
        for (int aba : {0, 1}) {
            QCOMPARE(tela.corpoDaAba(aba)->pagina(), ListBody::Pagina::Erro);
            QVERIFY(labelTexts(tela.corpoDaAba(aba)).contains(QStringLiteral("Sem conexao")));
        }
        QVERIFY(tela.nota->isVisible());
        buttonNamed(tela.corpoDaAba(1), QStringLiteral("Tentar novamente"))->click();
        QCOMPARE(tela.cargas, (QStringList{"Uma", "Outra", "Outra"}));

        // A button that is its icon alone is named by its text, and runs its action.
        auto *atualizar = qobject_cast<QToolButton *>(buttonNamed(&tela, QStringLiteral("Atualizar")));
        QVERIFY(atualizar);
        QVERIFY(atualizar->text().isEmpty());
        QCOMPARE(atualizar->toolTip(), QStringLiteral("Atualizar"));
        QTest::mouseClick(atualizar, Qt::LeftButton);
        QCOMPARE(tela.atualizadas, 1);
    }

    // The title's row keeps the screen's own controls in their places, and puts its buttons on a line of
    // their own when the window is too narrow for both halves.
    void theTitlesButtonsGoUnderItOnANarrowWindow_data() {
        QTest::addColumn<int>("largura");
        QTest::addColumn<bool>("abaixo");
        QTest::newRow("wide") << 1200 << false;
        QTest::newRow("narrow") << 700 << true;
    }

    void theTitlesButtonsGoUnderItOnANarrowWindow() {
        QFETCH(int, largura);
        QFETCH(bool, abaixo);
        Origem origem;
        TituloCheio tela(origem);
        tela.resize(largura, 500);
        tela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tela));
        QAbstractButton *novo = buttonNamed(&tela, QStringLiteral("Novo Registro"));
        QVERIFY(novo);
        const auto em = [&tela](QWidget *w) { return w->mapTo(&tela, QPoint(0, 0)); };
        QVERIFY(em(tela.campoBusca()).x() < em(tela.filtro).x());
        QVERIFY(em(tela.imprimir).x() < em(novo).x());
        QCOMPARE(em(novo).y() > em(tela.campoBusca()).y() + tela.campoBusca()->height(), abaixo);
        // Whole, and at the right either way.
        QVERIFY(em(novo).x() + novo->width() <= tela.width());
        QVERIFY(em(novo).x() + novo->width() >= tela.width() - 24 - 2);
    }

    // In the program's look the title's row at 560 cannot hold its search box at full width beside the title
    // and "new": the box gives way, down to 140, rather than widen the window or run out of it; with room it
    // keeps its 280.
    void theSearchBoxGivesWayOnANarrowWindow_data() {
        QTest::addColumn<int>("largura");
        QTest::newRow("narrow") << 560;
        QTest::newRow("wide") << 1200;
    }

    void theSearchBoxGivesWayOnANarrowWindow() {
        QFETCH(int, largura);
        const ComOVisualDoPrograma visual;
        Origem origem;
        TituloComBusca tela(origem);
        tela.resize(largura, 500);
        tela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tela));
        QCOMPARE(tela.width(), largura);
        QLineEdit *busca = tela.campoBusca();
        const QRect caixa(busca->mapTo(&tela, QPoint(0, 0)), busca->size());
        if (largura > 1000)
            QCOMPARE(caixa.width(), 280);
        else
            QVERIFY2(caixa.width() >= 140 && caixa.width() <= 280,
                     qPrintable(QString::number(caixa.width())));
        QVERIFY2(
            tela.rect().contains(caixa),
            qPrintable(QStringLiteral("%1 + %2 in %3").arg(caixa.x()).arg(caixa.width()).arg(tela.width())));
    }

    // The first load waits for the screen to show, and runs once: nothing is asked of the provider while the
    // screen is only being built.
    void theFirstLoadWaitsForTheScreenToShow_data() {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<int>("cargas");
        QTest::addColumn<int>("primeirasCargas");
        QTest::newRow("table") << "tabela" << 1 << 0;
        QTest::newRow("a list of its own") << "lista" << 1 << 0;
        QTest::newRow("tabs") << "abas" << 1 << 0;
        QTest::newRow("a first load of its own") << "primeira" << 0 << 1;
    }

    void theFirstLoadWaitsForTheScreenToShow() {
        QFETCH(QString, tipo);
        Origem origem;
        std::unique_ptr<ListScreen> tela;
        if (tipo == u"tabela")
            tela = std::make_unique<Lista>(origem);
        else if (tipo == u"lista")
            tela = std::make_unique<TituloCheio>(origem);
        else if (tipo == u"abas")
            tela = std::make_unique<DuasAbas>(origem);
        else
            tela = std::make_unique<Lista>(origem, true);
        QCOMPARE(origem.cargas + origem.primeirasCargas, 0);
        tela->resize(800, 500);
        tela->show();
        waitUntil([&origem] { return origem.cargas + origem.primeirasCargas > 0; },
                  QStringLiteral("the first load once the screen shows"));
        QVERIFY(QTest::qWaitForWindowExposed(tela.get()));
        QCoreApplication::processEvents();
        QTEST(origem.cargas, "cargas");
        QTEST(origem.primeirasCargas, "primeirasCargas");
    }
};

TAREVO_TEST_MAIN(TestListScreen)

} // namespace tst_list_screen

#include "tst_list_screen.moc"
