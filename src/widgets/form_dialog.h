#pragma once

#include "widgets/request_dialog.h"

#include <QHash>
#include <QList>
#include <QMargins>

#include <exception>
#include <functional>
#include <optional>

class CadastroPendente;
class QBoxLayout;
class QLineEdit;
class QScrollArea;
class QToolButton;

// The room in a form. The defaults are the house look; a form changes only what its layout asks for.
struct FormLook {
    // Around the title, the rows and the buttons.
    QMargins margins = DialogKit::margins;
    // Inside the scrolling area, around the rows (room beside the scroll bar, under the last row).
    QMargins rowsMargins;
    int titleGap = 16; // from the title to the first row
    int rowGap = 12;   // between rows
    int fieldGap = 12; // between fields stacked in a column
    int labelGap = 4;  // from a label to its field, and from the field to its message
    int sideGap = 16;  // between fields or columns side by side
    int footGap = 16;  // from the last row to the buttons
};

// The base of every form that creates a record or edits one: the title ("Novo ..." or "Editar ..."), the
// rows of labelled fields (side by side or in columns where the form lays them out so), the fields' checks
// with each message under its field, the Cancel/Save row, and the rows scrolling when the window is low.
// It is a RequestDialog: the busy state, Enter and closing work as there.
//
// A form fills its fields from the record it edits and hands back a draft, the record as the form would
// send it; the provider makes the request body from the draft (its toJson()). See RecordFormDialog.
class FormDialog : public RequestDialog {
    Q_OBJECT
public:
    struct Titles {
        QString create;
        QString edit;
    };
    // A field's message, as the checks found it.
    struct FieldError {
        QWidget *field = nullptr;
        QString message;
    };

    bool _isEditing() const { return _editing; }
    // The message shown under a field now; empty when it shows none.
    QString errorOf(QWidget *field) const;

protected:
    FormDialog(const Titles &titles, bool editing, QWidget *parent, const FormLook &look = {});

    // A title that changes after the form was built (it learnt what it holds), with an icon before it
    // (widgets/icons.h; none when empty).
    void setTitle(const QString &title, const QString &icon = QString());
    // A cross at the right of the title that rejects the form (as Esc does).
    QToolButton *addCloseButton();

    // The column of rows, inside the scrolling area.
    QVBoxLayout *rows() const { return _rows; }
    QWidget *rowsWidget() const { return _content; }
    QScrollArea *scrollArea() const { return _scroll; }

    // A row of fields side by side, added to `into` (the rows when none).
    QHBoxLayout *addRow(QBoxLayout *into = nullptr);
    // Columns side by side, each a stack of fields aligned at the top, added to `into` (the rows when none).
    QList<QVBoxLayout *> addColumns(int count, QBoxLayout *into = nullptr);
    // A field under its label (its buddy and accessible name), with room for its message under it. In a row,
    // `stretch` shares the width among the fields. Answers the field.
    template <typename F> F *addField(QBoxLayout *into, const QString &label, F *field, int stretch = 0) {
        addFieldBlock(into, label, field, stretch);
        return field;
    }
    // A one-line text field holding `text`.
    QLineEdit *addText(QBoxLayout *into, const QString &label, const QString &text = QString(),
                       int stretch = 0);
    // The same for a text a record may lack (empty when absent).
    QLineEdit *addText(QBoxLayout *into, const QString &label, const std::optional<QString> &text) {
        return addText(into, label, text.value_or(QString()));
    }
    // Room for `lines` lines of free text; Tab moves on.
    QPlainTextEdit *addNotes(QBoxLayout *into, const QString &label, const QString &text, int lines);

    // The field may not be empty or blank; `message` stands under it otherwise.
    void require(QLineEdit *field, const QString &message = QStringLiteral("Campo obrigatorio"));
    // A check of a field: the message when the field's value is wrong. A field's checks run in the order
    // added and the first message shows.
    void addCheck(QWidget *field, std::function<std::optional<QString>()> check);
    // What the checks find, in the order they were added. A form whose rules live elsewhere (a function that
    // judges its draft) answers them itself.
    virtual QList<FieldError> fieldErrors() const;
    // Shows each message under its field and marks the field, clears the others, and brings the first
    // field that failed into view with the focus. Answers whether there was no message.
    bool showErrors(const QList<FieldError> &errors);
    // The line under a field for its messages (created hidden on the first call).
    QLabel *errorLine(QWidget *field);

    // Last in the constructor: the Cancel/Confirm row under the rows, and the window fitted to its rows.
    void addButtons(const QString &confirm = QStringLiteral("Salvar"));
    // The window as tall as its rows need, within its maximum height (or the screen) and never below
    // 320; the rows scroll beyond.
    void fitToContent();
    // The height fitToContent() gives, for a form that sets its width itself.
    int fittingHeight();

    // Awaits a write: success, or "Erro ao salvar: " and the failure's text. It touches no dialog.
    template <typename T> static QCoro::Task<Outcome> saving(QCoro::Task<T> write) {
        try {
            co_await std::move(write);
        } catch (const std::exception &e) {
            co_return saveFailure(e);
        }
        co_return Outcome::success();
    }
    static Outcome saveFailure(const std::exception &e);

    // A form that creates a record names it as its texts say it ("o cliente", "Cliente") and hands its
    // provider's pending create, in its constructor. A create whose answer never came (creating() answers
    // Outcome::unknown) keeps the form as it was sent until its next confirmation has looked for the record:
    // found, the form ends as after a save and nothing is sent; not there, it is sent again (RequestDialog).
    void setLostCreate(LostAnswerRecord record, CadastroPendente &cadastro);
    // Awaits a create through `cadastro`: as saving(), but a create whose answer never came is
    // Outcome::unknown with the failure's text. It touches no dialog.
    template <typename T>
    static QCoro::Task<Outcome> creating(QCoro::Task<T> write, const CadastroPendente *cadastro) {
        try {
            co_await std::move(write);
        } catch (const std::exception &e) {
            co_return createFailure(e, *cadastro);
        }
        co_return Outcome::success();
    }
    static Outcome createFailure(const std::exception &e, const CadastroPendente &cadastro);
    // The provider's search for the create whose answer never came; found, the usual success.
    QCoro::Task<LookUp> lookUp() override;

    // The checks: a failing field refuses silently (its message says what is wrong).
    std::optional<QString> refusal() override;

private:
    void addFieldBlock(QBoxLayout *into, const QString &label, QWidget *field, int stretch);
    // Taller when the rows grew (a message appeared), never shorter.
    void grow();

    bool _editing;
    CadastroPendente *_cadastro = nullptr;
    FormLook _look;
    QHBoxLayout *_head;
    QLabel *_titleIcon;
    QLabel *_heading;
    QScrollArea *_scroll;
    QWidget *_content;
    QVBoxLayout *_rows;
    QHash<QWidget *, QVBoxLayout *> _blocks;
    QHash<QWidget *, QLabel *> _errorLines;
    QList<std::pair<QWidget *, std::function<std::optional<QString>()>>> _checks;
};

// A form over a typed record: it fills from the record it edits (none: a new one) and hands back a typed
// draft. For example:
//
//   class MarcaFormDialog : public RecordFormDialog<Marca, MarcaDraft> {
//   public:
//       MarcaFormDialog(MarcasProvider &provider, std::optional<Marca> marca, QWidget *parent = nullptr)
//           : RecordFormDialog({.create = QStringLiteral("Nova Marca"),
//                               .edit = QStringLiteral("Editar Marca")},
//                              std::move(marca), parent)
//           , _provider(provider) {
//           setFixedWidth(520);
//           const Marca m = record().value_or(Marca{});
//           _nome = addText(rows(), QStringLiteral("Nome *"), m.nome);
//           require(_nome);
//           QHBoxLayout *linha = addRow();
//           _site = addText(linha, QStringLiteral("Site"), m.site.value_or(QString()), 1);
//           _pais = addText(linha, QStringLiteral("Pais"), m.pais.value_or(QString()), 1);
//           addButtons();
//       }
//       MarcaDraft draft() const override { return {_nome->text(), _site->text(), _pais->text()}; }
//
//   protected:
//       QCoro::Task<Outcome> send() override {
//           MarcasProvider &provider = _provider;  // read before the wait: the dialog may go meanwhile
//           const std::optional<qint64> id = recordId();
//           if (id) co_return co_await saving(provider.atualizarMarca(*id, draft()));
//           co_return co_await saving(provider.criarMarca(draft()));
//       }
//   };
template <typename Record, typename Draft> class RecordFormDialog : public FormDialog {
public:
    // What the form holds now, as it would send it.
    virtual Draft draft() const = 0;

protected:
    RecordFormDialog(const Titles &titles, std::optional<Record> record, QWidget *parent,
                     const FormLook &look = {})
        : FormDialog(titles, record.has_value(), parent, look)
        , _record(std::move(record)) {}

    // The record being edited; none for a new one.
    const std::optional<Record> &record() const { return _record; }
    // The edited record's id (the update's path); none for a new record.
    std::optional<qint64> recordId() const {
        return _record ? std::optional<qint64>(_record->id) : std::nullopt;
    }

private:
    std::optional<Record> _record;
};
