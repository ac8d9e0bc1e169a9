#pragma once

#include "models/ordem_servico_draft.h"
#include "widgets/request_dialog.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class MoneyField;
class OrdensServicoProvider;
class QLineEdit;
class SearchPicker;
template <typename T> class SearchPickerModel;

// Picks a service or a product for a service order with its quantity and unit price, and adds it to the
// order. The entries are found by typing part of their description or code (the first ones show before
// anything is typed); choosing one sets the unit price to the entry's price, and the quantity keeps what was
// typed. "Adicionar" stays disabled until an entry is chosen; "Cancelar" sends nothing. An item whose answer
// never came is looked for in the order before it goes again.
class ItemPickerDialog : public RequestDialog {
    Q_OBJECT
public:
    struct Opcao {
        qint64 id = 0;
        QString descricao;
        double preco = 0.0;
    };
    // The entries offered for a text (empty: the first ones); a failure leaves those shown.
    using Busca = std::function<QCoro::Task<QList<Opcao>>(QString texto)>;

    // `rotulo` names the search field, `dica` is its hint; `primeiras`: what the empty text found, shown at
    // once. The item, of kind `tipo`, goes to order `ordemId`.
    ItemPickerDialog(const QString &titulo, const QString &rotulo, const QString &dica, Busca busca,
                     QList<Opcao> primeiras, OrdensServicoProvider &ordens, qint64 ordemId,
                     OsItemDraft::Tipo tipo, QWidget *parent = nullptr);

    std::optional<qint64> escolhido() const { return _escolhido; }
    // 1 when the field is blank or unreadable; the dialog sets no bounds, the server decides.
    double quantidade() const { return _quantidade; }
    // 0 when the field is blank or unreadable.
    double precoUnitario() const { return _precoUnitario; }
    // Whether an item was sent: the order may have changed, whatever came of it.
    bool enviou() const { return _enviou; }

    QLineEdit *campoQuantidade() const { return _qtd; }
    MoneyField *campoPreco() const { return _preco; }

protected:
    std::optional<QString> refusal() override;
    QCoro::Task<Outcome> send() override;
    QCoro::Task<LookUp> lookUp() override;

private:
    void _escolher(const Opcao &opcao);
    void _marcar();

    OrdensServicoProvider &_ordens;
    qint64 _ordemId;
    OsItemDraft::Tipo _tipo;
    SearchPickerModel<Opcao> *_opcoes;
    SearchPicker *_item;
    std::optional<qint64> _escolhido;
    double _quantidade = 1.0;
    double _precoUnitario = 0.0;
    bool _enviou = false;
    QLineEdit *_qtd;
    MoneyField *_preco;
};
