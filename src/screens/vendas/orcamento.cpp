/*
 * Holds the lines of a quote in progress and turns them into the draft that is recorded. Adding an
 * item merges it by id within the same kind, and the returned Mudanca tells the caller whether to
 * create a line or refresh one. Removing a line shifts the later positions down by one.
 */
#include "screens/vendas/orcamento.h"

#include "helpers/cents.h"

QString OrcamentoItem::descricao() const {
    if (produto) return produto->descricao;
    return servico ? servico->descricao : QString();
}

double OrcamentoItem::precoUnitario() const {
    if (produto) return produto->precoVenda;
    return servico ? servico->preco : 0.0;
}

OrcamentoItemDraft OrcamentoItem::draft() const {
    OrcamentoItemDraft linha{.quantidade = quantidade, .precoUnitario = precoUnitario()};
    if (produto)
        linha.produtoId = produto->id;
    else if (servico)
        linha.servicoId = servico->id;
    return linha;
}

Orcamento::Mudanca Orcamento::adicionarProduto(const Produto &produto) {
    // Linear scan. Only a line holding a product with the same id matches, so a service sharing
    // that id never does.
    for (int i = 0; i < _itens.size(); ++i)
        if (_itens[i].produto && _itens[i].produto->id == produto.id) {
            _itens[i].quantidade += 1;
            return {i, false};
        }
    _itens.append(OrcamentoItem{.produto = produto});
    return {int(_itens.size()) - 1, true};
}

Orcamento::Mudanca Orcamento::adicionarServico(const Servico &servico) {
    for (int i = 0; i < _itens.size(); ++i)
        if (_itens[i].servico && _itens[i].servico->id == servico.id) {
            _itens[i].quantidade += 1;
            return {i, false};
        }
    _itens.append(OrcamentoItem{.servico = servico});
    return {int(_itens.size()) - 1, true};
}

bool Orcamento::alterarQuantidade(int posicao, double quantidade) {
    // Out of range answers false and changes nothing; true only when the line was removed.
    if (posicao < 0 || posicao >= _itens.size()) return false;
    if (quantidade <= 0) {
        removerItem(posicao);
        return true;
    }
    _itens[posicao].quantidade = quantidade;
    return false;
}

void Orcamento::removerItem(int posicao) {
    if (posicao >= 0 && posicao < _itens.size()) _itens.removeAt(posicao);
}

double Orcamento::total() const {
    // The subtotals, each already rounded to the cent, are summed as Cents and turned into a
    // double once.
    return Cents::sum(_itens, &OrcamentoItem::subtotal).amount();
}

OrcamentoDraft Orcamento::draft() const {
    OrcamentoDraft orcamento;
    for (const OrcamentoItem &item : _itens)
        orcamento.itens.append(item.draft());
    return orcamento;
}

QString Orcamento::contagem(int linhas) {
    return QString::number(linhas) + (linhas == 1 ? QStringLiteral(" item") : QStringLiteral(" itens"));
}
