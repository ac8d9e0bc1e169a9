#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

struct DevolucaoDocumento;
struct VendaItem;

// One line of the sale being returned at the checkout, as the exchange dialog shows and edits it.
// A change makes a new item with copyWith.
struct ItemDevolucao {
    qint64 produtoId = 0;
    QString descricao = QStringLiteral("Produto");
    double precoUnitario = 0.0;
    double quantidadeVendida = 0.0;
    double quantidadeDisponivel = 0.0;
    // What comes back; starts as everything still returnable.
    double quantidade = 0.0;
    bool selecionado = false;

    // A line of the sale, all of what may still come back chosen (none when the server does not say).
    static ItemDevolucao daLinha(const VendaItem &linha);
    ItemDevolucao copyWith(std::optional<double> novaQuantidade, std::optional<bool> novoSelecionado) const;

    // Nothing left to return.
    bool totalmenteDevolvido() const { return quantidadeDisponivel <= 0.0; }
    // The typed quantity kept between 0 and what is still returnable.
    double limitar(double valor) const;
};

namespace devolucao {

// The reasons offered, in order; the last one asks for a text of its own.
extern const QStringList motivos;
inline const QString motivoOutro = QStringLiteral("Outro");

int itensSelecionados(const QList<ItemDevolucao> &itens);
// Quantity times unit price over the selected items, each in whole cents, summed as cents.
double valorTotalDevolucao(const QList<ItemDevolucao> &itens);
// "3", "2.5", "0.125": whole numbers without decimals, others with their fraction (up to grams).
QString fmtQtd(double quantidade);
// "1 item selecionado", "0 itens selecionados".
QString textoSelecionados(int quantidade);

// The return document of the checkout: the selected items in order, each "novo" and back to stock,
// without notes.
DevolucaoDocumento documento(qint64 vendaId, const QString &tipo, const QString &motivo,
                             const QString &formaRestituicao, const QList<ItemDevolucao> &itens);

// A date and time of the server shown in the zone its text carries, without conversion; the raw text
// when it does not read.
QString dataComoEscrita(const QString &iso, const QString &pattern);

} // namespace devolucao
