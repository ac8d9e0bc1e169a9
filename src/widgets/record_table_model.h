#pragma once

#include <QAbstractTableModel>
#include <QBrush>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QString>
#include <QTimer>

#include "widgets/column_width.h"

#include <algorithm>
#include <concepts>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

// How many rows a slice-filled model inserts per turn of the event loop (see setRowsInSlices).
inline constexpr qsizetype kRowsPerSlice = 2000;

// One column of a RecordTableModel: its header and how a record shows in it. Only `header` and `text` are
// needed; a role left empty is left to the view. Written with designated initialisers:
//   {.header = "Valor", .text = valorDe, .alignment = Qt::AlignRight | Qt::AlignVCenter, .font = negrito}
template <typename T> struct RecordColumn {
    QString header;
    std::function<QString(const T &)> text;
    // For the cells and the header; none keeps the view's defaults (cells on the left, header centred).
    std::optional<Qt::Alignment> alignment;
    // An invalid colour keeps the view's text colour.
    std::function<QColor(const T &)> foreground;
    // Only the attributes set on the font apply (see boldFont()).
    std::function<QFont(const T &)> font;
    std::function<QString(const T &)> toolTip;
    std::function<Qt::CheckState(const T &)> checkState;
    // When given, the check box is the user's to change: it answers whether the record took the state.
    std::function<bool(T &, Qt::CheckState)> setCheckState;
    // An icon before the text.
    std::function<QIcon(const T &)> decoration;
    // What a screen reader says of a cell that a delegate paints (a card, a badge): none says the text.
    std::function<QString(const T &)> accessibleText;
    // How it shares a list's width with the other columns (ListHeader): whole, taking the room left, or
    // giving way first.
    ColumnWidth width;
    // What a screen reader calls a column whose header shows no text (the row actions'): none says the
    // header.
    QString accessibleHeader;
};

// The view's font in bold, for RecordColumn::font.
inline QFont boldFont() {
    QFont font;
    font.setBold(true);
    return font;
}

// The view's font in semi-bold (the name that leads a row, an amount), for RecordColumn::font.
inline QFont demiBoldFont() {
    QFont font;
    font.setWeight(QFont::DemiBold);
    return font;
}

// Semi-bold and underlined: the number that opens its record, for RecordColumn::font.
inline QFont underlinedDemiBoldFont() {
    QFont font = demiBoldFont();
    font.setUnderline(true);
    return font;
}

// The view's font at a smaller pixel size (details beside the main text), for RecordColumn::font.
inline QFont smallFont(int pixelSize) {
    QFont font;
    font.setPixelSize(pixelSize);
    return font;
}

// The one table model of the program: a list of records of one type shown through column descriptions.
// Every change reaches the views row by row (rows inserted, removed or changed), never as a reset, so a
// view keeps its scroll position, selection and current row, and a 5,000-row list or a 500-line cart
// repaints only what changed.
//
//   auto *model = new RecordTableModel<Produto>({
//       {.header = "Codigo", .text = [](const Produto &p) { return p.codigoBarras; }},
//       {.header = "Preco", .text = [](const Produto &p) { return formatMoney(p.preco); },
//        .alignment = Qt::AlignRight | Qt::AlignVCenter},
//   }, this);
//   model->setRowKey(&Produto::id); // optional: setRows() then matches rows by id
//   model->setRows(provider.produtos());
template <typename T> class RecordTableModel : public QAbstractTableModel {
public:
    explicit RecordTableModel(QList<RecordColumn<T>> columns, QObject *parent = nullptr)
        : QAbstractTableModel(parent)
        , _columns(std::move(columns)) {
        _slices.setSingleShot(true);
        _slices.setInterval(0);
        _slices.callOnTimeout([this] { _nextSlice(); });
    }

    // How setRows() recognises a record it already shows: a member (&Produto::id) or a function answering
    // a value QHash can hold. Without a key, or with keys repeated or reordered, rows are matched by
    // position, keeping the unchanged ones at both ends.
    template <typename KeyOf> void setRowKey(KeyOf keyOf) {
        _match = [keyOf](const QList<T> &current, const QList<T> &fresh) -> std::optional<std::vector<int>> {
            using Key = std::decay_t<std::invoke_result_t<const KeyOf &, const T &>>;
            QHash<Key, int> positions;
            positions.reserve(fresh.size());
            for (int i = 0; i < fresh.size(); ++i) {
                Key key = std::invoke(keyOf, fresh[i]);
                if (positions.contains(key)) return std::nullopt;
                positions.insert(std::move(key), i);
            }
            std::vector<int> target(current.size(), -1);
            std::vector<bool> taken(fresh.size(), false);
            for (int i = 0; i < current.size(); ++i) {
                const auto found = positions.constFind(std::invoke(keyOf, current[i]));
                if (found == positions.cend()) continue;
                if (taken[*found]) return std::nullopt;
                taken[*found] = true;
                target[i] = *found;
            }
            return target;
        };
    }

    // What a screen reader is told of a row beyond its cells (the actions painted in it): the description of
    // every cell of the row.
    void setRowDescription(std::function<QString(int row)> describe) {
        _rowDescription = std::move(describe);
    }

    const QList<T> &rows() const { return _rows; }
    const T &record(int row) const { return _rows.at(row); }

    // Shows these records instead, telling the views only what differs.
    void setRows(QList<T> fresh) {
        _stopSlices();
        _setRows(std::move(fresh));
    }

    // Shows these records as setRows() does, except that a list growing by more than `slice` rows grows a
    // slice per turn of the event loop: the first rows show at once and the window never waits on the
    // insertion of a whole large list. A later setRows(), setRowsInSlices() or clear() drops the rows
    // still to come, so two lists never mix; single-row changes apply to the rows shown.
    void setRowsInSlices(QList<T> fresh, qsizetype slice = kRowsPerSlice) {
        _stopSlices();
        const qsizetype now = _rows.size() + std::max<qsizetype>(1, slice);
        if (fresh.size() <= now) {
            _setRows(std::move(fresh));
            return;
        }
        QList<T> first = fresh.first(now);
        _toCome = std::move(fresh);
        _comeFrom = now;
        _sliceSize = std::max<qsizetype>(1, slice);
        _setRows(std::move(first));
        _slices.start();
    }

    // The rows a slice fill has still to insert (none once every row shows).
    qsizetype rowsToCome() const { return _toCome.size() - _comeFrom; }

    void insertRecord(int row, T record) {
        beginInsertRows({}, row, row);
        _rows.insert(row, std::move(record));
        endInsertRows();
    }
    void appendRecord(T record) { insertRecord(int(_rows.size()), std::move(record)); }
    void replaceRecord(int row, T record) {
        _rows[row] = std::move(record);
        _rowsChanged(row, row);
    }
    void removeRecords(int row, int count) {
        if (count <= 0) return;
        beginRemoveRows({}, row, row + count - 1);
        _rows.remove(row, count);
        endRemoveRows();
    }
    void removeRecord(int row) { removeRecords(row, 1); }
    void clear() {
        _stopSlices();
        removeRecords(0, int(_rows.size()));
    }
    // Something the cells show changed outside the records (the theme's colours): every cell is read again.
    void refreshAll() {
        if (!_rows.isEmpty()) _rowsChanged(0, int(_rows.size()) - 1);
    }

    int rowCount(const QModelIndex &parent = {}) const override {
        return parent.isValid() ? 0 : int(_rows.size());
    }
    int columnCount(const QModelIndex &parent = {}) const override {
        return parent.isValid() ? 0 : int(_columns.size());
    }

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override {
        if (!_isCell(index)) return {};
        const T &r = _rows.at(index.row());
        const RecordColumn<T> &c = _columns.at(index.column());
        switch (role) {
        case Qt::DisplayRole:
            return c.text ? QVariant(c.text(r)) : QVariant();
        case Qt::TextAlignmentRole:
            return c.alignment ? QVariant(int(*c.alignment)) : QVariant();
        case Qt::ForegroundRole:
            if (c.foreground) {
                const QColor color = c.foreground(r);
                if (color.isValid()) return QBrush(color);
            }
            return {};
        case Qt::FontRole:
            return c.font ? QVariant(c.font(r)) : QVariant();
        case Qt::ToolTipRole:
            return c.toolTip ? QVariant(c.toolTip(r)) : QVariant();
        case Qt::CheckStateRole:
            return c.checkState ? QVariant(int(c.checkState(r))) : QVariant();
        case Qt::DecorationRole:
            return c.decoration ? QVariant(c.decoration(r)) : QVariant();
        case Qt::AccessibleTextRole:
            return c.accessibleText ? QVariant(c.accessibleText(r)) : QVariant();
        case Qt::AccessibleDescriptionRole:
            return _rowDescription ? QVariant(_rowDescription(index.row())) : QVariant();
        default:
            return {};
        }
    }

    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override {
        if (role != Qt::CheckStateRole || !_isCell(index)) return false;
        const RecordColumn<T> &c = _columns.at(index.column());
        if (!c.setCheckState || !c.setCheckState(_rows[index.row()], Qt::CheckState(value.toInt())))
            return false;
        // Other columns may follow the state.
        _rowsChanged(index.row(), index.row());
        return true;
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override {
        if (orientation != Qt::Horizontal || section < 0 || section >= _columns.size())
            return QAbstractTableModel::headerData(section, orientation, role);
        const RecordColumn<T> &c = _columns.at(section);
        if (role == Qt::DisplayRole) return c.header;
        if (role == Qt::AccessibleTextRole && !c.accessibleHeader.isEmpty()) return c.accessibleHeader;
        if (role == Qt::TextAlignmentRole && c.alignment) return int(*c.alignment);
        if (role == ColumnWidthRole && c.width.kind != ColumnWidth::Kind::Unset)
            return QVariant::fromValue(c.width);
        return {};
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override {
        if (!_isCell(index)) return Qt::NoItemFlags;
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
        if (_columns.at(index.column()).setCheckState) f |= Qt::ItemIsUserCheckable;
        return f;
    }

private:
    static constexpr bool comparable = std::equality_comparable<T>;

    void _setRows(QList<T> fresh) {
        if (_match && !_rows.isEmpty() && !fresh.isEmpty()) {
            if (const auto target = _match(_rows, fresh); target && _orderKept(*target)) {
                _setByKey(*target, std::move(fresh));
                return;
            }
        }
        _setByPosition(std::move(fresh));
    }

    void _stopSlices() {
        _slices.stop();
        _toCome = {};
        _comeFrom = 0;
    }

    void _nextSlice() {
        const qsizetype count = std::min(_sliceSize, rowsToCome());
        if (count <= 0) return;
        const int first = int(_rows.size());
        beginInsertRows({}, first, first + int(count) - 1);
        _rows.append(_toCome.sliced(_comeFrom, count));
        _comeFrom += count;
        endInsertRows();
        if (rowsToCome() > 0)
            _slices.start();
        else
            _stopSlices();
    }

    bool _isCell(const QModelIndex &index) const {
        return index.isValid() && index.model() == this && index.row() < _rows.size() &&
               index.column() < _columns.size();
    }

    void _rowsChanged(int first, int last) {
        emit dataChanged(index(first, 0), index(last, int(_columns.size()) - 1));
    }

    // The runs of neighbouring rows in [first, last) where the fresh records differ from the shown ones
    // (every row, for records without equality), as [first, last] pairs.
    std::vector<std::pair<int, int>> _differing(const QList<T> &fresh, int first, int last) const {
        if constexpr (!comparable) {
            if (first >= last) return {};
            return {{first, last - 1}};
        } else {
            std::vector<std::pair<int, int>> runs;
            int run = -1;
            for (int row = first; row <= last; ++row) {
                const bool differs = row < last && !(_rows.at(row) == fresh.at(row));
                if (differs && run < 0) {
                    run = row;
                } else if (!differs && run >= 0) {
                    runs.emplace_back(run, row - 1);
                    run = -1;
                }
            }
            return runs;
        }
    }

    // Takes the fresh records of rows [first, last) that differ from the shown ones and tells the views, in
    // runs of neighbouring rows. Only the records that differ are copied; the rest of the list stays.
    void _takeChanged(const QList<T> &fresh, int first, int last) {
        for (const auto &[from, to] : _differing(fresh, first, last)) {
            std::copy(fresh.cbegin() + from, fresh.cbegin() + to + 1, _rows.begin() + from);
            _rowsChanged(from, to);
        }
    }

    // Shows `fresh`, row for row the records shown now and the same outside rows [first, last): the list
    // is taken whole (no record is copied) and the views are told of the rows that differ.
    void _takeAll(QList<T> fresh, int first, int last) {
        const auto runs = _differing(fresh, first, last);
        _rows = std::move(fresh);
        for (const auto &[from, to] : runs)
            _rowsChanged(from, to);
    }

    // Whether the records kept keep their order (a re-sorted list is matched by position instead).
    static bool _orderKept(const std::vector<int> &target) {
        int last = -1;
        for (const int t : target) {
            if (t < 0) continue;
            if (t < last) return false;
            last = t;
        }
        return true;
    }

    void _setByKey(std::vector<int> target, QList<T> fresh) {
        // Records gone, from the end, in runs.
        for (int row = int(target.size()) - 1; row >= 0;) {
            if (target[row] >= 0) {
                --row;
                continue;
            }
            int first = row;
            while (first > 0 && target[first - 1] < 0)
                --first;
            removeRecords(first, row - first + 1);
            target.erase(target.begin() + first, target.begin() + row + 1);
            row = first - 1;
        }
        // New records, in runs, before the kept record that follows them.
        int row = 0;
        for (int j = 0; j < fresh.size();) {
            if (row < int(target.size()) && target[row] == j) {
                ++row;
                ++j;
                continue;
            }
            const int next = row < int(target.size()) ? target[row] : int(fresh.size());
            beginInsertRows({}, row, row + next - j - 1);
            for (int k = j; k < next; ++k) {
                _rows.insert(row + k - j, fresh.at(k));
                target.insert(target.begin() + row + k - j, k);
            }
            endInsertRows();
            row += next - j;
            j = next;
        }
        // Now row for row the same records: tell the views which changed.
        _takeAll(std::move(fresh), 0, int(_rows.size()));
    }

    void _setByPosition(QList<T> fresh) {
        const int oldCount = int(_rows.size());
        const int newCount = int(fresh.size());
        const int common = std::min(oldCount, newCount);
        int head = 0;
        int tail = 0;
        if constexpr (comparable) {
            while (head < common && _rows.at(head) == fresh.at(head))
                ++head;
            while (tail < common - head && _rows.at(oldCount - 1 - tail) == fresh.at(newCount - 1 - tail))
                ++tail;
        }
        // Between the unchanged ends: the rows both lists have change in place, the rest come or go.
        const int middle = std::min(oldCount, newCount) - head - tail;
        if (newCount == oldCount) {
            _takeAll(std::move(fresh), head, head + middle);
            return;
        }
        if (middle > 0) _takeChanged(fresh, head, head + middle);
        if (newCount > oldCount) {
            beginInsertRows({}, head + middle, head + middle + newCount - oldCount - 1);
            _rows = std::move(fresh);
            endInsertRows();
        } else if (newCount < oldCount) {
            beginRemoveRows({}, head + middle, head + middle + oldCount - newCount - 1);
            _rows = std::move(fresh);
            endRemoveRows();
        }
    }

    QList<RecordColumn<T>> _columns;
    QList<T> _rows;
    std::function<QString(int)> _rowDescription;
    std::function<std::optional<std::vector<int>>(const QList<T> &, const QList<T> &)> _match;
    // A slice fill under way: the list being shown, from which position its rows are still to come.
    QList<T> _toCome;
    qsizetype _comeFrom = 0;
    qsizetype _sliceSize = kRowsPerSlice;
    QTimer _slices;
};
