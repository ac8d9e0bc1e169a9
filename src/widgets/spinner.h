#pragma once

#include <QColor>
#include <QPixmap>
#include <QWidget>

#include <optional>

class QTimer;

// A turning arc that shows work in progress; it turns only while shown. Without a colour of its own it
// paints in the current primary colour.
class Spinner : public QWidget {
    Q_OBJECT
public:
    explicit Spinner(int diameter = 32, QWidget *parent = nullptr);

    void setColor(std::optional<QColor> color);
    void setLineWidth(qreal width);
    QSize sizeHint() const override { return {_diameter, _diameter}; }

    // One picture of the arc at an angle (degrees), for buttons that show the spinner in place of an icon.
    static QPixmap frame(int diameter, const QColor &color, int angle);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    int _diameter;
    int _angle = 0;
    std::optional<qreal> _lineWidth;
    std::optional<QColor> _color;
    QTimer *_timer;
};
