#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QRectF>
#include <QStringList>

#include <memory>

// A PDF document loaded back for a test: its pages' text (no-break spaces read as plain ones), where a text
// stands, and a page as a picture.
struct LoadedPdf {
    std::unique_ptr<QBuffer> buffer = std::make_unique<QBuffer>();
    std::unique_ptr<QPdfDocument> doc = std::make_unique<QPdfDocument>(nullptr);
    QStringList pages;

    QString all() const { return pages.join(u'\n'); }
    // The box of the first occurrence of s on a page, in points from the top left corner.
    QRectF box(int page, const QString &s) const {
        const int at = int(pages.value(page).indexOf(s));
        if (at < 0) return {};
        return doc->getSelectionAtIndex(page, at, int(s.size())).boundingRectangle();
    }
    // A page at 72 dpi (a pixel is a point) on white.
    QImage image(int page) const {
        const QSize size = doc->pagePointSize(page).toSize();
        QImage out(size, QImage::Format_RGB32);
        out.fill(Qt::white);
        QPainter p(&out);
        p.drawImage(0, 0, doc->render(page, size));
        return out;
    }
};

inline std::unique_ptr<LoadedPdf> loadPdf(const QByteArray &bytes) {
    auto pdf = std::make_unique<LoadedPdf>();
    pdf->buffer->setData(bytes);
    pdf->buffer->open(QIODevice::ReadOnly);
    pdf->doc->load(pdf->buffer.get());
    for (int i = 0; i < pdf->doc->pageCount(); ++i)
        pdf->pages << pdf->doc->getAllText(i).text().replace(QChar(0x00A0), u' ');
    return pdf;
}
