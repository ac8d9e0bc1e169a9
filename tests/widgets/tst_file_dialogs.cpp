/*
 * Checks that a FileDialogs::AnswerOverride answers abrir and salvar in place of a real dialog,
 * handing each request to its callback. The outer override answers with a fixed path. A nested one
 * answers with an empty optional, which stands for a cancel. Once the nested one is destroyed, the
 * outer one answers again.
 */
#include <QTest>

#include "test_main.h"
#include "test_support.h"
#include "widgets/file_dialogs.h"

namespace tst_file_dialogs {

// The file dialogs' seam: while an answer is in force it answers every request in place of the dialog.
class TestFileDialogs : public QObject {
    Q_OBJECT

private slots:
    void answersInPlaceOfTheDialog() {
        QList<FileDialogs::Request> pedidos;
        // Each callback appends the request it received to one shared list, so the list shows
        // which requests reached an override, in call order.
        FileDialogs::AnswerOverride externa([&](const FileDialogs::Request &r) {
            pedidos.append(r);
            return std::optional<QString>(QStringLiteral("/tmp/nota.xml"));
        });
        QCOMPARE(awaitTask(FileDialogs::abrir(nullptr, QStringLiteral("Selecionar XML da NF-e"),
                                              QStringLiteral("XML (*.xml)"))),
                 std::optional<QString>(QStringLiteral("/tmp/nota.xml")));
        {
            // The innermost answer wins while it lives: here a cancel.
            FileDialogs::AnswerOverride interna([&](const FileDialogs::Request &r) {
                pedidos.append(r);
                return std::optional<QString>();
            });
            QCOMPARE(
                awaitTask(FileDialogs::salvar(nullptr, QStringLiteral("Salvar backup"),
                                              QStringLiteral("SQL (*.sql)"), QStringLiteral("backup.sql"))),
                std::optional<QString>());
        }
        // The inner override has gone out of scope, so the outer override answers this third
        // request with its path. Its empty title and filter are still recorded as they are.
        QVERIFY(awaitTask(FileDialogs::abrir(nullptr, QString(), QString())).has_value());

        // There are three requests in all, open, save and open. The first two are checked field by
        // field against what abrir and salvar were given.
        QCOMPARE(pedidos.size(), 3);
        QCOMPARE(int(pedidos[0].mode), int(FileDialogs::Request::Mode::Open));
        QCOMPARE(pedidos[0].titulo, QStringLiteral("Selecionar XML da NF-e"));
        QCOMPARE(pedidos[0].filtro, QStringLiteral("XML (*.xml)"));
        QCOMPARE(int(pedidos[1].mode), int(FileDialogs::Request::Mode::Save));
        QCOMPARE(pedidos[1].nomeProposto, QStringLiteral("backup.sql"));
    }
};

TAREVO_TEST_MAIN(TestFileDialogs)

} // namespace tst_file_dialogs

#include "tst_file_dialogs.moc"
