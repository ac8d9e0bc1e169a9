#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>

class QButtonGroup;
class QVariantAnimation;

// One option of the type switch, coloured when chosen; a checkable button, so a screen reader reads and
// chooses it as one of two.
class TipoOption : public QAbstractButton {
    Q_OBJECT
public:
    TipoOption(QString label, QColor color, QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void _animar(bool chosen);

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
    QButtonGroup *_grupo;
    TipoOption *_entrada;
    TipoOption *_saida;
};
