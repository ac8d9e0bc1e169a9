#pragma once

#include "providers/produtos_answers.h"

#include <QDialog>
#include <QJsonObject>
#include <QList>
#include <QString>

class QAbstractItemModel;
class QPushButton;

namespace produtos_screen {

// The rows read from a product list before they are sent: how many, the first five, and the choice to
// import them all or to stop. Answers Accepted for the import, respostaNao for "Cancelar", and Rejected when
// dismissed (which counts as no).
class ImportPreviewDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int linhasNaPrevia = 5;
    static constexpr int respostaNao = 2;

    explicit ImportPreviewDialog(const QList<QJsonObject> &linhas, QWidget *parent = nullptr);

    QAbstractItemModel *modelo() const { return _modelo; }
    QPushButton *botaoImportar() const { return _importar; }

private:
    QAbstractItemModel *_modelo;
    QPushButton *_importar;
};

// How the import went: the products created and, when the server refused some lines, those lines with
// their reasons (the others are imported all the same).
class ImportResultDialog : public QDialog {
    Q_OBJECT
public:
    ImportResultDialog(qint64 importados, const QList<ErroDeImportacao> &erros, QWidget *parent = nullptr);
};

} // namespace produtos_screen
