#pragma once

#include <QFrame>
#include <QList>
#include <QStringList>

class QGridLayout;

// A small bordered table of a few rows whose cells are widgets (labels, chips), with columns of relative
// widths, drawn as a card. For a handful of summary rows; lists that grow use a QTableView over a
// RecordTableModel.
class TabelaSimples : public QFrame {
    Q_OBJECT
public:
    TabelaSimples(const QStringList &cabecalho, const QList<int> &partes,
                  const QList<Qt::Alignment> &alinhamentos, QWidget *parent = nullptr);

    void addRow(const QList<QWidget *> &cells);

private:
    QList<Qt::Alignment> _alinhamentos;
    QGridLayout *_grid;
};
