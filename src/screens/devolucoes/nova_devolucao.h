#pragma once

#include "models/devolucao_documento.h"
#include "models/venda_documento.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One line of the sale found for a return, as the new return offers it.
struct LinhaDevolucao {
    qint64 produtoId = 0;
    QString descricao = QStringLiteral("Produto");
    double quantidadeVendida = 0.0;
    // What may still come back (VendaItem::disponivelParaDevolucao).
    double quantidadeDisponivel = 0.0;
    double precoUnitario = 0.0;

    static LinhaDevolucao daLinha(const VendaItem &linha);
    bool podeDevolver() const { return quantidadeDisponivel > 0; }
};

// What comes back of one product.
struct EscolhaDevolucao {
    double quantidade = 0.0;
    QString estadoProduto = QStringLiteral("novo"); // "novo", "usado" or "defeito"
};

// The choices of the back office's new return, apart from its widgets: the sale found, the lines picked
// (by product, in the order picked) with their quantities and states, the value, the checks before sending
// and the return document.
class NovaDevolucao {
public:
    static const QStringList motivos;

    // Holds a sale found by its number (none drops it) and drops every pick.
    void setVenda(std::optional<VendaDocumento> venda);
    const std::optional<VendaDocumento> &venda() const { return _venda; }
    const QList<LinhaDevolucao> &linhas() const { return _linhas; }

    bool escolhido(qint64 produtoId) const { return _escolhas.contains(produtoId); }
    const QList<qint64> &ordem() const { return _ordem; }
    std::optional<EscolhaDevolucao> escolha(qint64 produtoId) const;
    // Picks the line's product at its whole available quantity, "novo", or unpicks it. A line with nothing
    // left to return is never picked.
    void alternar(const LinhaDevolucao &linha);
    // A typed quantity (a comma counts as the point): kept when above 0 and not more than the line's
    // available quantity; answers whether it was kept.
    bool setQuantidade(const LinhaDevolucao &linha, const QString &texto);
    void setEstado(qint64 produtoId, const QString &estado);

    // Each pick's quantity times the unit price of the first line of its product, in whole cents, summed.
    double valorTotal() const;

    // Why the return cannot be sent yet, if it cannot.
    std::optional<QString> recusa(const QString &motivo) const;
    // The document: the picks in picking order (a pick of 0 or less is left out).
    DevolucaoDocumento documento(const QString &tipo, const QString &motivo, const QString &formaRestituicao,
                                 const QString &observacoes) const;

private:
    std::optional<VendaDocumento> _venda;
    QList<LinhaDevolucao> _linhas;
    QList<qint64> _ordem;
    QHash<qint64, EscolhaDevolucao> _escolhas;
};
