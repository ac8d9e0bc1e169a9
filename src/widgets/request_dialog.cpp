/*
 * Implements the shared behaviour of dialogs that send one request, plus small DialogKit builders
 * for their rows and for the question about look-alike records. submit() is the only path to the
 * server. It checks refusal() and sets the busy state, then awaits send() and sorts the Outcome
 * into success, standing otherwise, lost or failure. While an answer is lost, the next submit()
 * calls lookUp() before anything is sent again, and the dialog's inputs stay locked. The flags
 * _busy, _lost, _otherwise and _lostOnce are shared by submit(), setBusy(), setLost(), reject()
 * and done(). buttonRow() must run first, since the lost-answer box is placed above its confirming
 * button.
 */
#include "widgets/request_dialog.h"

#include "helpers/failure_text.h"
#include "helpers/formatting.h"
#include "services/mudanca_pendente.h"
#include "theme/app_theme.h"
#include "widgets/busy_button.h"
#include "widgets/confirm_dialog.h"
#include "widgets/growing_text.h"
#include "widgets/icons.h"
#include "widgets/money_field.h"
#include "widgets/still_shown.h"
#include "widgets/theme_kit.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

RequestDialog::RequestDialog(QWidget *parent)
    : QDialog(parent) {
    setModal(true);
}

void RequestDialog::setClosing(Closing closing) {
    _closing = closing;
    // Changing a window flag on a shown window hides it, which is why this belongs before the
    // dialog is shown.
    setWindowFlag(Qt::WindowCloseButtonHint, closing != Closing::ByOpener);
}

QHBoxLayout *RequestDialog::buttonRow(const Buttons &buttons) {
    // Only one row per dialog: setBusy(), the locking and the lost-answer box know only these two
    // buttons.
    Q_ASSERT(!_confirm);
    _cancel = new QPushButton(buttons.cancel, this);
    Style::set(_cancel, Style::Variant::Outlined);
    _confirm = new BusyButton(buttons.confirm, this);
    // One colour, taken from the variant, serves both the icon and the spinner, so both match the
    // button's text.
    const QColor onButton = AppTheme::onVariant(buttons.variant);
    if (!buttons.icon.isEmpty()) _confirm->setIcon(Icons::icon(buttons.icon, onButton, 18));
    _confirm->setBusyText(buttons.busyText);
    _confirm->setSpinnerColor(onButton);
    Style::set(_confirm, buttons.variant);
    ThemeKit::dialogButton(_cancel);
    ThemeKit::dialogButton(_confirm);

    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    // Apart: cancel at the left edge and the stretch between them; otherwise the stretch comes
    // first and both buttons sit together at the right.
    if (buttons.apart) {
        row->addWidget(_cancel);
        row->addStretch(1);
    } else {
        row->addStretch(1);
        row->addWidget(_cancel);
    }
    row->addWidget(_confirm);
    // The busy check also covers a click that arrives while the button is still enabled.
    connect(_cancel, &QPushButton::clicked, this, [this] {
        if (!_busy) cancelled();
    });
    // The returned task is not awaited; QCoro tasks start at once, so submit() keeps running on
    // its own across its waits.
    connect(_confirm, &QPushButton::clicked, this, [this] { submit(); });
    return row;
}

void RequestDialog::submitOnEnter(MoneyField *field) {
    // Enter goes through submit() like the button, so the busy guard and refusal() apply to it as
    // well.
    connect(field, &MoneyField::submitted, this, [this] { submit(); });
}

QLabel *RequestDialog::addFailureLine(QVBoxLayout *layout) {
    // Created on the first call only; a later call adds the same label again rather than making a
    // second one.
    if (!_failureLine) {
        _failureLine = ThemeKit::label(QString(), Style::TextStyle::BodyMedium, Style::Tone::Danger, this);
        _failureLine->setObjectName(QStringLiteral("failureLine"));
        _failureLine->setWordWrap(true);
        // Hidden until showFailure() gives it text; submit() hides it again before each new send.
        _failureLine->hide();
    }
    layout->addWidget(_failureLine);
    return _failureLine;
}

void RequestDialog::showFailure(const QString &text, SnackBar::Kind kind) {
    // An empty text shows nothing, which is how refusal() can refuse silently.
    if (text.isEmpty()) return;
    // Once the line exists, every failure shows there and none goes to a snack bar.
    if (_failureLine) {
        _failureLine->setText(text);
        _failureLine->show();
        return;
    }
    SnackBar::show(this, text, kind);
}

void RequestDialog::setBusy(bool busy) {
    _busy = busy;
    if (_confirm) _confirm->setBusy(busy);
    if (_cancel) _cancel->setEnabled(!busy);
    // The hook runs after both buttons have changed, so a subclass can enable its own controls
    // again here.
    busyChanged(busy);
    // What the subclass enabled again stays locked while what was sent is unknown, or once it was found
    // standing otherwise.
    if ((_lost || _otherwise) && !busy) lockForLostAnswer(true);
    // After standing otherwise, confirming stays disabled for good, and only cancelling or closing
    // is left.
    if (_otherwise && _confirm) _confirm->setEnabled(false);
}

QCoro::Task<> RequestDialog::submit() {
    // A second confirmation while busy is dropped, and so is any confirmation once the record
    // stood otherwise.
    if (_busy || _otherwise) co_return;
    // Watches the dialog across every co_await; each wait below is followed by a stillShown()
    // check before any member is touched.
    QPointer<RequestDialog> self(this);
    if (_lost) {
        // What was sent may be recorded already: it is looked for first, never sent again blindly.
        setBusy(true);
        LookUp found;
        try {
            found = co_await lookUp();
        } catch (const std::exception &e) {
            // A thrown search counts as Falhou with its text: the answer stays lost and the next
            // confirmation searches again.
            found = {ResultadoVerificacao::Falhou, {}, failureText(e)};
        }
        if (!stillShown(self)) co_return;
        // Checked before the result, so a record standing otherwise wins whatever the search
        // reported.
        if (!found.otherwise.isEmpty()) {
            settleOtherwise(found.otherwise);
            co_return;
        }
        switch (found.result) {
        case ResultadoVerificacao::Registrado:
            // Clearing the lost state unlocks the inputs before finish() shows LookUp::found's
            // message and closes.
            setLost(false);
            finish(found.found);
            co_return;
        case ResultadoVerificacao::Falhou:
            // Still lost: setBusy(false) sees _lost and locks the inputs again, so the next
            // confirmation searches once more.
            setBusy(false);
            showLostAnswer(LostAnswer::LookUpFailed, lostAnswerText(LostAnswer::LookUpFailed, found.failure));
            co_return;
        case ResultadoVerificacao::Ambiguo: {
            LookAlikeAnswer answer;
            // When the subclass's search has asked already, the answer stays empty (neither
            // sendAgain nor chosen), and the branch below returns to the dialog.
            if (!found.answered) {
                // Records are offered as answers only when a settle function exists to take one.
                answer = co_await askAboutLookAlikes(std::move(found.lookAlikes), bool(found.settle));
                if (!stillShown(self)) co_return;
            }
            if (answer.chosen) {
                // The user knows it for the one sent: it ends as found, and nothing goes.
                Outcome settled;
                try {
                    settled = co_await found.settle(std::move(*answer.chosen));
                } catch (const std::exception &e) {
                    settled = Outcome::failure(QStringLiteral("Erro: ") + failureText(e));
                }
                if (!stillShown(self)) co_return;
                // Only a settled success clears the lost state. A failure, such as settledAs()'s
                // "not among those found", leaves it lost, so the next confirmation looks again.
                if (settled.succeeded) {
                    setLost(false);
                    finish(settled);
                    co_return;
                }
                setBusy(false);
                showFailure(settled.message, settled.kind);
                co_return;
            }
            // Neither answer: back to the dialog, still lost and locked.
            if (!answer.sendAgain) {
                setBusy(false);
                co_return;
            }
            setLost(false);
            // Falls through to the send below with the dialog still busy from the search.
            resendAccepted();
            break;
        }
        case ResultadoVerificacao::NaoRegistrado:
            setLost(false);
            // With confirmAfterNotFound, the dialog stops here unlocked. Because _lost is now
            // false, the next confirmation takes the ordinary path with refusal(), so changed
            // fields are checked.
            if (_lostRecord && _lostRecord->confirmAfterNotFound) {
                setBusy(false);
                showLostAnswer(LostAnswer::NotRecorded, lostAnswerText(LostAnswer::NotRecorded, {}));
                co_return;
            }
            break;
        }
    } else {
        // Not lost: refusal() is asked first, and nothing is sent or made busy when it refuses.
        if (const std::optional<QString> refused = refusal()) {
            showFailure(*refused);
            co_return;
        }
        setBusy(true);
    }
    // Old texts go away before a new send, so a stale failure or lost message never stands next to
    // a new outcome.
    if (_failureLine) _failureLine->hide();
    if (_lostBox) _lostBox->hide();
    Outcome outcome;
    try {
        outcome = co_await send();
    } catch (const std::exception &e) {
        // standsOtherwise() decides whether a thrown failure means the record already stands
        // another way; any other exception becomes a failure with the "Erro: " prefix.
        outcome = standsOtherwise(e) ? Outcome::foundOtherwise(failureText(e))
                                     : Outcome::failure(QStringLiteral("Erro: ") + failureText(e));
    }
    // Closed meanwhile (Esc, its opener): the answer is dropped.
    if (!stillShown(self)) co_return;
    // Order matters: success, then standing otherwise, then lost, and only then a plain failure.
    if (outcome.succeeded) {
        finish(outcome);
        co_return;
    }
    if (outcome.otherwise) {
        settleOtherwise(outcome.message);
        co_return;
    }
    if (outcome.lost) {
        // setLost(true) locks the inputs, and setBusy(false) then locks again with _lost set. That
        // second pass skips widgets already disabled, so _locked holds none twice.
        setLost(true);
        setBusy(false);
        showLostAnswer(LostAnswer::Unknown, lostAnswerText(LostAnswer::Unknown, outcome.message));
        co_return;
    }
    // The cancelling button and the confirming one come back only after the text is shown.
    showFailure(outcome.message, outcome.kind);
    setBusy(false);
}

void RequestDialog::settleOtherwise(const QString &how) {
    // Settled, though not as asked: what was sent stays as it was, and nothing goes again.
    _lost = false;
    _otherwise = true;
    setBusy(false);
    showLostAnswer(LostAnswer::Otherwise, lostAnswerText(LostAnswer::Otherwise, how));
}

void RequestDialog::finish(const Outcome &outcome) {
    // The message shows in the opener's window, so it outlives the dialog.
    if (!outcome.message.isEmpty()) SnackBar::show(this, outcome.message, outcome.kind);
    // By default succeeded() leaves the busy state and accepts.
    succeeded();
}

// ---- a write whose answer never came ----------------------------------------------------------------------

void RequestDialog::setLostAnswerRecord(LostAnswerRecord record) {
    _lostRecord = std::move(record);
}

QCoro::Task<RequestDialog::LookUp> RequestDialog::lookUp() {
    // A dialog that never answers Outcome::unknown is never asked; one that forgot its search sends nothing.
    co_return LookUp{ResultadoVerificacao::Falhou, {}, {}};
}

QCoro::Task<RequestDialog::Outcome> RequestDialog::settledAs(QCoro::Task<bool> settling, Outcome found) {
    // Waits for the provider to take the record, then answers as the bool overload does.
    const bool settled = co_await std::move(settling);
    co_return co_await settledAs(settled, std::move(found));
}

QCoro::Task<RequestDialog::Outcome> RequestDialog::settledAs(bool settled, Outcome found) {
    // Settled meanwhile by another way (a search of its own): nothing was sent, and it is looked for again.
    if (!settled)
        co_return Outcome::failure(QStringLiteral(
            "O registro indicado nao esta mais entre os encontrados. Confirme para verificar de novo."));
    co_return found;
}

void RequestDialog::setAnswerLost(const QString &failure) {
    // Leaves the busy state alone; meant for a dialog that starts out unknown, before it is shown.
    setLost(true);
    showLostAnswer(LostAnswer::Unknown, lostAnswerText(LostAnswer::Unknown, failure));
}

void RequestDialog::setLost(bool lost) {
    // Lock and unlock happen only on a real change, so repeated calls do not disable or enable
    // anything twice.
    if (_lost == lost) return;
    _lost = lost;
    // Sticky: once an answer was lost, any later close without Accepted emits closedUnconfirmed()
    // in done().
    _lostOnce = _lostOnce || lost;
    lockForLostAnswer(lost);
    // The box hides only when the lost state ends; while it lasts the message stays in view.
    if (!lost && _lostBox) _lostBox->hide();
}

QString RequestDialog::lostAnswerText(LostAnswer state, const QString &failure) const {
    const LostAnswerRecord record =
        _lostRecord.value_or(LostAnswerRecord{QStringLiteral("o registro"), QStringLiteral("Registro")});
    const QString registrado = record.feminine ? QStringLiteral("registrada") : QStringLiteral("registrado");
    // For example, with name "o lancamento", confirmAfterNotFound false and failure "Tempo
    // esgotado", Unknown gives three lines: "Nao foi possivel confirmar se o lancamento foi
    // registrado.", then "Tempo esgotado", then "Ao confirmar de novo, o servidor sera consultado
    // antes de qualquer novo envio."
    const bool verificar = record.confirmAfterNotFound;
    QStringList lines;
    switch (state) {
    case LostAnswer::Unknown:
        lines << QStringLiteral("Nao foi possivel confirmar se %1 foi %2.").arg(record.name, registrado);
        if (!failure.isEmpty()) lines << failure;
        lines << (verificar
                      ? QStringLiteral("Verifique antes de enviar de novo.")
                      : QStringLiteral("Ao confirmar de novo, o servidor sera consultado antes de qualquer "
                                       "novo envio."));
        break;
    case LostAnswer::LookUpFailed:
        lines << QStringLiteral("Nao foi possivel verificar %1.").arg(record.name);
        if (!failure.isEmpty()) lines << failure;
        lines << (verificar ? QStringLiteral("Tente verificar de novo.")
                            : QStringLiteral("Confirme de novo para tentar outra vez."));
        break;
    case LostAnswer::Otherwise:
        lines << failure << QStringLiteral("Nada foi enviado de novo.");
        break;
    case LostAnswer::NotRecorded: {
        QString name = record.name;
        // The name starts a sentence here: "o lancamento" becomes "O lancamento nao foi
        // registrado. Confirme para enviar de novo."
        if (!name.isEmpty()) name[0] = name[0].toUpper();
        lines << QStringLiteral("%1 nao foi %2. Confirme para enviar de novo.").arg(name, registrado);
        break;
    }
    }
    return lines.join(u'\n');
}

namespace {

// The layout that holds `widget` directly, searched from `layout` down.
QBoxLayout *holderOf(QLayout *layout, QWidget *widget) {
    if (!layout) return nullptr;
    // A holder that is not a QBoxLayout gives null at this level, and the search goes on with the
    // other items.
    if (layout->indexOf(widget) >= 0) return qobject_cast<QBoxLayout *>(layout);
    for (int i = 0; i < layout->count(); ++i)
        if (QBoxLayout *found = holderOf(layout->itemAt(i)->layout(), widget)) return found;
    return nullptr;
}

bool isRow(const QLayout *layout) {
    const auto *box = qobject_cast<const QBoxLayout *>(layout);
    // Only a horizontal box counts as a row; null or any other layout does not.
    return box &&
           (box->direction() == QBoxLayout::LeftToRight || box->direction() == QBoxLayout::RightToLeft);
}

// Where something goes just above `anchor`: in the column that holds it, or that holds the row it stands in
// (then with that row's side margins, so that it lines up with the row), and as wide as the anchor or its
// row.
struct Place {
    QBoxLayout *column = nullptr;
    int index = 0;
    QMargins sides;
    int width = 0;
};

std::optional<Place> placeAbove(QWidget *anchor, const QWidget *dialog) {
    QWidget *item = anchor;
    // Climbs from the anchor widget by widget until it reaches a column or the dialog.
    while (item && item != dialog) {
        QWidget *host = item->parentWidget();
        if (!host) break;
        QLayout *inner = holderOf(host->layout(), item);
        // -1 when the host's layout does not hold the item directly, which sends the search one
        // widget up.
        int index = inner ? inner->indexOf(item) : -1;
        QMargins sides;
        int width = item->width();
        // Each nested row replaces the margins and width, so the values that remain come from the
        // outermost row, the one the column holds.
        while (isRow(inner)) {
            const QMargins row = inner->contentsMargins();
            sides = QMargins(row.left(), 0, row.right(), 0);
            width = inner->geometry().width();
            // A row installed as a widget's own layout has that widget, not a layout, as its
            // parent; then index becomes -1 and the loop ends.
            QLayout *outer = qobject_cast<QLayout *>(inner->parent());
            index = outer ? outer->indexOf(inner) : -1;
            inner = outer;
        }
        if (auto *column = qobject_cast<QBoxLayout *>(inner); column && index >= 0)
            return Place{column, index, sides, width};
        // The row is the whole layout of a widget of its own: above that widget.
        item = host;
    }
    // Reached the dialog or a widget without a parent: the caller falls back to the dialog's own
    // layout.
    return std::nullopt;
}

} // namespace

GrowingText *RequestDialog::lostAnswerBox() {
    if (_lostBox) return _lostBox;
    // Above what confirms, so that it stays in view until the record is found or not.
    QWidget *anchor = _confirm;
    // Without a confirming button, the first kept control still alive takes its place as anchor.
    for (const QPointer<QWidget> &kept : _unlocked)
        if (!anchor && kept) anchor = kept;
    const std::optional<Place> place = anchor ? placeAbove(anchor, this) : std::nullopt;
    // Lined up with the anchor's row when placed; otherwise the dialog's usual side margins.
    QMargins margins = place ? place->sides : DialogKit::margins;
    // Some room before the buttons where the column keeps none.
    if (!place || place->column->spacing() <= 0) margins.setBottom(12);
    // A column not yet installed on any widget has no parent widget, so the dialog becomes the
    // parent below.
    QWidget *parent = place ? place->column->parentWidget() : this;
    QLabel *line = ThemeKit::label(QString(), Style::TextStyle::BodyMedium, Style::Tone::Danger, this);
    line->setObjectName(QStringLiteral("lostAnswerLine"));
    _lostBox = new GrowingText(line, margins, parent ? parent : this);
    _lostBox->setObjectName(QStringLiteral("lostAnswerBox"));
    _lostBox->hide();
    // Its lines wrap at the width of its place from the start (before the dialog was laid out, at the
    // dialog's width: fewer lines, and the dialog grows when they come).
    const int width = place && place->width > 0 ? place->width : this->width();
    _lostBox->resize(width, _lostBox->height());
    // Inserting at the anchor's index puts the box directly above the anchor or its row; unplaced,
    // it goes at the end of the dialog's layout, and into no layout when the dialog has none.
    if (place)
        place->column->insertWidget(place->index, _lostBox);
    else if (layout())
        layout()->addWidget(_lostBox);
    return _lostBox;
}

void RequestDialog::showLostAnswer(LostAnswer state, const QString &text) {
    // The default shows every state the same way; an override may use the state.
    Q_UNUSED(state);
    lostAnswerBox()->showText(text);
}

void RequestDialog::lockForLostAnswer(bool locked) {
    // Unlocking enables only widgets this function disabled and that still exist, nothing the
    // subclass disabled itself.
    if (!locked) {
        for (const QPointer<QWidget> &widget : _locked)
            if (widget) widget->setEnabled(true);
        _locked.clear();
        return;
    }
    // findChildren() searches all descendants, so inputs inside nested containers are found too.
    const QList<QWidget *> widgets = findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        if (widget == _confirm || widget == _cancel || widget->isWindow()) continue;
        // Labels and other controls without focus stay as they are, and widgets already disabled
        // are neither touched nor recorded.
        if (widget->focusPolicy() == Qt::NoFocus || !widget->isEnabled()) continue;
        // Disabling a container of the buttons would disable the buttons too.
        if (widget->isAncestorOf(_confirm) || widget->isAncestorOf(_cancel)) continue;
        const auto keeps = [widget](const QPointer<QWidget> &kept) {
            return kept && (kept == widget || widget->isAncestorOf(kept));
        };
        // A kept control, or any widget containing one, stays enabled.
        if (std::any_of(_unlocked.cbegin(), _unlocked.cend(), keeps)) continue;
        widget->setEnabled(false);
        _locked.emplace_back(widget);
    }
}

QCoro::Task<RequestDialog::LookAlikeAnswer> RequestDialog::askAboutLookAlikes(Parecidos parecidos,
                                                                              bool choosable) {
    const LostAnswerRecord record =
        _lostRecord.value_or(LostAnswerRecord{QStringLiteral("o registro"), QStringLiteral("Registro")});
    const QString registrado = record.feminine ? QStringLiteral("registrada") : QStringLiteral("registrado");
    DialogKit::PalavrasDosParecidos palavras;
    palavras.seRegistrado = QStringLiteral("se %1 foi %2").arg(record.name, registrado);
    QList<std::pair<QString, RegistroParecido>> respostas;
    // Records become answers only when they can be chosen; otherwise the question just names them.
    if (choosable) {
        palavras.oQue = record.name;
        respostas = DialogKit::respostasDosParecidos(parecidos, record.name);
    }
    ConfirmDialog::Pergunta pergunta{QStringLiteral("%1 talvez %2").arg(record.title, registrado),
                                     DialogKit::perguntaDosParecidos(parecidos, palavras),
                                     QStringLiteral("Enviar de novo"), ConfirmDialog::Tom::Aviso,
                                     QStringLiteral("Voltar")};
    for (const auto &resposta : std::as_const(respostas))
        pergunta.escolhas.append(resposta.first);
    const ConfirmDialog::Resposta resposta = co_await ConfirmDialog::responder(this, std::move(pergunta));
    LookAlikeAnswer answer;
    // Only an explicit yes sends again; any other answer leaves the dialog as it is.
    answer.sendAgain = resposta.sim == true;
    if (resposta.escolha) answer.chosen = respostas.at(*resposta.escolha).second;
    co_return answer;
}

QCoro::Task<> RequestDialog::askBeforeClosing() {
    // Guards against a second question, for example Esc pressed again while the first is still
    // open.
    if (_asking) co_return;
    _asking = true;
    QPointer<RequestDialog> self(this);
    // reject() calls this only when _lostRecord is set.
    const LostAnswerRecord record = *_lostRecord;
    ConfirmDialog::Pergunta pergunta =
        ConfirmDialog::fecharSemVerificar(record.title, record.name, record.feminine);
    if (!record.giveUp.isEmpty()) {
        // Closed, it stays unknown and holds back others alike: the user may end it here instead.
        pergunta.mensagem +=
            QStringLiteral(" Ao desistir, %1 deixa de ser verificad%2 e nada e enviado; a lista "
                           "mostra se %1 foi registrad%2.")
                .arg(record.name, record.feminine ? QStringLiteral("a") : QStringLiteral("o"));
        pergunta.escolhas.append(record.giveUp);
    }
    const ConfirmDialog::Resposta resposta = co_await ConfirmDialog::responder(this, std::move(pergunta));
    // The dialog went away during the question: nothing more is touched, not even _asking.
    if (!self) co_return;
    _asking = false;
    // The only choice offered is giving up, so any choice means the user gave the write up.
    if (resposta.escolha) {
        gaveUp();
        setLost(false);
    }
    // The base reject() is called directly: the override would ask again, since _lost still holds
    // after a plain yes.
    if (resposta.sim == true || resposta.escolha) QDialog::reject();
}

void RequestDialog::succeeded() {
    setBusy(false);
    accept();
}

void RequestDialog::cancelled() {
    reject();
}

void RequestDialog::reject() {
    // NotWhileBusy refuses every reject while busy: Esc, the cancelling button and a header cross
    // all route here.
    if (_busy && _closing == Closing::NotWhileBusy) return;
    // A record that may be recorded is not left behind without a word.
    if (_lost && !_busy && _lostRecord && _lostRecord->askBeforeClosing) {
        askBeforeClosing();
        return;
    }
    QDialog::reject();
}

void RequestDialog::done(int result) {
    // Any close other than Accepted counts, including Rejected after the user gave up.
    if (result != QDialog::Accepted && _lostOnce) emit closedUnconfirmed();
    QDialog::done(result);
}

void RequestDialog::keyPressEvent(QKeyEvent *event) {
    const int key = event->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    // Enter while busy is swallowed so the default button does not fire. Esc under ByOpener is
    // swallowed before QDialog turns it into reject().
    if ((enter && _busy) || (key == Qt::Key_Escape && _closing == Closing::ByOpener)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void RequestDialog::closeEvent(QCloseEvent *event) {
    // The window's close button or close(); the opener's done() hides the dialog without this event.
    if (_closing == Closing::ByOpener) {
        // Ignoring the event keeps the window open.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

namespace DialogKit {

QVBoxLayout *column(QWidget *dialog, int spacing) {
    // Installed as the dialog's top layout, with DialogKit::margins around it.
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(margins);
    layout->setSpacing(spacing);
    return layout;
}

void addFieldRow(QVBoxLayout *layout, const QString &label, QWidget *field) {
    // The label comes first and the field under it.
    layout->addWidget(ThemeKit::fieldLabel(label, field, field->parentWidget()));
    layout->addWidget(field);
}

MoneyField *addMoneyField(QVBoxLayout *layout, const QString &label, QWidget *parent) {
    return addField(layout, label, new MoneyField(parent));
}

QPlainTextEdit *addNotesField(QVBoxLayout *layout, const QString &label, QWidget *parent) {
    auto *notes = new QPlainTextEdit(parent);
    notes->setTabChangesFocus(true);
    // Two text lines plus 18 pixels of frame; with a line spacing of 16 that is 50 pixels.
    notes->setFixedHeight(notes->fontMetrics().lineSpacing() * 2 + 18);
    return addField(layout, label, notes);
}

QToolButton *closeButton(QWidget *parent) {
    auto *button = new QToolButton(parent);
    button->setIcon(Icons::icon(QStringLiteral("close"), AppTheme::textSecondary(), 20));
    button->setIconSize(QSize(20, 20));
    button->setAutoRaise(true);
    button->setToolTip(QStringLiteral("Fechar"));
    button->setAccessibleName(QStringLiteral("Fechar"));
    return button;
}

QHBoxLayout *headerRow(QDialog *dialog, const QString &icon, const QString &title) {
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(ThemeKit::titleRow(icon, &AppTheme::primaryColor, title, dialog), 1);
    QToolButton *close = closeButton(dialog);
    close->setFocusPolicy(Qt::NoFocus);
    row->addWidget(close);
    // reject is virtual, so a RequestDialog's own rules (busy, asking before closing) apply to the
    // cross.
    QObject::connect(close, &QToolButton::clicked, dialog, &QDialog::reject);
    return row;
}

QPushButton *addCloseRow(QVBoxLayout *layout, QDialog *dialog, const QString &text) {
    auto *close = new QPushButton(text, dialog);
    Style::set(close, Style::Variant::Outlined);
    ThemeKit::dialogButton(close);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(close);
    layout->addLayout(row);
    // Also goes through the dialog's reject override.
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::reject);
    return close;
}

namespace {

// The records a question names; a long run is cut, the count says the rest.
constexpr qsizetype nomeados = 5;

// Each record's time as the question shows it: to the minute, as the lists show it, or to the second where
// another record named shares that minute; empty for a record without a time.
QStringList horasMostradas(const QList<RegistroParecido> &quais) {
    QStringList minutos;
    for (const RegistroParecido &r : quais)
        minutos.append(r.hora.isEmpty() ? QString() : formatDateTimeAsWrittenOrText(r.hora));
    QStringList horas;
    for (qsizetype i = 0; i < quais.size(); ++i) {
        const QString &minuto = minutos.at(i);
        // Two records at 22:36 are both shown to the second while one at 22:40 keeps the minute;
        // when seconds cannot be written, the minute stays.
        horas.append(!minuto.isEmpty() && minutos.count(minuto) > 1
                         ? formatDateTimeAsWrittenToTheSecond(quais.at(i).hora).value_or(minuto)
                         : minuto);
    }
    return horas;
}

} // namespace

QString perguntaDosParecidos(const Parecidos &parecidos, const PalavrasDosParecidos &palavras) {
    const QList<RegistroParecido> &quais = parecidos.quais;
    // Without records, a generic sentence says the server's records cannot tell.
    if (quais.isEmpty())
        return QStringLiteral("Os %1 do servidor nao permitem saber %2. %3")
            .arg(palavras.varios, palavras.seRegistrado, palavras.pergunta);
    // Where an answer may name the one sent, the question says so before it asks.
    QString pergunta = palavras.pergunta;
    // The hint appears only when at least one answer can actually be offered, so the text never
    // promises a choice that is missing.
    if (!palavras.oQue.isEmpty() && !respostasDosParecidos(parecidos, palavras.oQue).isEmpty())
        pergunta = (quais.size() == 1 ? QStringLiteral("Se for este, indique. ")
                                      : QStringLiteral("Se um deles for este, indique qual. ")) +
                   pergunta;
    // Each as the lists show it.
    const QList<RegistroParecido> mostrados = quais.mid(0, nomeados);
    const QStringList horas = horasMostradas(mostrados);
    QStringList nomes;
    for (qsizetype i = 0; i < mostrados.size(); ++i) {
        QStringList partes;
        if (!mostrados.at(i).numero.isEmpty())
            partes << QStringLiteral("numero %1").arg(mostrados.at(i).numero);
        if (!horas.at(i).isEmpty()) partes << QStringLiteral("de %1").arg(horas.at(i));
        // A record with neither number nor time gives an empty entry in the list.
        nomes << partes.join(QStringLiteral(", "));
    }
    // With 8 records, 5 are named and "e mais 3" follows.
    if (quais.size() > nomeados) nomes << QStringLiteral("e mais %1").arg(quais.size() - nomeados);
    const QString lista = nomes.join(QStringLiteral("; "));
    const bool um = quais.size() == 1;
    // The count covers every record found, not only the five named.
    const QString quantos =
        um ? QStringLiteral("um %1 igual").arg(palavras.um)
           : QStringLiteral("%1 %2 iguais").arg(QString::number(quais.size()), palavras.varios);
    // Known to come after the try, the records are described as made after sending; otherwise
    // their time relative to the send stays open.
    if (parecidos.depoisDoEnvio)
        return QStringLiteral(
                   "Ha no servidor %1 ao que foi enviado, %2 depois do envio (%3), e nao e possivel "
                   "saber se um deles e este. %4")
            .arg(quantos, palavras.feitos, lista, pergunta);
    return QStringLiteral("Ha no servidor %1 ao que foi enviado (%2), e nao e possivel saber se %3 antes ou "
                          "depois do envio. %4")
        .arg(quantos, lista,
             um ? QStringLiteral("foi %1").arg(palavras.feito)
                : QStringLiteral("foram %1").arg(palavras.feitos),
             pergunta);
}

QList<std::pair<QString, RegistroParecido>> respostasDosParecidos(const Parecidos &parecidos,
                                                                  const QString &oQue) {
    // The same first five as the question names, so each answer matches a record in its text.
    const QList<RegistroParecido> quais = parecidos.quais.mid(0, nomeados);
    const QStringList horas = horasMostradas(quais);
    QList<std::pair<QString, RegistroParecido>> respostas;
    QStringList ditas;
    for (qsizetype i = 0; i < quais.size(); ++i) {
        const RegistroParecido &r = quais.at(i);
        // Without a key the record cannot be settled, so it gets no answer.
        if (r.chave.isEmpty()) continue;
        QString qual = r.numero;
        if (qual.isEmpty()) {
            // A record with neither number nor time gives nothing the user could recognise, so it
            // gets no answer.
            if (horas.at(i).isEmpty()) continue;
            qual = QStringLiteral("de ") + horas.at(i);
        }
        // For example, oQue "a venda" and number "53" give "E a venda 53".
        const QString texto = QStringLiteral("E %1 %2").arg(oQue, qual);
        // Alike to the second: either may be named, and the user cannot tell them apart.
        if (ditas.contains(texto)) continue;
        ditas.append(texto);
        respostas.append({texto, r});
    }
    return respostas;
}

} // namespace DialogKit
