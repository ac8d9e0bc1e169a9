/*
 * Keeps the choices of a new return apart from any widget. setVenda turns each item of a sale into
 * a line. alternar, setQuantidade and setEstado keep picks in a hash keyed by product id, with a
 * list that keeps the order of picking. valorTotal, recusa and documento read the picks back in
 * that order. Loading or dropping a sale clears every pick. Two lines of the same product share
 * one pick.
 */
#include "screens/devolucoes/nova_devolucao.h"

#include "helpers/cents.h"
#include "helpers/json_readers.h"
#include "helpers/money.h"

#include <algorithm>
#include <cmath>

namespace {

// Quantities are compared to the gram: 0.35 typed is the 0.35 available, whatever the binary noise.
qint64 milesimos(double quantidade) {
    // Example: 0.3504 gives llround(350.4) = 350, the same as 0.35, so it is not taken as more
    // than 0.35 available.
    return std::llround(quantidade * 1000.0);
}

} // namespace

const QStringList NovaDevolucao::motivos{QStringLiteral("Defeito"),          QStringLiteral("Arrependimento"),
                                         QStringLiteral("Erro de operação"), QStringLiteral("Tamanho errado"),
                                         QStringLiteral("Produto avariado"), QStringLiteral("Outro")};

LinhaDevolucao LinhaDevolucao::daLinha(const VendaItem &linha) {
    LinhaDevolucao l;
    // A line whose item has no product id takes 0 as its product.
    l.produtoId = linha.produtoId.value_or(0);
    l.descricao = linha.descricaoOu(QStringLiteral("Produto"));
    l.quantidadeVendida = linha.quantidade;
    l.quantidadeDisponivel = linha.disponivelParaDevolucao();
    l.precoUnitario = linha.precoUnitario;
    return l;
}

void NovaDevolucao::setVenda(std::optional<VendaDocumento> venda) {
    _venda = std::move(venda);
    // The three collections are cleared before the null check, so dropping the sale also leaves no
    // pick behind.
    _linhas.clear();
    _ordem.clear();
    _escolhas.clear();
    if (!_venda) return;
    for (const VendaItem &linha : _venda->itens)
        _linhas.append(LinhaDevolucao::daLinha(linha));
}

std::optional<EscolhaDevolucao> NovaDevolucao::escolha(qint64 produtoId) const {
    const auto it = _escolhas.constFind(produtoId);
    return it == _escolhas.cend() ? std::nullopt : std::optional(*it);
}

void NovaDevolucao::alternar(const LinhaDevolucao &linha) {
    // Unpicking needs no availability check. Only a new pick is refused when nothing is left to
    // return.
    if (_escolhas.remove(linha.produtoId)) {
        _ordem.removeAll(linha.produtoId);
        return;
    }
    if (!linha.podeDevolver()) return;
    // A new pick starts at the whole available quantity and, through EscolhaDevolucao's default,
    // in state "novo".
    _escolhas.insert(linha.produtoId, EscolhaDevolucao{linha.quantidadeDisponivel});
    _ordem.append(linha.produtoId);
}

bool NovaDevolucao::setQuantidade(const LinhaDevolucao &linha, const QString &texto) {
    auto it = _escolhas.find(linha.produtoId);
    // A quantity typed for a product that is not picked is refused rather than creating a pick.
    if (it == _escolhas.end()) return false;
    const double valor = parseBrDoubleOrZero(texto);
    // The negated test also refuses NaN as well as 0 and negatives. Example: with 2 available,
    // "2,5" gives 2500 > 2000 and is refused, while "2" gives 2000 and is kept.
    if (!(valor > 0) || milesimos(valor) > milesimos(linha.quantidadeDisponivel)) return false;
    it->quantidade = valor;
    return true;
}

void NovaDevolucao::setEstado(qint64 produtoId, const QString &estado) {
    // A state for a product that is not picked is ignored, and an empty state falls back to
    // "novo".
    if (auto it = _escolhas.find(produtoId); it != _escolhas.end())
        it->estadoProduto = estado.isEmpty() ? QStringLiteral("novo") : estado;
}

double NovaDevolucao::valorTotal() const {
    Cents total;
    for (const qint64 id : _ordem) {
        const auto linha = std::find_if(_linhas.cbegin(), _linhas.cend(),
                                        [id](const LinhaDevolucao &l) { return l.produtoId == id; });
        // A picked id with no matching line adds nothing. The first line of that product supplies
        // the price.
        if (linha != _linhas.cend())
            total += Cents::ofLine(_escolhas.value(id).quantidade, linha->precoUnitario);
    }
    return total.amount();
}

std::optional<QString> NovaDevolucao::recusa(const QString &motivo) const {
    const bool algum = std::any_of(_ordem.cbegin(), _ordem.cend(),
                                   [this](qint64 id) { return _escolhas.value(id).quantidade > 0; });
    // The pick check runs before the reason check, so a return with neither is refused for its
    // items first.
    if (!algum) return QStringLiteral("Selecione pelo menos um item");
    if (motivo.isEmpty()) return QStringLiteral("Informe o motivo da devolucao");
    return std::nullopt;
}

DevolucaoDocumento NovaDevolucao::documento(const QString &tipo, const QString &motivo,
                                            const QString &formaRestituicao,
                                            const QString &observacoes) const {
    DevolucaoDocumento doc;
    // With no sale, or a sale without an id, the document carries sale id 0.
    doc.vendaId = _venda ? _venda->id.value_or(0) : 0;
    doc.tipo = tipo;
    doc.motivo = motivo;
    doc.formaRestituicao = formaRestituicao;
    // Always sent: empty notes travel as null, notes of blanks as typed.
    doc.observacoes.emplace();
    if (!observacoes.isEmpty()) *doc.observacoes = observacoes;
    for (const qint64 id : _ordem) {
        const EscolhaDevolucao escolha = _escolhas.value(id);
        // Picks at 0 or less are skipped, so the items follow picking order without gaps.
        if (!(escolha.quantidade > 0)) continue;
        DevolucaoDocumentoItem item;
        item.produtoId = id;
        item.quantidade = escolha.quantidade;
        item.motivoItem = QString();
        item.estadoProduto = escolha.estadoProduto;
        doc.itens.append(item);
    }
    return doc;
}
