#include "widgets/icon_actions_delegate.h"

#include "widgets/icons.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

IconActionsDelegate::IconActionsDelegate(QList<Acao> acoes, QObject *parent)
    : QStyledItemDelegate(parent)
    , _acoes(std::move(acoes)) {}

QRect IconActionsDelegate::areaDaAcao(const QRect &celula, int acao) const {
    return QRect(celula.left() + 6 + acao * (caixa + 2), celula.center().y() - caixa / 2, caixa, caixa);
}

int IconActionsDelegate::_acaoEm(const QRect &celula, const QPoint &pos, int row) const {
    for (int i = 0; i < _acoes.size(); ++i)
        if (visivel(row, i) && areaDaAcao(celula, i).contains(pos)) return i;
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
        if (!visivel(index.row(), i)) continue;
        const QRect area = areaDaAcao(option.rect, i);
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
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

bool IconActionsDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view,
                                    const QStyleOptionViewItem &option, const QModelIndex &index) {
    const int acao = _acaoEm(option.rect, event->pos(), index.row());
    if (acao >= 0) {
        QToolTip::showText(event->globalPos(), _acoes[acao].dica, view);
        return true;
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}
