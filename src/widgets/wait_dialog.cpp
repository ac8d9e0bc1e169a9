/*
 * A modal dialog showing a spinner. reject and closeEvent do nothing until finish() sets
 * _finishing. After that, the dialog is accepted, closes and is deleted later.
 */
#include "widgets/wait_dialog.h"

#include "widgets/spinner.h"

#include <QCloseEvent>
#include <QVBoxLayout>

WaitDialog::WaitDialog(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("waitDialog"));
    setModal(true);
    setAccessibleName(QStringLiteral("Aguarde"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 32, 32, 32);
    layout->addWidget(new Spinner(40, this), 0, Qt::AlignCenter);
}

void WaitDialog::finish() {
    _finishing = true;
    done(QDialog::Accepted);
    // The dialog deletes itself, so the caller must not use its pointer after finish().
    deleteLater();
}

void WaitDialog::reject() {
    if (_finishing) QDialog::reject();
}

void WaitDialog::closeEvent(QCloseEvent *event) {
    if (_finishing)
        QDialog::closeEvent(event);
    else
        event->ignore();
}
