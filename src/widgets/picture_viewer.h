#pragma once

#include <QCoroTask>
#include <QDialog>
#include <QImage>

#include <functional>
#include <optional>

class QLabel;
class QToolButton;
class Spinner;

// A picture enlarged over the window: a backdrop of black at 87 %, 24 pixels in from the window's edges,
// the picture fitted whole with rounded corners, zoomed with the wheel (1x to 8x, about the pointer) and
// panned by dragging; a double click fits it again. A round close button at the top right ("Fechar") and
// a click on the backdrop close it, as does Escape. While the picture loads a spinner turns; when it cannot
// be loaded the text "Não foi possível carregar a imagem" stands on a plain panel.
class PictureViewer : public QDialog {
    Q_OBJECT
public:
    static constexpr qreal zoomMaximo = 8.0;
    using Carregar = std::function<QCoro::Task<std::optional<QImage>>()>;

    // A picture at hand (the form's freshly compressed one).
    static PictureViewer *mostrar(QWidget *parent, const QImage &imagem);
    // A picture still to be fetched (the server's); `carregar` answers none when it cannot be loaded.
    static PictureViewer *mostrar(QWidget *parent, Carregar carregar);

    explicit PictureViewer(QWidget *parent = nullptr);

    void setImagem(const QImage &imagem);
    void setFalhou();
    bool carregando() const;
    bool falhou() const;
    qreal zoom() const;
    // Where the picture is drawn now, in the viewer's coordinates.
    QRectF areaDaImagem() const;
    QToolButton *botaoFechar() const { return _fechar; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QCoro::Task<> _carregar(Carregar carregar);
    QRectF _areaUtil() const;
    void _cobrirJanela();
    void _limitarDeslocamento();

    QImage _imagem;
    bool _falhou = false;
    qreal _zoom = 1.0;
    QPointF _deslocamento;
    std::optional<QPointF> _arrastando;
    Spinner *_spinner;
    QLabel *_erro;
    QToolButton *_fechar;
};
