#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>

class DevServer;
class QDialog;
class QWidget;
class RequestDialog;

// The next request to `method path` loses its answer: the stand-in carries it out (`recorded`) or not, then
// closes the connection without a word, as a dropped Wi-Fi or a proxy's time-out does: at once, or, with
// `dropWhen`, once that holds, the connection held open unanswered until then.
void loseNextAnswer(DevServer &server, const QString &method, const QString &path, bool recorded,
                    std::function<bool()> dropWhen = {});

// From now on `GET path` answers `rows` in that order, whatever the query filters: the page its "page" and
// "per_page" ask for, with the count under "pagination". A search is then judged by what it makes of the
// rows, not by what the stand-in's own filters and order leave it.
void answerPagesOf(DevServer &server, const QString &path, QList<QJsonObject> rows);

// A write through `dialog`, sent by `confirm`, whose answer is lost after the stand-in recorded it or before:
// the dialog must say that the outcome is unknown and stay open; `confirm` again must end it as a success.
// Answers how many times the write reached the stand-in (1 when the first was recorded and found, 2 when it
// was not and went again), or -1 after failing the test when the dialog did not do so.
int confirmTwiceOverALostAnswer(RequestDialog *dialog, DevServer &server, const QString &method,
                                const QString &path, bool recorded, const std::function<void()> &confirm);

// Runs, from the keyboard, the action of the first row of a table shown in `screen` that has a cell holding
// `text`; false when there is none.
bool runRowActionOf(QWidget *screen, const QString &text, const QString &action);

// Closes `dialog`, whose write's outcome is unknown, without checking: Escape (or the button named
// `button`), then "Fechar" on the warning it asks first. False when no warning came or the dialog stayed
// open.
bool closeUnchecked(QDialog *dialog, const QString &button = {});

// The request dialog or confirmation that `screen` shows now, if any; whether it says that its write's
// outcome is unknown, and whether it waits on a request.
QDialog *writeDialogShown(QWidget *screen);
bool answerLostIn(QDialog *dialog);
bool busyIn(QDialog *dialog);
