#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTableView>
#include <QTest>

#include "test_main.h"
#include "widget_helpers.h"
#include "widgets/list_screen.h"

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

// Stands for a provider: the rows it holds, and the notification that a load has ended.
class Origem : public QObject {
    Q_OBJECT
public:
    QList<Registro> linhas;
    bool isLoading() const { return false; }
    std::optional<QString> error() const { return std::nullopt; }
    void recarregar(const QList<qint64> &ids) {
        linhas = registros(ids);
        emit changed();
    }
signals:
    void changed();
};

// A list screen as a back-office screen configures one, with a row's usual actions; each run is noted as its
// action and the id of the record it ran on.
class Lista : public ListScreen {
public:
    QStringList executadas;

    explicit Lista(Origem &origem)
        : ListScreen({.nome = QStringLiteral("lista"),
                      .titulo = QStringLiteral("Registros"),
                      .fonte = fonteDe(origem, [] {}),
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
};

TAREVO_TEST_MAIN(TestListScreen)

} // namespace tst_list_screen

#include "tst_list_screen.moc"
