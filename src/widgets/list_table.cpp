#include "widgets/list_table.h"

#include "theme/app_theme.h"
#include "widgets/icon_actions_delegate.h"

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

// Keeps each cell's text 12 px from both sides of its column, so neighbouring columns stand 24 apart
// (a right-aligned amount and the date beside it included). The highlight of the current row still runs
// across the whole cell, so that a row reads as one band.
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

        // The content alone: its own background would tint the translucent highlight twice.
        QStyleOptionViewItem recuado = option;
        recuado.rect.adjust(kRecuo, 0, -kRecuo, 0);
        recuado.state &= ~(QStyle::State_Selected | QStyle::State_MouseOver);
        QStyledItemDelegate::paint(painter, recuado, index);
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override {
        return QStyledItemDelegate::sizeHint(option, index) + QSize(2 * kRecuo, 0);
    }
};

// Lays the columns out again whenever the room for them changes (the window, a scroll bar coming or going).
class AjusteDeColunas : public QObject {
public:
    AjusteDeColunas(QTableView *table, QList<ListTable::Coluna> colunas)
        : QObject(table)
        , _table(table)
        , _colunas(std::move(colunas)) {
        QHeaderView *header = table->horizontalHeader();
        header->setStretchLastSection(false);
        int menor = header->minimumSectionSize();
        for (const ListTable::Coluna &c : _colunas)
            menor = std::min(menor, c.minimo);
        header->setMinimumSectionSize(std::max(1, menor));
        header->setSectionResizeMode(QHeaderView::Fixed);
        table->viewport()->installEventFilter(this);
    }

    void ajustar() {
        const int espaco = _table->viewport()->width();
        int natural = 0;
        int folga = 0; // how much the ones that give way can give
        int esticaveis = 0;
        for (const ListTable::Coluna &c : _colunas) {
            natural += c.largura;
            if (!c.esticavel) folga += c.largura - c.minimo;
            esticaveis += c.esticavel ? 1 : 0;
        }
        const int sobra = std::max(0, espaco - natural);
        const int falta = std::clamp(natural - espaco, 0, folga);
        QHeaderView *header = _table->horizontalHeader();
        int dadaAteAqui = 0;
        int folgaAteAqui = 0;
        int esticadas = 0;
        for (int i = 0; i < _colunas.size(); ++i) {
            const ListTable::Coluna &c = _colunas[i];
            int largura = c.largura;
            if (c.esticavel) {
                // The room left over, shared out so that the parts add up to it exactly.
                ++esticadas;
                largura += sobra * esticadas / esticaveis - sobra * (esticadas - 1) / esticaveis;
            } else if (folga > 0) {
                folgaAteAqui += c.largura - c.minimo;
                const int dada = falta * folgaAteAqui / folga;
                largura -= dada - dadaAteAqui;
                dadaAteAqui = dada;
            }
            header->resizeSection(i, largura);
        }
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::Resize) ajustar();
        return false;
    }

private:
    QTableView *_table;
    QList<ListTable::Coluna> _colunas;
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
    QHeaderView *header = table->horizontalHeader();
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setHighlightSections(false);
    // Headings start and end where the cells' texts do.
    Style::set(header, Style::Variant::List);
}

void setColumnWidths(QTableView *table, const QList<Coluna> &colunas) {
    (new AjusteDeColunas(table, colunas))->ajustar();
}

int larguraPara(QTableView *table, const QString &amostra) {
    // The font the style sheet gives the table, not the one it had before being polished.
    table->ensurePolished();
    const int margem = table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1;
    return table->fontMetrics().horizontalAdvance(amostra) + 2 * (kRecuo + margem) + 2;
}

void prepareRows(QTableView *table, int rowHeight) {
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
