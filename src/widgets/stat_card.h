#pragma once

#include <QColor>
#include <QFrame>
#include <QString>

#include <functional>

class QLabel;

// A statistic of a back-office screen: an icon on a tile of the card's colour at 15 %, and beside it the
// value (large, bold, in the colour) above the title (muted). The colour is asked for again whenever the
// application's look changes, so it follows the theme (the accent changes with the primary colour).
//   auto *total = new StatCard(QStringLiteral("Total Produtos"), QStringLiteral("inventory_2"),
//                              [] { return AppTheme::accent(); }, this);
//   total->setValor(QString::number(provider.total()));
class StatCard : public QFrame {
    Q_OBJECT
public:
    StatCard(const QString &titulo, const QString &icone, std::function<QColor()> cor,
             QWidget *parent = nullptr);

    void setValor(const QString &valor);
    QString valor() const;
    QString titulo() const;
    // One more muted line under the title, cut with an ellipsis when it does not fit; none until set.
    void setSubtitulo(const QString &subtitulo);
    QString subtitulo() const { return _subtituloTexto; }

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void _aplicarCor();
    void _cortarSubtitulo();

    QString _icone;
    std::function<QColor()> _cor;
    QColor _corAplicada;
    QLabel *_tile;
    QLabel *_valor;
    QLabel *_titulo;
    QLabel *_subtitulo = nullptr;
    QString _subtituloTexto;
};
