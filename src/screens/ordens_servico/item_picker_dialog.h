#pragma once

#include <QDialog>
#include <QList>
#include <QString>

#include <optional>

class MoneyField;
class QComboBox;
class QLineEdit;
class QPushButton;

// Picks a service or a product for a service order with its quantity and unit price. Choosing an entry
// sets the unit price to the entry's price; the quantity keeps what was typed. Answers Accepted with an
// entry chosen ("Adicionar" stays disabled until then); "Cancelar" sends nothing.
class ItemPickerDialog : public QDialog {
    Q_OBJECT
public:
    struct Opcao {
        qint64 id = 0;
        QString descricao;
        double preco = 0.0;
    };

    ItemPickerDialog(const QString &titulo, const QString &rotulo, QList<Opcao> opcoes,
                     QWidget *parent = nullptr);

    std::optional<qint64> escolhido() const { return _escolhido; }
    // 1 when the field is blank or unreadable; the dialog sets no bounds, the server decides.
    double quantidade() const { return _quantidade; }
    // 0 when the field is blank or unreadable.
    double precoUnitario() const { return _precoUnitario; }

    QComboBox *campoItem() const { return _item; }
    QLineEdit *campoQuantidade() const { return _qtd; }
    MoneyField *campoPreco() const { return _preco; }

private:
    void _escolher(int index);

    QList<Opcao> _opcoes;
    std::optional<qint64> _escolhido;
    double _quantidade = 1.0;
    double _precoUnitario = 0.0;
    QComboBox *_item;
    QLineEdit *_qtd;
    MoneyField *_preco;
    QPushButton *_adicionar;
};
