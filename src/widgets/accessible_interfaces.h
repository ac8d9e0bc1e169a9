#pragma once

class QAccessibleInterface;

// What assistive technology (a screen reader over AT-SPI) is answered for the widgets whose interfaces in
// Qt 6.4 read past the end of their own lists. A client counts an object's children or a table's rows, the
// contents change (a scroll bar goes at a resize, a list reloads to fewer rows), and its queued requests then
// name indexes that are gone:
// - scroll areas (QScrollArea, QGraphicsView and the charts, a header view, any QAbstractScrollArea without
//   an interface of its own): Qt's child() reads its list of children with no range check, and the pointer
//   read past the end brings the program down in QAccessibleCache::idForObject;
// - tables and lists (QTableView, QListView, the lists of combo boxes and of the calendar): Qt's child()
//   answers a header cell past the end, and its cellAt() answers none there, which the AT-SPI bridge of
//   Qt 6.4 then reads through (IsSelected, GetRowExtentAt, GetColumnExtentAt, GetRowColumnExtentsAtIndex).
// Their interfaces here answer none for every index outside an object's children, and a cell for every row
// and column a client names: one that is no longer there says so (its row and column -1, invalid).
namespace AccessibleInterfaces {

// Installs the factory of these interfaces, once. Call it after the QApplication (whose own factory is then
// asked after this one) and before any window exists: an interface that Qt made before stays Qt's.
void install();

// Whether `iface` is one of the interfaces made here.
bool isOwn(const QAccessibleInterface *iface);

} // namespace AccessibleInterfaces
