/*
 * Shows one picture in a frameless modal dialog laid over its parent's whole window, on a
 * translucent dark backdrop, and deleted when closed. It starts out loading, with a spinner. It
 * then either gets a picture directly or waits for an asynchronous loader that ends in a picture
 * or a failure message. areaDaImagem places the picture from the useful area inside a margin, the
 * zoom and a pan offset. Dragging, the wheel and a double click change those two values, and
 * _limitarDeslocamento keeps the pan in bounds. A click on the backdrop or on the close button
 * rejects the dialog.
 */
#include "widgets/picture_viewer.h"

#include "theme/app_theme.h"
#include "widgets/icons.h"
#include "widgets/spinner.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QToolButton>
#include <QWheelEvent>

namespace {

// The gap between the window edge and the area the picture may occupy; the close button is placed
// in from it too.
constexpr int kMargemDoVisor = 24;
constexpr int kFechar = AppTheme::overlayButtonSize;
// The corner radius of the clip drawn around the picture.
constexpr qreal kRaio = 12.0;

} // namespace

PictureViewer::PictureViewer(QWidget *parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog)
    , _spinner(new Spinner(40, this))
    , _erro(new QLabel(QStringLiteral("Não foi possível carregar a imagem"), this))
    , _fechar(new QToolButton(this)) {
    setObjectName(QStringLiteral("pictureViewer"));
    setModal(true);
    // Translucency lets the semi-transparent backdrop painted in paintEvent show the window
    // underneath.
    setAttribute(Qt::WA_TranslucentBackground);
    // The dialog deletes itself when closed, which is why the asynchronous load checks a QPointer
    // before touching it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Imagem"));
    setMouseTracking(true);

    _spinner->setColor(AppTheme::onPrimary());
    _erro->setObjectName(QStringLiteral("pictureError"));
    _erro->setAlignment(Qt::AlignCenter);
    Style::set(_erro, Style::Surface::Notice);
    _erro->hide();

    _fechar->setObjectName(QStringLiteral("pictureClose"));
    _fechar->setToolTip(QStringLiteral("Fechar"));
    _fechar->setAccessibleName(QStringLiteral("Fechar"));
    _fechar->setIcon(Icons::icon(QStringLiteral("close"), AppTheme::onPrimary(), 22));
    _fechar->setIconSize(QSize(22, 22));
    _fechar->setFixedSize(kFechar, kFechar);
    _fechar->setCursor(Qt::PointingHandCursor);
    Style::set(_fechar, Style::Variant::Overlay);
    connect(_fechar, &QToolButton::clicked, this, &QDialog::reject);
    // Sized already at construction; showEvent covers the window again in case it moved or resized
    // in the meantime.
    _cobrirJanela();
}

PictureViewer *PictureViewer::mostrar(QWidget *parent, const QImage &imagem) {
    auto *viewer = new PictureViewer(parent);
    viewer->setImagem(imagem);
    viewer->open();
    return viewer;
}

PictureViewer *PictureViewer::mostrar(QWidget *parent, Carregar carregar) {
    auto *viewer = new PictureViewer(parent);
    // Opened before loading starts, so the spinner is up while the loader runs. The returned task
    // is not kept, and the caller gets the viewer back while the load may still be pending.
    viewer->open();
    viewer->_carregar(std::move(carregar));
    return viewer;
}

QCoro::Task<> PictureViewer::_carregar(Carregar carregar) {
    QPointer self(this);
    const std::optional<QImage> imagem = co_await carregar();
    if (!self) co_return; // closed while it loaded
    // A null image counts as a failure, the same as no image at all.
    if (imagem && !imagem->isNull())
        setImagem(*imagem);
    else
        setFalhou();
}

void PictureViewer::setImagem(const QImage &imagem) {
    _imagem = imagem;
    _falhou = false;
    // A new picture starts unzoomed and centred.
    _zoom = 1.0;
    _deslocamento = {};
    _spinner->hide();
    _erro->hide();
    update();
}

void PictureViewer::setFalhou() {
    _imagem = QImage();
    _falhou = true;
    _spinner->hide();
    _erro->adjustSize();
    // Centred here as well as in resizeEvent, because the failure may arrive after the last
    // resize.
    _erro->move((width() - _erro->width()) / 2, (height() - _erro->height()) / 2);
    _erro->show();
    update();
}

// Loading means there is neither a picture nor a failure yet.
bool PictureViewer::carregando() const {
    return _imagem.isNull() && !_falhou;
}

bool PictureViewer::falhou() const {
    return _falhou;
}

qreal PictureViewer::zoom() const {
    return _zoom;
}

void PictureViewer::_cobrirJanela() {
    // Covers the parent's top-level window; without a parent the dialog falls back to 800x600.
    if (QWidget *janela = parentWidget() ? parentWidget()->window() : nullptr)
        setGeometry(janela->geometry());
    else
        resize(800, 600);
}

void PictureViewer::showEvent(QShowEvent *event) {
    _cobrirJanela();
    QDialog::showEvent(event);
}

QRectF PictureViewer::_areaUtil() const {
    return QRectF(rect()).adjusted(kMargemDoVisor, kMargemDoVisor, -kMargemDoVisor, -kMargemDoVisor);
}

QRectF PictureViewer::areaDaImagem() const {
    if (_imagem.isNull()) return {};
    const QRectF util = _areaUtil();
    // Fitted into the useful area with its aspect ratio kept: a 2000x1000 picture in a 1000x700
    // area becomes 1000x500.
    QSizeF tamanho = QSizeF(_imagem.size()).scaled(util.size(), Qt::KeepAspectRatio);
    // A small picture is not blown up beyond its own size before the user zooms.
    if (_imagem.width() <= util.width() && _imagem.height() <= util.height()) tamanho = _imagem.size();
    tamanho *= _zoom;
    QRectF area(QPointF(), tamanho);
    // Centred on the useful area, then shifted by the pan offset.
    area.moveCenter(util.center() + _deslocamento);
    return area;
}

void PictureViewer::_limitarDeslocamento() {
    // The picture never leaves the screen: at most half of it beyond the useful area's centre.
    const QRectF util = _areaUtil();
    const QRectF area = areaDaImagem();
    // Panning is allowed only along an axis where the picture is larger than the useful area, and
    // only by half the excess. A picture 1500 wide in a 1000-wide area may move ±250, so its left
    // edge stops exactly at the area's left edge.
    const qreal maxX = std::max<qreal>(0, (area.width() - util.width()) / 2);
    const qreal maxY = std::max<qreal>(0, (area.height() - util.height()) / 2);
    _deslocamento.setX(std::clamp<qreal>(_deslocamento.x(), -maxX, maxX));
    _deslocamento.setY(std::clamp<qreal>(_deslocamento.y(), -maxY, maxY));
}

void PictureViewer::resizeEvent(QResizeEvent *event) {
    QDialog::resizeEvent(event);
    // There is no layout, so each child is positioned by hand on every resize.
    _spinner->move((width() - _spinner->width()) / 2, (height() - _spinner->height()) / 2);
    _erro->adjustSize();
    _erro->move((width() - _erro->width()) / 2, (height() - _erro->height()) / 2);
    // Top right, 8 pixels inside the margin; raised so the picture never covers it.
    _fechar->move(width() - kMargemDoVisor - kFechar - 8, kMargemDoVisor + 8);
    _fechar->raise();
    // A smaller window narrows the allowed pan, so the offset is clamped again.
    _limitarDeslocamento();
}

void PictureViewer::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    QColor fundo = AppTheme::scrim();
    // The backdrop is 87% opaque.
    fundo.setAlpha(qRound(255 * 0.87));
    painter.fillRect(rect(), fundo);
    if (_imagem.isNull()) return;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Two clips: the useful area first, then the picture's rounded rectangle intersected with it.
    // A zoomed picture is cut at the margin, with rounded corners only where its own edges show.
    painter.setClipRect(_areaUtil());
    const QRectF area = areaDaImagem();
    QPainterPath path;
    path.addRoundedRect(area, kRaio, kRaio);
    painter.setClipPath(path, Qt::IntersectClip);
    painter.drawImage(area, _imagem);
}

void PictureViewer::mousePressEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) return QDialog::mousePressEvent(event);
    // A press on the picture or on the failure message starts a drag instead of closing the
    // viewer.
    if (areaDaImagem().contains(event->position()) ||
        _erro->geometry().contains(event->position().toPoint())) {
        _arrastando = event->position();
        return;
    }
    reject(); // a click on the backdrop
}

void PictureViewer::mouseMoveEvent(QMouseEvent *event) {
    if (!_arrastando) return;
    // The offset follows the pointer by the distance moved since the last event, and the anchor
    // moves to the new position.
    _deslocamento += event->position() - *_arrastando;
    _arrastando = event->position();
    _limitarDeslocamento();
    update();
}

void PictureViewer::mouseReleaseEvent(QMouseEvent *) {
    _arrastando.reset();
}

void PictureViewer::mouseDoubleClickEvent(QMouseEvent *) {
    // A double click anywhere restores the fitted, centred view.
    _zoom = 1.0;
    _deslocamento = {};
    update();
}

void PictureViewer::wheelEvent(QWheelEvent *event) {
    if (_imagem.isNull()) return;
    const qreal antes = _zoom;
    // A wheel turn upward zooms by 1.25, and any other turn, including zero, by 0.8, its inverse;
    // the zoom stays between 1 and zoomMaximo.
    const qreal passo = event->angleDelta().y() > 0 ? 1.25 : 0.8;
    _zoom = std::clamp(_zoom * passo, 1.0, zoomMaximo);
    // At a limit nothing changes, so neither the offset nor the screen is touched.
    if (_zoom == antes) return;
    // Zoom about the pointer: the point under it stays under it.
    const QPointF centro = _areaUtil().center() + _deslocamento;
    const QPointF doCentro = event->position() - centro;
    // The point under the pointer lies doCentro away from the picture's centre; after scaling it
    // lies doCentro times the ratio, so the centre moves by the difference. With the pointer 100
    // right of centre and the zoom going from 1 to 1.25, the offset shifts by 100 - 125 = -25,
    // which puts the point back under the pointer.
    _deslocamento += doCentro - doCentro * (_zoom / antes);
    _limitarDeslocamento();
    update();
}
