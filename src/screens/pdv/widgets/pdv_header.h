#pragma once

#include <QWidget>

#include <functional>

class PdvProvider;
class QLabel;
class QToolButton;

// The checkout's top band: the product last added, in capitals, with its quantity and price, and the
// button that leaves the checkout.
class PdvHeader : public QWidget {
    Q_OBJECT
public:
    PdvHeader(PdvProvider &provider, std::function<void()> onExit, QWidget *parent = nullptr);

    QString produtoTexto() const;
    // Empty while nothing is shown under the product.
    QString detalheTexto() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void _atualizar();
    void _elidir();

    PdvProvider &_provider;
    std::function<void()> _onExit;
    QString _produto;
    QLabel *_produtoLabel;
    QLabel *_detalheLabel;
    QToolButton *_menu;
};
