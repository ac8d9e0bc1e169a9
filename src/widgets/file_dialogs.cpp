#include "widgets/file_dialogs.h"

#include "widgets/await_dialog.h"

#include <QFileDialog>
#include <QPointer>

namespace FileDialogs {

namespace {

QCoro::Task<std::optional<QString>> escolher(QFileDialog *dialog) {
    QPointer<QFileDialog> guard(dialog);
    const int resultado = co_await awaitDialog(dialog);
    if (!guard) co_return std::nullopt;
    const QStringList escolhidos = guard->selectedFiles();
    guard->deleteLater();
    if (resultado != QDialog::Accepted || escolhidos.isEmpty() || escolhidos.first().isEmpty())
        co_return std::nullopt;
    co_return escolhidos.first();
}

} // namespace

QCoro::Task<std::optional<QString>> abrir(QWidget *parent, QString titulo, QString filtro) {
    auto *dialog = new QFileDialog(parent, titulo, QString(), filtro);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    return escolher(dialog);
}

QCoro::Task<std::optional<QString>> salvar(QWidget *parent, QString titulo, QString filtro,
                                           QString nomeProposto) {
    auto *dialog = new QFileDialog(parent, titulo, QString(), filtro);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->selectFile(nomeProposto);
    return escolher(dialog);
}

} // namespace FileDialogs
