/*
 * Keeps the state of a return being built: the sale's lines, which are picked, and how much of
 * each comes back. setVenda comes first, since it rebuilds the lines and clears every pick. The
 * editing methods then act on one line, or in the back office on every line of its product through
 * _alcance. In the back office, _ordem records the picked products, and the total, the refusal and
 * the document follow it, reading each product's first line. At the checkout, they walk the lines'
 * own flags instead.
 */
#include "models/nova_devolucao.h"

#include "helpers/cents.h"
#include "helpers/money.h"

#include <algorithm>
#include <cmath>

namespace {

// Quantities are compared to the gram: 0.35 typed is the 0.35 available, whatever the binary noise.
qint64 milesimos(double quantidade) {
    // Example: 0.35 * 1000 may come out as 349.999…, which llround turns into 350, so it equals
    // the 0.35 available.
    return std::llround(quantidade * 1000.0);
}

} // namespace

double ItemDevolucao::limitar(double valor) const {
    // A negative availability counts as nothing left, which also keeps clamp's bounds in order.
    const double maximo = std::max(0.0, quantidadeDisponivel);
    // std::clamp would pass a NaN through unchanged, so NaN becomes 0 here, +infinity the maximum
    // and -infinity 0.
    if (!std::isfinite(valor)) return valor > 0 ? maximo : 0.0;
    return std::clamp(valor, 0.0, maximo);
}

void NovaDevolucao::setVenda(std::optional<VendaDocumento> venda) {
    _venda = std::move(venda);
    // Old lines and picks are dropped even when the new sale is none, so no pick outlives its
    // sale.
    _itens.clear();
    _ordem.clear();
    if (!_venda) return;
    for (const VendaItem &linha : _venda->itens) {
        ItemDevolucao item;
        // A line without a product id gets 0, so in the back office all such lines fall into one
        // product group.
        item.produtoId = linha.produtoId.value_or(0);
        item.descricao = linha.descricaoOu(QStringLiteral("Produto"));
        item.precoUnitario = linha.precoUnitario;
        item.quantidadeVendida = linha.quantidade;
        // The checkout trusts only the server's figure; the back office works it out when it is missing.
        item.quantidadeDisponivel =
            _fluxo == Fluxo::Pdv ? linha.quantidadeDisponivel.value_or(0.0) : linha.disponivelParaDevolucao();
        _itens.append(item);
    }
}

QList<int> NovaDevolucao::_alcance(int linha) const {
    // An out-of-range line reaches no lines, which every caller treats as nothing to do.
    if (linha < 0 || linha >= _itens.size()) return {};
    if (_fluxo == Fluxo::Pdv) return {linha};
    QList<int> linhas;
    for (int i = 0; i < _itens.size(); ++i)
        if (_itens.at(i).produtoId == _itens.at(linha).produtoId) linhas.append(i);
    return linhas;
}

const ItemDevolucao *NovaDevolucao::_primeiraDoProduto(qint64 produtoId) const {
    const auto it = std::find_if(_itens.cbegin(), _itens.cend(),
                                 [produtoId](const ItemDevolucao &i) { return i.produtoId == produtoId; });
    return it == _itens.cend() ? nullptr : &*it;
}

void NovaDevolucao::alternar(int linha) {
    const QList<int> linhas = _alcance(linha);
    if (linhas.isEmpty()) return;
    const ItemDevolucao &tocada = _itens.at(linha);
    // The touched line decides for the whole group: when it is picked, every line of its product
    // is unpicked, even one that was not.
    const bool escolher = !tocada.selecionado;
    // Only picking is refused for an exhausted line; unpicking always goes through.
    if (escolher && tocada.totalmenteDevolvido()) return;
    const double quantidade = tocada.quantidadeDisponivel;
    for (const int i : linhas) {
        ItemDevolucao &item = _itens[i];
        item.selecionado = escolher;
        item.quantidade = escolher ? quantidade : 0.0;
        item.estadoProduto = QStringLiteral("novo");
    }
    if (_fluxo == Fluxo::Retaguarda) {
        // Removing first keeps one entry per product and moves a product picked again to the end
        // of the order.
        _ordem.removeAll(tocada.produtoId);
        if (escolher) _ordem.append(tocada.produtoId);
    }
}

void NovaDevolucao::limitarQuantidade(int linha, double valor) {
    if (linha < 0 || linha >= _itens.size()) return;
    ItemDevolucao &item = _itens[linha];
    // Unlike setQuantidade, this reaches only this line and does not require it to be picked.
    item.quantidade = item.limitar(valor);
}

bool NovaDevolucao::setQuantidade(int linha, const QString &texto) {
    const QList<int> linhas = _alcance(linha);
    if (linhas.isEmpty() || !_itens.at(linha).selecionado) return false;
    const double valor = parseBrDoubleOrZero(texto);
    // !(valor > 0) also rejects NaN. For example, "0,35" against 0.35 available compares 350 with
    // 350 and is kept, while "0,351" gives 351 and is refused.
    if (!(valor > 0) || milesimos(valor) > milesimos(_itens.at(linha).quantidadeDisponivel)) return false;
    for (const int i : linhas)
        _itens[i].quantidade = valor;
    return true;
}

void NovaDevolucao::setEstado(int linha, const QString &estado) {
    const QList<int> linhas = _alcance(linha);
    if (linhas.isEmpty() || !_itens.at(linha).selecionado) return;
    for (const int i : linhas)
        _itens[i].estadoProduto = estado.isEmpty() ? QStringLiteral("novo") : estado;
}

int NovaDevolucao::selecionados() const {
    // In the back office this counts products, not lines.
    if (_fluxo == Fluxo::Retaguarda) return int(_ordem.size());
    return int(
        std::count_if(_itens.cbegin(), _itens.cend(), [](const ItemDevolucao &i) { return i.selecionado; }));
}

double NovaDevolucao::valorTotal() const {
    Cents total;
    if (_fluxo == Fluxo::Pdv) {
        for (const ItemDevolucao &item : _itens)
            if (item.selecionado) total += Cents::ofLine(item.quantidade, item.precoUnitario);
        return total.amount();
    }
    // A product is valued by its first line's quantity and price only, even when its other lines
    // carry another price.
    for (const qint64 id : _ordem)
        if (const ItemDevolucao *item = _primeiraDoProduto(id))
            total += Cents::ofLine(item->quantidade, item->precoUnitario);
    return total.amount();
}

std::optional<QString> NovaDevolucao::recusa(const QString &motivo) const {
    // Reads only _ordem, which only the back office fills, so its answer applies to that flow.
    const bool algum = std::any_of(_ordem.cbegin(), _ordem.cend(), [this](qint64 id) {
        const ItemDevolucao *item = _primeiraDoProduto(id);
        return item && item->quantidade > 0;
    });
    // A pick with quantity 0 does not count; the item check runs first, so when both are missing
    // the item message is the one shown.
    if (!algum) return QStringLiteral("Selecione pelo menos um item");
    if (motivo.isEmpty()) return QStringLiteral("Informe o motivo da devolucao");
    return std::nullopt;
}

DevolucaoDocumento NovaDevolucao::documento(const QString &tipo, const QString &motivo,
                                            const QString &formaRestituicao,
                                            const QString &observacoes) const {
    DevolucaoDocumento doc;
    // With no sale, or a sale without an id, vendaId is 0.
    doc.vendaId = _venda ? _venda->id.value_or(0) : 0;
    doc.tipo = tipo;
    doc.motivo = motivo;
    doc.formaRestituicao = formaRestituicao;
    if (_fluxo == Fluxo::Pdv) {
        // Every ticked line, in the sale's order, even one set to nothing.
        for (const ItemDevolucao &item : _itens)
            if (item.selecionado) doc.itens.append(DevolucaoDocumentoItem{item.produtoId, item.quantidade});
        return doc;
    }
    // Always sent: empty notes travel as null, notes of blanks as typed.
    doc.observacoes.emplace();
    if (!observacoes.isEmpty()) *doc.observacoes = observacoes;
    for (const qint64 id : _ordem) {
        const ItemDevolucao *escolha = _primeiraDoProduto(id);
        // Picks whose quantity is 0 are left out of the document, although selecionados still
        // counts them.
        if (!escolha || !(escolha->quantidade > 0)) continue;
        DevolucaoDocumentoItem item;
        item.produtoId = id;
        item.quantidade = escolha->quantidade;
        item.motivoItem = QString();
        item.estadoProduto = escolha->estadoProduto;
        doc.itens.append(item);
    }
    return doc;
}
