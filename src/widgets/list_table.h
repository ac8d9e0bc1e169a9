#pragma once

#include <QFont>

class QTableView;

// The look of a back-office list: read-only rows without selection or grid, one line each (long texts end
// in an ellipsis), headings on the left like the cells, room between the columns, and the mouse followed so
// that painted row actions can light up under it.
namespace ListTable {

void prepare(QTableView *table, int rowHeight);
// The same rows and behaviour, with cells and headings as the style draws them (no room added).
void prepareRows(QTableView *table, int rowHeight);

// The view's font half-bold (the name that leads a row), for RecordColumn::font.
QFont semiBoldFont();
// The view's font at a smaller pixel size (details beside the main text), for RecordColumn::font.
QFont smallFont(int pixelSize);

} // namespace ListTable
