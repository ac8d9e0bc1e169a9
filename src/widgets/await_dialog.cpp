/*
 * Turns a dialog's single answer into an awaited result: DialogAnswer listens to the dialog,
 * awaitDialog opens it and waits for that answer, and runDialog also disposes of it afterwards.
 */
#include "widgets/await_dialog.h"

#include <QCoroSignal>
#include <QDialog>
#include <QPointer>

#include <memory>

DialogAnswer::DialogAnswer(QDialog *dialog) {
    connect(dialog, &QDialog::finished, this, &DialogAnswer::answer);
    connect(dialog, &QObject::destroyed, this, [this] { answer(QDialog::Rejected); });
}

void DialogAnswer::answer(int result) {
    // A dialog that finishes and is then destroyed reports only its first result.
    if (_done) return;
    _done = true;
    emit answered(result);
}

QCoro::Task<int> awaitDialog(QDialog *dialog) {
    // The listener belongs to this coroutine and is freed when it ends, whatever becomes of the
    // dialog.
    auto answer = std::make_unique<DialogAnswer>(dialog);
    auto waiting = qCoro(answer.get(), &DialogAnswer::answered);
    dialog->open();
    co_return co_await std::move(waiting);
}

QCoro::Task<int> runDialog(QDialog *dialog) {
    QPointer<QDialog> d(dialog);
    const int answer = co_await awaitDialog(dialog);
    if (d) d->deleteLater();
    co_return answer;
}
