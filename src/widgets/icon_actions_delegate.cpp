/*
 * Paints a row's offered actions as icon buttons in one cell and turns clicks, keys and
 * context-menu requests on the parent view into acionada. posicaoDe decides where each offered
 * action stands and areaDaAcao turns that position into a rectangle; paint, sizeHint, editorEvent,
 * helpEvent and _listar all go through these two, so a button is drawn, hit, tipped and listed in
 * the same place. The filters installed in the constructor route keys and context menus to
 * eventFilter, which either runs an action at once or opens _listar's menu.
 */
#include "widgets/icon_actions_delegate.h"

#include "widgets/icons.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPersistentModelIndex>
#include <QToolTip>

#include <algorithm>

IconActionsDelegate::IconActionsDelegate(QList<Acao> acoes, QObject *parent)
    : QStyledItemDelegate(parent)
    , _acoes(std::move(acoes)) {
    // Keyboard and menu handling exist only with a view as parent: the view itself gets key
    // presses and keyboard-raised context menus, its viewport gets the right clicks.
    if (auto *view = qobject_cast<QAbstractItemView *>(parent)) {
        view->installEventFilter(this);
        view->viewport()->installEventFilter(this);
    }
}

// Action indexes in the order given, skipping those visivel hides for the row; empty when the row
// offers none.
QList<int> IconActionsDelegate::oferecidas(int row) const {
    QList<int> lista;
    for (int i = 0; i < _acoes.size(); ++i)
        if (visivel(row, i)) lista.append(i);
    return lista;
}

QString IconActionsDelegate::descricaoDaLinha(int row) const {
    QStringList nomes;
    const QList<int> acoes = oferecidas(row);
    for (const int acao : acoes)
        nomes.append(_acoes[acao].dica);
    // A row offering nothing gets no description, and nomes.first() below needs at least one name.
    if (nomes.isEmpty()) return {};
    QString teclas;
    // Only keys whose action this row offers are named; QHash order leaves their order in the text
    // unfixed.
    for (auto t = _teclas.cbegin(); t != _teclas.cend(); ++t)
        if (acoes.contains(t.value()))
            teclas +=
                QStringLiteral("%1: %2; ")
                    .arg(QKeySequence(t.key()).toString(QKeySequence::NativeText), _acoes[t.value()].dica);
    return QStringLiteral("Ações: %1. Enter: %2; %3tecla de menu ou Shift+F10: lista de ações.")
        .arg(nomes.join(QStringLiteral(", ")), nomes.first(), teclas);
}

// The cell to place the menu under is the column whose delegate is this one; -1 without a view, a
// model or such a column.
int IconActionsDelegate::_coluna() const {
    const auto *view = qobject_cast<const QAbstractItemView *>(parent());
    if (!view || !view->model()) return -1;
    for (int c = 0; c < view->model()->columnCount(); ++c)
        if (view->itemDelegateForColumn(c) == this) return c;
    return -1;
}

bool IconActionsDelegate::eventFilter(QObject *watched, QEvent *event) {
    auto *view = qobject_cast<QAbstractItemView *>(parent());
    if (!view) return false;
    if (event->type() == QEvent::KeyPress && watched == view) {
        const auto *tecla = static_cast<QKeyEvent *>(event);
        const QModelIndex atual = view->currentIndex();
        if (!atual.isValid()) return false;
        const bool lista = tecla->key() == Qt::Key_Menu ||
                           (tecla->key() == Qt::Key_F10 && tecla->modifiers() == Qt::ShiftModifier);
        // Keypad Enter counts too since the keypad modifier is masked out; any other modifier
        // leaves the key to the view.
        const bool primeira = (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) &&
                              (tecla->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if (lista) {
            _listar(atual, std::nullopt);
            return true;
        }
        if (primeira) {
            const QList<int> acoes = oferecidas(atual.row());
            // Returning false lets the view handle Enter itself when the row offers nothing.
            if (acoes.isEmpty()) return false;
            emit acionada(atual.row(), acoes.first());
            return true;
        }
        // A key from setTecla runs its action only without modifiers (keypad aside) and only where
        // the row offers it.
        const auto propria = _teclas.constFind(tecla->key());
        if (propria != _teclas.cend() && (tecla->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
            visivel(atual.row(), *propria)) {
            emit acionada(atual.row(), *propria);
            return true;
        }
        return false;
    }
    if (event->type() == QEvent::ContextMenu) {
        const auto *menu = static_cast<QContextMenuEvent *>(event);
        // A right click opens the menu at the mouse for the row under it; on empty space the event
        // passes on.
        if (menu->reason() == QContextMenuEvent::Mouse && watched == view->viewport()) {
            const QModelIndex sob = view->indexAt(menu->pos());
            if (!sob.isValid()) return false;
            _listar(sob, menu->globalPos());
            return true;
        }
        // A keyboard-raised menu reaches the view, not the viewport, and opens under the current
        // row's buttons.
        if (menu->reason() != QContextMenuEvent::Mouse && watched == view && view->currentIndex().isValid()) {
            _listar(view->currentIndex(), std::nullopt);
            return true;
        }
    }
    return false;
}

void IconActionsDelegate::_listar(const QModelIndex &index, std::optional<QPoint> onde) {
    auto *view = qobject_cast<QAbstractItemView *>(parent());
    const QList<int> acoes = oferecidas(index.row());
    const int coluna = _coluna();
    // Nothing opens without a view, an offered action or the actions column.
    if (!view || acoes.isEmpty() || coluna < 0) return;
    auto *menu = new QMenu(view);
    // Each opening makes a new menu that deletes itself once closed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setObjectName(QStringLiteral("acoesDaLinha"));
    menu->setAccessibleName(QStringLiteral("Ações"));
    // The row may move while the list is open (a reload): the action goes to the record it was opened on,
    // found again by its key where the list has one, and to none when it has gone.
    const QPersistentModelIndex linha(index);
    // The test is asked for once, with the row as it was at opening, so it keeps that record's
    // identity through a reload.
    std::function<bool(int)> mesmo = _mesmo ? _mesmo(index.row()) : nullptr;
    const auto registro = [linha, mesmo]() -> int {
        if (!mesmo) return linha.isValid() ? linha.row() : -1;
        const QAbstractItemModel *modelo = linha.model();
        // With a test the persistent row is kept if it still passes, otherwise the first passing
        // row from the top, otherwise -1 and nothing is emitted.
        if (linha.isValid() && mesmo(linha.row())) return linha.row();
        for (int row = 0; modelo && row < modelo->rowCount(); ++row)
            if (mesmo(row)) return row;
        return -1;
    };
    for (const int acao : acoes) {
        QAction *item =
            menu->addAction(Icons::icon(_acoes[acao].icone, _acoes[acao].cor(), tamanho), _acoes[acao].dica);
        // The row is looked up when the item is chosen, not when the menu was built.
        connect(item, &QAction::triggered, this, [this, registro, acao] {
            if (const int row = registro(); row >= 0) emit acionada(row, acao);
        });
    }
    // Example: cell left 100, centre y 40: first button from (106, 25), bottom-left (106, 54),
    // menu at (106, 56) in viewport coordinates before mapping to the screen.
    const QRect celula = view->visualRect(index.siblingAtColumn(coluna));
    const QPoint ponto =
        onde.value_or(view->viewport()->mapToGlobal(areaDaAcao(celula, 0).bottomLeft() + QPoint(0, 2)));
    menu->popup(ponto);
    // The first action starts highlighted so Enter or the arrows work at once.
    menu->setActiveAction(menu->actions().constFirst());
}

QRect IconActionsDelegate::areaDaAcao(const QRect &celula, int posicao) {
    // Example: position 2 in a cell starting at x 0 gives left 6 + 2 × 32 = 70; each box is 30
    // square, centred on the cell's middle.
    return QRect(celula.left() + 6 + posicao * (caixa + 2), celula.center().y() - caixa / 2, caixa, caixa);
}

int IconActionsDelegate::posicaoDe(int row, int acao) const {
    // Hidden or out-of-range actions get -1. With fixed places an action stands at its own index,
    // leaving gaps; closed up, it counts the offered ones before it. Example: action 1 hidden,
    // action 2 stands at 2 fixed, at 1 closed up.
    if (acao < 0 || acao >= _acoes.size() || !visivel(row, acao)) return -1;
    if (_arranjo == Arranjo::LugaresFixos) return acao;
    int posicao = 0;
    for (int i = 0; i < acao; ++i)
        posicao += visivel(row, i) ? 1 : 0;
    return posicao;
}

int IconActionsDelegate::acaoEm(const QRect &celula, const QPoint &pos, int row) const {
    for (int i = 0; i < _acoes.size(); ++i) {
        const int posicao = posicaoDe(row, i);
        // Hidden actions never match, since their position is -1.
        if (posicao >= 0 && areaDaAcao(celula, posicao).contains(pos)) return i;
    }
    return -1;
}

void IconActionsDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                const QModelIndex &index) const {
    // The cell's background as the view draws it, without text.
    QStyleOptionViewItem fundo = option;
    initStyleOption(&fundo, index);
    fundo.text.clear();
    // Clearing text and HasDisplay stops the style drawing the model's display text under the
    // icons.
    fundo.features &= ~QStyleOptionViewItem::HasDisplay;
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &fundo, painter, widget);

    const QPoint mouse = widget ? widget->mapFromGlobal(QCursor::pos()) : QPoint(-1, -1);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < _acoes.size(); ++i) {
        const int posicao = posicaoDe(index.row(), i);
        if (posicao < 0) continue;
        const QRect area = areaDaAcao(option.rect, posicao);
        const QColor cor = _acoes[i].cor();
        // The hover fill needs both the view's mouse-over state for this cell and the cursor
        // inside this button's box.
        if ((option.state & QStyle::State_MouseOver) && area.contains(mouse)) {
            QColor destaque = cor;
            destaque.setAlphaF(0.15f);
            painter->setPen(Qt::NoPen);
            painter->setBrush(destaque);
            painter->drawEllipse(area);
        }
        painter->setFont(Icons::font(tamanho));
        painter->setPen(cor);
        painter->drawText(area, Qt::AlignCenter, _acoes[i].icone);
    }
    painter->restore();
}

QSize IconActionsDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const {
    // Room up to the last button the row offers: a list whose rows never offer every action together (the
    // buttons closed up) asks no room for the ones it never shows.
    int posicoes = 0;
    for (int acao = 0; acao < _acoes.size(); ++acao)
        posicoes = std::max(posicoes, posicaoDe(index.row(), acao) + 1);
    return {12 + posicoes * (caixa + 2), caixa + 8};
}

bool IconActionsDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                      const QStyleOptionViewItem &option, const QModelIndex &index) {
    if (event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const int acao = acaoEm(option.rect, mouse->position().toPoint(), index.row());
        // Only a left release over a button runs an action; anything else goes on to the base
        // class.
        if (mouse->button() == Qt::LeftButton && acao >= 0) {
            emit acionada(index.row(), acao);
            return true;
        }
    }
    if (event->type() == QEvent::MouseMove) {
        // The light round fill follows the mouse from button to button within the cell.
        if (auto *view = qobject_cast<QAbstractItemView *>(parent())) view->viewport()->update(option.rect);
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

bool IconActionsDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view,
                                    const QStyleOptionViewItem &option, const QModelIndex &index) {
    if (event->type() != QEvent::ToolTip) return QStyledItemDelegate::helpEvent(event, view, option, index);
    const int acao = acaoEm(option.rect, event->pos(), index.row());
    // Outside every button any shown tip is hidden and the event consumed, so no other tooltip for
    // the cell appears.
    if (acao < 0) {
        QToolTip::hideText();
        return true;
    }
    // The tip goes as soon as the mouse leaves its button.
    QToolTip::showText(event->globalPos(), _acoes[acao].dica, view->viewport(),
                       areaDaAcao(option.rect, posicaoDe(index.row(), acao)));
    return true;
}
