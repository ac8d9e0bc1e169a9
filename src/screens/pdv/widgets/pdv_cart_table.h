#pragma once

#include "models/cart_item.h"

#include <QCoroTask>
#include <QImage>
#include <QWidget>

class AuthProvider;
class ImageCache;
class PdvProvider;
class QLabel;
class QTableView;
class ThemeProvider;
template <typename T> class RecordTableModel;

// The cart's lines, with the shop's logo faintly behind them. Each line follows the provider row by row, so
// a long cart is never redrawn from scratch. A user who is not an administrator removes a line only with an
// administrator's login and password.
class PdvCartTable : public QWidget {
    Q_OBJECT
public:
    enum Coluna { ColunaProduto, ColunaQuantidade, ColunaPreco, ColunaTotal, ColunaRemover };

    PdvCartTable(PdvProvider &provider, ThemeProvider &theme, AuthProvider &auth, ImageCache &imagens,
                 QWidget *parent = nullptr);
    ~PdvCartTable() override;

    QTableView *view() const { return _view; }
    RecordTableModel<CartItem> *model() const { return _model; }
    // The picture drawn behind the lines; null when none is drawn.
    const QImage &watermark() const { return _watermark; }
    bool mostraVazio() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QCoro::Task<> _tentarRemoverItem(int index);
    void _seguirTema();
    QCoro::Task<> _carregarWatermark(QString caminho);
    void _atualizarVazio();

    PdvProvider &_provider;
    ThemeProvider &_theme;
    AuthProvider &_auth;
    ImageCache &_imagens;
    QTableView *_view;
    RecordTableModel<CartItem> *_model;
    QLabel *_vazio;
    QImage _watermark;
    QString _watermarkCaminho;
};
