#include "widgets/request_dialog.h"

#include "helpers/failure_text.h"
#include "theme/app_theme.h"
#include "widgets/busy_button.h"
#include "widgets/icons.h"
#include "widgets/money_field.h"
#include "widgets/still_shown.h"
#include "widgets/theme_kit.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

RequestDialog::RequestDialog(QWidget *parent)
    : QDialog(parent) {
    setModal(true);
}

void RequestDialog::setClosing(Closing closing) {
    _closing = closing;
    setWindowFlag(Qt::WindowCloseButtonHint, closing != Closing::ByOpener);
}

QHBoxLayout *RequestDialog::buttonRow(const Buttons &buttons) {
    Q_ASSERT(!_confirm);
    _cancel = new QPushButton(buttons.cancel, this);
    Style::set(_cancel, Style::Variant::Outlined);
    _confirm = new BusyButton(buttons.confirm, this);
    const QColor onButton = AppTheme::onVariant(buttons.variant);
    if (!buttons.icon.isEmpty()) _confirm->setIcon(Icons::icon(buttons.icon, onButton, 18));
    _confirm->setBusyText(buttons.busyText);
    _confirm->setSpinnerColor(onButton);
    Style::set(_confirm, buttons.variant);
    ThemeKit::dialogButton(_cancel);
    ThemeKit::dialogButton(_confirm);

    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    if (buttons.apart) {
        row->addWidget(_cancel);
        row->addStretch(1);
    } else {
        row->addStretch(1);
        row->addWidget(_cancel);
    }
    row->addWidget(_confirm);
    connect(_cancel, &QPushButton::clicked, this, [this] {
        if (!_busy) cancelled();
    });
    connect(_confirm, &QPushButton::clicked, this, [this] { submit(); });
    return row;
}

void RequestDialog::submitOnEnter(MoneyField *field) {
    connect(field, &MoneyField::submitted, this, [this] { submit(); });
}

QLabel *RequestDialog::addFailureLine(QVBoxLayout *layout) {
    if (!_failureLine) {
        _failureLine = ThemeKit::label(QString(), Style::TextStyle::BodyMedium, Style::Tone::Danger, this);
        _failureLine->setObjectName(QStringLiteral("failureLine"));
        _failureLine->setWordWrap(true);
        _failureLine->hide();
    }
    layout->addWidget(_failureLine);
    return _failureLine;
}

void RequestDialog::showFailure(const QString &text, SnackBar::Kind kind) {
    if (text.isEmpty()) return;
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
    busyChanged(busy);
}

QCoro::Task<> RequestDialog::submit() {
    if (_busy) co_return;
    if (const std::optional<QString> refused = refusal()) {
        showFailure(*refused);
        co_return;
    }
    if (_failureLine) _failureLine->hide();
    setBusy(true);
    QPointer<RequestDialog> self(this);
    Outcome outcome;
    try {
        outcome = co_await send();
    } catch (const std::exception &e) {
        outcome = Outcome::failure(QStringLiteral("Erro: ") + failureText(e));
    }
    // Closed meanwhile (Esc, its opener): the answer is dropped.
    if (!stillShown(self)) co_return;
    if (outcome.succeeded) {
        // The message shows in the opener's window, so it outlives the dialog.
        if (!outcome.message.isEmpty()) SnackBar::show(this, outcome.message, outcome.kind);
        succeeded();
        co_return;
    }
    showFailure(outcome.message, outcome.kind);
    setBusy(false);
}

void RequestDialog::succeeded() {
    setBusy(false);
    accept();
}

void RequestDialog::cancelled() {
    reject();
}

void RequestDialog::reject() {
    if (_busy && _closing == Closing::NotWhileBusy) return;
    QDialog::reject();
}

void RequestDialog::keyPressEvent(QKeyEvent *event) {
    const int key = event->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if ((enter && _busy) || (key == Qt::Key_Escape && _closing == Closing::ByOpener)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void RequestDialog::closeEvent(QCloseEvent *event) {
    // The window's close button or close(); the opener's done() hides the dialog without this event.
    if (_closing == Closing::ByOpener) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

namespace DialogKit {

QVBoxLayout *column(QWidget *dialog, int spacing) {
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(margins);
    layout->setSpacing(spacing);
    return layout;
}

void addFieldRow(QVBoxLayout *layout, const QString &label, QWidget *field) {
    layout->addWidget(ThemeKit::fieldLabel(label, field, field->parentWidget()));
    layout->addWidget(field);
}

MoneyField *addMoneyField(QVBoxLayout *layout, const QString &label, QWidget *parent) {
    return addField(layout, label, new MoneyField(parent));
}

QPlainTextEdit *addNotesField(QVBoxLayout *layout, const QString &label, QWidget *parent) {
    auto *notes = new QPlainTextEdit(parent);
    notes->setTabChangesFocus(true);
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
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::reject);
    return close;
}

} // namespace DialogKit
