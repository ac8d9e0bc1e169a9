#include "printing/print_backend.h"

#include <QBuffer>
#include <QCoroFuture>
#include <QPageSize>
#include <QPainter>
#include <QPdfDocument>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPromise>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace {

// Pages are printed as images; finer than this only costs memory (an A4 page at 300 dpi is 35 MB).
constexpr int kMaxPrintDpi = 300;

void load(QPdfDocument &doc, QBuffer &buffer) {
    buffer.open(QIODevice::ReadOnly);
    doc.load(&buffer);
    if (doc.status() != QPdfDocument::Status::Ready || doc.pageCount() < 1)
        throw std::runtime_error("Documento PDF invalido");
}

// The page on white: the renderer leaves what the page does not paint transparent.
QImage renderPage(QPdfDocument &doc, int page, int dpi) {
    const QSize size = (doc.pagePointSize(page) * dpi / 72.0).toSize();
    const QImage rendered = doc.render(page, size);
    if (rendered.isNull())
        throw std::runtime_error(
            QStringLiteral("Falha ao gerar a imagem da pagina %1").arg(page + 1).toStdString());
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    const int dotsPerMeter = qRound(dpi / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    QPainter p(&image);
    p.drawImage(0, 0, rendered);
    return image;
}

void setPage(QPrinter &printer, const QSizeF &points) {
    printer.setPageSize(QPageSize(points, QPageSize::Point, QString(), QPageSize::ExactMatch));
    printer.setPageMargins(QMarginsF(0, 0, 0, 0));
}

// The dialog's answer; Rejected when it is destroyed unanswered (its parent went away), so that
// the waiting print never hangs.
QFuture<int> answerOf(QDialog *dialog) {
    auto promise = std::make_shared<QPromise<int>>();
    promise->start();
    const auto finish = [promise](int result) {
        if (promise->future().isFinished()) return;
        promise->addResult(result);
        promise->finish();
    };
    QObject::connect(dialog, &QDialog::finished, finish);
    QObject::connect(dialog, &QObject::destroyed, [finish] { finish(QDialog::Rejected); });
    return promise->future();
}

QCoro::Generator<QImage> raster(QByteArray pdf, int dpi) {
    QBuffer buffer(&pdf);
    QPdfDocument doc(nullptr);
    load(doc, buffer);
    for (int i = 0; i < doc.pageCount(); ++i)
        co_yield renderPage(doc, i, dpi);
}

QCoro::Task<bool> printPdf(QByteArray pdf, QString jobName, QWidget *parent, QString outputFile) {
    QBuffer buffer(&pdf);
    QPdfDocument doc(nullptr);
    load(doc, buffer);

    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(jobName);
    printer.setFullPage(true);
    setPage(printer, doc.pagePointSize(0));

    if (!outputFile.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(outputFile);
    } else {
        QPointer<QPrintDialog> dialog = new QPrintDialog(&printer, parent);
        const QFuture<int> answer = answerOf(dialog);
        dialog->open();
        const int result = co_await answer;
        if (dialog) dialog->deleteLater();
        if (result != QDialog::Accepted) co_return false;
        // Each page keeps the document's own size (a receipt roll), whatever paper the dialog showed.
        setPage(printer, doc.pagePointSize(0));
    }

    const int dpi = std::min(printer.resolution(), kMaxPrintDpi);
    QPainter painter;
    for (int i = 0; i < doc.pageCount(); ++i) {
        if (i == 0) {
            if (!painter.begin(&printer)) throw std::runtime_error("Falha ao iniciar a impressao");
        } else {
            setPage(printer, doc.pagePointSize(i));
            if (!printer.newPage()) throw std::runtime_error("Falha ao iniciar uma nova pagina");
        }
        // Scaled to the page, keeping its proportions should the driver have kept another paper.
        const QImage image = renderPage(doc, i, dpi);
        const QSizeF fitted =
            QSizeF(image.size()).scaled(QSizeF(painter.viewport().size()), Qt::KeepAspectRatio);
        painter.drawImage(QRectF(QPointF(0, 0), fitted), image);
    }
    if (!painter.end()) throw std::runtime_error("Falha ao concluir a impressao");
    co_return true;
}

} // namespace

extern "C" Q_DECL_EXPORT const PrintBackend *tarevoPrintBackend() {
    static const PrintBackend backend{&printPdf, &raster};
    return &backend;
}
