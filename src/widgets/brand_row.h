#pragma once

#include <QWidget>

// The brand that heads the start-up screens: a rounded tile with the shop icon over the primary colour's
// gradient, then "TAREVO " and "PDV" (in the accent colour).
class BrandRow : public QWidget {
    Q_OBJECT
public:
    explicit BrandRow(QWidget *parent = nullptr);
};

// The 48 x 48 tile alone, painted from the current theme.
class BrandTile : public QWidget {
    Q_OBJECT
public:
    explicit BrandTile(int size = 48, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
