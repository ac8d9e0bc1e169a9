#include "lost_answer.h"

#include <QPointer>
#include <QTest>

#include "dev_server.h"
#include "widgets/request_dialog.h"

void loseNextAnswer(DevServer &server, const QString &method, const QString &path, bool recorded) {
    DevOverride dropped = DevOverride::dropped(recorded);
    dropped.once = true;
    server.overrideRoute(method, path, dropped);
}

int confirmTwiceOverALostAnswer(RequestDialog *dialog, DevServer &server, const QString &method,
                                const QString &path, bool recorded, const std::function<void()> &confirm) {
    QPointer<RequestDialog> shown(dialog);
    const auto fail = [](const char *what) {
        QTest::qFail(what, __FILE__, __LINE__);
        return -1;
    };
    const qsizetype before = server.requestsTo(method, path).size();
    loseNextAnswer(server, method, path, recorded);
    confirm();
    if (!QTest::qWaitFor([&] { return !shown || shown->isAnswerLost() || !shown->isBusy(); }, 10000))
        return fail("the write never ended");
    if (!shown || !shown->isVisible()) return fail("the dialog closed over a lost answer");
    if (!shown->isAnswerLost()) return fail("the dialog did not say that its outcome is unknown");
    confirm();
    if (!QTest::qWaitFor([&] { return !shown || !shown->isVisible() || !shown->isBusy(); }, 10000))
        return fail("the second confirmation never ended");
    if (shown && shown->isVisible()) return fail("the second confirmation did not end as a success");
    if (shown && shown->result() != QDialog::Accepted) return fail("the dialog did not close as a success");
    return int(server.requestsTo(method, path).size() - before);
}
