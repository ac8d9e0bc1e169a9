/*
 * Shows, chooses and compresses the product's picture. The box button shows one of four states
 * chosen by conteudo(), and _mostrar() rebuilds its icon, caption, buttons and cursor from the
 * fields _comprimindo, _bytes, _doServidor and _novaImagem after each change. The constructor
 * draws once and, when there is a path, starts loading the server's picture. _pickImage() waits
 * for a file through the replaceable _escolha, then compresses it to JPEG and keeps both the bytes
 * and a preview. Each coroutine holds a QPointer to the widget and stops if the widget was
 * destroyed during a wait.
 */
#include "screens/produtos/imagem_produto_area.h"

#include "config/api_config.h"
#include "services/image_cache.h"
#include "services/produto_imagem_service.h"
#include "theme/app_theme.h"
#include "widgets/await_dialog.h"
#include "widgets/icons.h"
#include "widgets/picture_viewer.h"
#include "widgets/snack_bar.h"
#include "widgets/spinner.h"
#include "widgets/theme_kit.h"

#include <QCoroTimer>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The picture cropped to cover the box, with its rounded corners.
QPixmap cobrindo(const QImage &imagem, int lado, qreal dpr) {
    // Physical size: lado 150 at a ratio of 2 gives a 300-pixel pixmap, which is tagged with the
    // ratio at the end so that it draws at 150 logical pixels.
    const int px = qRound(lado * dpr);
    // Expanding fills the square on both axes and lets the longer side overflow: a 400x200 image
    // scaled to 300 becomes 600x300.
    const QImage escalada =
        imagem.scaled(QSize(px, px), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    QPixmap pm(px, px);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // Painting here is in physical pixels, because the ratio is set only afterwards, so the
    // 8-pixel corner radius is scaled by hand.
    path.addRoundedRect(QRectF(0, 0, px, px), 8 * dpr, 8 * dpr);
    p.setClipPath(path);
    // Centres the overflow so that equal parts are cut off each side: for 600x300 in 300, x = (300
    // - 600) / 2 = -150 and y = 0.
    p.drawImage(QPoint((px - escalada.width()) / 2, (px - escalada.height()) / 2), escalada);
    p.end();
    pm.setDevicePixelRatio(dpr);
    return pm;
}

QPixmap placeholder(int lado, qreal dpr) {
    // Unlike cobrindo, the ratio is set before painting, so every rectangle below is in logical
    // pixels.
    QPixmap pm(QSize(lado, lado) * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(Icons::font(40));
    p.setPen(AppTheme::textMuted());
    // The icon font draws the glyph in a 44-pixel band that ends at the centre line, and the
    // caption sits in a 20-pixel band starting 4 pixels below it.
    p.drawText(QRect(0, lado / 2 - 44, lado, 44), Qt::AlignCenter, QStringLiteral("add_photo_alternate"));
    QFont texto;
    texto.setPixelSize(AppTheme::pixelSize(Style::TextStyle::Caption));
    p.setFont(texto);
    p.drawText(QRect(0, lado / 2 + 4, lado, 20), Qt::AlignCenter, QStringLiteral("Imagem"));
    return pm;
}

} // namespace

ImagemProdutoArea::ImagemProdutoArea(ImageCache &imagens, std::optional<QString> imagemPath, QWidget *parent)
    : QWidget(parent)
    , _imagens(imagens)
    , _imagemPath(imagemPath && !imagemPath->isEmpty() ? imagemPath : std::nullopt)
    , _escolha(dialogoDoSistema())
    , _caixa(new QPushButton(this))
    , _spinner(new Spinner(28, _caixa))
    , _legenda(ThemeKit::label(QString(), Style::TextStyle::BodySmall, Style::Tone::Muted, this))
    , _botoes(new QWidget(this))
    , _ampliar(ThemeKit::actionButton(QStringLiteral("zoom_in"), QStringLiteral("Ampliar"),
                                      Style::Variant::Text, _botoes))
    , _trocar(ThemeKit::actionButton(QStringLiteral("refresh"), QStringLiteral("Trocar"),
                                     Style::Variant::Text, _botoes)) {
    setObjectName(QStringLiteral("imagemProduto"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    _caixa->setObjectName(QStringLiteral("imagemCaixa"));
    _caixa->setFixedSize(lado, lado);
    _caixa->setIconSize(QSize(lado, lado));
    _caixa->setCursor(Qt::PointingHandCursor);
    _caixa->setAccessibleName(QStringLiteral("Imagem do produto"));
    _caixa->setAccessibleDescription(QStringLiteral("Escolher imagem"));
    Style::set(_caixa, Style::Surface::Sunken);
    _spinner->move((lado - _spinner->width()) / 2, (lado - _spinner->height()) / 2);
    layout->addWidget(_caixa, 0, Qt::AlignHCenter);
    _legenda->setObjectName(QStringLiteral("imagemLegenda"));
    _legenda->setAlignment(Qt::AlignCenter);
    layout->addWidget(_legenda);
    auto *botoes = new QHBoxLayout(_botoes);
    botoes->setContentsMargins(0, 0, 0, 0);
    botoes->setSpacing(4);
    for (QPushButton *b : {_ampliar, _trocar}) {
        ThemeKit::dialogButton(b);
        botoes->addWidget(b);
    }
    layout->addWidget(_botoes, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    connect(_ampliar, &QPushButton::clicked, this, &ImagemProdutoArea::_verImagemAmpliada);
    connect(_trocar, &QPushButton::clicked, this, [this] { _pickImage(); });
    connect(_caixa, &QPushButton::clicked, this, [this] { _pickImage(); });
    // Draws the placeholder first; the load is started without waiting, and it redraws the box
    // when the picture arrives.
    _mostrar();
    if (_imagemPath) _carregarDoServidor();
}

ImagemProdutoArea::EscolhaDeArquivo ImagemProdutoArea::dialogoDoSistema() {
    return [](QWidget *parent) -> QCoro::Task<std::optional<QString>> {
        // The parent may destroy the dialog while it is open, so every use after the wait checks
        // the pointer first.
        QPointer<QFileDialog> dialog = new QFileDialog(parent, QStringLiteral("Selecionar imagem"));
        dialog->setFileMode(QFileDialog::ExistingFile);
        dialog->setNameFilter(QStringLiteral("Imagens (*.jpg *.jpeg *.png *.webp)"));
        const int resposta = co_await awaitDialog(dialog);
        std::optional<QString> caminho;
        if (dialog) {
            if (resposta == QDialog::Accepted && !dialog->selectedFiles().isEmpty())
                caminho = dialog->selectedFiles().first();
            dialog->deleteLater();
        }
        co_return caminho;
    };
}

QCoro::Task<> ImagemProdutoArea::_carregarDoServidor() {
    // Nothing in the widget is touched after the wait unless self still exists; the cache
    // reference is copied to a local so that the call itself does not go through this.
    QPointer self(this);
    ImageCache &imagens = _imagens;
    const std::optional<QImage> imagem = co_await imagens.imagem(ApiConfig::uploadUrl(*_imagemPath));
    if (!self) co_return;
    if (imagem)
        _doServidor = *imagem;
    else
        _servidorFalhou = true;
    _mostrar();
}

QString ImagemProdutoArea::conteudo() const {
    // Precedence: compressing, then the chosen file, then the server's picture, but the server's
    // picture only once it has loaded.
    if (_comprimindo) return QStringLiteral("spinner");
    if (_bytes) return QStringLiteral("bytes");
    if (_imagemPath && !_doServidor.isNull()) return QStringLiteral("servidor");
    return QStringLiteral("placeholder");
}

QString ImagemProdutoArea::legenda() const {
    return _legenda->text();
}

void ImagemProdutoArea::_mostrar() {
    const qreal dpr = devicePixelRatioF();
    const QString c = conteudo();
    _spinner->setVisible(c == QLatin1String("spinner"));
    if (c == QLatin1String("spinner"))
        _caixa->setIcon(QIcon());
    else if (c == QLatin1String("bytes"))
        _caixa->setIcon(cobrindo(_previa, lado, dpr));
    else if (c == QLatin1String("servidor"))
        _caixa->setIcon(cobrindo(_doServidor, lado, dpr));
    else
        _caixa->setIcon(placeholder(lado, dpr));

    // The caption gives the JPEG size only for a chosen file; a server picture alone still shows
    // the prompt to add one.
    if (_comprimindo)
        _legenda->setText(QStringLiteral("Comprimindo..."));
    else if (!_bytes)
        _legenda->setText(QStringLiteral("Clique para\nadicionar"));
    else
        _legenda->setText(ProdutoImagemService::tamanhoTexto(_bytes->size()));
    // The buttons appear only when there is something to enlarge: a chosen file, or the server's
    // picture while no new one replaces it.
    _botoes->setVisible(_bytes.has_value() || (_imagemPath && !_novaImagem));
    _trocar->setEnabled(!_comprimindo);
    _caixa->setCursor(_comprimindo ? Qt::ArrowCursor : Qt::PointingHandCursor);
}

QCoro::Task<> ImagemProdutoArea::_pickImage() {
    // The box stays enabled while compressing, so this guard is what keeps a second choice from
    // starting.
    if (_comprimindo) co_return;
    QPointer self(this);
    const std::optional<QString> caminho = co_await _escolha(window());
    // A cancelled choice or an empty path leaves the widget exactly as it was.
    if (!self || !caminho || caminho->isEmpty()) co_return;
    _comprimindo = true;
    _mostrar();
    emit comprimindoAlterado(true);
    // One turn of the event loop so that the spinner and "Comprimindo..." are on screen before the work.
    QTimer pausa;
    pausa.setSingleShot(true);
    pausa.start(0);
    co_await pausa;
    if (!self) co_return;

    std::optional<QString> falha;
    try {
        // Runs on this thread; a failure leaves _bytes and _previa holding the earlier choice.
        const QByteArray jpeg = ProdutoImagemService::comprimir(ProdutoImagemService::lerArquivo(*caminho));
        _bytes = jpeg;
        _previa = QImage::fromData(jpeg);
        _novaImagem = true;
    } catch (const ProdutoImagemService::FormatoNaoSuportado &) {
        falha = QStringLiteral("Formato de imagem nao suportado");
    } catch (const std::exception &e) {
        falha = QStringLiteral("Erro ao processar imagem: ") + QString::fromUtf8(e.what());
    }
    // Cleared on both paths, so the form always gets the false signal and can allow saving again.
    _comprimindo = false;
    _mostrar();
    emit comprimindoAlterado(false);
    if (falha) SnackBar::show(this, *falha);
}

void ImagemProdutoArea::_verImagemAmpliada() {
    // The chosen file takes precedence over the server's picture, as it does in the box.
    if (_bytes) {
        PictureViewer::mostrar(window(), _previa);
        return;
    }
    if (!_imagemPath) return;
    // The loader captures the cache and the URL but not the widget, so the viewer can load after
    // the form is gone.
    ImageCache *imagens = &_imagens;
    const QString url = ApiConfig::uploadUrl(*_imagemPath);
    PictureViewer::mostrar(window(), [imagens, url] { return imagens->imagem(url); });
}
