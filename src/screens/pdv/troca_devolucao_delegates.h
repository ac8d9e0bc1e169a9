#pragma once

#include "models/nova_devolucao.h"
#include "providers/devolucoes_answers.h"
#include "widgets/record_table_model.h"

#include <QList>
#include <QString>

#include <utility>

#include <optional>

class QButtonGroup;
class QColor;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QVBoxLayout;
class QWidget;
class TrocaDevolucaoSession;

// The painted cells and rows of the exchange dialog.
namespace troca_devolucao {

enum Coluna { ColunaMarca, ColunaProduto, ColunaPreco, ColunaOrig, ColunaDisp, ColunaDevolver };

constexpr int kAlturaLinha = 46;
constexpr int kAlturaEncontrada = 56;

// The sale's items as the session's return holds them; an item that has all come back cannot be ticked
// and shows dimmed. A tick goes to the session, and the row shows what it made of it.
class ItensModel : public RecordTableModel<ItemDevolucao> {
public:
    // The columns (a tick, "Produto", "Preco", "Orig.", "Disp.", "Devolver") over the session's lines.
    ItensModel(TrocaDevolucaoSession &sessao, QObject *parent);
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    // The row shows the session's line again.
    void mostrar(int row);

private:
    TrocaDevolucaoSession &_sessao;
};

// The item table over the model: the painted description and tick, the widths, one highlighted current
// line that the arrows move and Space ticks.
QTableView *tabelaItens(ItensModel *model, QWidget *parent);

// A ticked line's "Devolver" field, centred in a box for its cell; the field goes to `campo`.
QWidget *campoDevolver(const ItemDevolucao &item, QLineEdit **campo);

// One sale that matched the amount; a tap loads it by its number.
QPushButton *linhaEncontrada(const VendaEncontrada &venda, QWidget *parent);

// The customer's name, or "Consumidor" without one.
QString clienteOuConsumidor(const std::optional<QString> &clienteNome);

// A box tinted in a colour (the red box, the amber summary).
QFrame *caixaTingida(const QString &nome, const QColor &cor, QWidget *parent);
// The red box: an error icon and its text (which goes to `texto`), in red.
QFrame *caixaErro(QLabel **texto, QWidget *parent);

// A column of radio buttons under a title, one per (label, value), the button group to `saida`; each button
// keeps its value in its "valor" property.
QVBoxLayout *grupoDeOpcoes(const QString &titulo, const QList<std::pair<QString, QString>> &opcoes,
                           const QString &escolhida, QButtonGroup **saida, QWidget *parent);

} // namespace troca_devolucao
