#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QStyledItemDelegate>

#include <functional>

// One action of a table row: an icon button painted in the row's actions cell.
struct RowAction {
    QString id;
    QString icon;
    // Shown on hover; also the action's name.
    QString toolTip;
    std::function<QColor()> color;
};

// Paints a row's actions as small icon buttons in one cell, without a widget per row (a list of thousands
// of rows stays light), shows each one's tooltip and reports a click on one. Which actions a row has is
// asked of `actionsOf` whenever the cell paints, so they follow the row's record.
//   auto *acoes = new RowActionsDelegate([this](int row) { return _acoesDe(row); }, tabela);
//   tabela->setItemDelegateForColumn(ColunaAcoes, acoes);
//   connect(acoes, &RowActionsDelegate::triggered, this, [this](int row, const QString &id) { ... });
class RowActionsDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int buttonSize = 30;
    static constexpr int iconSize = 20;

    explicit RowActionsDelegate(std::function<QList<RowAction>(int row)> actionsOf,
                                QObject *parent = nullptr);

    // Where the action at that position is drawn in a cell.
    static QRect buttonRect(const QRect &cell, int position);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

signals:
    void triggered(int row, const QString &id);

private:
    // The position of the action under a point of the cell, or -1.
    int _positionAt(const QRect &cell, const QPoint &point, int count) const;

    std::function<QList<RowAction>(int row)> _actionsOf;
};
