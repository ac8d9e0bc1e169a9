#pragma once

#include <QCoroTask>

class QDialog;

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
