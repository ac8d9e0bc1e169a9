#pragma once

// A printed document: blocks flowing down the pages of one page format, with an optional header
// and footer on every page, written as PDF bytes in memory.

#include "services/pdf/pdf_blocks.h"

#include <QByteArray>
#include <QMarginsF>
#include <QPageLayout>
#include <QSizeF>

namespace pdf {

class Document {
public:
    // One page of a roll's width whose height grows with the content (receipts).
    static Document roll(qreal widthMm, qreal marginMm);
    // A4 pages; content that does not fit goes on to the next page.
    static Document a4(QPageLayout::Orientation orientation, const QMarginsF &marginsPt = {36, 36, 36, 36});

    // The header and the footer of a page, given its number (from 1) and the number of pages.
    // Their heights are measured once, on page 1, and reserved on every page.
    using PageBlock = std::function<BlockPtr(int page, int pageCount)>;
    void setHeader(PageBlock header, qreal gap = 0);
    void setFooter(PageBlock footer, qreal gap = 0);

    Document &add(BlockPtr block);

    // Width available to the blocks, in points.
    qreal contentWidth() const;
    QSizeF pageSize() const { return _pageSize; }

    QByteArray toPdf() const;

private:
    Document(QSizeF pageSize, QMarginsF margins, bool growsWithContent);

    QSizeF _pageSize; // points; a growing page's height is set when it is written
    QMarginsF _margins;
    bool _grows;
    PageBlock _header, _footer;
    qreal _headerGap = 0, _footerGap = 0;
    QList<BlockPtr> _blocks;
};

} // namespace pdf
