#include "widgets/await_dialog.h"

#include <QCoroSignal>
#include <QDialog>
#include <QPointer>

#include <memory>

namespace {

// Answers once: the dialog's result, or Rejected when the dialog goes away first.
class DialogAnswer : public QObject {
    Q_OBJECT
public:
    explicit DialogAnswer(QDialog *dialog) {
        connect(dialog, &QDialog::finished, this, &DialogAnswer::_answer);
        connect(dialog, &QObject::destroyed, this, [this] { _answer(QDialog::Rejected); });
    }

signals:
    void answered(int result);

private:
    void _answer(int result) {
        if (_done) return;
        _done = true;
        emit answered(result);
    }

    bool _done = false;
};

} // namespace

QCoro::Task<int> awaitDialog(QDialog *dialog) {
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

#include "await_dialog.moc"
