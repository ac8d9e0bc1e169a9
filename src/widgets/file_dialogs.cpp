/*
 * Answers each file request in one of two ways: with the function of the innermost living
 * AnswerOverride, or with a QFileDialog that a coroutine awaits. abrir() and salvar() build a
 * Request for ask(). ask() consults the answer in force first. Otherwise it configures a dialog
 * for open or save and hands it to escolher(). AnswerOverride swaps its function into the shared
 * slot and restores the previous one when it dies, so overrides unwind in reverse order of
 * creation.
 */
#include "widgets/file_dialogs.h"

#include "widgets/await_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QPointer>
#include <QStandardPaths>

#include <utility>

namespace FileDialogs {

namespace {

// The answer in force; empty: the system's dialog.
Answer &answerInForce() {
    // A function-local static, so one answer is shared by every call. It starts empty.
    static Answer answer;
    return answer;
}

QCoro::Task<std::optional<QString>> escolher(QFileDialog *dialog) {
    // If the dialog is destroyed during the wait, the QPointer turns null and the request ends as
    // a cancel.
    QPointer<QFileDialog> guard(dialog);
    const int resultado = co_await awaitDialog(dialog);
    if (!guard) co_return std::nullopt;
    const QStringList escolhidos = guard->selectedFiles();
    // The dialog was created with new in ask(). It is released here, after its selection has been
    // read.
    guard->deleteLater();
    // A rejected dialog counts as a cancel. So does an accepted one with no file or with an empty
    // name.
    if (resultado != QDialog::Accepted || escolhidos.isEmpty() || escolhidos.first().isEmpty())
        co_return std::nullopt;
    co_return escolhidos.first();
}

QCoro::Task<std::optional<QString>> answered(std::optional<QString> path) {
    co_return path;
}

// Where the dialogs open: the user's documents, as the system's own dialogs do, never the folder the program
// happened to be started in.
QString pastaInicial() {
    const QString documentos = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documentos.isEmpty() && QDir(documentos).exists() ? documentos : QDir::homePath();
}

QCoro::Task<std::optional<QString>> ask(QWidget *parent, const Request &request) {
    // An empty std::function tests false, so the real dialog is built only when no override is in
    // force. With an override, its answer comes back wrapped in a task that finishes at once.
    if (const Answer &answer = answerInForce()) return answered(answer(request));
    auto *dialog = new QFileDialog(parent, request.titulo, pastaInicial(), request.filtro);
    if (request.mode == Request::Mode::Open) {
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(QFileDialog::ExistingFile);
    } else {
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
        // Only a save proposes a name; an open request ignores nomeProposto.
        dialog->selectFile(request.nomeProposto);
    }
    return escolher(dialog);
}

} // namespace

AnswerOverride::AnswerOverride(Answer answer)
    : _previous(std::exchange(answerInForce(), std::move(answer))) {}

AnswerOverride::~AnswerOverride() {
    answerInForce() = std::move(_previous);
}

QCoro::Task<std::optional<QString>> abrir(QWidget *parent, QString titulo, QString filtro) {
    return ask(parent,
               {.mode = Request::Mode::Open, .titulo = std::move(titulo), .filtro = std::move(filtro)});
}

QCoro::Task<std::optional<QString>> salvar(QWidget *parent, QString titulo, QString filtro,
                                           QString nomeProposto) {
    return ask(parent, {.mode = Request::Mode::Save,
                        .titulo = std::move(titulo),
                        .filtro = std::move(filtro),
                        .nomeProposto = std::move(nomeProposto)});
}

} // namespace FileDialogs
