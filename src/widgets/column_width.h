#pragma once

#include <QMetaType>
#include <Qt>

// How a column of a list shares the table's width with the others: given in the column's description
// (RecordColumn::width) and followed by the list's header (ListHeader) whenever the table's width or its rows
// change. A row's values (amounts, numbers, dates, documents, telephones, codes), its status and its actions
// are never cut. When the room is short the columns first close up a little, then the long free texts give
// way (cut with an ellipsis, whole on hover) down to their minimum, then the columns and their headings close
// up further, then the headings wider than their cells are shortened to their first four letters, and last
// the text that names the row gives way down to its minimum. Where that is still too wide the list scrolls
// sideways, its first column standing still at the left (ListTable). A list whose columns say nothing keeps
// the view's own widths.
struct ColumnWidth {
    enum class Kind : quint8 { Unset, Fit, Value, Stretch, GivesWay };

    Kind kind = Kind::Unset;
    int minimum = 0;
    int preferred = 0;

    // As wide as its heading and its widest cell, never narrower: a number, a date, an amount, a badge, the
    // row's actions.
    static constexpr ColumnWidth fit() { return {Kind::Fit, 0, 0}; }
    // A short value (a document, a telephone, a code, a date, a second amount): whole, as fit(), and never
    // narrower than `minimum` (a column of blank cells keeps room for the value it stands for).
    static constexpr ColumnWidth value(int minimum) { return {Kind::Value, minimum, minimum}; }
    // Takes the room the others leave (the text that names the row): as wide as its texts up to `preferred`
    // while the free texts and the headings can still give way, then down to `minimum`, the last to give way.
    static constexpr ColumnWidth stretch(int minimum, int preferred = 0) {
        return {Kind::Stretch, minimum, preferred > minimum ? preferred : minimum};
    }
    // A free text: as wide as its heading and its widest cell up to `preferred`, the first to give way, down
    // to `minimum`.
    static constexpr ColumnWidth givesWay(int minimum, int preferred) {
        return {Kind::GivesWay, minimum, preferred > minimum ? preferred : minimum};
    }

    friend constexpr bool operator==(const ColumnWidth &, const ColumnWidth &) = default;
};
Q_DECLARE_METATYPE(ColumnWidth)

// The header role under which a model gives a column's ColumnWidth.
inline constexpr int ColumnWidthRole = Qt::UserRole + 0x4c57;
