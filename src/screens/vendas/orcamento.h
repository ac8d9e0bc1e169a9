#pragma once

#include "helpers/cents.h"
#include "models/orcamento_draft.h"
#include "models/produto.h"
#include "models/servico.h"

#include <QList>
#include <QString>

#include <optional>

// One line of a quote being put together: a catalogue product or a service, and how many.
struct OrcamentoItem {
    std::optional<Produto> produto;
    std::optional<Servico> servico;
    double quantidade = 1.0;

    QString descricao() const;
    // The product's sale price or the service's price, as the search answered it.
    double precoUnitario() const;
    // Rounded to the cent once, as the server records the line.
    Cents subtotal() const { return Cents::ofLine(quantidade, precoUnitario()); }
    // The line as the quote records it.
    OrcamentoItemDraft draft() const;
};

// The lines of a new quote in the order each was first added. The same product (or the same service)
// added again adds 1 to its line; a product and a service never share a line, whatever their ids.
class Orcamento {
public:
    const QList<OrcamentoItem> &itens() const { return _itens; }
    bool isEmpty() const { return _itens.isEmpty(); }

    // Answers the position of the line that took it, and whether that line is new.
    struct Mudanca {
        int posicao = 0;
        bool nova = false;
    };
    Mudanca adicionarProduto(const Produto &produto);
    Mudanca adicionarServico(const Servico &servico);
    // A quantity of 0 or less removes the line; answers whether it did.
    bool alterarQuantidade(int posicao, double quantidade);
    void removerItem(int posicao);

    // The sum of the lines' subtotals, in whole cents.
    double total() const;
    // The quote as it is recorded, its lines in their order.
    OrcamentoDraft draft() const;

    // "0 itens", "1 item", "3 itens".
    static QString contagem(int linhas);

private:
    QList<OrcamentoItem> _itens;
};
