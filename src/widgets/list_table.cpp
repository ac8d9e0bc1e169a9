#include "widgets/list_table.h"

#include "theme/app_theme.h"
#include "widgets/icon_actions_delegate.h"
#include "widgets/list_header.h"

#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolTip>

#include <algorithm>

namespace {

constexpr int kRecuo = AppTheme::listCellInset;
// How close to its column's sides a text may come when the room is short, before it is cut.
constexpr int kRecuoMinimo = 4;

// Keeps each cell's text 12 px from both sides of its column, so neighbouring columns stand 24 apart
// (a right-aligned amount and the date beside it included); in a narrow window the columns close up to 8
// apart before a text is cut (the list header gives the room around the texts up before the texts). The
// highlight of the current row still runs across the whole cell, so that a row reads as one band.
class RecuoDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override {
        QStyleOptionViewItem fundo = option;
        initStyleOption(&fundo, index);
        fundo.text.clear();
        fundo.icon = QIcon();
        fundo.features &= ~(QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration |
                            QStyleOptionViewItem::HasCheckIndicator);
        fundo.state &= ~QStyle::State_HasFocus;
        QStyle *style = option.widget ? option.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &fundo, painter, option.widget);

        // The content alone: its own background would tint the translucent highlight twice. The room around
        // it is the same for every row of the column, so that its texts line up.
        QStyleOptionViewItem recuado = option;
        int recuo = kRecuo;
        if (const ListHeader *header = cabecalho(option); header && header->sharesWidth())
            if (const int folga = header->roomAround(index.column()); folga >= 0)
                recuo = std::min(kRecuo, kRecuoMinimo + folga);
        recuado.rect.adjust(recuo, 0, -recuo, 0);
        recuado.state &= ~(QStyle::State_Selected | QStyle::State_MouseOver);
        QStyledItemDelegate::paint(painter, recuado, index);
    }

    // What the text needs whole: where the list header shares the width, with the least room around it (the
    // header asks the rest, ListHeader::setSpacing).
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override {
        const ListHeader *header = cabecalho(option);
        const int recuo = header && header->sharesWidth() ? kRecuoMinimo : kRecuo;
        return QStyledItemDelegate::sizeHint(option, index) + QSize(2 * recuo, 0);
    }

private:
    static const ListHeader *cabecalho(const QStyleOptionViewItem &option) {
        const auto *view = qobject_cast<const QTableView *>(option.widget);
        return view ? qobject_cast<const ListHeader *>(view->horizontalHeader()) : nullptr;
    }
};

// A cell whose text ends in an ellipsis shows it whole in a tooltip, whatever delegate draws it: the cell is
// cut when its delegate needs more room than the column gives. A tooltip of the model's own comes first, and
// painted row actions name themselves.
class DicaDoTextoCortado : public QObject {
public:
    explicit DicaDoTextoCortado(QTableView *table)
        : QObject(table)
        , _table(table) {
        table->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() != QEvent::ToolTip) return false;
        const auto *ajuda = static_cast<QHelpEvent *>(event);
        const QModelIndex index = _table->indexAt(ajuda->pos());
        if (!index.isValid() || !index.data(Qt::ToolTipRole).toString().isEmpty()) return false;
        QAbstractItemDelegate *delegate = _table->itemDelegateForIndex(index);
        if (!delegate || qobject_cast<IconActionsDelegate *>(delegate)) return false;
        const QString texto = index.data(Qt::DisplayRole).toString();
        const QRect celula = _table->visualRect(index);
        if (texto.isEmpty() || delegate->sizeHint(opcaoDaCelula(celula), index).width() <= celula.width())
            return false;
        QToolTip::showText(ajuda->globalPos(), texto, _table->viewport(), celula);
        return true;
    }

private:
    // What the view hands its delegates (initViewItemOption is not public).
    QStyleOptionViewItem opcaoDaCelula(const QRect &celula) const {
        QStyleOptionViewItem opcao;
        opcao.initFrom(_table->viewport());
        opcao.widget = _table;
        opcao.font = _table->font();
        opcao.rect = celula;
        opcao.textElideMode = _table->textElideMode();
        const int icone = _table->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, _table);
        opcao.decorationSize = _table->iconSize().isValid() ? _table->iconSize() : QSize(icone, icone);
        opcao.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
        return opcao;
    }

    QTableView *_table;
};

} // namespace

namespace ListTable {

void prepare(QTableView *table, int rowHeight) {
    table->setItemDelegate(new RecuoDelegate(table));
    prepareRows(table, rowHeight);
    // The cells' inset keeps the texts apart where there is room.
    static_cast<ListHeader *>(table->horizontalHeader())->setSpacing(2 * (kRecuo - kRecuoMinimo));
    QHeaderView *header = table->horizontalHeader();
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setHighlightSections(false);
    // Headings start and end where the cells' texts do.
    Style::set(header, Style::Variant::List);
}

int larguraPara(QTableView *table, const QString &amostra) {
    // The font the style sheet gives the table, not the one it had before being polished.
    table->ensurePolished();
    const int margem = table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1;
    return table->fontMetrics().horizontalAdvance(amostra) + 2 * (kRecuoMinimo + margem) + 2;
}

void installHeader(QTableView *table) {
    if (qobject_cast<ListHeader *>(table->horizontalHeader())) return;
    table->setHorizontalHeader(new ListHeader(table));
}

void prepareRows(QTableView *table, int rowHeight) {
    installHeader(table);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Reached by Tab and left by Tab; the arrows move a highlighted current row, whose painted actions the
    // keyboard opens (IconActionsDelegate).
    table->setFocusPolicy(Qt::StrongFocus);
    table->setTabKeyNavigation(false);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setWordWrap(false);
    table->setTextElideMode(Qt::ElideRight);
    table->setShowGrid(false);
    table->setMouseTracking(true);
    table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    table->verticalHeader()->hide();
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setDefaultSectionSize(rowHeight);
    new DicaDoTextoCortado(table);
}

} // namespace ListTable
