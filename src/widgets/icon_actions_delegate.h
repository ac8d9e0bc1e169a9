#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QStyledItemDelegate>

#include <functional>

// The "Acoes" cell of a table: a row of icon buttons painted in the cell (no widget per row, so a list of
// thousands of rows stays light), each with its colour and tooltip. A click on one emits
// acionada(row, index of the action in the list given).
//   auto *acoes = new IconActionsDelegate({{QStringLiteral("edit"), QStringLiteral("Editar"), [] {
//                                               return AppTheme::accent(); }},
//                                          {QStringLiteral("delete"), QStringLiteral("Excluir"), [] {
//                                               return AppTheme::danger(); }}}, table);
//   table->setItemDelegateForColumn(3, acoes);
//   connect(acoes, &IconActionsDelegate::acionada, this, [](int row, int acao) { ... });
class QMenu;

class IconActionsDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    struct Acao {
        QString icone;
        QString dica;
        std::function<QColor()> cor;
    };

    // Where a row's offered actions stand: each in its own place, so an action keeps its column from row
    // to row, or closed up from the left, for lists whose rows offer very different sets.
    enum class Arranjo { LugaresFixos, Juntas };

    static constexpr int tamanho = 20;
    static constexpr int caixa = 30;

    explicit IconActionsDelegate(QList<Acao> acoes, QObject *parent = nullptr);

    // Where the button at a position (from the left, from 0) stands within a cell.
    static QRect areaDaAcao(const QRect &celula, int posicao);

    // Which actions a row offers (all of them unless set): a hidden one is neither painted nor clickable.
    void setVisivel(std::function<bool(int row, int acao)> visivel) { _visivel = std::move(visivel); }
    bool visivel(int row, int acao) const { return !_visivel || _visivel(row, acao); }
    void setArranjo(Arranjo arranjo) { _arranjo = arranjo; }
    // The position of an offered action in a row's cell, or -1 when the row does not offer it.
    int posicaoDe(int row, int acao) const;

    // The actions from the keyboard too: the table takes the focus, the arrows move its current row, and
    // Enter, Space or the menu key open a menu of that row's actions, whose entries assistive technology
    // reads and triggers. Call once the table is prepared.
    void ofereceTeclado(QAbstractItemView *tabela);
    // The menu of a row's offered actions (choosing one emits acionada), opened at `onde`.
    QMenu *abrirMenu(int row, QWidget *parent, const QPoint &onde);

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
    Arranjo _arranjo = Arranjo::LugaresFixos;
};
