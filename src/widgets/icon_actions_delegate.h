#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QStyledItemDelegate>

#include <functional>

// The "Acoes" cell of a table: a row of icon buttons painted in the cell (no widget per row), each with its
// colour and tooltip. A click on one emits acionada(row, position of the action).
//   auto *acoes = new IconActionsDelegate({{QStringLiteral("edit"), QStringLiteral("Editar"), [] {
//                                               return AppTheme::accent(); }},
//                                          {QStringLiteral("delete"), QStringLiteral("Excluir"), [] {
//                                               return AppTheme::danger(); }}}, table);
//   table->setItemDelegateForColumn(3, acoes);
//   connect(acoes, &IconActionsDelegate::acionada, this, [](int row, int acao) { ... });
class IconActionsDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    struct Acao {
        QString icone;
        QString dica;
        std::function<QColor()> cor;
    };

    static constexpr int tamanho = 20;
    static constexpr int caixa = 30;

    explicit IconActionsDelegate(QList<Acao> acoes, QObject *parent = nullptr);

    // Where an action's button stands within a cell.
    QRect areaDaAcao(const QRect &celula, int acao) const;

    // Which actions a row offers (all of them unless set): a hidden one is neither painted nor clickable,
    // and the others keep their places, so each action stays in its column.
    void setVisivel(std::function<bool(int row, int acao)> visivel) { _visivel = std::move(visivel); }
    bool visivel(int row, int acao) const { return !_visivel || _visivel(row, acao); }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

signals:
    void acionada(int row, int acao);

private:
    int _acaoEm(const QRect &celula, const QPoint &pos, int row) const;

    QList<Acao> _acoes;
    std::function<bool(int, int)> _visivel;
};
