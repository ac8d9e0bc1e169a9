#include "widgets/list_table.h"

#include "theme/app_theme.h"

#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QTableView>

namespace {

constexpr int kRecuo = AppTheme::listCellInset;

// Keeps each cell's text 12 px from both sides of its column, so neighbouring columns stand 24 apart
// (a right-aligned amount and the date beside it included).
class RecuoDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override {
        QStyleOptionViewItem recuado = option;
        recuado.rect.adjust(kRecuo, 0, -kRecuo, 0);
        QStyledItemDelegate::paint(painter, recuado, index);
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override {
        return QStyledItemDelegate::sizeHint(option, index) + QSize(2 * kRecuo, 0);
    }
};

} // namespace

namespace ListTable {

void prepare(QTableView *table, int rowHeight) {
    table->setItemDelegate(new RecuoDelegate(table));
    prepareRows(table, rowHeight);
    QHeaderView *header = table->horizontalHeader();
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setHighlightSections(false);
    // Headings start and end where the cells' texts do.
    Style::set(header, Style::Variant::List);
}

void prepareRows(QTableView *table, int rowHeight) {
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setFocusPolicy(Qt::NoFocus);
    table->setWordWrap(false);
    table->setTextElideMode(Qt::ElideRight);
    table->setShowGrid(false);
    table->setMouseTracking(true);
    table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    table->verticalHeader()->hide();
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setDefaultSectionSize(rowHeight);
}

} // namespace ListTable

QFont ListTable::semiBoldFont() {
    QFont font;
    font.setWeight(QFont::DemiBold);
    return font;
}

QFont ListTable::smallFont(int pixelSize) {
    QFont font;
    font.setPixelSize(pixelSize);
    return font;
}
