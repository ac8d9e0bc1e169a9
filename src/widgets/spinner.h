#pragma once

#include <QColor>
#include <QWidget>

#include <optional>

class QTimer;

// A small turning arc. Without a colour of its own it paints in the current primary colour.
class Spinner : public QWidget {
    Q_OBJECT
public:
    explicit Spinner(int size = 36, QWidget *parent = nullptr);

    void setColor(std::optional<QColor> color);
    void setLineWidth(qreal width);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QTimer *_timer;
    int _angle = 0;
    qreal _lineWidth;
    std::optional<QColor> _color;
};
