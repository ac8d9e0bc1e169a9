#pragma once

#include <QColor>
#include <QFrame>
#include <QList>
#include <QString>

#include <functional>

class QGridLayout;
class QLabel;

// A statistic of a back-office screen. Side by side (the lists' cards): an icon on a tile of the card's
// colour at 15 %, and beside it the value (large, bold, in the colour) above the title (muted). Stacked (the
// dashboard's cards, at least 160 wide): a muted icon above the value (larger, bold, in the colour, or in the
// normal text colour when the colour is invalid) above the title. The colour is asked for again whenever the
// application's look changes, so it follows the theme (the accent changes with the primary colour).
//   auto *total = new StatCard(QStringLiteral("Total Produtos"), QStringLiteral("inventory_2"),
//                              [] { return AppTheme::accent(); }, this);
//   total->setValor(QString::number(provider.total()));
//   auto *baixo = new StatCard(QStringLiteral("Estoque Baixo"), QStringLiteral("warning"), {}, this,
//                              StatCard::Aspecto::Empilhado);
class StatCard : public QFrame {
    Q_OBJECT
public:
    enum class Aspecto { Lado, Empilhado };

    StatCard(const QString &titulo, const QString &icone, std::function<QColor()> cor,
             QWidget *parent = nullptr, Aspecto aspecto = Aspecto::Lado);

    // The value's colour from now on (a stacked card's value that turns red from one item on).
    void setCor(std::function<QColor()> cor);
    // The colour the value is shown in now; invalid for the normal text colour.
    QColor cor() const { return _corAplicada; }

    // A row of the cards (StatCardRow).
    static QWidget *linha(QWidget *parent, const QList<StatCard *> &cards);

    void setValor(const QString &valor);
    QString valor() const;
    // The width that shows the value, the title and the subtitle whole; a row of cards asks it to decide how
    // many fit side by side.
    int larguraNatural() const;
    QString titulo() const;
    // One more muted line under the title, cut with an ellipsis when it does not fit; none until set.
    void setSubtitulo(const QString &subtitulo);
    QString subtitulo() const { return _subtituloTexto; }

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void _aplicarCor();
    void _cortarTextos();

    QString _icone;
    Aspecto _aspecto;
    std::function<QColor()> _cor;
    QColor _corAplicada;
    QLabel *_tile;
    QLabel *_valor;
    QLabel *_titulo;
    QLabel *_subtitulo = nullptr;
    QString _valorTexto;
    QString _tituloTexto;
    QString _subtituloTexto;
};

// Cards that share a row's width, 16 apart: all side by side while each shows its value, title and subtitle
// whole, else half of them in each of two rows, else one under another (a narrow window, a large amount).
// Whichever screen shows them, the same rule decides.
class StatCardRow : public QWidget {
    Q_OBJECT
public:
    explicit StatCardRow(const QList<StatCard *> &cards, QWidget *parent = nullptr);

    const QList<StatCard *> &cartoes() const { return _cartoes; }
    // How many cards stand in each row now.
    int colunas() const { return _colunas; }

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void _organizar();

    QGridLayout *_grade;
    QList<StatCard *> _cartoes;
    int _colunas = 0;
};
