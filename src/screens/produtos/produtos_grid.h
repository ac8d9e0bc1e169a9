#pragma once

#include "models/produto.h"
#include "widgets/record_table_model.h"

#include <QCache>
#include <QListView>
#include <QPixmap>
#include <QStyledItemDelegate>

#include <functional>

class ImageCache;
class QVariantAnimation;

namespace produtos_grid {

inline constexpr int larguraMaxima = 280;
inline constexpr int alturaDoCartao = 200;
inline constexpr int espaco = 16;
inline constexpr int miniatura = 50;

// Where the parts of one card lie (the painting and the clicks agree on them).
struct CartaoLayout {
    QRect cartao;
    QRect miniatura; // empty when the product has no picture
    QRect menu;
    QRect texto;
};
CartaoLayout layoutDoCartao(const QRect &celula, const Produto &produto);

// How many columns of at most 280 pixels fit in a width, 16 pixels apart, and how wide each is.
int colunas(int largura);
int larguraDaCelula(int largura);

// A product is low on stock: a combo when its available stock is absent or 0; any other product when it
// has a minimum above 0 and less than it in stock.
bool estoqueBaixo(const Produto &produto);
// The stock mark of a combo that knows its available stock: "Est: " and the quantity; none otherwise (the
// card then shows the OK / Baixo badge).
std::optional<QString> marcaDeEstoque(const Produto &produto);
// "Atacado: R$ 25,90 (5+ un)"; none without a wholesale price above 0.
std::optional<QString> linhaDeAtacado(const Produto &produto);
// The category's own colour, the same for the same name.
QColor corDaCategoria(const QString &nome);
// What a screen reader says of a card: everything the card paints, in reading order.
QString textoAcessivel(const Produto &produto);
// What it is told of the card's menu and keys.
QString descricaoAcessivel();

} // namespace produtos_grid

// The model of the product grid: one row per product of the listing, changed row by row.
using ProdutosModel = RecordTableModel<Produto>;

// Draws one product card (the grid builds no widget per card: only the visible ones are painted).
class ProdutoCardDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    ProdutoCardDelegate(const ProdutosModel &model, ImageCache &imagens, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

    void setLarguraDaCelula(int largura) { _largura = largura; }
    // The opacity of the pulsing "Baixo" badges now.
    void setOpacidadeDoPulso(qreal opacidade) { _pulso = opacidade; }
    void setHover(int row) { _hover = row; }
    // The kept drawings of the cards are dropped (the records or the theme changed).
    void esquecerCartoes();
    // Where the stock badge stands in a card.
    static QRect areaDoSelo(const produtos_grid::CartaoLayout &cartao, const QString &texto,
                            const QFont &base);
    // The picture's address for a relative path on the server.
    static QString enderecoDaImagem(const QString &path);

private:
    void _desenharCartao(QPainter &p, const Produto &produto, const QFont &base,
                         const std::optional<QPixmap> &foto) const;

    const ProdutosModel &_model;
    ImageCache &_imagens;
    // Cards as drawn, by product, width and whether the picture was in; bounded (costs in kilobytes).
    mutable QCache<QString, QPixmap> _cartoes{16 * 1024};
    int _largura = produtos_grid::larguraMaxima;
    qreal _pulso = 1.0;
    int _hover = -1;
};

// The grid of product cards: as many columns as fit, every card 200 high, the next page asked for when the
// user scrolls within 300 pixels of the end. A click on a card's picture, on its menu or anywhere else on
// it is handed to the screen.
class ProdutosGrid : public QListView {
    Q_OBJECT
public:
    ProdutosGrid(ProdutosModel &model, ImageCache &imagens, QWidget *parent = nullptr);

    ProdutosModel &modelo() const { return _model; }
    produtos_grid::CartaoLayout cartao(int row) const;
    // Whether a pulse runs (a low-stock card is in view).
    bool pulsando() const;

signals:
    void editar(int row);
    void menu(int row, const QPoint &globalPos);
    void ampliar(int row);
    // The scroll position came within 300 pixels of the end.
    void pertoDoFim();

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent *event) override;

private:
    int _larguraUtil() const;
    void _ajustarGrade();
    void _atualizarPulso();
    QList<int> _linhasVisiveis() const;

    ProdutosModel &_model;
    ImageCache &_imagens;
    ProdutoCardDelegate *_delegate;
    QVariantAnimation *_pulso;
    int _hover = -1;
};
