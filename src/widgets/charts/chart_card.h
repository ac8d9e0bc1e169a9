#pragma once

#include <QFrame>
#include <QString>

class QLabel;

// A chart on a card: the title at the top left, 16 px of space, then the chart in a box of exactly the
// given height. The chart takes the title as its accessible name unless it has one.
//   auto *card = new ChartCard(QStringLiteral("Faturamento Diario"), new SalesLineChart, 250, this);
class ChartCard : public QFrame {
    Q_OBJECT
public:
    ChartCard(const QString &titulo, QWidget *grafico, int altura, QWidget *parent = nullptr);

    QString titulo() const;
    QWidget *grafico() const { return _grafico; }

private:
    QLabel *_titulo;
    QWidget *_grafico;
};
