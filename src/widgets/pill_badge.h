#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

class QPainter;
class QVariantAnimation;

// A small tag with rounded corners: its text in semibold, in a colour, on the same colour at 15 %. A
// pulsing badge (a low stock) eases its opacity from 1.0 to 0.4 and back, 900 ms each way, for as long as it
// pulses and is shown; a still one stands at full opacity.
class PillBadge : public QWidget {
    Q_OBJECT
public:
    static constexpr int pulseMs = 900;
    static constexpr qreal pulseLowest = 0.4;

    PillBadge(const QString &texto, const QColor &cor, QWidget *parent = nullptr);

    void setTexto(const QString &texto);
    void setCor(const QColor &cor);
    void setPulsando(bool pulsando);
    QString texto() const { return _texto; }
    QColor cor() const { return _cor; }
    bool pulsando() const { return _pulsando; }
    // The opacity it paints with now.
    qreal opacidade() const { return _opacidade; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // The same tag drawn by a painter (item delegates paint badges without widgets).
    static QFont fonte(const QFont &base);
    static QSize tamanho(const QString &texto, const QFont &base);
    static void desenhar(QPainter &painter, const QRect &rect, const QString &texto, const QColor &cor,
                         qreal opacidade, const QFont &base);
    // The opacity of a pulse `ms` milliseconds after it began (eased in and out, repeating).
    static qreal opacidadeDoPulso(qint64 ms);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void _atualizarAnimacao();

    QString _texto;
    QColor _cor;
    bool _pulsando = false;
    qreal _opacidade = 1.0;
    QVariantAnimation *_animacao;
};
