#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>

class QVariantAnimation;

// One option of the type switch, coloured when chosen.
class TipoOption : public QWidget {
    Q_OBJECT
public:
    TipoOption(QString label, QColor color, QWidget *parent = nullptr);
    void setChosen(bool chosen);
    QSize sizeHint() const override;

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString _label;
    QColor _color;
    qreal _progress = 0; // 0 neutral, 1 chosen
    QVariantAnimation *_animation;
};

// "Entrada" (green) and "Saida" (red) side by side, for money or goods coming in or going out; a tap
// reports its value ("entrada" or "saida"), also when already chosen.
class TipoToggle : public QWidget {
    Q_OBJECT
public:
    TipoToggle(QString tipo, std::function<void(QString)> onChanged, QWidget *parent = nullptr);
    void setTipo(const QString &tipo);
    QString tipo() const { return _tipo; }

private:
    QString _tipo;
    std::function<void(QString)> _onChanged;
    TipoOption *_entrada;
    TipoOption *_saida;
};
