#pragma once

#include <QColor>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStyledItemDelegate>

#include <functional>
#include <optional>

// The "Acoes" cell of a table: a row of icon buttons painted in the cell (no widget per row, so a list of
// thousands of rows stays light), each with its colour and tooltip. A click on one emits
// acionada(row, index of the action in the list given). Made with its view as parent, it also serves the
// keyboard on the view's current row: the context-menu key, Shift+F10 or a right click list the row's
// actions, Enter runs the first one it offers, a key given with setTecla() runs its action (Delete for a
// removal); descricaoDaLinha() names them for screen readers.
//   auto *acoes = new IconActionsDelegate({{QStringLiteral("edit"), QStringLiteral("Editar"), [] {
//                                               return AppTheme::accent(); }},
//                                          {QStringLiteral("delete"), QStringLiteral("Excluir"), [] {
//                                               return AppTheme::danger(); }}}, table);
//   table->setItemDelegateForColumn(3, acoes);
//   connect(acoes, &IconActionsDelegate::acionada, this, [](int row, int acao) { ... });
//   acoes->nomearNasLinhas(model);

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
    // A key that runs an action on the current row, when the row offers it.
    void setTecla(int acao, Qt::Key tecla) { _teclas.insert(tecla, acao); }
    // How a row's record is found again once the list has reloaded under its open list of actions: given
    // the row it was opened on, a test of rows that holds for the same record (the same id). Without it the
    // action follows the row, which a reload may fill with another record when the order changes.
    using MesmoRegistro = std::function<std::function<bool(int row)>(int aberta)>;
    void setMesmoRegistro(MesmoRegistro mesmo) { _mesmo = std::move(mesmo); }
    // The position of an offered action in a row's cell, or -1 when the row does not offer it.
    int posicaoDe(int row, int acao) const;
    // The action whose button stands at `pos` in that row's cell, or -1.
    int acaoEm(const QRect &celula, const QPoint &pos, int row) const;
    // The actions a row offers, in order, and what a screen reader is told of them.
    QList<int> oferecidas(int row) const;
    QString descricaoDaLinha(int row) const;
    // Names a row's actions in the description of every cell of that row of `model` (a RecordTableModel).
    template <typename Model> void nomearNasLinhas(Model *model) {
        model->setRowDescription(
            [self = QPointer(this)](int row) { return self ? self->descricaoDaLinha(row) : QString(); });
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

signals:
    void acionada(int row, int acao);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The list of a row's actions, opened at `onde` (global), or at the row's actions cell when none.
    void _listar(const QModelIndex &index, std::optional<QPoint> onde);
    int _coluna() const;

    QList<Acao> _acoes;
    std::function<bool(int, int)> _visivel;
    Arranjo _arranjo = Arranjo::LugaresFixos;
    QHash<int, int> _teclas; // key, action
    MesmoRegistro _mesmo;
};
