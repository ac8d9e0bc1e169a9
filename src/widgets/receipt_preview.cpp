/*
 * Shows a receipt that is produced asynchronously. A stacked widget switches between a spinner
 * page, a failure page and a scrolling column of rasterised pages with a print button. The
 * constructor builds the three pages, shows the spinner through _refresh, and defers
 * _generateAndRaster to the event loop. That coroutine awaits the document's PDF and rasterises it
 * at the preview resolution, or stores the failure's text, then clears _loading and calls _refresh
 * again. _print hands the stored PDF bytes to the print service and does nothing until those bytes
 * exist.
 */
#include "widgets/receipt_preview.h"

#include "helpers/failure_text.h"
#include "printing/print_service.h"
#include "theme/app_theme.h"
#include "theme/style_names.h"
#include "widgets/icon_label.h"
#include "widgets/icons.h"
#include "widgets/snack_bar.h"
#include "widgets/spinner.h"
#include "widgets/theme_kit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// One page of the document, drawn across the width it is given and as tall as that makes it.
class PageView : public QWidget {
public:
    PageView(QImage image, QWidget *parent)
        : QWidget(parent)
        , _image(std::move(image)) {
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override {
        // Keeps the image's aspect ratio: a 600×900 page laid out 300 wide is 450 tall. A null
        // image takes no height.
        return _image.isNull() ? 0 : qRound(qreal(width) * _image.height() / _image.width());
    }
    QSize sizeHint() const override { return {300, heightForWidth(300)}; }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRect(0, 0, width(), heightForWidth(width())), _image);
    }

private:
    QImage _image;
};

} // namespace

ReceiptPreviewWidget::ReceiptPreviewWidget(Document document, PrintService &printService, QWidget *parent)
    : ReceiptPreviewWidget(std::move(document), printService, Options(), parent) {}

ReceiptPreviewWidget::ReceiptPreviewWidget(Document document, PrintService &printService, Options options,
                                           QWidget *parent)
    : QWidget(parent)
    , _document(std::move(document))
    , _printService(printService)
    , _options(std::move(options)) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _corpo = new QStackedWidget(this);
    layout->addWidget(_corpo);

    // The stack's indices follow the order of insertion (0 loading, 1 failure, 2 content), and
    // _refresh switches between the pages by these numbers.
    auto *carregando = new QWidget(_corpo);
    auto *carregandoLayout = new QVBoxLayout(carregando);
    auto *spinner = new Spinner(36, carregando);
    spinner->setColor(AppTheme::accent());
    carregandoLayout->addWidget(spinner, 0, Qt::AlignCenter);
    _corpo->addWidget(carregando);

    auto *falha = new QWidget(_corpo);
    auto *falhaLayout = new QVBoxLayout(falha);
    falhaLayout->setSpacing(8);
    falhaLayout->addStretch(1);
    falhaLayout->addWidget(new IconLabel(QStringLiteral("error"), 48, &AppTheme::danger, falha), 0,
                           Qt::AlignCenter);
    auto *titulo = ThemeKit::label(_options.failureTitle, Style::TextStyle::TitleSmall, falha);
    titulo->setAlignment(Qt::AlignCenter);
    falhaLayout->addWidget(titulo);
    _erroTexto = ThemeKit::label(QString(), Style::TextStyle::BodySmall, Style::Tone::Muted, falha);
    _erroTexto->setObjectName(QStringLiteral("erroCupom"));
    _erroTexto->setAlignment(Qt::AlignCenter);
    _erroTexto->setWordWrap(true);
    falhaLayout->addWidget(_erroTexto);
    falhaLayout->addStretch(1);
    _corpo->addWidget(falha);

    auto *conteudo = new QWidget(_corpo);
    auto *conteudoLayout = new QVBoxLayout(conteudo);
    conteudoLayout->setContentsMargins(0, 0, 0, 0);
    conteudoLayout->setSpacing(8);
    auto *scroll = new QScrollArea(conteudo);
    // Resizable, with no horizontal scroll bar, so the pages stretch to the viewport's width and
    // scroll only vertically.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *paginas = new QWidget(scroll);
    _paginas = new QVBoxLayout(paginas);
    _paginas->setContentsMargins(0, 0, 0, 0);
    _paginas->setSpacing(8);
    scroll->setWidget(paginas);
    conteudoLayout->addWidget(scroll, 1);
    auto *barra = new QHBoxLayout;
    barra->addStretch(1);
    _imprimir = new QToolButton(conteudo);
    _imprimir->setIcon(Icons::icon(QStringLiteral("print"), _options.printColor(), 26));
    _imprimir->setIconSize(QSize(26, 26));
    _imprimir->setToolTip(QStringLiteral("Imprimir"));
    _imprimir->setAccessibleName(QStringLiteral("Imprimir"));
    _imprimir->setAutoRaise(true);
    barra->addWidget(_imprimir);
    barra->addStretch(1);
    conteudoLayout->addLayout(barra);
    _corpo->addWidget(conteudo);

    connect(_imprimir, &QToolButton::clicked, this, [this] { _print(); });
    _refresh();
    // Built once the preview is on screen, so that its spinner shows while the document is made.
    QTimer::singleShot(0, this, [this] { _generateAndRaster(); });
}

QCoro::Task<> ReceiptPreviewWidget::_generateAndRaster() {
    // The widget may be destroyed while the document is awaited, so after each resume members are
    // touched only if this pointer is still set.
    QPointer<ReceiptPreviewWidget> self(this);
    try {
        const QByteArray pdf = co_await _document();
        if (!self) co_return;
        _pdfBytes = pdf;
        QList<QImage> pages;
        for (QImage page : PrintService::raster(pdf, PrintService::previewDpi))
            pages << std::move(page);
        _pages = std::move(pages);
    } catch (const std::exception &e) {
        if (!self) co_return;
        _error = failureText(e);
    }
    // Reached after success or a caught std::exception, as long as the widget still exists, so the
    // spinner gives way to either the pages or the error text.
    _loading = false;
    _refresh();
}

QCoro::Task<> ReceiptPreviewWidget::_print() {
    // There are no bytes while loading or after generation failed, so there is nothing to print.
    if (!_pdfBytes) co_return;
    QPointer<ReceiptPreviewWidget> self(this);
    try {
        co_await _printService.printPdf(*_pdfBytes, PrintService::defaultJobName, window());
    } catch (const std::exception &e) {
        // A failure that arrives after the widget is gone, or when reporting is turned off, is
        // dropped without a message.
        if (!self || !_options.reportPrintFailure) co_return;
        SnackBar::show(this, QStringLiteral("Erro ao imprimir: ") + failureText(e), SnackBar::Kind::Failure);
    }
}

void ReceiptPreviewWidget::_refresh() {
    if (_loading) {
        _corpo->setCurrentIndex(0);
        return;
    }
    if (_error) {
        _erroTexto->setText(*_error);
        _corpo->setCurrentIndex(1);
        return;
    }
    // Page views are appended, not replaced. This branch is reached only after loading ends, and
    // the one generating coroutine ends loading.
    for (const QImage &page : std::as_const(_pages))
        _paginas->addWidget(new PageView(page, _paginas->parentWidget()));
    _paginas->addStretch(1);
    _corpo->setCurrentIndex(2);
}
