/*
 * Turns the added blocks into PDF bytes in memory. toPdf measures the header and footer once,
 * collects every block's slices at the content width and splits them into pages of placed slices
 * with their tops. It then paints each page's header, slices and footer through a QPdfWriter at 72
 * dpi writing into a buffer. The header and footer functions are called again per page with the
 * real page count, which is only known after the split. roll and a4 only choose the page size, the
 * margins and whether the page grows; a growing page's height comes from where its content ends,
 * and its width is patched into the bytes afterwards.
 */
#include "services/pdf/pdf_document.h"

#include <QBuffer>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace pdf {

Document::Document(QSizeF pageSize, QMarginsF margins, bool growsWithContent)
    : _pageSize(pageSize)
    , _margins(margins)
    , _grows(growsWithContent) {}

// The height 0 is replaced in toPdf. Example: an 80 mm roll is 226.77 pt wide, and 4 mm margins
// are 11.34 pt each, so contentWidth is about 204.09.
Document Document::roll(qreal widthMm, qreal marginMm) {
    const qreal margin = mm(marginMm);
    return Document(QSizeF(mm(widthMm), 0), QMarginsF(margin, margin, margin, margin), true);
}

Document Document::a4(QPageLayout::Orientation orientation, const QMarginsF &marginsPt) {
    QSizeF size = QPageSize(QPageSize::A4).size(QPageSize::Point);
    // The standard A4 size is portrait; transposing swaps the sides so the long side is the width.
    if (orientation == QPageLayout::Landscape) size.transpose();
    return Document(size, marginsPt, false);
}

void Document::setHeader(PageBlock header, qreal gap) {
    _header = std::move(header);
    _headerGap = gap;
}

void Document::setFooter(PageBlock footer, qreal gap) {
    _footer = std::move(footer);
    _footerGap = gap;
}

Document &Document::add(BlockPtr block) {
    // A null block is ignored; returning *this lets add calls be chained.
    if (block) _blocks << std::move(block);
    return *this;
}

qreal Document::contentWidth() const {
    // Not clamped: margins wider than the page give zero or less, which callers must check.
    return _pageSize.width() - _margins.left() - _margins.right();
}

// QPdfWriter writes whole points in the page box, which would make a 58 mm roll (164.41 pt) 164 pt
// wide. The exact width is written back in place: "%f" keeps the number's length, so the
// cross-reference offsets stay valid. Left as written when the pattern is not found once.
static void writeExactWidth(QByteArray &pdf, int writtenWidth, qreal exactWidth) {
    const QByteArray prefix = "/MediaBox [0 0 ";
    // Both texts carry six decimals: with a 58 mm roll the search text ends in 164.000000 and the
    // replacement in 164.409449, the same length.
    const QByteArray from = prefix + QByteArray::number(qreal(writtenWidth), 'f', 6) + ' ';
    const QByteArray to = prefix + QByteArray::number(exactWidth, 'f', 6) + ' ';
    const qsizetype at = pdf.indexOf(from);
    // Gives up when the lengths differ, since a longer or shorter number would shift every later
    // byte offset, and when the text is missing or occurs more than once.
    if (from.size() != to.size() || at < 0 || pdf.indexOf(from, at + 1) >= 0) return;
    pdf.replace(at, from.size(), to);
}

QByteArray Document::toPdf() const {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // With 72 device units per inch, every coordinate and font size below is in points.
    writer.setResolution(72); // one device unit is one point
    writer.setCreator(QStringLiteral("Tarevo PDV"));
    const Metrics m(&writer);
    const qreal width = contentWidth();

    // The page count is not known before the split, so the header and footer are built for page 1
    // of 1. Their height plus the gap is reserved on every page; a missing function or a null
    // block reserves nothing.
    const auto measure = [&](const PageBlock &make, qreal gap) {
        const BlockPtr block = make ? make(1, 1) : nullptr;
        return block ? block->height(m, width) + gap : 0;
    };
    const qreal headerHeight = measure(_header, _headerGap);
    const qreal footerHeight = measure(_footer, _footerGap);

    QList<Slice> slices;
    // Every block's slices, flattened in document order; pagination sees only slices, not blocks.
    for (const BlockPtr &block : _blocks)
        slices << block->slices(m, width);

    // Pagination: each page is a list of slices with their tops.
    struct Placed {
        qreal top;
        Slice slice;
    };
    // Starts with one empty page, so a document without blocks still writes one page.
    QList<QList<Placed>> pages(1);
    const qreal top = _margins.top() + headerHeight;
    const qreal bottom =
        _grows ? std::numeric_limits<qreal>::max() : _pageSize.height() - _margins.bottom() - footerHeight;
    qreal y = top;
    bool pageHasContent = false;
    for (qsizetype i = 0; i < slices.size(); ++i) {
        const Slice &slice = slices[i];
        // A slice that must stay with the next one asks for both heights. Example: y 700, bottom
        // 806, a 20 pt header row and a 90 pt first row need 110; 810 exceeds 806, so the header
        // row moves to the new page.
        const qreal needed =
            slice.height + (slice.keepWithNext && i + 1 < slices.size() ? slices[i + 1].height : 0);
        // A page that already holds content is the only kind that breaks, so a slice taller than
        // the page is placed anyway instead of opening pages forever; the 1e-6 tolerates rounding.
        if (pageHasContent && y + needed > bottom + 1e-6) {
            pages.append(QList<Placed>());
            y = top;
            if (slice.repeat) {
                // The repeated slice (a table's header row) takes the top of the new page, and the
                // slice that broke goes below it.
                pages.last() << Placed{y, *slice.repeat};
                y += slice.repeat->height;
            }
        }
        pages.last() << Placed{y, slice};
        y += slice.height;
        pageHasContent = true;
    }

    QSizeF size = _pageSize;
    // y already includes the top margin and the header. Example: y 400.3, no footer and an 11.34
    // pt margin give 411.64, rounded up to 412.
    if (_grows) size.setHeight(std::ceil(y + footerHeight + _margins.bottom()));
    // ExactMatch keeps the custom size instead of snapping it to a standard one. The writer's own
    // margins are zero because the Document's margins are applied by hand in the rectangles below.
    writer.setPageSize(QPageSize(size, QPageSize::Point, QString(), QPageSize::ExactMatch));
    writer.setPageMargins(QMarginsF());

    QPainter p;
    if (!p.begin(&writer)) throw std::runtime_error("Falha ao iniciar o documento PDF");
    const int pageCount = int(pages.size());
    for (int i = 0; i < pageCount; ++i) {
        // The writer already has a first page, so a new one is opened only from the second page
        // on.
        if (i > 0) writer.newPage();
        if (_header) {
            const BlockPtr header = _header(i + 1, pageCount);
            p.save();
            // The header is painted at the top margin at its own height for this page; the space
            // the content avoids was measured on page 1.
            header->paint(p, m, QRectF(_margins.left(), _margins.top(), width, header->height(m, width)));
            p.restore();
        }
        for (const Placed &placed : pages[i]) {
            // A slice without a paint function only takes up space.
            if (!placed.slice.paint) continue;
            // save and restore keep one slice's pen, brush or font changes from reaching the next.
            p.save();
            placed.slice.paint(p, m, QRectF(_margins.left(), placed.top, width, placed.slice.height));
            p.restore();
        }
        if (_footer) {
            const BlockPtr footer = _footer(i + 1, pageCount);
            const qreal h = footer->height(m, width);
            p.save();
            // The footer sits on the bottom margin of the page actually written, which for a roll
            // is the grown height.
            footer->paint(p, m, QRectF(_margins.left(), size.height() - _margins.bottom() - h, width, h));
            p.restore();
        }
    }
    // The PDF is finished when painting ends, so the bytes are complete only after this and before
    // the buffer is closed.
    p.end();
    buffer.close();

    // Only growing pages are patched; the writer's page width is passed as an int, truncated,
    // which is the whole number it wrote.
    if (_grows) writeExactWidth(bytes, writer.pageLayout().pageSize().sizePoints().width(), size.width());
    return bytes;
}

} // namespace pdf
