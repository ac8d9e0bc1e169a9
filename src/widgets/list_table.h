#pragma once

#include <QList>

class QTableView;

// The look of a back-office list: read-only rows without grid, one line each (long texts end in an
// ellipsis and show whole in a tooltip), headings on the left like the cells, room between the columns, and
// the mouse followed so that painted row actions can light up under it. The keyboard reaches it by Tab and
// moves its current row, shown highlighted, with the arrows.
namespace ListTable {

void prepare(QTableView *table, int rowHeight);
// The same rows and behaviour, with cells and headings as the style draws them (no room added).
void prepareRows(QTableView *table, int rowHeight);

// The width of a column of a list whose columns follow the table's width.
struct Coluna {
    int largura = 0; // what it needs (a stretching one: what it has at least)
    int minimo = 0;  // down to which it gives way when the room is short; its width when it does not
    bool esticavel = false;

    // Always this wide (badges, figures, the row's actions).
    static Coluna fixa(int largura) { return {largura, largura, false}; }
    // This wide, down to `minimo` when the room is short (a text cut with an ellipsis, whole on hover).
    static Coluna encolhe(int largura, int minimo) { return {largura, minimo, false}; }
    // A long text (whole on hover): takes the room the others leave, never less than `minimo`.
    static Coluna estica(int minimo) { return {minimo, minimo, true}; }
};

// The columns' widths, in order, followed as the table's width changes (the window, a scroll bar): the
// stretching ones share the room the others leave; when the room is short the ones that give way narrow in
// proportion, down to their minimum. So the last columns (a row's actions) stay in view in a 1024-wide
// window.
void setColumnWidths(QTableView *table, const QList<Coluna> &colunas);
// The width a column of the table needs to show this text whole ("00/00/0000 00:00" for a date and time):
// the text in the table's own font, the room between the columns and the style's margins.
int larguraPara(QTableView *table, const QString &amostra);

} // namespace ListTable
