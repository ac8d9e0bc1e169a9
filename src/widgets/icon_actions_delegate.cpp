#include "widgets/icon_actions_delegate.h"

#include "widgets/icons.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

IconActionsDelegate::IconActionsDelegate(QList<Acao> acoes, QObject *parent)
    : QStyledItemDelegate(parent)
    , _acoes(std::move(acoes)) {}

QRect IconActionsDelegate::areaDaAcao(const QRect &celula, int posicao) {
    return QRect(celula.left() + 6 + posicao * (caixa + 2), celula.center().y() - caixa / 2, caixa, caixa);
}

int IconActionsDelegate::posicaoDe(int row, int acao) const {
    if (acao < 0 || acao >= _acoes.size() || !visivel(row, acao)) return -1;
    if (_arranjo == Arranjo::LugaresFixos) return acao;
    int posicao = 0;
    for (int i = 0; i < acao; ++i)
        posicao += visivel(row, i) ? 1 : 0;
    return posicao;
}

int IconActionsDelegate::_acaoEm(const QRect &celula, const QPoint &pos, int row) const {
    for (int i = 0; i < _acoes.size(); ++i) {
        const int posicao = posicaoDe(row, i);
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

QSize IconActionsDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const {
    return {12 + int(_acoes.size()) * (caixa + 2), caixa + 8};
}

bool IconActionsDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                      const QStyleOptionViewItem &option, const QModelIndex &index) {
    if (event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const int acao = _acaoEm(option.rect, mouse->position().toPoint(), index.row());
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
    const int acao = _acaoEm(option.rect, event->pos(), index.row());
    if (acao < 0) {
        QToolTip::hideText();
        return true;
    }
    // The tip goes as soon as the mouse leaves its button.
    QToolTip::showText(event->globalPos(), _acoes[acao].dica, view->viewport(),
                       areaDaAcao(option.rect, posicaoDe(index.row(), acao)));
    return true;
}

namespace {

// Opens the current row's actions on Enter, Space or the menu key.
class TecladoDasAcoes : public QObject {
public:
    TecladoDasAcoes(IconActionsDelegate *delegate, QAbstractItemView *tabela)
        : QObject(tabela)
        , _delegate(delegate)
        , _tabela(tabela) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const int tecla = static_cast<QKeyEvent *>(event)->key();
        if (tecla != Qt::Key_Return && tecla != Qt::Key_Enter && tecla != Qt::Key_Space &&
            tecla != Qt::Key_Menu)
            return false;
        QModelIndex atual = _tabela->currentIndex();
        if (!atual.isValid() && _tabela->model() && _tabela->model()->rowCount() > 0)
            atual = _tabela->model()->index(0, 0);
        if (!atual.isValid()) return false;
        const QRect celula = _tabela->visualRect(atual);
        _delegate->abrirMenu(atual.row(), _tabela, _tabela->viewport()->mapToGlobal(celula.bottomLeft()));
        return true;
    }

private:
    IconActionsDelegate *_delegate;
    QAbstractItemView *_tabela;
};

} // namespace

void IconActionsDelegate::ofereceTeclado(QAbstractItemView *tabela) {
    tabela->setFocusPolicy(Qt::StrongFocus);
    tabela->installEventFilter(new TecladoDasAcoes(this, tabela));
}

QMenu *IconActionsDelegate::abrirMenu(int row, QWidget *parent, const QPoint &onde) {
    auto *menu = new QMenu(parent);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setObjectName(QStringLiteral("acoesDaLinha"));
    for (int acao = 0; acao < _acoes.size(); ++acao) {
        if (!visivel(row, acao)) continue;
        QAction *item =
            menu->addAction(Icons::icon(_acoes[acao].icone, _acoes[acao].cor(), 18), _acoes[acao].dica);
        connect(item, &QAction::triggered, this, [this, row, acao] { emit acionada(row, acao); });
    }
    menu->popup(onde);
    return menu;
}
