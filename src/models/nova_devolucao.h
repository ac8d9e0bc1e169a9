#pragma once

#include "models/devolucao_documento.h"
#include "models/venda_documento.h"

#include <QList>
#include <QString>

#include <optional>

// One line of the sale a return is made from, with what comes back of it.
struct ItemDevolucao {
    qint64 produtoId = 0;
    QString descricao = QStringLiteral("Produto");
    double precoUnitario = 0.0;
    double quantidadeVendida = 0.0;
    // What may still come back.
    double quantidadeDisponivel = 0.0;
    // What comes back, while the line is picked.
    double quantidade = 0.0;
    bool selecionado = false;
    QString estadoProduto = QStringLiteral("novo"); // "novo", "usado" or "defeito"

    // Nothing left to return: the line cannot be picked.
    bool totalmenteDevolvido() const { return !(quantidadeDisponivel > 0.0); }
    // A quantity kept between 0 and what is still returnable.
    double limitar(double valor) const;
};

// A return being built, apart from the dialog that builds it: the sale found, its lines, what comes back of
// each, its value and its document. The checkout's exchange and the back office's new return build it each
// their own way:
// - at the checkout (Fluxo::Pdv) each line is picked on its own, a quantity typed is kept within what the
//   line still has, and the document lists the picked lines in the sale's order, each "novo", without notes;
// - in the back office (Fluxo::Retaguarda) a product is picked (its lines share one pick, priced at its first
//   line), a quantity typed counts only when above 0 and within what is left, each pick has its state, and
//   the document lists the picks in the order they were made, with the notes and an empty reason per item.
class NovaDevolucao {
public:
    enum class Fluxo { Pdv, Retaguarda };

    explicit NovaDevolucao(Fluxo fluxo)
        : _fluxo(fluxo) {}

    // Holds the sale found (none drops it) and its lines, none of them picked.
    void setVenda(std::optional<VendaDocumento> venda);
    const std::optional<VendaDocumento> &venda() const { return _venda; }
    const QList<ItemDevolucao> &itens() const { return _itens; }

    // Picks the line at all it still has, "novo", or unpicks it (in the back office: its product). A line
    // with nothing left is never picked.
    void alternar(int linha);
    // The checkout's typed quantity: kept between 0 and what the line still has.
    void limitarQuantidade(int linha, double valor);
    // The back office's typed quantity (a comma counts as the point): kept for the line's product when above
    // 0 and not more than the line still has; answers whether it was kept.
    bool setQuantidade(int linha, const QString &texto);
    // An empty state counts as "novo".
    void setEstado(int linha, const QString &estado);

    // The picks: lines at the checkout, products in the back office.
    int selecionados() const;
    // Each pick's quantity times its unit price, in whole cents, summed.
    double valorTotal() const;
    // Why the back office cannot send it yet, if it cannot.
    std::optional<QString> recusa(const QString &motivo) const;
    // The return document; `observacoes` only from the back office (empty notes travel as null).
    DevolucaoDocumento documento(const QString &tipo, const QString &motivo, const QString &formaRestituicao,
                                 const QString &observacoes = QString()) const;

    // The back office's picks, by product, in the order they were made.
    const QList<qint64> &ordem() const { return _ordem; }

private:
    // The lines a change of line `linha` reaches: itself, or every line of its product.
    QList<int> _alcance(int linha) const;
    const ItemDevolucao *_primeiraDoProduto(qint64 produtoId) const;

    Fluxo _fluxo;
    std::optional<VendaDocumento> _venda;
    QList<ItemDevolucao> _itens;
    QList<qint64> _ordem;
};
