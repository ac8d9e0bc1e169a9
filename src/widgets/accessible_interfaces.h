#pragma once

class QAccessibleInterface;

// What assistive technology (a screen reader over AT-SPI) is answered for the widgets whose interfaces in
// Qt 6.4 fail on an index or an offset at or past the end of what they hold. A client counts an object's
// children or a table's rows, the contents change (a scroll bar goes at a resize, a list reloads to fewer
// rows), and its queued requests then name indexes that are gone; it asks for the word at the caret:
// - scroll areas (QScrollArea, QGraphicsView and the charts, a header view, any QAbstractScrollArea without
//   an interface of its own): Qt's child() reads its list of children with no range check, and the pointer
//   read past the end brings the program down in QAccessibleCache::idForObject;
// - tables and lists (QTableView, QListView, the lists of combo boxes and of the calendar): Qt's child()
//   answers a header cell past the end, and its cellAt() answers none there, which the AT-SPI bridge of
//   Qt 6.4 then reads through (IsSelected, GetRowExtentAt, GetColumnExtentAt, GetRowColumnExtentsAtIndex);
// - fields and spin boxes (QLineEdit, the calendar's year): asked for the word or the sentence at the end of
//   the text, as a screen reader asks at the caret, Qt's text interface looks for its end for ever.
// - tool buttons: Qt's interface answers a button's menu as its child 0 while counting no child (and the
//   menu, a window, is nobody's child), and its action does not open a menu that opens at once.
// Their interfaces here answer none for every index outside an object's children, a cell for every row and
// column a client names (one that is no longer there says so: its row and column -1, invalid), the cells a
// client holds for as long as their rows are there (a list that grows by a page keeps them), and the item at
// every offset of a text. What Qt leaves without a name goes by what holds it: a header view by its table, a
// scrolling page of a dialog by the dialog's title, a combo box's list and a spin box's field by the control.
namespace AccessibleInterfaces {

// Installs the factory of these interfaces, once. Call it after the QApplication (whose own factory is then
// asked after this one) and before any window exists: an interface that Qt made before stays Qt's.
void install();

// Whether `iface` is one of the interfaces made here.
bool isOwn(const QAccessibleInterface *iface);

} // namespace AccessibleInterfaces
