#pragma once

#include "services/verificacao.h"
#include "theme/style_names.h"
#include "widgets/snack_bar.h"

#include <QCoroTask>
#include <QDialog>
#include <QMargins>
#include <QPointer>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class BusyButton;
class GrowingText;
class MoneyField;
class QHBoxLayout;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;

// The base of every dialog that sends a request. It keeps the busy flag (the confirming BusyButton turns,
// the cancelling button waits, Enter and a second confirmation are ignored), checks that the dialog is
// still shown when the answer comes, shows the one failure text, and closes answering Accepted after a
// success. A subclass builds its fields and answers two questions:
//
//   std::optional<QString> NotaDialog::refusal() {             // before sending: what is wrong, if anything
//       if (!parseBrDouble(_valor->text())) return QStringLiteral("Informe um valor valido");
//       return std::nullopt;
//   }
//   QCoro::Task<RequestDialog::Outcome> NotaDialog::send() {    // the request
//       NotasProvider &provider = _provider;                   // what is needed after the wait, as locals
//       const bool ok = co_await provider.salvar(*parseBrDouble(_valor->text()));
//       co_return ok ? Outcome::success(QStringLiteral("Nota salva com sucesso"))
//                    : Outcome::failure(QStringLiteral("Erro: ") + provider.error().value_or(...));
//   }
//   // in the constructor:
//   QVBoxLayout *layout = DialogKit::column(this);
//   _valor = DialogKit::addMoneyField(layout, QStringLiteral("Valor"), this);
//   submitOnEnter(_valor);
//   layout->addLayout(buttonRow({.confirm = QStringLiteral("Salvar"), .icon = QStringLiteral("check")}));
//
// The dialog may be gone when send()'s wait ends (Esc, its opener went away): send() reads the fields
// before its wait and touches no member after it; the base looks before it shows anything.
//
// A dialog that creates a record may lose its answer (a time-out, a connection closed after sending): the
// server may have recorded it. send() then answers Outcome::unknown; the dialog says so, keeps what was sent
// as it was, and its next confirmation first looks for the record (lookUp(), the provider's search): found,
// it ends as a success and nothing is sent; not found, it sends again; more than one look-alike, it asks.
// It never sends again on its own, and closing it before asks.
//
// A dialog whose write moves a record's state (closes a register, pays an account) does the same over its
// provider's MudancaPendente (services/mudanca_pendente.h): its lookUp() reads the record; standing as asked
// is the usual success, as before sends again, and standing some other way (LookUp::otherwise) is said
// plainly: nothing more is sent, what was sent stays locked, and the dialog only closes. So does a send()
// whose provider read the record and found it so (Outcome::foundOtherwise; a thrown failure that
// standsOtherwise() tells counts as one too): a dialog opened again over a write whose answer was lost, or a
// refusal after a lost answer read against the record.
//
//   setLostAnswerRecord({QStringLiteral("o lancamento"), QStringLiteral("Lancamento")});   // constructor
//   ... in send(): case Desfecho::Incerto: co_return Outcome::unknown(provider.error().value_or(...));
//   QCoro::Task<RequestDialog::LookUp> NotaDialog::lookUp() {
//       NotasProvider &provider = _provider;
//       const ResultadoVerificacao r = co_await provider.verificarNota();
//       co_return {r, Outcome::success(QStringLiteral("Nota salva com sucesso")), provider.error()...};
//   }
class RequestDialog : public QDialog {
    Q_OBJECT
public:
    // What a request came to.
    struct Outcome {
        bool succeeded = false;
        // Shown in the opener's window (or on the failure line); empty shows nothing. For an unknown
        // outcome, the failure met.
        QString message;
        SnackBar::Kind kind = SnackBar::Kind::Default;
        // Sent and never answered: the server may have recorded it.
        bool lost = false;
        // A write that moves a record's state found the record standing some other way than asked (message
        // says how): as LookUp::otherwise.
        bool otherwise = false;

        static Outcome success(QString message = {}, SnackBar::Kind kind = SnackBar::Kind::Default) {
            return {true, std::move(message), kind};
        }
        // Without a failure line the message shows in the opener's window in that kind.
        static Outcome failure(QString message = {}, SnackBar::Kind kind = SnackBar::Kind::Default) {
            return {false, std::move(message), kind};
        }
        static Outcome unknown(QString failure) {
            return {false, std::move(failure), SnackBar::Kind::Failure, true};
        }
        static Outcome foundOtherwise(QString how) {
            return {false, std::move(how), SnackBar::Kind::Failure, false, true};
        }
    };

    // The record a dialog creates, as its texts name it once an answer is lost.
    struct LostAnswerRecord {
        // With its article, as in "Nao foi possivel confirmar se o lancamento foi registrado.".
        QString name;
        // Capitalised, without article, as in "Lancamento nao confirmado".
        QString title;
        bool feminine = false;
        // After a search that did not find it, the user confirms again before it is sent (the checkout's
        // sale and exchange, whose fields may then change); otherwise the same confirmation sends it.
        bool confirmAfterNotFound = false;
        // Closing the dialog while it is unknown asks first.
        bool askBeforeClosing = true;
        // Where the provider keeps the write unknown past the dialog and holds back others until it is
        // settled (a return): the answer of that question that gives it up instead ("Desistir da
        // devolucao"), which gaveUp() carries out. None offers no such answer.
        QString giveUp;
    };

    // What the search for the record whose answer never came found.
    struct LookUp {
        ResultadoVerificacao result = ResultadoVerificacao::Falhou;
        // Registrado: how the dialog ends, with the usual message.
        Outcome found;
        // Falhou: what the search met.
        QString failure;
        // A write that moves a record's state: the record stands some other way than the write asked (paid
        // with another method), in words for the user. The dialog says so, sends nothing, and only closes.
        QString otherwise;
        // Ambiguo: the dialog's own search has asked the user already, who chose to send nothing now: it
        // stays unknown without the usual question.
        bool answered = false;
        // Ambiguo: what the search found, named in the question.
        Parecidos lookAlikes;
        // Ambiguo: settles the write as found with the record the user named among `lookAlikes` (nothing is
        // sent, as `found` would) and answers how the dialog then ends; none where the kind cannot be settled
        // so, and the question then offers no record. It touches no member of the dialog.
        std::function<QCoro::Task<Outcome>(RegistroParecido)> settle;
    };

    // Where a write whose answer never came stands, as the dialog shows it.
    enum class LostAnswer {
        Unknown,      // sent, no answer
        NotRecorded,  // looked for and not found; confirming sends it again (confirmAfterNotFound)
        LookUpFailed, // the search failed: still unknown
        Otherwise,    // the record stands some other way than asked: nothing more is sent
    };

    // Who may close the dialog.
    enum class Closing {
        // Esc, the window's close button and reject() close it, also while a request runs (its answer is
        // then dropped).
        Free,
        // The same, refused while a request runs.
        NotWhileBusy,
        // Only the opener closes it (done(), accept(), reject()); Esc, close() and the window's close
        // button do nothing, and the window shows no close button.
        ByOpener,
    };

    // The confirming button's look and the cancelling one's text.
    struct Buttons {
        QString confirm;
        // An icon name (widgets/icons.h) drawn before the confirming text; none when empty.
        QString icon;
        // The confirming text while busy: none keeps it, an empty text shows the spinner alone.
        std::optional<QString> busyText;
        Style::Variant variant = Style::Variant::Filled;
        QString cancel = QStringLiteral("Cancelar");
        // The cancelling button at the left edge instead of beside the confirming one.
        bool apart = false;
    };

    bool isBusy() const { return _busy; }
    Closing closing() const { return _closing; }
    // A record sent whose answer never came, until it is found or not.
    bool isAnswerLost() const { return _lost; }
    // After a lost answer the record was found standing some other way than asked: the dialog only closes.
    bool isStandingOtherwise() const { return _otherwise; }

    // What the confirming button does: checks the fields, sends, shows the outcome. Ignored while busy.
    QCoro::Task<> submit();

    void reject() override;
    void done(int result) override;

signals:
    // It closed without a success after an answer of its was lost: what was sent may stand on the server
    // (or the record stands some other way), so its opener reloads what the write touched.
    void closedUnconfirmed();

protected:
    explicit RequestDialog(QWidget *parent = nullptr);

    // Checked before anything is sent: a text refuses (shown as a failure; an empty one refuses silently).
    virtual std::optional<QString> refusal() { return std::nullopt; }
    // Sends the request while the dialog is busy; never called again before it ends. It touches no member
    // after its wait (the dialog may be gone). A thrown failure counts as Outcome::failure("Erro: " and its
    // text).
    virtual QCoro::Task<Outcome> send() = 0;
    // After a success, once the message is shown: by default leaves the busy state and closes answering
    // Accepted.
    virtual void succeeded();
    // What the cancelling button does when not busy: by default reject().
    virtual void cancelled();
    // Other controls that follow the busy state (the two buttons already do).
    virtual void busyChanged(bool busy) { Q_UNUSED(busy); }

    // Names the record that send() may answer Outcome::unknown for; before the dialog is shown.
    void setLostAnswerRecord(LostAnswerRecord record);
    // Looks for the record whose answer never came (the provider's search); touches no member after its
    // wait. Only dialogs that answer Outcome::unknown are asked.
    virtual QCoro::Task<LookUp> lookUp();
    // Shows where a lost answer stands: by default `text` under the fields, just above the confirming
    // button (or the control kept unlocked in its place), lined up with its row, every line whole; the dialog
    // grows to hold it.
    virtual void showLostAnswer(LostAnswer state, const QString &text);
    // Keeps what was sent as it was while it is unknown: by default every input of the dialog but its two
    // buttons is disabled, and enabled again after.
    virtual void lockForLostAnswer(bool locked);
    // The user chose to send again although more than one record on the server could be the one sent: a
    // provider that holds back its writes while one is unknown (the checkout's) lets this one go.
    virtual void resendAccepted() {}
    // The user gave the unknown write up on closing (LostAnswerRecord::giveUp): its provider forgets it.
    virtual void gaveUp() {}
    // A control of the dialog's own that confirms in place of the confirming button: never locked.
    void keepUnlocked(QWidget *control) { _unlocked.emplace_back(control); }
    // A dialog opened over a record still unknown in its provider (the checkout's sale): it starts unknown.
    void setAnswerLost(const QString &failure);
    // The texts of where a lost answer stands, for a dialog that shows them in a place of its own.
    QString lostAnswerText(LostAnswer state, const QString &failure) const;
    // A LookUp::settle's end once its provider has taken the record named (`settling`: whether it was among
    // those found): `found`, or a failure that says to look again.
    static QCoro::Task<Outcome> settledAs(QCoro::Task<bool> settling, Outcome found);
    static QCoro::Task<Outcome> settledAs(bool settled, Outcome found);

    void setBusy(bool busy);
    // Before the dialog is shown (it changes the window's buttons).
    void setClosing(Closing closing);

    // The Cancel/Confirm row, created once: cancelling first, confirming second.
    QHBoxLayout *buttonRow(const Buttons &buttons);
    BusyButton *confirmButton() const { return _confirm; }
    QPushButton *cancelButton() const { return _cancel; }
    // Enter in the field submits (a money field whatever it holds, so the refusal can say what is wrong).
    void submitOnEnter(MoneyField *field);
    // A line for failure texts, hidden until one comes, added to the layout; from then on failures show
    // there instead of in the opener's window.
    QLabel *addFailureLine(QVBoxLayout *layout);
    // Shows a failure text where this dialog shows them.
    void showFailure(const QString &text, SnackBar::Kind kind = SnackBar::Kind::Default);

    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // After a success, or a record found: the message in the opener's window, then succeeded().
    void finish(const Outcome &outcome);
    void setLost(bool lost);
    // The message of a lost answer, created in its place on first use; the dialog grows to hold it.
    GrowingText *lostAnswerBox();
    // The record was found standing otherwise (`how`): nothing more is sent, and the dialog only closes.
    void settleOtherwise(const QString &how);
    // What the user answered to the question over records alike: send again, name one of them as the one
    // sent, or neither (back to the dialog).
    struct LookAlikeAnswer {
        bool sendAgain = false;
        std::optional<RegistroParecido> chosen;
    };
    // Asks whether to send again although the records on the server cannot tell whether one of them is the
    // one sent (`parecidos`, as the search found them), offering each as the one sent where `choosable`.
    QCoro::Task<LookAlikeAnswer> askAboutLookAlikes(Parecidos parecidos, bool choosable);
    QCoro::Task<> askBeforeClosing();

    bool _busy = false;
    bool _lost = false;
    // An answer was lost since it opened: closing without a success leaves the opener's view unconfirmed.
    bool _lostOnce = false;
    bool _otherwise = false;
    bool _asking = false;
    std::optional<LostAnswerRecord> _lostRecord;
    std::vector<QPointer<QWidget>> _locked;
    std::vector<QPointer<QWidget>> _unlocked;
    Closing _closing = Closing::Free;
    QPushButton *_cancel = nullptr;
    BusyButton *_confirm = nullptr;
    QLabel *_failureLine = nullptr;
    GrowingText *_lostBox = nullptr;
};

// Rows and fields that dialogs repeat.
namespace DialogKit {

// The room around a dialog's content.
inline constexpr QMargins margins{24, 20, 24, 20};
// The dialog's column (or the column of one page of it) with the usual margins.
QVBoxLayout *column(QWidget *dialog, int spacing = 10);
// A field under its label (the field's buddy and accessible name); answers the field.
template <typename F> F *addField(QVBoxLayout *layout, const QString &label, F *field);
MoneyField *addMoneyField(QVBoxLayout *layout, const QString &label, QWidget *parent);
// Room for two lines of free text; Tab moves on.
QPlainTextEdit *addNotesField(QVBoxLayout *layout, const QString &label, QWidget *parent);
// A cross ("Fechar" to assistive technology) that closes or clears something.
QToolButton *closeButton(QWidget *parent);
// A dialog's head: its icon in the primary colour and its title, and at the right a cross that rejects the
// dialog. Esc does the same, so the cross stays out of the Tab chain, like a window's own close button.
QHBoxLayout *headerRow(QDialog *dialog, const QString &icon, const QString &title);
// The foot of a dialog that only shows something: one outlined button at the right that rejects it.
QPushButton *addCloseRow(QVBoxLayout *layout, QDialog *dialog,
                         const QString &text = QStringLiteral("Fechar"));

void addFieldRow(QVBoxLayout *layout, const QString &label, QWidget *field);

// How the question over records that may be the one sent names them.
struct PalavrasDosParecidos {
    QString um = QStringLiteral("registro");
    QString varios = QStringLiteral("registros");
    // How one came about, and several.
    QString feito = QStringLiteral("feito");
    QString feitos = QStringLiteral("feitos");
    // Where the search cannot name them: what the records do not tell ("se o lancamento foi registrado").
    QString seRegistrado = QStringLiteral("se o registro foi registrado");
    QString pergunta = QStringLiteral("Enviar de novo mesmo assim?");
    // The kind with its article, as an answer names one of them the one sent ("E a venda 53"); none offers
    // no such answer.
    QString oQue;
};
// The question put where the server's records cannot tell whether one of them is the one sent: how many
// there are and which (number and time as the server wrote them), whether they are known to come after the
// try, where answers name them (palavras.oQue) that one may be named, and whether to send it again.
QString perguntaDosParecidos(const Parecidos &parecidos, const PalavrasDosParecidos &palavras = {});
// The answers that name a record of the question as the one sent, in its order: "E " and the kind with its
// article, then the record's number, or its time where it has none ("E o lancamento de 17/12/2026 22:36",
// to the second where two share the minute). Only records the question names and the kind can settle with
// (a key) get one; records that read alike give one answer.
QList<std::pair<QString, RegistroParecido>> respostasDosParecidos(const Parecidos &parecidos,
                                                                  const QString &oQue);
template <typename F> F *addField(QVBoxLayout *layout, const QString &label, F *field) {
    addFieldRow(layout, label, field);
    return field;
}

} // namespace DialogKit
