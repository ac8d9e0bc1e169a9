#include "widgets/accessible_interfaces.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QFontMetrics>
#include <QHash>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QLineEdit>
#include <QListView>
#include <QMdiArea>
#include <QMenu>
#include <QPersistentModelIndex>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableView>
#include <QTextBoundaryFinder>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeView>
#include <QValidator>

#include <memory>

namespace {

// ==== Scroll areas

// A scroll area's children as Qt lists them: the viewport, the containers of the scroll bars shown, the
// corner widget shown. The list changes with every scroll bar that comes or goes, so every index is checked
// against the list of now.
class ScrollAreaInterface final : public QAccessibleWidget {
public:
    explicit ScrollAreaInterface(QAbstractScrollArea *area)
        : QAccessibleWidget(area, QAccessible::Client) {}

    bool isValid() const override { return QAccessibleWidget::isValid() && area() && area()->viewport(); }

    int childCount() const override { return int(filhos().size()); }

    QAccessibleInterface *child(int index) const override {
        const QWidgetList lista = filhos();
        if (index < 0 || index >= lista.size()) return nullptr;
        return QAccessible::queryAccessibleInterface(lista.at(index));
    }

    int indexOfChild(const QAccessibleInterface *child) const override {
        QWidget *w = child ? qobject_cast<QWidget *>(child->object()) : nullptr;
        return w ? int(filhos().indexOf(w)) : -1;
    }

    // Without a name of its own: a header view, which a client meets as a widget of its own beside its
    // table's cells, goes by the name of the table it heads; a page that scrolls in a dialog, by the dialog's
    // title.
    QString text(QAccessible::Text t) const override {
        QString texto = QAccessibleWidget::text(t);
        const QAbstractScrollArea *a = area();
        if (t != QAccessible::Name || !texto.isEmpty() || !a) return texto;
        if (qobject_cast<const QHeaderView *>(a)) {
            if (QAccessibleInterface *tabela = QAccessible::queryAccessibleInterface(a->parentWidget()))
                texto = tabela->text(QAccessible::Name);
        } else if (!qobject_cast<const QAbstractItemView *>(a) &&
                   qobject_cast<const QDialog *>(a->window())) {
            texto = a->window()->windowTitle();
        }
        return texto;
    }

    QAccessibleInterface *childAt(int x, int y) const override {
        const QAbstractScrollArea *a = area();
        if (!a || !a->isVisible()) return nullptr;
        for (QWidget *w : filhos())
            if (QRect(w->mapToGlobal(QPoint(0, 0)), w->size()).contains(x, y))
                return QAccessible::queryAccessibleInterface(w);
        return nullptr;
    }

private:
    // Null once the widget is being destroyed past its scroll area's part.
    QAbstractScrollArea *area() const { return qobject_cast<QAbstractScrollArea *>(object()); }

    QWidgetList filhos() const {
        QWidgetList lista;
        const QAbstractScrollArea *a = area();
        if (!a) return lista;
        if (QWidget *viewport = a->viewport()) lista << viewport;
        for (const QScrollBar *barra : {a->horizontalScrollBar(), a->verticalScrollBar()})
            if (barra && barra->isVisible() && barra->parentWidget()) lista << barra->parentWidget();
        if (QWidget *canto = a->cornerWidget(); canto && canto->isVisible()) lista << canto;
        return lista;
    }
};

// ==== Tables and lists
//
// The children are laid out as Qt lays them out, so that a client sees the same tree: a table view's first
// row holds the corner and the column headers, and each row after it a row header and the row's cells; a flat
// tree's first row holds the column headers (hidden or not, as its own events count them), and each row after
// it the row's cells; a list view's children are its cells, row by row.

// Null once the view is being destroyed past its item view's part (its private data goes next).
QAbstractItemView *vistaViva(QObject *object) {
    return qobject_cast<QAbstractItemView *>(object);
}

struct Grade {
    int linhas = 0;             // the model's
    int colunas = 0;            // the model's
    int linhaDeCabecalhos = 0;  // 1 for a table view and a tree: the column headers' row
    int colunaDeCabecalhos = 0; // 1 for a table view: the row headers' column
    int largura() const { return colunas + colunaDeCabecalhos; }
    int filhos() const { return (linhas + linhaDeCabecalhos) * largura(); }
};

Grade gradeDe(const QAbstractItemView *view) {
    Grade g;
    const QAbstractItemModel *m = view ? view->model() : nullptr;
    if (!m) return g;
    g.linhas = m->rowCount(view->rootIndex());
    g.colunas = m->columnCount(view->rootIndex());
    // A list shows one column of its model, and names its items by their rows, as its own events do.
    if (qobject_cast<const QListView *>(view)) g.colunas = std::min(g.colunas, 1);
    const bool tabela = qobject_cast<const QTableView *>(view) != nullptr;
    g.linhaDeCabecalhos = tabela || qobject_cast<const QTreeView *>(view) ? 1 : 0;
    g.colunaDeCabecalhos = tabela ? 1 : 0;
    return g;
}

// The column that a view shows an index of the model in: a list, its model column alone, as the first.
int colunaNaVista(const QAbstractItemView *view, const QModelIndex &index) {
    if (const auto *lista = qobject_cast<const QListView *>(view))
        return index.column() == lista->modelColumn() ? 0 : -1;
    return index.column();
}

// The model's index at a row and column of the view, or an invalid one.
QModelIndex celulaEm(const QAbstractItemView *view, int linha, int coluna) {
    if (!view || !view->model()) return {};
    if (const auto *lista = qobject_cast<const QListView *>(view)) {
        if (coluna != 0) return {};
        coluna = lista->modelColumn();
    }
    return view->model()->index(linha, coluna, view->rootIndex());
}

// The index of the view's model and root, in a column it shows, or an invalid one.
QModelIndex doModelo(const QAbstractItemView *view, const QModelIndex &index) {
    if (!view || !index.isValid() || index.model() != view->model() || index.parent() != view->rootIndex() ||
        colunaNaVista(view, index) < 0)
        return {};
    return index;
}

int indiceLogico(const QAbstractItemView *view, const QModelIndex &index) {
    if (!doModelo(view, index).isValid()) return -1;
    const Grade g = gradeDe(view);
    return (index.row() + g.linhaDeCabecalhos) * g.largura() + colunaNaVista(view, index) +
           g.colunaDeCabecalhos;
}

// What a table's children share: the view they belong to, and where the table lists them now.
class ItemInterface : public QAccessibleInterface {
public:
    explicit ItemInterface(QAbstractItemView *view)
        : _view(view) {}

    QAbstractItemView *view() const { return vistaViva(_view.data()); }
    // The child's index in its table now; -1 when it is no longer there.
    virtual int indiceAgora() const = 0;

    QObject *object() const override { return nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(view()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    void setText(QAccessible::Text, const QString &) override {}

private:
    QPointer<QAbstractItemView> _view;
};

class CornerInterface final : public ItemInterface {
public:
    using ItemInterface::ItemInterface;
    bool isValid() const override { return qobject_cast<QTableView *>(view()) != nullptr; }
    int indiceAgora() const override { return isValid() ? 0 : -1; }
    QAccessible::Role role() const override { return QAccessible::Pane; }
    QAccessible::State state() const override { return {}; }
    QRect rect() const override { return {}; }
    QString text(QAccessible::Text) const override { return {}; }
};

class HeaderInterface final : public ItemInterface {
public:
    HeaderInterface(QAbstractItemView *view, int secao, Qt::Orientation orientacao)
        : ItemInterface(view)
        , _secao(secao)
        , _orientacao(orientacao) {}

    bool isValid() const override {
        const Grade g = gradeDe(view());
        return _orientacao == Qt::Horizontal ? g.linhaDeCabecalhos && _secao >= 0 && _secao < g.colunas
                                             : g.colunaDeCabecalhos && _secao >= 0 && _secao < g.linhas;
    }
    int indiceAgora() const override {
        if (!isValid()) return -1;
        const Grade g = gradeDe(view());
        return _orientacao == Qt::Horizontal ? _secao + g.colunaDeCabecalhos
                                             : (_secao + g.linhaDeCabecalhos) * g.largura();
    }
    QAccessible::Role role() const override {
        return _orientacao == Qt::Horizontal ? QAccessible::ColumnHeader : QAccessible::RowHeader;
    }
    QAccessible::State state() const override {
        QAccessible::State s;
        if (const QHeaderView *h = cabecalho()) {
            s.invisible = !h->testAttribute(Qt::WA_WState_Visible);
            s.disabled = !h->isEnabled();
        }
        return s;
    }
    QRect rect() const override {
        const QHeaderView *h = cabecalho();
        if (!h || !isValid()) return {};
        const QPoint zero = h->mapToGlobal(QPoint(0, 0));
        const int tamanho = h->sectionSize(_secao);
        const int posicao = h->sectionPosition(_secao);
        return _orientacao == Qt::Horizontal ? QRect(zero.x() + posicao, zero.y(), tamanho, h->height())
                                             : QRect(zero.x(), zero.y() + posicao, h->width(), tamanho);
    }
    QString text(QAccessible::Text t) const override {
        if (!isValid()) return {};
        const QAbstractItemModel *m = view()->model();
        switch (t) {
        case QAccessible::Name: {
            const QString acessivel = m->headerData(_secao, _orientacao, Qt::AccessibleTextRole).toString();
            return acessivel.isEmpty() ? m->headerData(_secao, _orientacao, Qt::DisplayRole).toString()
                                       : acessivel;
        }
        case QAccessible::Description:
            return m->headerData(_secao, _orientacao, Qt::AccessibleDescriptionRole).toString();
        default:
            return {};
        }
    }

private:
    QHeaderView *cabecalho() const {
        if (const QTreeView *arvore = qobject_cast<QTreeView *>(view()))
            return _orientacao == Qt::Horizontal ? arvore->header() : nullptr;
        const QTableView *tabela = qobject_cast<QTableView *>(view());
        if (!tabela) return nullptr;
        return _orientacao == Qt::Horizontal ? tabela->horizontalHeader() : tabela->verticalHeader();
    }

    int _secao;
    Qt::Orientation _orientacao;
};

// A cell that a client names by its row and column, and which is not (or no longer) there.
class GoneCellInterface final : public ItemInterface, public QAccessibleTableCellInterface {
public:
    GoneCellInterface(QAbstractItemView *view, QAccessible::Role papel)
        : ItemInterface(view)
        , _papel(papel) {}

    bool isValid() const override { return false; }
    int indiceAgora() const override { return -1; }
    QAccessible::Role role() const override { return _papel; }
    QAccessible::State state() const override {
        QAccessible::State s;
        s.invalid = true;
        return s;
    }
    QRect rect() const override { return {}; }
    QString text(QAccessible::Text) const override { return {}; }
    void *interface_cast(QAccessible::InterfaceType t) override {
        return t == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface *>(this)
                                                    : nullptr;
    }

    bool isSelected() const override { return false; }
    QList<QAccessibleInterface *> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface *> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return -1; }
    int rowIndex() const override { return -1; }
    int columnExtent() const override { return 0; }
    int rowExtent() const override { return 0; }
    QAccessibleInterface *table() const override { return parent(); }

private:
    QAccessible::Role _papel;
};

class CellInterface final : public ItemInterface,
                            public QAccessibleTableCellInterface,
                            public QAccessibleActionInterface {
public:
    CellInterface(QAbstractItemView *view, const QModelIndex &index, QAccessible::Role papel)
        : ItemInterface(view)
        , _index(index)
        , _papel(papel) {}

    // The cell's index while its row and column are still in the view's model.
    QModelIndex atual() const { return doModelo(view(), _index); }

    bool isValid() const override { return atual().isValid(); }
    int indiceAgora() const override { return indiceLogico(view(), atual()); }
    QAccessible::Role role() const override { return _papel; }

    QAccessible::State state() const override {
        QAccessible::State st;
        const QModelIndex i = atual();
        if (!i.isValid()) return st;
        const QAbstractItemView *v = view();
        const QRect naTela = v->rect().translated(v->mapToGlobal(QPoint(0, 0)));
        if (!naTela.intersects(rect())) st.invisible = true;
        if (v->selectionModel() && v->selectionModel()->isSelected(i)) st.selected = true;
        if (v->selectionModel() && v->selectionModel()->currentIndex() == i) st.focused = true;
        const QVariant marca = i.data(Qt::CheckStateRole);
        if (marca.toInt() == Qt::Checked) st.checked = true;
        const Qt::ItemFlags flags = i.flags();
        if ((flags & Qt::ItemIsUserCheckable) && marca.isValid()) st.checkable = true;
        if (flags & Qt::ItemIsSelectable) {
            st.selectable = true;
            st.focusable = true;
            if (v->selectionMode() == QAbstractItemView::MultiSelection) st.multiSelectable = true;
            if (v->selectionMode() == QAbstractItemView::ExtendedSelection) st.extSelectable = true;
        }
        return st;
    }

    QRect rect() const override {
        const QModelIndex i = atual();
        if (!i.isValid()) return {};
        const QAbstractItemView *v = view();
        QRect r = v->visualRect(i);
        if (!r.isNull()) {
            r.translate(v->viewport()->mapTo(v, QPoint(0, 0)));
            r.translate(v->mapToGlobal(QPoint(0, 0)));
        }
        return r;
    }

    QString text(QAccessible::Text t) const override {
        const QModelIndex i = atual();
        if (!i.isValid()) return {};
        switch (t) {
        case QAccessible::Name: {
            const QString acessivel = i.data(Qt::AccessibleTextRole).toString();
            return acessivel.isEmpty() ? i.data(Qt::DisplayRole).toString() : acessivel;
        }
        case QAccessible::Description:
            return i.data(Qt::AccessibleDescriptionRole).toString();
        default:
            return {};
        }
    }

    void setText(QAccessible::Text, const QString &texto) override {
        const QModelIndex i = atual();
        if (i.isValid() && (i.flags() & Qt::ItemIsEditable)) view()->model()->setData(i, texto);
    }

    void *interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TableCellInterface) return static_cast<QAccessibleTableCellInterface *>(this);
        if (t == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface *>(this);
        return nullptr;
    }

    // The cell's place in its table.
    bool isSelected() const override {
        const QModelIndex i = atual();
        return i.isValid() && view()->selectionModel() && view()->selectionModel()->isSelected(i);
    }
    QList<QAccessibleInterface *> columnHeaderCells() const override {
        const Grade g = gradeDe(view());
        return cabecalho(atual().isValid() && g.linhaDeCabecalhos ? atual().column() + g.colunaDeCabecalhos
                                                                  : -1);
    }
    QList<QAccessibleInterface *> rowHeaderCells() const override {
        const Grade g = gradeDe(view());
        return cabecalho(atual().isValid() && g.colunaDeCabecalhos
                             ? (atual().row() + g.linhaDeCabecalhos) * g.largura()
                             : -1);
    }
    int columnIndex() const override { return atual().isValid() ? colunaNaVista(view(), atual()) : -1; }
    int rowIndex() const override { return atual().isValid() ? atual().row() : -1; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface *table() const override { return parent(); }

    // Its action: chosen or let go, as a click with Ctrl does.
    QStringList actionNames() const override { return {toggleAction()}; }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }
    void doAction(const QString &acao) override {
        if (acao != toggleAction() || !isValid()) return;
        marcar(!isSelected());
    }

private:
    // The header cell at a child index of its table's interface.
    QList<QAccessibleInterface *> cabecalho(int indice) const {
        QAccessibleInterface *tabela = table();
        if (indice < 0 || !tabela) return {};
        QAccessibleInterface *celula = tabela->child(indice);
        return celula ? QList<QAccessibleInterface *>{celula} : QList<QAccessibleInterface *>{};
    }

    QAccessibleTableInterface *tabelaDe() const {
        QAccessibleInterface *t = table();
        return t ? t->tableInterface() : nullptr;
    }

    // Chooses the cell (or its row or column, as the view chooses), or lets it go.
    void marcar(bool escolher) {
        QAbstractItemView *v = view();
        if (!v->selectionModel() || v->selectionMode() == QAbstractItemView::NoSelection) return;
        QAccessibleTableInterface *tabela = tabelaDe();
        switch (v->selectionBehavior()) {
        case QAbstractItemView::SelectItems:
            break;
        case QAbstractItemView::SelectColumns:
            if (tabela)
                escolher ? tabela->selectColumn(columnIndex()) : tabela->unselectColumn(columnIndex());
            return;
        case QAbstractItemView::SelectRows:
            if (tabela) escolher ? tabela->selectRow(atual().row()) : tabela->unselectRow(atual().row());
            return;
        }
        if (escolher) {
            if (v->selectionMode() == QAbstractItemView::SingleSelection) v->clearSelection();
            v->selectionModel()->select(atual(), QItemSelectionModel::Select);
            return;
        }
        // Only where several may be chosen can the last one be let go.
        if (v->selectionMode() != QAbstractItemView::MultiSelection &&
            v->selectionMode() != QAbstractItemView::ExtendedSelection &&
            v->selectionModel()->selectedIndexes().size() <= 1)
            return;
        v->selectionModel()->select(atual(), QItemSelectionModel::Deselect);
    }

    QPersistentModelIndex _index;
    QAccessible::Role _papel;
};

class TableInterface final : public QAccessibleObject, public QAccessibleTableInterface {
public:
    explicit TableInterface(QAbstractItemView *view)
        : QAccessibleObject(view)
        , _papel(qobject_cast<QListView *>(view)   ? QAccessible::List
                 : qobject_cast<QTreeView *>(view) ? QAccessible::Tree
                                                   : QAccessible::Table) {}

    ~TableInterface() override {
        esquecerFilhos();
        if (_ausente) QAccessible::deleteAccessibleInterface(_ausente);
    }

    QAbstractItemView *view() const { return vistaViva(object()); }

    bool isValid() const override { return view() != nullptr; }
    QAccessible::Role role() const override { return _papel; }

    QAccessible::State state() const override {
        QAccessible::State st;
        const QAbstractItemView *w = view();
        if (!w) return st;
        if (!w->testAttribute(Qt::WA_WState_Visible)) st.invisible = true;
        if (w->focusPolicy() != Qt::NoFocus) st.focusable = true;
        if (w->hasFocus()) st.focused = true;
        if (!w->isEnabled()) st.disabled = true;
        if (w->isWindow()) {
            if (w->windowFlags() & Qt::WindowSystemMenuHint) st.movable = true;
            if (w->minimumSize() != w->maximumSize()) st.sizeable = true;
            if (w->isActiveWindow()) st.active = true;
        }
        return st;
    }

    QString text(QAccessible::Text t) const override {
        const QAbstractItemView *w = view();
        if (!w) return {};
        if (t == QAccessible::Description) return w->accessibleDescription();
        // A combo box's list goes by the combo box's name.
        if (t == QAccessible::Name && w->accessibleName().isEmpty() && daCaixaDeEscolha(w))
            if (QAccessibleInterface *caixa = parent()) return caixa->text(QAccessible::Name);
        return w->accessibleName();
    }

    QRect rect() const override {
        const QAbstractItemView *w = view();
        if (!w || !w->isVisible()) return {};
        return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
    }

    QAccessibleInterface *parent() const override {
        QAbstractItemView *w = view();
        if (!w || !w->parent()) return nullptr;
        // A combo box's list answers for the combo box, not for the popup that holds it.
        if (daCaixaDeEscolha(w)) return QAccessible::queryAccessibleInterface(w->parent()->parent());
        return QAccessible::queryAccessibleInterface(w->parent());
    }

    int childCount() const override { return gradeDe(view()).filhos(); }

    QAccessibleInterface *child(int indice) const override {
        QAbstractItemView *w = view();
        const Grade g = gradeDe(w);
        if (!w || indice < 0 || indice >= g.filhos()) return nullptr;
        if (const auto feito = _filhos.constFind(indice); feito != _filhos.constEnd()) {
            auto *item = dynamic_cast<ItemInterface *>(QAccessible::accessibleInterface(*feito));
            if (item && item->indiceAgora() == indice) return item;
            // The rows moved under it since it was made.
            if (item) QAccessible::deleteAccessibleInterface(*feito);
            _filhos.remove(indice);
        }
        ItemInterface *novo = criar(w, g, indice);
        if (!novo) return nullptr;
        _filhos.insert(indice, QAccessible::registerAccessibleInterface(novo));
        return novo;
    }

    int indexOfChild(const QAccessibleInterface *child) const override {
        const auto *item = dynamic_cast<const ItemInterface *>(child);
        return item && item->view() && item->view() == view() ? item->indiceAgora() : -1;
    }

    QAccessibleInterface *childAt(int x, int y) const override {
        QAbstractItemView *w = view();
        if (!w) return nullptr;
        const QPoint inicio = w->viewport()->mapTo(w, QPoint(0, 0));
        const QModelIndex i = w->indexAt(w->mapFromGlobal(QPoint(x, y) - inicio));
        return i.isValid() ? child(indiceLogico(w, i)) : nullptr;
    }

    QAccessibleInterface *focusChild() const override {
        QAbstractItemView *w = view();
        const QModelIndex atual = w ? w->currentIndex() : QModelIndex();
        return atual.isValid() ? child(indiceLogico(w, atual)) : nullptr;
    }

    void *interface_cast(QAccessible::InterfaceType t) override {
        return t == QAccessible::TableInterface ? static_cast<QAccessibleTableInterface *>(this) : nullptr;
    }

    // The table.
    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }

    // A cell for every row and column a client names: Qt's AT-SPI bridge reads the answer without looking.
    QAccessibleInterface *cellAt(int linha, int coluna) const override {
        QAbstractItemView *w = view();
        const Grade g = gradeDe(w);
        if (w && linha >= 0 && linha < g.linhas && coluna >= 0 && coluna < g.colunas) {
            if (QAccessibleInterface *celula = child(indiceLogico(w, celulaEm(w, linha, coluna))))
                return celula;
        }
        return ausente();
    }

    int selectedCellCount() const override {
        const QItemSelectionModel *s = selecao();
        return s ? int(s->selectedIndexes().size()) : 0;
    }
    int selectedColumnCount() const override {
        const QItemSelectionModel *s = selecao();
        return s ? int(s->selectedColumns().size()) : 0;
    }
    int selectedRowCount() const override {
        const QItemSelectionModel *s = selecao();
        return s ? int(s->selectedRows().size()) : 0;
    }
    QList<QAccessibleInterface *> selectedCells() const override {
        QList<QAccessibleInterface *> celulas;
        const QItemSelectionModel *s = selecao();
        if (!s) return celulas;
        for (const QModelIndex &i : s->selectedIndexes())
            if (QAccessibleInterface *celula = child(indiceLogico(view(), i))) celulas << celula;
        return celulas;
    }
    QList<int> selectedColumns() const override {
        QList<int> colunas;
        if (const QItemSelectionModel *s = selecao())
            for (const QModelIndex &i : s->selectedColumns())
                if (const int coluna = colunaNaVista(view(), i); coluna >= 0) colunas << coluna;
        return colunas;
    }
    QList<int> selectedRows() const override {
        QList<int> linhas;
        if (const QItemSelectionModel *s = selecao())
            for (const QModelIndex &i : s->selectedRows())
                linhas << i.row();
        return linhas;
    }

    QString columnDescription(int coluna) const override { return descricao(coluna, Qt::Horizontal); }
    QString rowDescription(int linha) const override { return descricao(linha, Qt::Vertical); }
    int columnCount() const override { return gradeDe(view()).colunas; }
    int rowCount() const override { return gradeDe(view()).linhas; }

    bool isColumnSelected(int coluna) const override {
        const QItemSelectionModel *s = selecao();
        const QModelIndex i = celulaEm(view(), 0, coluna);
        return s && coluna >= 0 && coluna < columnCount() &&
               s->isColumnSelected(i.isValid() ? i.column() : coluna, view()->rootIndex());
    }
    bool isRowSelected(int linha) const override {
        const QItemSelectionModel *s = selecao();
        return s && linha >= 0 && linha < rowCount() && s->isRowSelected(linha, view()->rootIndex());
    }

    bool selectRow(int linha) override { return escolher(linha, Qt::Vertical); }
    bool selectColumn(int coluna) override { return escolher(coluna, Qt::Horizontal); }
    bool unselectRow(int linha) override { return soltar(linha, Qt::Vertical); }
    bool unselectColumn(int coluna) override { return soltar(coluna, Qt::Horizontal); }

    void modelChange(QAccessibleTableModelChangeEvent *event) override {
        switch (event->modelChangeType()) {
        case QAccessibleTableModelChangeEvent::DataChanged:
            return;
        case QAccessibleTableModelChangeEvent::ModelReset: // a reset, a new order, another model
            esquecerFilhos();
            return;
        default:
            // Rows or columns came or went: a client keeps the cells it holds of the rows still there (a list
            // that grows by a page), now at their new places; those gone free theirs.
            reposicionarFilhos();
        }
    }

private:
    static bool daCaixaDeEscolha(const QAbstractItemView *w) {
        return w->parent() &&
               qstrcmp(w->parent()->metaObject()->className(), "QComboBoxPrivateContainer") == 0;
    }

    QItemSelectionModel *selecao() const {
        QAbstractItemView *w = view();
        return w && w->model() ? w->selectionModel() : nullptr;
    }

    QString descricao(int secao, Qt::Orientation orientacao) const {
        const QAbstractItemView *w = view();
        const Grade g = gradeDe(w);
        if (secao < 0 || secao >= (orientacao == Qt::Horizontal ? g.colunas : g.linhas)) return {};
        const QModelIndex i = orientacao == Qt::Horizontal ? celulaEm(w, 0, secao) : celulaEm(w, secao, 0);
        return w->model()
            ->headerData(orientacao == Qt::Horizontal && i.isValid() ? i.column() : secao, orientacao)
            .toString();
    }

    ItemInterface *criar(QAbstractItemView *w, const Grade &g, int indice) const {
        int linha = indice / g.largura();
        int coluna = indice % g.largura();
        if (g.linhaDeCabecalhos && g.colunaDeCabecalhos && linha == 0 && coluna == 0)
            return new CornerInterface(w);
        if (g.colunaDeCabecalhos && coluna == 0)
            return new HeaderInterface(w, linha - g.linhaDeCabecalhos, Qt::Vertical);
        if (g.linhaDeCabecalhos && linha == 0)
            return new HeaderInterface(w, coluna - g.colunaDeCabecalhos, Qt::Horizontal);
        linha -= g.linhaDeCabecalhos;
        coluna -= g.colunaDeCabecalhos;
        const QModelIndex i = celulaEm(w, linha, coluna);
        return i.isValid() ? new CellInterface(w, i, papelDasCelulas()) : nullptr;
    }

    QAccessible::Role papelDasCelulas() const {
        switch (_papel) {
        case QAccessible::List:
            return QAccessible::ListItem;
        case QAccessible::Tree:
            return QAccessible::TreeItem;
        default:
            return QAccessible::Cell;
        }
    }

    QAccessibleInterface *ausente() const {
        if (QAccessibleInterface *feito = _ausente ? QAccessible::accessibleInterface(_ausente) : nullptr)
            return feito;
        auto *novo = new GoneCellInterface(view(), papelDasCelulas());
        _ausente = QAccessible::registerAccessibleInterface(novo);
        return novo;
    }

    void reposicionarFilhos() const {
        QHash<int, QAccessible::Id> agora;
        for (auto it = _filhos.cbegin(); it != _filhos.cend(); ++it) {
            auto *item = dynamic_cast<ItemInterface *>(QAccessible::accessibleInterface(it.value()));
            const int indice = item ? item->indiceAgora() : -1;
            if (indice >= 0 && !agora.contains(indice)) {
                agora.insert(indice, it.value());
            } else if (item) {
                QAccessible::deleteAccessibleInterface(it.value());
            }
        }
        _filhos = std::move(agora);
    }

    void esquecerFilhos() const {
        for (const QAccessible::Id id : std::as_const(_filhos))
            QAccessible::deleteAccessibleInterface(id);
        _filhos.clear();
    }

    // A row (Qt::Vertical) or a column chosen as a client asks, within what the view lets a user choose.
    bool escolher(int secao, Qt::Orientation orientacao) {
        QAbstractItemView *w = view();
        QItemSelectionModel *s = selecao();
        const bool linhas = orientacao == Qt::Vertical;
        const QModelIndex i = !s ? QModelIndex() : linhas ? celulaEm(w, secao, 0) : celulaEm(w, 0, secao);
        const auto contraria = linhas ? QAbstractItemView::SelectColumns : QAbstractItemView::SelectRows;
        if (!i.isValid() || w->selectionBehavior() == contraria) return false;
        const auto escolhida = [&](int n) {
            return linhas ? s->isRowSelected(n, w->rootIndex()) : s->isColumnSelected(n, w->rootIndex());
        };
        switch (w->selectionMode()) {
        case QAbstractItemView::NoSelection:
            return false;
        case QAbstractItemView::SingleSelection: {
            const auto propria = linhas ? QAbstractItemView::SelectRows : QAbstractItemView::SelectColumns;
            if (w->selectionBehavior() != propria && (linhas ? columnCount() : rowCount()) > 1) return false;
            w->clearSelection();
            break;
        }
        case QAbstractItemView::ContiguousSelection:
            if ((!secao || !escolhida(secao - 1)) && !escolhida(secao + 1)) w->clearSelection();
            break;
        default:
            break;
        }
        s->select(i, QItemSelectionModel::Select |
                         (linhas ? QItemSelectionModel::Rows : QItemSelectionModel::Columns));
        return true;
    }

    bool soltar(int secao, Qt::Orientation orientacao) {
        QAbstractItemView *w = view();
        QItemSelectionModel *s = selecao();
        const bool linhas = orientacao == Qt::Vertical;
        const QModelIndex i = !s ? QModelIndex() : linhas ? celulaEm(w, secao, 0) : celulaEm(w, 0, secao);
        if (!i.isValid()) return false;
        const int escolhidas = linhas ? selectedRowCount() : selectedColumnCount();
        QItemSelection selecao(i, i);
        switch (w->selectionMode()) {
        case QAbstractItemView::SingleSelection:
            // Once one is chosen, a user cannot let go of every one.
            if (escolhidas == 1) return false;
            break;
        case QAbstractItemView::ContiguousSelection: {
            if (escolhidas == 1) return false;
            const auto escolhida = [&](int n) {
                return linhas ? s->isRowSelected(n, w->rootIndex()) : s->isColumnSelected(n, w->rootIndex());
            };
            // Chosen on both sides: the ones after it go with it.
            if ((!secao || escolhida(secao - 1)) && escolhida(secao + 1))
                selecao = QItemSelection(i, linhas ? celulaEm(w, rowCount() - 1, 0)
                                                   : celulaEm(w, 0, columnCount() - 1));
            break;
        }
        default:
            break;
        }
        s->select(selecao, QItemSelectionModel::Deselect |
                               (linhas ? QItemSelectionModel::Rows : QItemSelectionModel::Columns));
        return true;
    }

    QAccessible::Role _papel;
    mutable QHash<int, QAccessible::Id> _filhos;
    mutable QAccessible::Id _ausente = 0;
};

// ==== Fields

// A field's text for assistive technology, as Qt's interface of a line edit gives it, but for the word or the
// sentence at an offset: Qt 6.4 looks for the end of the item for ever when the text ends before it (the word
// at the caret after the last letter, a field ending in a space), and the program hangs.
class LineEditInterface final : public QAccessibleWidget,
                                public QAccessibleTextInterface,
                                public QAccessibleEditableTextInterface {
public:
    explicit LineEditInterface(QLineEdit *campo)
        : QAccessibleWidget(campo, QAccessible::EditableText) {
        addControllingSignal(QStringLiteral("textChanged(const QString&)"));
        addControllingSignal(QStringLiteral("returnPressed()"));
    }
    ~LineEditInterface() override = default; // a spin box's own, which the spin box deletes

    bool isValid() const override { return QAccessibleWidget::isValid() && campo(); }

    QString text(QAccessible::Text t) const override {
        QString texto;
        if (t == QAccessible::Value) {
            if (campo()->echoMode() == QLineEdit::Normal)
                texto = campo()->text();
            else if (campo()->echoMode() != QLineEdit::NoEcho)
                texto = QString(campo()->text().size(), QLatin1Char('*'));
        }
        if (texto.isEmpty()) texto = QAccessibleWidget::text(t);
        if (texto.isEmpty() && t == QAccessible::Description) texto = campo()->placeholderText();
        // The field of a spin box or of a combo box goes by the name of the control around it.
        QWidget *controle = campo()->parentWidget();
        if (texto.isEmpty() && t == QAccessible::Name &&
            (qobject_cast<QAbstractSpinBox *>(controle) || qobject_cast<QComboBox *>(controle)))
            if (QAccessibleInterface *dono = QAccessible::queryAccessibleInterface(controle))
                texto = dono->text(QAccessible::Name);
        return texto;
    }

    void setText(QAccessible::Text t, const QString &texto) override {
        if (t != QAccessible::Value) return QAccessibleWidget::setText(t, texto);
        QString novo = texto;
        int posicao = 0;
        if (campo()->validator() && campo()->validator()->validate(novo, posicao) != QValidator::Acceptable)
            return;
        campo()->setText(novo);
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.editable = true;
        s.readOnly = campo()->isReadOnly();
        s.passwordEdit = campo()->echoMode() != QLineEdit::Normal;
        s.selectableText = true;
        return s;
    }

    void *interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface *>(this);
        if (t == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface *>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    // The text by offsets.
    void addSelection(int inicio, int fim) override { setSelection(0, inicio, fim); }
    QString attributes(int offset, int *inicio, int *fim) const override {
        *inicio = *fim = offset; // a field's text has no attributes
        return {};
    }
    int cursorPosition() const override { return campo()->cursorPosition(); }

    QRect characterRect(int offset) const override {
        const QString caractere = text(offset, offset + 1);
        if (caractere.isEmpty()) return {};
        // From the caret's place, which the field knows with its margins and its scrolling.
        const QRect cursor = campo()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        const QFontMetrics fm(campo()->font());
        const QString texto = campo()->text();
        const int c = campo()->cursorPosition();
        const int x = offset >= c ? cursor.x() + fm.horizontalAdvance(texto.mid(c, offset - c))
                                  : cursor.x() - fm.horizontalAdvance(texto.mid(offset, c - offset));
        const QRect r(x, cursor.y(), fm.horizontalAdvance(caractere), fm.height());
        return r.translated(campo()->mapToGlobal(QPoint(0, 0)));
    }

    int selectionCount() const override { return campo()->hasSelectedText() ? 1 : 0; }
    int offsetAtPoint(const QPoint &ponto) const override {
        return campo()->cursorPositionAt(campo()->mapFromGlobal(ponto));
    }
    void selection(int indice, int *inicio, int *fim) const override {
        *inicio = *fim = 0;
        if (indice != 0) return;
        *inicio = campo()->selectionStart();
        *fim = *inicio + int(campo()->selectedText().size());
    }
    QString text(int inicio, int fim) const override {
        if (inicio > fim || campo()->echoMode() != QLineEdit::Normal) return {};
        return campo()->text().mid(inicio, fim - inicio);
    }

    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType tipo, int *inicio,
                             int *fim) const override {
        if (!mostraOTexto(inicio, fim)) return {};
        return QAccessibleTextInterface::textBeforeOffset(offset == -2 ? cursorPosition() : offset, tipo,
                                                          inicio, fim);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType tipo, int *inicio,
                            int *fim) const override {
        if (!mostraOTexto(inicio, fim)) return {};
        return QAccessibleTextInterface::textAfterOffset(offset == -2 ? cursorPosition() : offset, tipo,
                                                         inicio, fim);
    }

    QString textAtOffset(int offset, QAccessible::TextBoundaryType tipo, int *inicio,
                         int *fim) const override {
        if (!mostraOTexto(inicio, fim)) return {};
        if (offset == -2) offset = cursorPosition();
        QTextBoundaryFinder::BoundaryType unidade = QTextBoundaryFinder::Grapheme;
        switch (tipo) {
        case QAccessible::CharBoundary:
            break;
        case QAccessible::WordBoundary:
            unidade = QTextBoundaryFinder::Word;
            break;
        case QAccessible::SentenceBoundary:
            unidade = QTextBoundaryFinder::Sentence;
            break;
        default: // lines, paragraphs and the whole text, which Qt finds without looping
            return QAccessibleTextInterface::textAtOffset(offset, tipo, inicio, fim);
        }
        const QString texto = campo()->text();
        if (offset == -1) offset = int(texto.size());
        *inicio = *fim = -1;
        if (texto.isEmpty() || offset < 0 || offset > texto.size()) return {};
        if (offset == texto.size() && tipo == QAccessible::CharBoundary) return {};

        const auto item = QTextBoundaryFinder::StartOfItem | QTextBoundaryFinder::EndOfItem;
        QTextBoundaryFinder fronteira(unidade, texto);
        fronteira.setPosition(offset);
        while (!(fronteira.boundaryReasons() & item) && fronteira.toPreviousBoundary() > 0) {
        }
        *inicio = qMax(0, int(fronteira.position()));
        // The item ends at the next boundary that ends or starts one, or with the text.
        qsizetype proxima = -1;
        do {
            proxima = fronteira.toNextBoundary();
        } while (proxima >= 0 && proxima < texto.size() && !(fronteira.boundaryReasons() & item));
        *fim = proxima < 0 ? int(texto.size()) : int(proxima);
        return texto.mid(*inicio, *fim - *inicio);
    }

    void removeSelection(int indice) override {
        if (indice == 0) campo()->deselect();
    }
    void setCursorPosition(int posicao) override { campo()->setCursorPosition(posicao); }
    void setSelection(int indice, int inicio, int fim) override {
        if (indice == 0) campo()->setSelection(inicio, fim - inicio);
    }
    int characterCount() const override { return int(campo()->text().size()); }
    void scrollToSubstring(int inicio, int fim) override {
        campo()->setCursorPosition(fim);
        campo()->setCursorPosition(inicio);
    }

    // The text edited.
    void deleteText(int inicio, int fim) override {
        campo()->setText(campo()->text().remove(inicio, fim - inicio));
    }
    void insertText(int offset, const QString &texto) override {
        campo()->setText(campo()->text().insert(offset, texto));
    }
    void replaceText(int inicio, int fim, const QString &texto) override {
        campo()->setText(campo()->text().replace(inicio, fim - inicio, texto));
    }

private:
    QLineEdit *campo() const { return qobject_cast<QLineEdit *>(object()); }

    // A hidden text (a password) is not read by offsets.
    bool mostraOTexto(int *inicio, int *fim) const {
        if (campo()->echoMode() == QLineEdit::Normal) return true;
        *inicio = *fim = -1;
        return false;
    }
};

// A spin box (the calendar's year among them), read as Qt reads it, its text through its field's interface
// above: Qt's goes through Qt's interface of a line edit, and hangs alike.
class SpinBoxInterface final : public QAccessibleWidget,
                               public QAccessibleValueInterface,
                               public QAccessibleTextInterface,
                               public QAccessibleEditableTextInterface {
public:
    explicit SpinBoxInterface(QAbstractSpinBox *spin)
        : QAccessibleWidget(spin, QAccessible::SpinBox) {
        if (qobject_cast<QSpinBox *>(spin)) addControllingSignal(QStringLiteral("valueChanged(int)"));
        if (qobject_cast<QDoubleSpinBox *>(spin))
            addControllingSignal(QStringLiteral("valueChanged(double)"));
    }

    bool isValid() const override { return QAccessibleWidget::isValid() && spin(); }

    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Value) return QAccessibleWidget::text(t);
        if (const auto *decimal = qobject_cast<QDoubleSpinBox *>(spin()))
            return decimal->textFromValue(decimal->value());
        return spin()->text();
    }

    void *interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface *>(this);
        if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface *>(this);
        if (t == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface *>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    // Its value.
    QVariant currentValue() const override { return spin()->property("value"); }
    void setCurrentValue(const QVariant &valor) override { spin()->setProperty("value", valor); }
    QVariant maximumValue() const override { return spin()->property("maximum"); }
    QVariant minimumValue() const override { return spin()->property("minimum"); }
    QVariant minimumStepSize() const override { return spin()->property("stepSize"); }

    // Its text, as its field has it.
    void addSelection(int inicio, int fim) override { campo().addSelection(inicio, fim); }
    QString attributes(int offset, int *inicio, int *fim) const override {
        return campo().attributes(offset, inicio, fim);
    }
    int cursorPosition() const override { return campo().cursorPosition(); }
    QRect characterRect(int offset) const override { return campo().characterRect(offset); }
    int selectionCount() const override { return campo().selectionCount(); }
    int offsetAtPoint(const QPoint &ponto) const override { return campo().offsetAtPoint(ponto); }
    void selection(int indice, int *inicio, int *fim) const override {
        campo().selection(indice, inicio, fim);
    }
    QString text(int inicio, int fim) const override { return campo().text(inicio, fim); }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType tipo, int *inicio,
                             int *fim) const override {
        return campo().textBeforeOffset(offset, tipo, inicio, fim);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType tipo, int *inicio,
                            int *fim) const override {
        return campo().textAfterOffset(offset, tipo, inicio, fim);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType tipo, int *inicio,
                         int *fim) const override {
        return campo().textAtOffset(offset, tipo, inicio, fim);
    }
    void removeSelection(int indice) override { campo().removeSelection(indice); }
    void setCursorPosition(int posicao) override { campo().setCursorPosition(posicao); }
    void setSelection(int indice, int inicio, int fim) override { campo().setSelection(indice, inicio, fim); }
    int characterCount() const override { return campo().characterCount(); }
    void scrollToSubstring(int inicio, int fim) override { campo().scrollToSubstring(inicio, fim); }
    void deleteText(int inicio, int fim) override { campo().deleteText(inicio, fim); }
    void insertText(int offset, const QString &texto) override { campo().insertText(offset, texto); }
    void replaceText(int inicio, int fim, const QString &texto) override {
        campo().replaceText(inicio, fim, texto);
    }

private:
    QAbstractSpinBox *spin() const { return qobject_cast<QAbstractSpinBox *>(object()); }

    // The field's interface, made on the first reading of the text: the field speaks through the spin box.
    LineEditInterface &campo() const {
        if (!_campo)
            _campo = std::make_unique<LineEditInterface>(spin()->findChild<QLineEdit *>(
                QStringLiteral("qt_spinbox_lineedit"), Qt::FindDirectChildrenOnly));
        return *_campo;
    }

    mutable std::unique_ptr<LineEditInterface> _campo;
};

// ==== Tool buttons

// A tool button, read as Qt reads it but for its menu and its actions. Qt's interface answers the menu as
// its child 0 while counting no child, and the menu, a window of its own, answers the application as its
// parent, which does not list it either: a client walking the tree finds a child that is nobody's. Here the
// button's children are its child widgets alone, as for any widget; the menu is met when it opens, as
// every menu is. And its action "ShowMenu" opens the menu of a button that opens it at once (Qt's does
// nothing there), as a click does.
class ToolButtonInterface final : public QAccessibleWidget {
public:
    explicit ToolButtonInterface(QToolButton *botao)
        : QAccessibleWidget(botao, QAccessible::Button) {
        addControllingSignal(botao->isCheckable() ? QStringLiteral("toggled(bool)")
                                                  : QStringLiteral("clicked()"));
    }

    bool isValid() const override { return QAccessibleWidget::isValid() && botao(); }

    QAccessible::Role role() const override {
        const QToolButton *b = botao();
        if (!temMenu(b)) return b->isCheckable() ? QAccessible::CheckBox : QAccessible::Button;
        return b->popupMode() == QToolButton::DelayedPopup ? QAccessible::ButtonDropDown
                                                           : QAccessible::ButtonMenu;
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        const QToolButton *b = botao();
        s.checkable = b->isCheckable();
        s.checked = b->isChecked();
        s.pressed = b->isDown();
        s.hotTracked = b->autoRaise();
        s.hasPopup = temMenu(b);
        return s;
    }

    QString text(QAccessible::Text t) const override {
        QString texto;
        if (t == QAccessible::Name) {
            texto = widget()->accessibleName();
            if (texto.isEmpty()) texto = semMnemonico(botao()->text());
        } else if (t == QAccessible::Accelerator) {
            texto = QKeySequence::mnemonic(botao()->text()).toString(QKeySequence::NativeText);
        }
        return texto.isEmpty() ? QAccessibleWidget::text(t) : texto;
    }

    QStringList actionNames() const override {
        QStringList nomes;
        const QToolButton *b = botao();
        if (b->isEnabled()) {
            if (temMenu(b)) nomes << showMenuAction();
            // A button that opens its menu at once does nothing else when pressed.
            if (!temMenu(b) || b->popupMode() != QToolButton::InstantPopup)
                nomes << (b->isCheckable() ? toggleAction() : pressAction());
        }
        return nomes + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &acao) override {
        QToolButton *b = botao();
        if (!b->isEnabled()) return;
        if (acao == showMenuAction()) {
            // The menu runs a loop of its own: it opens after the client's call has been answered.
            if (temMenu(b)) QMetaObject::invokeMethod(b, &QToolButton::showMenu, Qt::QueuedConnection);
        } else if (acao == pressAction() || acao == toggleAction()) {
            // As a click does (a checkable button's owner hears of the change through clicked() as well).
            b->click();
        } else {
            QAccessibleWidget::doAction(acao);
        }
    }

    QStringList keyBindingsForAction(const QString &acao) const override {
        if (acao == pressAction() && !botao()->shortcut().isEmpty())
            return {botao()->shortcut().toString(QKeySequence::NativeText)};
        return QAccessibleWidget::keyBindingsForAction(acao);
    }

private:
    QToolButton *botao() const { return qobject_cast<QToolButton *>(object()); }

    static bool temMenu(const QToolButton *b) {
        return b->menu() || (b->defaultAction() && b->defaultAction()->menu());
    }

    // A button's text as read: without the "&" that marks its key, "&&" read as one "&".
    static QString semMnemonico(const QString &texto) {
        QString lido;
        lido.reserve(texto.size());
        for (qsizetype i = 0; i < texto.size(); ++i) {
            if (texto.at(i) == QLatin1Char('&')) {
                if (i + 1 < texto.size() && texto.at(i + 1) == QLatin1Char('&')) lido += texto.at(++i);
                continue;
            }
            lido += texto.at(i);
        }
        return lido;
    }
};

// ==== The factory

// Asked before Qt's own factory, for the most derived class first: the answer given here stands for the
// object's class and every class it derives from.
QAccessibleInterface *fabricaDeInterfaces(const QString &, QObject *object) {
    if (auto *botao = qobject_cast<QToolButton *>(object)) return new ToolButtonInterface(botao);
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(object)) return new SpinBoxInterface(spin);
    // (A spin box's field holds the focus for the spin box, and is told of as the focus moves: Qt's factory
    // leaves it a plain widget's interface, without a name.)
    if (auto *campo = qobject_cast<QLineEdit *>(object)) return new LineEditInterface(campo);
    if (auto *vista = qobject_cast<QAbstractItemView *>(object)) {
        if (qobject_cast<QTableView *>(vista) || qobject_cast<QListView *>(vista))
            return new TableInterface(vista);
        // A tree is read as a table with a header row, by its top rows: Qt's interface of a tree answers no
        // cell past its end, which its bridge reads through. The one tree shown (the detail view of Qt's own
        // file dialog, where the system has none) never opens a row; a tree that did would be read by its top
        // rows alone. (Qt asks for the interface while the dialog is being built, before it says so.)
        if (qobject_cast<QTreeView *>(vista)) return new TableInterface(vista);
        // A header view or another item view is a plain scroll area to Qt as well.
        return new ScrollAreaInterface(vista);
    }
    auto *area = qobject_cast<QAbstractScrollArea *>(object);
    // Text edits and the MDI area have interfaces of their own, which check their indexes.
    if (!area || qobject_cast<QTextEdit *>(area) || qobject_cast<QPlainTextEdit *>(area) ||
        qobject_cast<QMdiArea *>(area))
        return nullptr;
    return new ScrollAreaInterface(area);
}

} // namespace

namespace AccessibleInterfaces {

void install() {
    static const bool instalada = [] {
        QAccessible::installFactory(fabricaDeInterfaces);
        return true;
    }();
    Q_UNUSED(instalada);
}

bool isOwn(const QAccessibleInterface *iface) {
    return dynamic_cast<const ScrollAreaInterface *>(iface) || dynamic_cast<const TableInterface *>(iface) ||
           dynamic_cast<const ItemInterface *>(iface) || dynamic_cast<const LineEditInterface *>(iface) ||
           dynamic_cast<const SpinBoxInterface *>(iface) || dynamic_cast<const ToolButtonInterface *>(iface);
}

} // namespace AccessibleInterfaces
