#pragma once

#include "helpers/cents.h"
#include "providers/compras_answers.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// The lines of the purchase form and its filling from the server's reading of an NF-e, apart from the
// widgets (a fuzz target and the tests drive them without a window).
namespace compra_itens {

// One line of the purchase form.
struct ItemCompra {
    qint64 produtoId = 0; // 0: no product chosen yet
    double quantidade = 1.0;
    double precoUnitario = 0.0;
    // The invoice's own description; only lines of an import have one.
    std::optional<QString> descricaoNfe;

    // Quantity times unit price, in cents.
    Cents total() const;
    bool operator==(const ItemCompra &) const = default;
};

// "Valor Bruto": the sum of the line totals, in cents.
Cents valorBruto(const QList<ItemCompra> &itens);

// What the filling from an import answer changes in the form: none leaves a value as it was.
struct Preenchimento {
    // The answer's supplier, only when the loaded suppliers hold it.
    std::optional<qint64> fornecedorId;
    std::optional<QString> chaveNfe;
    std::optional<QDateTime> dataCompra;
    // The lines replace the form's when the answer has "itens"; the counters come with them.
    std::optional<QList<ItemCompra>> itens;
    int naoEncontrados = 0; // lines left without a product
    int criados = 0;        // lines whose product the server created ("auto_criado" true)
    // The final value written with two decimals and a point, when the invoice's value is above 0.
    std::optional<QString> valorFinal;
    std::optional<QString> observacoes;
    // How many of the eight steps ran to their end: where the answer's reading stopped on a value of the
    // wrong type, the filling stops at that value's step and the steps before keep their effect; a
    // container of the wrong type stops it before any change.
    int etapas = 0;

    static constexpr int todasAsEtapas = 8;
    // The form counts as filled from an import (its title and notices) only when every step ran.
    bool importado() const { return etapas == todasAsEtapas; }
};

// Takes the import answer in the order of its steps: the supplier, the NF-e key, the issue date (`agora`
// when it does not parse), the counters, the lines (an id that is not among `produtos` counts as none),
// the invoice's value, the notes. Never throws.
Preenchimento preencher(const ImportacaoNfe &resposta, const QSet<qint64> &fornecedores,
                        const QSet<qint64> &produtos, const QDateTime &agora);

} // namespace compra_itens
