#pragma once

#include "widgets/column_width.h"

#include <QHeaderView>
#include <QList>
#include <QTimer>

class QTableView;

// The heading row of a list (ListTable::installHeader). A heading longer than its column comes closer to the
// column's sides, as the cells' texts do, then ends in an ellipsis after its first letters and shows whole on
// hover (the style sheet's header label would cut it mid-letter). When the model's columns
// give their ColumnWidth (RecordColumn::width), the columns share the table's width by it: laid out again
// when the table's width changes (the window, a scroll bar) and, a turn later, when the rows change what the
// columns hold or a new look changes the fonts.
class ListHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit ListHeader(QTableView *table);

    void setModel(QAbstractItemModel *model) override;
    // The table hands its header each selection model it takes, before it takes it itself.
    void setSelectionModel(QItemSelectionModel *selectionModel) override;

    // What a column asks beyond its widest cell so that neighbouring texts stand apart (in
    // ListTable::prepare's lists, the room its cells keep around their text): half of it is given up before
    // the free texts when the room is short, the rest after them.
    void setSpacing(int spacing);
    // The heading as drawn in the column's present width.
    QString headingShown(int logicalIndex) const;
    // Whether the columns share the width by their descriptions (some column gives its ColumnWidth).
    bool sharesWidth() const { return _active; }
    // The room the column's width leaves on each side of its widest cell or its heading, the same for every
    // row (-1 before the columns are measured).
    int roomAround(int logicalIndex) const;
    // Where the heading stands in its section: within the style's padding while the column has room, closer
    // to the sides when it has not.
    QRect headingRect(int logicalIndex, const QRect &section) const;

    // While the columns are scrolled sideways (they cannot all stand at their least widths), the first column
    // stands still at the left, drawn over those scrolled under it (whole columns, ListTable): its logical
    // index and width (-1 and 0 while nothing is scrolled).
    int frozenSection() const;
    int frozenWidth() const;

signals:
    void selectionModelChanged(QItemSelectionModel *selectionModel);

protected:
    void paintEvent(QPaintEvent *event) override;
    void initStyleOptionForIndex(QStyleOptionHeader *option, int logicalIndex) const override;
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    bool viewportEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void _readWidths();
    void _contentChanged();
    // What the heading needs to show `text` whole in a column.
    int _headingWidth(int logicalIndex, const QString &text) const;
    // What the column's cells need to show the first letter of their text and an ellipsis.
    void _measure();
    void _layOut();
    // Scrolled sideways, the room the last step leaves beyond its columns given to the names or to its texts
    // (widths in and out), so that the list ends at the view's edge.
    void _fillLastStep(QList<int> &widths, const QList<ColumnWidth::Kind> &kinds) const;

    QTableView *_table;
    QList<ColumnWidth> _widths;
    // What each column's cells, its heading whole and its heading cut to its first letters need, by the last
    // measure.
    QList<int> _cells;
    QList<int> _heading;
    QList<int> _headingCut;
    int _spacing = 16;
    bool _active = false;
    bool _measured = false;
    bool _layingOut = false;
    QTimer _later;
    QList<QMetaObject::Connection> _modelConnections;
};
