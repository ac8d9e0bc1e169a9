#pragma once

class QTableView;

// The look of a back-office list: read-only rows without selection or grid, one line each (long texts end
// in an ellipsis), headings on the left like the cells, room between the columns, and the mouse followed so
// that painted row actions can light up under it.
namespace ListTable {

void prepare(QTableView *table, int rowHeight);

} // namespace ListTable
