#include "lost_answer.h"

#include <QJsonArray>
#include <QPointer>
#include <QTest>

#include <utility>

#include "dev_server.h"
#include "widget_helpers.h"
#include "widgets/confirm_dialog.h"
#include "widgets/request_dialog.h"

void loseNextAnswer(DevServer &server, const QString &method, const QString &path, bool recorded,
                    std::function<bool()> dropWhen) {
    DevOverride dropped = DevOverride::dropped(recorded, std::move(dropWhen));
    // once: only the next request is dropped, and later ones reach the route as before.
    dropped.once = true;
    server.overrideRoute(method, path, dropped);
}

void answerPagesOf(DevServer &server, const QString &path, QList<QJsonObject> rows) {
    server.route(QStringLiteral("GET"), path, [rows = std::move(rows)](DevServer &, const DevRequest &r) {
        // A missing or non-positive page or per_page reads as 1. Page 2 at 10 per page serves rows
        // 10 to 19, and a page past the end answers an empty list with the full total.
        const qsizetype porPagina = std::max(1, r.queryValue(QStringLiteral("per_page")).toInt());
        const qsizetype pagina = std::max(1, r.queryValue(QStringLiteral("page")).toInt());
        QJsonArray linhas;
        for (qsizetype i = (pagina - 1) * porPagina; i < std::min(pagina * porPagina, rows.size()); ++i)
            linhas.append(rows.at(i));
        const QJsonObject paginacao{{QStringLiteral("page"), pagina},
                                    {QStringLiteral("per_page"), porPagina},
                                    {QStringLiteral("total"), rows.size()}};
        return DevResponse::json(
            200, {{QStringLiteral("data"), linhas}, {QStringLiteral("pagination"), paginacao}});
    });
}

int confirmTwiceOverALostAnswer(RequestDialog *dialog, DevServer &server, const QString &method,
                                const QString &path, bool recorded, const std::function<void()> &confirm) {
    QPointer<RequestDialog> shown(dialog);
    const auto fail = [](const char *what) {
        QTest::qFail(what, __FILE__, __LINE__);
        return -1;
    };
    // Earlier requests are counted first, so the answer covers only this exchange.
    const qsizetype before = server.requestsTo(method, path).size();
    loseNextAnswer(server, method, path, recorded);
    confirm();
    // This wait ends on any of three conditions, so the checks below tell them apart, each with
    // its own failure.
    if (!QTest::qWaitFor([&] { return !shown || shown->isAnswerLost() || !shown->isBusy(); }, 10000))
        return fail("the write never ended");
    if (!shown || !shown->isVisible()) return fail("the dialog closed over a lost answer");
    if (!shown->isAnswerLost()) return fail("the dialog did not say that its outcome is unknown");
    confirm();
    if (!QTest::qWaitFor([&] { return !shown || !shown->isVisible() || !shown->isBusy(); }, 10000))
        return fail("the second confirmation never ended");
    // A dialog that is gone counts as a success and skips both checks.
    if (shown && shown->isVisible()) return fail("the second confirmation did not end as a success");
    if (shown && shown->result() != QDialog::Accepted) return fail("the dialog did not close as a success");
    return int(server.requestsTo(method, path).size() - before);
}

bool runRowActionOf(QWidget *screen, const QString &text, const QString &action) {
    for (QTableView *table : screen->findChildren<QTableView *>()) {
        const QAbstractItemModel *m = table->model();
        if (!m || !table->isVisible()) continue;
        // The scan goes row by row, each column in turn, so the first match is the topmost row; a
        // cell only has to contain the text.
        for (int r = 0; r < m->rowCount(); ++r)
            for (int c = 0; c < m->columnCount(); ++c)
                if (m->index(r, c).data().toString().contains(text)) return runRowAction(table, r, action);
    }
    return false;
}

bool closeUnchecked(QDialog *dialog, const QString &button) {
    QPointer<QDialog> shown(dialog);
    if (button.isEmpty()) {
        QTest::keyClick(dialog, Qt::Key_Escape);
    } else {
        QAbstractButton *closing = buttonNamed(dialog, button);
        if (!closing) return false;
        closing->click();
    }
    // The warning is looked for only among the dialog's visible direct children.
    QPointer<ConfirmDialog> warning;
    const auto warned = [&] {
        if (!shown) return false;
        for (ConfirmDialog *c : shown->findChildren<ConfirmDialog *>())
            if (c->isVisible() && c->parentWidget() == shown) warning = c;
        return !warning.isNull();
    };
    if (!QTest::qWaitFor(warned, 10000)) return false;
    QAbstractButton *fechar = buttonNamed(warning, QStringLiteral("Fechar"));
    if (!fechar) return false;
    fechar->click();
    return QTest::qWaitFor([&] { return !shown || !shown->isVisible(); }, 10000);
}

QDialog *writeDialogShown(QWidget *screen) {
    for (QDialog *d : screen->findChildren<QDialog *>())
        if (d->isVisible() && (qobject_cast<ConfirmDialog *>(d) || qobject_cast<RequestDialog *>(d)))
            return d;
    return nullptr;
}

bool answerLostIn(QDialog *dialog) {
    if (auto *c = qobject_cast<ConfirmDialog *>(dialog)) return c->isAnswerLost();
    if (auto *r = qobject_cast<RequestDialog *>(dialog)) return r->isAnswerLost();
    return false;
}

// A dialog of neither kind answers false, as if idle.
bool busyIn(QDialog *dialog) {
    if (auto *c = qobject_cast<ConfirmDialog *>(dialog)) return c->isOcupado();
    if (auto *r = qobject_cast<RequestDialog *>(dialog)) return r->isBusy();
    return false;
}
