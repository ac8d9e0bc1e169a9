/*
 * Tests RecordFormDialog through MarcaFormDialog, a small form whose save goes to Gate. Gate
 * records each write and holds it until the test calls succeed or fail. init builds a parent
 * window and a fresh Gate; abrir opens the dialog; salvar clicks its Salvar button, which runs the
 * field checks and, when they pass, awaits the Gate's write through saving. cleanup destroys the
 * window, and with it the dialog, before answering any held write. A pending write therefore
 * resumes with its dialog already gone.
 */
#include <QCoroSignal>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "helpers/money.h"
#include "services/api_exception.h"
#include "test_main.h"
#include "test_support.h"
#include "theme/style_names.h"
#include "widget_helpers.h"
#include "widgets/form_dialog.h"

#include <memory>

namespace tst_form_dialog {

struct Marca {
    qint64 id = 0;
    QString nome;
    QString pais;
    int ano = 0;
};

struct MarcaDraft {
    QString nome;
    QString pais;
    int ano = 0;
};

// Stands for the provider: holds each write until the test answers it.
class Gate : public QObject {
    Q_OBJECT
public:
    // Each entry pairs the record id passed to write with the draft's name, in call order, so
    // tests can count sends and see which record each targeted.
    QList<std::pair<std::optional<qint64>, QString>> writes;
    void succeed() { emit answered(QString()); }
    void fail(const QString &text) { emit answered(text); }

    // Records the write at once, then suspends until answered fires. An empty text, from succeed,
    // ends the write normally. Any other text is thrown as ApiException, which the dialog reports
    // as a failed save.
    QCoro::Task<> write(std::optional<qint64> id, MarcaDraft draft) {
        writes.append({id, draft.nome});
        const QString failure = co_await qCoro(this, &Gate::answered);
        if (!failure.isEmpty()) throw ApiException(failure);
    }

signals:
    void answered(QString failure);
};

// A small form on the base: a required name, a country and a year side by side (the year a number), and
// `extra` more rows to make it tall.
class MarcaFormDialog : public RecordFormDialog<Marca, MarcaDraft> {
    Q_OBJECT
public:
    MarcaFormDialog(Gate &gate, std::optional<Marca> marca, int extra, QWidget *parent)
        : RecordFormDialog({.create = QStringLiteral("Nova Marca"), .edit = QStringLiteral("Editar Marca")},
                           std::move(marca), parent)
        , _gate(gate) {
        setFixedWidth(480);
        // With no record, a default Marca fills the fields, so a new form starts with empty texts
        // and a year of 0.
        const Marca m = record().value_or(Marca{});
        nome = addText(rows(), QStringLiteral("Nome *"), m.nome);
        require(nome);
        QHBoxLayout *linha = addRow();
        pais = addText(linha, QStringLiteral("Pais"), m.pais, 1);
        // A year of 0 shows as an empty field rather than "0", so the year check below lets a new
        // form pass.
        ano = addText(linha, QStringLiteral("Ano"), m.ano ? QString::number(m.ano) : QString(), 1);
        // An empty year passes; any other text must parse as an int. So "19x" gives "Valor
        // invalido" and "" gives no message, as the data rows expect.
        addCheck(ano, [this]() -> std::optional<QString> {
            if (ano->text().isEmpty()) return std::nullopt;
            bool ok = false;
            ano->text().toInt(&ok);
            if (!ok) return QStringLiteral("Valor invalido");
            return std::nullopt;
        });
        for (int i = 0; i < extra; ++i)
            addText(rows(), QStringLiteral("Extra %1").arg(i + 1));
        addButtons();
    }

    // An empty or unparsable year becomes 0 through toInt, the same value that loads back as an
    // empty field.
    MarcaDraft draft() const override { return {nome->text(), pais->text(), ano->text().toInt()}; }
    using FormDialog::scrollArea;

    QLineEdit *nome;
    QLineEdit *pais;
    QLineEdit *ano;

protected:
    QCoro::Task<Outcome> send() override {
        Gate &gate = _gate;
        // recordId() and draft() are evaluated before the write suspends, so the Gate gets the
        // values of the moment Salvar was clicked, even if fields change while the write is held.
        co_return co_await saving(gate.write(recordId(), draft()));
    }

private:
    Gate &_gate;
};

// A field counts as marked when its Style::errorProperty is true; tests compare this with whether
// an error text is expected.
bool marcado(QWidget *field) {
    return field->property(Style::errorProperty).toBool();
}

// The form base: title by the record, the fields' checks and their messages, the window fitted to its rows
// and scrolling when low, the keyboard, and what a failed write shows.
class TestFormDialog : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> window;
    std::unique_ptr<Gate> gate;
    // QPointer becomes null once the window's destruction deletes the dialog, so no test holds a
    // dangling pointer after cleanup.
    QPointer<MarcaFormDialog> dialog;

    void abrir(std::optional<Marca> marca = std::nullopt, int extra = 0) {
        dialog = new MarcaFormDialog(*gate, std::move(marca), extra, window.get());
        dialog->open();
        // The dialog must be exposed before tests read focus, heights or scroll bars, which only
        // settle once it is on screen.
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
    }
    void salvar() { buttonNamed(dialog, QStringLiteral("Salvar"))->click(); }

private slots:
    void init() {
        window = std::make_unique<QWidget>();
        window->resize(900, 700);
        window->show();
        gate = std::make_unique<Gate>();
    }

    void cleanup() {
        window.reset(); // takes the dialog with it
        // A write still held ends now, after its dialog: it must resume and find the dialog gone.
        gate->fail(QStringLiteral("fim do teste"));
        // Lets the failed write resume and end inside this test. The Gate is reset only after
        // this, because the resuming write still signals through it.
        QCoreApplication::processEvents();
        gate.reset();
    }

    void fillsFromTheRecordAndHandsBackADraft() {
        abrir();
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Nova Marca"));
        QVERIFY(!dialog->_isEditing());
        QVERIFY(labelTexts(dialog).contains(QStringLiteral("Nova Marca")));
        dialog->reject();

        abrir(Marca{7, QStringLiteral("Tramontina"), QStringLiteral("Brasil"), 1911});
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Editar Marca"));
        QVERIFY(dialog->_isEditing());
        QCOMPARE(dialog->nome->text(), QStringLiteral("Tramontina"));
        QCOMPARE(dialog->nome->accessibleName(), QStringLiteral("Nome *"));
        dialog->ano->setText(QStringLiteral("1912"));
        salvar();
        QCOMPARE(gate->writes.size(), 1);
        // Editing record 7 sends its id, so the write targets the existing record.
        QCOMPARE(gate->writes.first().first, std::optional<qint64>(7));
        QCOMPARE(dialog->draft().ano, 1912);
        gate->succeed();
        // The dialog closes only after the coroutine resumes from succeed, so the check waits
        // rather than reading visibility at once.
        QTRY_VERIFY(!dialog->isVisible());
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
    }

    void checksShowUnderTheirFields_data() {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("ano");
        QTest::addColumn<QString>("erroNome");
        QTest::addColumn<QString>("erroAno");
        QTest::newRow("empty name") << ""
                                    << "1990"
                                    << "Campo obrigatorio"
                                    << "";
        // A name of spaces fails the required check like an empty one. The name is checked before
        // the year, so the name takes the focus when both fail.
        QTest::newRow("blank name, bad year") << "   "
                                              << "19x"
                                              << "Campo obrigatorio"
                                              << "Valor invalido";
        QTest::newRow("bad year only") << "Tok"
                                       << "19x"
                                       << ""
                                       << "Valor invalido";
        QTest::newRow("all fine") << "Tok"
                                  << ""
                                  << ""
                                  << "";
    }

    void checksShowUnderTheirFields() {
        QFETCH(QString, nome);
        QFETCH(QString, ano);
        QFETCH(QString, erroNome);
        QFETCH(QString, erroAno);
        abrir();
        dialog->nome->setText(nome);
        dialog->ano->setText(ano);
        // The focus is put on pais, which never fails, so any focus seen afterwards was moved
        // there by the failing check.
        dialog->pais->setFocus();
        salvar();
        QCOMPARE(dialog->errorOf(dialog->nome), erroNome);
        QCOMPARE(dialog->errorOf(dialog->ano), erroAno);
        QCOMPARE(marcado(dialog->nome), !erroNome.isEmpty());
        QCOMPARE(marcado(dialog->ano), !erroAno.isEmpty());
        const bool aceito = erroNome.isEmpty() && erroAno.isEmpty();
        QCOMPARE(gate->writes.size(), aceito ? 1 : 0);
        // Check failures show only under their fields; no snack appears on the window, whether the
        // save was refused or sent.
        QCOMPARE(snackText(window.get()), QString()); // the fields say it all
        if (aceito) return;
        // The first field that failed takes the focus; the messages are on screen.
        QCOMPARE(dialog->focusWidget(), erroNome.isEmpty() ? dialog->ano : dialog->nome);
        QVERIFY(labelTexts(dialog).contains(erroNome.isEmpty() ? erroAno : erroNome));

        // Put right, the messages go and the form is sent.
        dialog->nome->setText(QStringLiteral("Tok"));
        // Clearing the year makes it pass, since an empty year is allowed; with the name fixed,
        // exactly one write goes out.
        dialog->ano->clear();
        salvar();
        QCOMPARE(dialog->errorOf(dialog->nome), QString());
        QCOMPARE(dialog->errorOf(dialog->ano), QString());
        QVERIFY(!marcado(dialog->nome));
        QCOMPARE(gate->writes.size(), 1);
    }

    void aFailedWriteKeepsTheEntries() {
        abrir();
        dialog->nome->setText(QStringLiteral("Tok"));
        salvar();
        // The Gate holds the write, so the dialog stays busy until fail answers it.
        QVERIFY(dialog->isBusy());
        gate->fail(QStringLiteral("Marca ja cadastrada"));
        QTRY_VERIFY(!dialog->isBusy());
        QVERIFY(dialog->isVisible());
        QCOMPARE(snackText(window.get()), QStringLiteral("Erro ao salvar: Marca ja cadastrada"));
        QCOMPARE(dialog->nome->text(), QStringLiteral("Tok"));
        // After a failure the form can be sent again; the Gate now holds two writes.
        salvar();
        QCOMPARE(gate->writes.size(), 2);
    }

    void fitsItsRowsAndGrowsForMessages() {
        abrir();
        QScrollBar *barra = dialog->scrollArea()->verticalScrollBar();
        QVERIFY(!barra->isVisible());
        const int altura = dialog->height();
        salvar(); // the name's message appears
        // Salvar with an empty name shows the name's message, and the dialog grows to hold it
        // rather than scroll.
        QVERIFY(dialog->height() > altura);
        QVERIFY(dialog->findChild<QLabel *>(QStringLiteral("erroCampo"))->isVisible());
        QVERIFY(!barra->isVisible());
    }

    void scrollsWhenTheWindowIsLow() {
        abrir(std::nullopt, 40);
        const int livre = dialog->screen()->availableGeometry().height();
        // The height cap is the available screen height minus 80, never below 320. For example,
        // 1000 free pixels allow at most 920, and 350 free allow 320.
        QVERIFY(dialog->height() <= std::max(320, livre - 80));
        QScrollArea *area = dialog->scrollArea();
        QTRY_VERIFY(area->verticalScrollBar()->isVisible());
        // The buttons stay in view; a field far down comes into view when it takes the focus.
        QVERIFY(buttonNamed(dialog, QStringLiteral("Salvar")));
        QLineEdit *ultimo = nullptr;
        for (QLineEdit *e : dialog->findChildren<QLineEdit *>())
            if (e->accessibleName() == QStringLiteral("Extra 40")) ultimo = e;
        QVERIFY(ultimo);
        ultimo->setFocus();
        area->ensureWidgetVisible(ultimo);
        QVERIFY(area->verticalScrollBar()->value() > 0);
        // A failing field far up scrolls back into view.
        salvar();
        QCOMPARE(dialog->focusWidget(), dialog->nome);
        // The required name fails far above the view, takes the focus and scrolls the area back to
        // the top.
        QCOMPARE(area->verticalScrollBar()->value(), 0);
    }

    void keyboardGoesThroughTheFieldsInOrder() {
        abrir();
        QCOMPARE(dialog->focusWidget(), dialog->nome);
        QStringList ordem;
        QWidget *w = dialog->nome;
        // Walks five steps of the focus chain from the name, skipping widgets without Tab focus or
        // not visible, as the Tab key would.
        for (int i = 0; i < 5; ++i) {
            ordem << w->accessibleName();
            w = w->nextInFocusChain();
            while (!(w->focusPolicy() & Qt::TabFocus) || !w->isVisible())
                w = w->nextInFocusChain();
        }
        // The fields come first in row order, then Cancelar before Salvar; widgets that Tab skips
        // appear nowhere in the list.
        QCOMPARE(ordem, (QStringList{"Nome *", "Pais", "Ano", "Cancelar", "Salvar"}));
    }
};

TAREVO_TEST_MAIN(TestFormDialog)

} // namespace tst_form_dialog

#include "tst_form_dialog.moc"
