#pragma once

#include <QList>

class QTableView;

// The look of a back-office list: read-only rows without grid, one line each (long texts end in an
// ellipsis and show whole in a tooltip), headings on the left like the cells, room between the columns, and
// the mouse followed so that painted row actions can light up under it; scrolled sideways, the first column
// stays at the left. The keyboard reaches it by Tab and moves its current row, shown highlighted, with the
// arrows.
namespace ListTable {

void prepare(QTableView *table, int rowHeight);
// The same rows and behaviour, with cells and headings as the style draws them (no inset of their own).
void prepareRows(QTableView *table, int rowHeight);
// The heading row of a list (prepareRows installs it): headings too long for their column end in an ellipsis,
// whole on hover, and the columns share the table's width as their descriptions say (RecordColumn::width,
// ColumnWidth): a row's values, status and actions stay whole, and where they cannot all stand beside its
// texts at their least the list scrolls sideways, by whole columns, with its first column standing still at
// the left.
void installHeader(QTableView *table);

// The width a column of the table needs to show this text whole ("00/00/0000 00:00" for a date and time):
// the text in the table's own font, the least room the cells keep around it and the style's margins.
int larguraPara(QTableView *table, const QString &amostra);

} // namespace ListTable
