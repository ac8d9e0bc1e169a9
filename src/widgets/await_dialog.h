#pragma once

#include <QCoroTask>
#include <QObject>

class QDialog;

// The answer of one dialog, given once: its result when it finishes, Rejected when it is destroyed first, or
// an earlier answer() (a dialog that stays open after its answer, such as a confirmation that goes on to
// run what it asked about).
class DialogAnswer : public QObject {
    Q_OBJECT
public:
    explicit DialogAnswer(QDialog *dialog);

    void answer(int result);

signals:
    void answered(int result);

private:
    bool _done = false;
};

// Shows the dialog with open() (modal, without a nested event loop) and answers its result once it
// finishes; QDialog::Rejected when it is destroyed unanswered (its parent went away), so the waiting
// coroutine always ends. The caller still owns the dialog and deletes it afterwards.
//   const int answer = co_await awaitDialog(dialog);
//   if (!self) co_return;
QCoro::Task<int> awaitDialog(QDialog *dialog);

// The same, and afterwards disposes of the dialog (deleteLater): the usual way a screen opens one of its
// dialogs and waits for the answer.
//   const int answer = co_await runDialog(new LancamentoDialog(provider, id, this));
QCoro::Task<int> runDialog(QDialog *dialog);
