#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDialog>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>
#include <optional>

#include "accessible_walk.h"
#include "context_fixture.h"
#include "providers/menu_entries.h"
#include "screens/shell/screen_registry.h"
#include "test_main.h"
#include "test_support.h"
#include "widget_helpers.h"
#include "widgets/accessible_interfaces.h"
#include "widgets/date_picker_dialog.h"
#include "widgets/date_range_picker.h"
#include "widgets/file_dialogs.h"
#include "widgets/spinner.h"

namespace tst_accessible_dialogs {

bool loading(QWidget *root) {
    for (Spinner *spinner : root->findChildren<Spinner *>())
        if (spinner->isVisibleTo(root)) return true;
    return false;
}

// The dialog shown now over everything else, or null.
QDialog *dialogShown() {
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *dialog = qobject_cast<QDialog *>(w); dialog && dialog->isVisible()) return dialog;
    return nullptr;
}

void closeMenus() {
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *menu = qobject_cast<QMenu *>(w); menu && menu->isVisible()) menu->close();
}

QString spokenName(QWidget *w) {
    return QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name);
}

// The buttons of a screen that may open a dialog: shown, enabled, named, pressed rather than toggled, without
// a menu of their own (a menu runs a loop of its own).
QList<QAbstractButton *> openers(QWidget *root) {
    QList<QAbstractButton *> buttons;
    for (QAbstractButton *b : root->findChildren<QAbstractButton *>()) {
        const auto *push = qobject_cast<QPushButton *>(b);
        const auto *tool = qobject_cast<QToolButton *>(b);
        if (b->isVisibleTo(root) && b->isEnabled() && !b->isCheckable() && !(push && push->menu()) &&
            !(tool && tool->menu()) && !spokenName(b).isEmpty())
            buttons << b;
    }
    return buttons;
}

// The actions a list offers on its first row.
QStringList rowActions(QTableView *table) {
    QStringList names;
    table->setFocus();
    table->setCurrentIndex(table->model()->index(0, 0));
    QTest::keyClick(table, Qt::Key_Menu);
    for (QMenu *menu : table->findChildren<QMenu *>(QStringLiteral("acoesDaLinha"))) {
        if (!menu->isVisible()) continue;
        for (QAction *action : menu->actions())
            if (!action->isSeparator() && action->isEnabled() && !action->text().isEmpty())
                names << action->text();
        menu->close();
    }
    return names;
}

// Every dialog that a screen's buttons and its list's row actions open, walked by a screen reader while it
// loads, and asked again with what it counted as it settles, shrinks (scroll bars come), closes, and is
// destroyed.
class TestAccessibleDialogs : public QObject {
    Q_OBJECT

    std::unique_ptr<ContextFixture> f;
    std::unique_ptr<QWidget> window;

    void settle(QWidget *root, const QString &what) {
        waitUntil([&] { return !loading(root); }, what, std::chrono::seconds(20));
    }

    // What the click or the action just done opened, walked through its closing; a few turns of the event
    // loop suffice for a dialog to show (a list reloaded instead is asked again all the same).
    void readWhatOpened(AccessibleWalk &reader, const QString &opener) {
        QDialog *dialog = nullptr;
        closeMenus();
        if (!QTest::qWaitFor([&] { return (dialog = dialogShown()) != nullptr; }, 500)) {
            settle(window.get(), QStringLiteral("the screen after ") + opener);
            reader.askAgain();
            return;
        }
        reader.walk(dialog);
        settle(dialog, QStringLiteral("the dialog of ") + opener);
        reader.askAgain();
        dialog->resize(dialog->minimumSizeHint().boundedTo(QSize(480, 360)));
        reader.askAgain();
        // Closed unconfirmed, whatever it asks on its way out.
        for (int i = 0; i < 4; ++i) {
            if (QDialog *shown = dialogShown()) shown->reject();
            QCoreApplication::processEvents();
            reader.askAgain();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        reader.askAgain();
        settle(window.get(), QStringLiteral("the screen after the dialog of ") + opener);
    }

private slots:
    void initTestCase() {
        AccessibleInterfaces::install();
        switchOnAccessibility();
    }

    void init() { f = std::make_unique<ContextFixture>(); }
    void cleanup() {
        window.reset();
        f.reset();
    }

    void everyDialogAnswersWhatItCountedBefore_data() {
        QTest::addColumn<int>("menu");
        for (const ScreenEntry &entry : ScreenRegistry::entries())
            QTest::newRow(entry.menu.label) << entry.menu.index;
    }
    void everyDialogAnswersWhatItCountedBefore() {
        QFETCH(int, menu);
        // A file is never chosen: the system's file dialog stays shut.
        const FileDialogs::AnswerOverride semArquivo(
            [](const FileDialogs::Request &) { return std::optional<QString>(); });
        QVERIFY(f->signInAs({{"papel", "admin"}}));
        window = std::make_unique<QWidget>();
        new QVBoxLayout(window.get());
        const ScreenArgs args{*f->context, [](int) {}, [] {}};
        window->layout()->addWidget(ScreenRegistry::create(menu, args));
        window->resize(1280, 800);
        window->show();
        settle(window.get(), QStringLiteral("the screen's first load"));

        AccessibleWalk reader;
        reader.walk(window.get());
        QStringList opened;
        const auto pressButtons = [&] {
            const QList<QAbstractButton *> buttons = openers(window.get());
            for (const QPointer<QAbstractButton> button : buttons) {
                // (What an earlier dialog left changed may have taken the button away.)
                if (!button || !button->isVisible() || !button->isEnabled()) continue;
                const QString name = spokenName(button);
                if (opened.contains(name)) continue;
                button->click();
                readWhatOpened(reader, name);
                opened << name;
            }
        };
        pressButtons();
        // A screen whose buttons wait on a choice (the register of Caixas: a box that asks for one, filled
        // as the screen's data comes) offers them once one is chosen; each item in turn (an open register
        // offers other buttons than a closed one).
        for (QComboBox *combo : window->findChildren<QComboBox *>()) {
            if (!combo->isVisible() || combo->currentIndex() != -1 || combo->placeholderText().isEmpty() ||
                !QTest::qWaitFor([&] { return combo->count() > 0; }, 5000))
                continue;
            for (int item = 0; item < combo->count(); ++item) {
                combo->setCurrentIndex(item);
                emit combo->activated(item);
                QTest::qWait(100);
                settle(window.get(), QStringLiteral("the screen after choosing ") + combo->itemText(item));
                reader.askAgain();
                pressButtons();
            }
        }
        for (QTableView *table : window->findChildren<QTableView *>()) {
            if (!table->isVisible() || !table->model() || table->model()->rowCount() == 0) continue;
            for (const QString &action : rowActions(table)) {
                if (!table->isVisible() || table->model()->rowCount() == 0) break;
                if (runRowAction(table, 0, action)) readWhatOpened(reader, action);
                opened << action;
            }
        }
        QVERIFY2(reader.faults().isEmpty(), qPrintable(reader.faults().join(QLatin1Char('\n'))));
        QVERIFY2(reader.unnamed().isEmpty(),
                 qPrintable(QStringLiteral("without a name:\n") + reader.unnamed().join(QLatin1Char('\n'))));
        qDebug("%s", qPrintable(QStringLiteral("opened: ") + opened.join(QStringLiteral(", "))));
    }

    // The date pickers, which fields open rather than a screen's buttons: every part a screen reader meets
    // goes by what it shows (the calendar by its dialog's title, the day grid by the month and year above
    // it, page after page), the arrows by where they lead; the month button counts what it answers.
    void theDatePickersNameTheirParts_data() {
        QTest::addColumn<QString>("titulo");
        QTest::newRow("a day") << "Selecionar data";
        QTest::newRow("a period") << "Selecionar periodo";
    }
    void theDatePickersNameTheirParts() {
        QFETCH(QString, titulo);
        std::unique_ptr<QDialog> dialogo;
        QCalendarWidget *calendario = nullptr;
        if (titulo == QLatin1String("Selecionar data")) {
            auto *picker = new DatePickerDialog(QDate(2026, 12, 17), QDate(2020, 1, 1), QDate(2027, 1, 1));
            calendario = picker->calendar();
            dialogo.reset(picker);
        } else {
            DateRangePicker::Opcoes opcoes{QDate(2020, 1, 1), QDate(2026, 12, 31),
                                           DateRange{QDate(2026, 12, 1), QDate(2026, 12, 17)}};
            auto *picker = new DateRangePicker(opcoes);
            calendario = picker->calendario();
            dialogo.reset(picker);
        }
        dialogo->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialogo.get()));
        AccessibleWalk reader;
        reader.walk(dialogo.get());
        calendario->showPreviousMonth();
        reader.askAgain();
        QVERIFY2(reader.faults().isEmpty(), qPrintable(reader.faults().join(QLatin1Char('\n'))));
        QVERIFY2(reader.unnamed().isEmpty(),
                 qPrintable(QStringLiteral("without a name:\n") + reader.unnamed().join(QLatin1Char('\n'))));

        const auto parte = [calendario](const char *nome) {
            return calendario->findChild<QWidget *>(QLatin1String(nome));
        };
        QCOMPARE(spokenName(calendario), titulo);
        QCOMPARE(spokenName(parte("qt_calendar_prevmonth")), QStringLiteral("Mes anterior"));
        QCOMPARE(spokenName(parte("qt_calendar_nextmonth")), QStringLiteral("Proximo mes"));
        auto *mes = qobject_cast<QToolButton *>(parte("qt_calendar_monthbutton"));
        auto *ano = qobject_cast<QToolButton *>(parte("qt_calendar_yearbutton"));
        QCOMPARE(ano->text(), QStringLiteral("2026"));
        QCOMPARE(spokenName(parte("qt_calendar_calendarview")), mes->text() + QLatin1Char(' ') + ano->text());
        QCOMPARE(mes->text(), calendario->locale().standaloneMonthName(11));
        QAccessibleInterface *botao = QAccessible::queryAccessibleInterface(mes);
        QCOMPARE(botao->childCount(), 0);
        QCOMPARE(botao->child(0), nullptr);
    }
};

TAREVO_TEST_MAIN(TestAccessibleDialogs)

} // namespace tst_accessible_dialogs

#include "tst_accessible_dialogs.moc"
