#include "widgets/list_table.h"

#include "theme/app_theme.h"
#include "widgets/icon_actions_delegate.h"
#include "widgets/list_header.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QScrollBar>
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

// While the list scrolls sideways (its columns cannot all stand at their least widths: values are never cut),
// its first column stands still at the left, drawn over the columns scrolled under it, so that each row still
// says whose it is. A click on it is a click on that row's first cell. The list scrolls by whole columns: the
// next one always starts at the still column's edge, never partly under it (a document whose first digits
// hide there reads as another), and at the end of the scroll the last column ends at the view's edge (the
// list header gives the last step's columns the room beside them). Only the person scrolls the list
// sideways: pressing a row's action or its still first cell, and moving the current row (the arrows, a
// screen reader, the program), leave it where it is.
class PrimeiraColunaFixa : public QObject {
public:
    explicit PrimeiraColunaFixa(QTableView *table)
        : QObject(table)
        , _table(table) {
        table->viewport()->installEventFilter(this);
        QScrollBar *barra = table->horizontalScrollBar();
        // Scrolling moves what is drawn: the column drawn still is drawn again.
        connect(barra, &QScrollBar::valueChanged, this, [this, table, barra](int valor) {
            table->viewport()->update();
            table->horizontalHeader()->viewport()->update();
            pararEmColuna(valor);
            // Where the person left it, unless the view is following a new current cell (settled after it).
            if (!seguindoAtual()) _repouso = barra->value();
        });
        // Columns of new widths: where the scroll stands is a column's start again.
        connect(table->horizontalHeader(), &QHeaderView::sectionResized, this,
                [this] { pararEmColuna(_table->horizontalScrollBar()->value()); });
        if (auto *header = qobject_cast<ListHeader *>(table->horizontalHeader()))
            connect(header, &ListHeader::selectionModelChanged, this, &PrimeiraColunaFixa::seguir);
        seguir(table->selectionModel());
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        // Only these are taken: the viewport also speaks while the table is half destroyed (its children go
        // after its own part), when nothing of the table may be asked.
        switch (event->type()) {
        case QEvent::Paint:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::ToolTip:
            break;
        default:
            return false;
        }
        if (_dentro) return false;
        const ListHeader *header = qobject_cast<const ListHeader *>(_table->horizontalHeader());
        const int coluna = header ? header->frozenSection() : -1;
        const int largura = coluna < 0 ? 0 : header->sectionSize(coluna);
        if (event->type() == QEvent::MouseButtonPress) {
            // A row's action runs where its button stands, and the still column is in view: the view's
            // scroll to the pressed cell, a moment later, is not asked for.
            auto *mouse = static_cast<QMouseEvent *>(event);
            const bool naFixa = mouse->position().x() < largura;
            if (naFixa || naAcao(mouse->position().toPoint())) {
                const bool rolar = _table->hasAutoScroll();
                _table->setAutoScroll(false);
                enviar(mouse, naFixa ? _table->columnViewportPosition(coluna) : 0);
                _table->setAutoScroll(rolar);
                return true;
            }
        }
        if (coluna < 0) return false;
        switch (event->type()) {
        case QEvent::Paint: {
            // The view paints first, then the column over it where the view paints.
            const QRect area = static_cast<QPaintEvent *>(event)->rect();
            if (area.left() >= largura) return false;
            _dentro = true;
            QCoreApplication::sendEvent(_table->viewport(), event);
            _dentro = false;
            pintar(coluna, largura, area);
            return true;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->position().x() >= largura) return false;
            // Where the first cell of the row really is (to the left of the view).
            enviar(mouse, _table->columnViewportPosition(coluna));
            return true;
        }
        case QEvent::ToolTip: {
            const auto *ajuda = static_cast<QHelpEvent *>(event);
            if (ajuda->pos().x() >= largura) return false;
            QHelpEvent movida(
                QEvent::ToolTip,
                QPoint(_table->columnViewportPosition(coluna) + ajuda->pos().x(), ajuda->pos().y()),
                ajuda->globalPos());
            _dentro = true;
            QCoreApplication::sendEvent(_table->viewport(), &movida);
            _dentro = false;
            return true;
        }
        default:
            return false;
        }
    }

private:
    // The mouse event handed to the view, moved sideways by `dx`.
    void enviar(QMouseEvent *mouse, int dx) {
        const QPointF onde(mouse->position().x() + dx, mouse->position().y());
        QMouseEvent movido(mouse->type(), onde, mouse->scenePosition(), mouse->globalPosition(),
                           mouse->button(), mouse->buttons(), mouse->modifiers());
        _dentro = true;
        QCoreApplication::sendEvent(_table->viewport(), &movido);
        _dentro = false;
        mouse->setAccepted(movido.isAccepted());
    }

    // Whether a row's action button stands at that point of the view.
    bool naAcao(const QPoint &ponto) const {
        const QModelIndex index = _table->indexAt(ponto);
        const auto *acoes =
            index.isValid() ? qobject_cast<const IconActionsDelegate *>(_table->itemDelegateForIndex(index))
                            : nullptr;
        return acoes && acoes->acaoEm(_table->visualRect(index), ponto, index.row()) >= 0;
    }

    // The view scrolls to each new current cell. Along the row (Left, Right) that is asked for, but not to
    // the still first column, which is in view; to another row, the list goes up or down to it and stays
    // where it was sideways (the row's first cell, made current by a move, lies to the left of the view while
    // the list is scrolled, and would take it back to its start). The selection model tells of the new
    // current's row and column after the view has scrolled to it.
    void seguir(QItemSelectionModel *selecao) {
        for (const QMetaObject::Connection &c : std::as_const(_selecao))
            disconnect(c);
        _selecao.clear();
        _modelo = selecao;
        _atual = selecao ? selecao->currentIndex() : QModelIndex();
        _repouso = _table->horizontalScrollBar()->value();
        if (!selecao) return;
        _selecao = {
            connect(selecao, &QItemSelectionModel::currentRowChanged, this, &PrimeiraColunaFixa::seguida),
            connect(selecao, &QItemSelectionModel::currentColumnChanged, this, &PrimeiraColunaFixa::seguida)};
    }

    void seguida(const QModelIndex &atual, const QModelIndex &anterior) {
        // Its row and its column both changed: told twice.
        if (_atual == atual) return;
        _atual = atual;
        const auto *header = qobject_cast<const ListHeader *>(_table->horizontalHeader());
        const bool aoLongo = atual.isValid() && anterior.isValid() && atual.row() == anterior.row() &&
                             (!header || atual.column() != header->frozenSection());
        QScrollBar *barra = _table->horizontalScrollBar();
        if (!aoLongo && barra->value() != _repouso) barra->setValue(_repouso);
        _repouso = barra->value();
    }

    // Between the selection model taking a new current cell and its telling of it.
    bool seguindoAtual() const { return _modelo && _modelo->currentIndex() != _atual; }

    // The scroll positions at which a column starts at the first column's edge, in order (the first 0); none
    // while the columns do not share the list's width.
    QList<int> paradas() const {
        const auto *header = qobject_cast<const ListHeader *>(_table->horizontalHeader());
        if (!header || !header->sharesWidth()) return {};
        QList<int> paradas;
        int borda = -1;
        for (int visual = 0; visual < header->count(); ++visual) {
            const int coluna = header->logicalIndex(visual);
            if (header->isSectionHidden(coluna)) continue;
            if (borda < 0)
                borda = header->sectionPosition(coluna) + header->sectionSize(coluna);
            else if (paradas.isEmpty() || header->sectionPosition(coluna) - borda > paradas.last())
                paradas.append(header->sectionPosition(coluna) - borda);
        }
        return paradas;
    }

    // Moved off a column's start, the scroll goes on to the next one in the direction it moved (so that what
    // a key, the wheel or Qt's scrolling to a cell asked for comes whole into view), or to the nearest while
    // the bar is dragged. Its end is a column's start (the list header lays the columns out so), unless the
    // last column is wider than the room beside the first one.
    void pararEmColuna(int valor) {
        QScrollBar *barra = _table->horizontalScrollBar();
        const QList<int> paradas = this->paradas();
        if (_ajustando || paradas.isEmpty() || paradas.contains(valor) || valor == barra->maximum()) {
            _anterior = valor;
            return;
        }
        const auto depois = std::lower_bound(paradas.cbegin(), paradas.cend(), valor);
        const int seguinte = depois == paradas.cend() ? barra->maximum() : *depois;
        const int anterior = depois == paradas.cbegin() ? 0 : *(depois - 1);
        int alvo = valor > _anterior ? seguinte : anterior;
        if (barra->isSliderDown()) alvo = seguinte - valor < valor - anterior ? seguinte : anterior;
        _ajustando = true;
        barra->setValue(alvo);
        _ajustando = false;
        _anterior = barra->value();
    }

    void pintar(int coluna, int largura, const QRect &area) {
        QWidget *vista = _table->viewport();
        QPainter painter(vista);
        const QRect faixa(0, 0, largura, vista->height());
        painter.setClipRect(faixa & area);
        painter.fillRect(faixa, vista->palette().brush(vista->backgroundRole()));
        QAbstractItemModel *modelo = _table->model();
        // The rows where the view paints (none below the last).
        const int primeira = _table->rowAt(area.top());
        const int ultima = _table->rowAt(area.bottom()) < 0 && modelo ? modelo->rowCount() - 1
                                                                      : _table->rowAt(area.bottom());
        const QPoint mouse = vista->mapFromGlobal(QCursor::pos());
        for (int linha = primeira; modelo && linha >= 0 && linha <= ultima; ++linha) {
            if (_table->isRowHidden(linha)) continue;
            const QModelIndex index = modelo->index(linha, coluna);
            QRect celula = _table->visualRect(index);
            celula.moveLeft(0);
            QStyleOptionViewItem opcao;
            opcao.initFrom(vista);
            opcao.widget = _table;
            opcao.font = _table->font();
            opcao.rect = celula;
            opcao.textElideMode = _table->textElideMode();
            // As the view hands it its delegates.
            opcao.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
            opcao.decorationAlignment = Qt::AlignCenter;
            opcao.showDecorationSelected = true;
            const int icone = _table->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, _table);
            opcao.decorationSize = _table->iconSize().isValid() ? _table->iconSize() : QSize(icone, icone);
            opcao.state &= ~(QStyle::State_MouseOver | QStyle::State_HasFocus);
            opcao.state |= QStyle::State_Enabled;
            if (_table->selectionModel() && _table->selectionModel()->isRowSelected(linha, index.parent()))
                opcao.state |= QStyle::State_Selected;
            if (vista->rect().contains(mouse) && mouse.y() >= celula.top() && mouse.y() <= celula.bottom())
                opcao.state |= QStyle::State_MouseOver;
            if (_table->hasFocus() && index == _table->currentIndex()) opcao.state |= QStyle::State_HasFocus;
            if (_table->alternatingRowColors() && linha % 2)
                opcao.features |= QStyleOptionViewItem::Alternate;
            painter.save();
            painter.setClipRect(celula & area);
            _table->itemDelegateForIndex(index)->paint(&painter, opcao, index);
            painter.restore();
        }
        painter.setPen(AppTheme::border());
        painter.drawLine(faixa.topRight(), faixa.bottomRight());
    }

    QTableView *_table;
    bool _dentro = false;
    bool _ajustando = false;
    // The scroll's position before it last moved.
    int _anterior = 0;
    // Where the scroll stands outside the view's following of its current cell, and that cell as last told.
    int _repouso = 0;
    QPointer<QItemSelectionModel> _modelo;
    QPersistentModelIndex _atual;
    QList<QMetaObject::Connection> _selecao;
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
    new PrimeiraColunaFixa(table);
}

} // namespace ListTable
