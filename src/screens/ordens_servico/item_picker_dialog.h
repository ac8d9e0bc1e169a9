#pragma once

#include <QCoroTask>
#include <QDialog>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class MoneyField;
class QLineEdit;
class QPushButton;
class SearchPicker;
template <typename T> class SearchPickerModel;

// Picks a service or a product for a service order with its quantity and unit price. The entries are found
// by typing part of their description or code (the first ones show before anything is typed); choosing one
// sets the unit price to the entry's price, and the quantity keeps what was typed. Answers Accepted with an
// entry chosen ("Adicionar" stays disabled until then); "Cancelar" sends nothing.
class ItemPickerDialog : public QDialog {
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
    // once.
    ItemPickerDialog(const QString &titulo, const QString &rotulo, const QString &dica, Busca busca,
                     QList<Opcao> primeiras, QWidget *parent = nullptr);

    std::optional<qint64> escolhido() const { return _escolhido; }
    // 1 when the field is blank or unreadable; the dialog sets no bounds, the server decides.
    double quantidade() const { return _quantidade; }
    // 0 when the field is blank or unreadable.
    double precoUnitario() const { return _precoUnitario; }

    QLineEdit *campoQuantidade() const { return _qtd; }
    MoneyField *campoPreco() const { return _preco; }

private:
    void _escolher(const Opcao &opcao);
    void _marcar();

    SearchPickerModel<Opcao> *_opcoes;
    SearchPicker *_item;
    std::optional<qint64> _escolhido;
    double _quantidade = 1.0;
    double _precoUnitario = 0.0;
    QLineEdit *_qtd;
    MoneyField *_preco;
    QPushButton *_adicionar;
};
