#pragma once

#include <QDialog>

struct Devolucao;

// One return or exchange as fetched when it opened: the sale, type, customer, operator, reason, refund,
// date, status and notes, the returned products, the total and the store credit it generated.
class DetalhesDevolucaoDialog : public QDialog {
    Q_OBJECT
public:
    explicit DetalhesDevolucaoDialog(const Devolucao &devolucao, QWidget *parent = nullptr);

    // The value beside an information row's label, or empty when the row is not shown.
    QString info(const QString &rotulo) const;
};
