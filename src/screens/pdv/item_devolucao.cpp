/*
 * Turns sale lines into editable return items and turns the edited list back into a return
 * document. An item starts from a VendaItem with its whole available quantity and unselected, and
 * each edit replaces it with a copy. The namespace helpers count, total, label and package only
 * the selected items, in list order. dataComoEscrita shows a server timestamp in the offset
 * written in its own text.
 */
#include "screens/pdv/item_devolucao.h"

#include "helpers/cents.h"
#include "helpers/json_readers.h"
#include "models/devolucao_documento.h"
#include "models/venda_documento.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <algorithm>
#include <cmath>

ItemDevolucao ItemDevolucao::daLinha(const VendaItem &linha) {
    ItemDevolucao item;
    // A line without a product id becomes product 0, and one without an available quantity gets 0,
    // so totalmenteDevolvido is true for it.
    item.produtoId = linha.produtoId.value_or(0);
    item.descricao = linha.descricaoOu(QStringLiteral("Produto"));
    item.precoUnitario = linha.precoUnitario;
    item.quantidadeVendida = linha.quantidade;
    item.quantidadeDisponivel = linha.quantidadeDisponivel.value_or(0.0);
    item.quantidade = item.quantidadeDisponivel;
    return item;
}

ItemDevolucao ItemDevolucao::copyWith(std::optional<double> novaQuantidade,
                                      std::optional<bool> novoSelecionado) const {
    ItemDevolucao copia = *this;
    // An empty optional leaves the field as it was, so copyWith(std::nullopt, true) only selects
    // the item.
    if (novaQuantidade) copia.quantidade = *novaQuantidade;
    if (novoSelecionado) copia.selecionado = *novoSelecionado;
    return copia;
}

double ItemDevolucao::limitar(double valor) const {
    // NaN and -infinity give 0 and +infinity gives the whole available quantity, so clamp only
    // ever sees finite values.
    if (!std::isfinite(valor)) return valor > 0 ? std::max(0.0, quantidadeDisponivel) : 0.0;
    // A negative available quantity counts as 0, so the upper bound never falls below the lower:
    // with 3 available, 5 gives 3 and -2 gives 0.
    return std::clamp(valor, 0.0, std::max(0.0, quantidadeDisponivel));
}

namespace devolucao {

const QStringList motivos{QStringLiteral("Defeito"),        QStringLiteral("Insatisfacao"),
                          QStringLiteral("Tamanho errado"), QStringLiteral("Produto errado"),
                          QStringLiteral("Arrependimento"), motivoOutro};

int itensSelecionados(const QList<ItemDevolucao> &itens) {
    return int(
        std::count_if(itens.begin(), itens.end(), [](const ItemDevolucao &i) { return i.selecionado; }));
}

double valorTotalDevolucao(const QList<ItemDevolucao> &itens) {
    Cents total;
    for (const ItemDevolucao &item : itens)
        if (item.selecionado) total += Cents::ofLine(item.quantidade, item.precoUnitario);
    return total.amount();
}

QString fmtQtd(double quantidade) {
    // The 1e15 bound keeps the cast to qint64 in range; 3.0 gives "3".
    if (quantidade == std::floor(quantidade) && std::abs(quantidade) < 1e15)
        return QString::number(qint64(quantidade));
    // Three decimals, then trailing zeros and a bare point are cut: 2.5 gives "2.500" and then
    // "2.5"; -0.0004 gives "-0.000", then "-0", shown as "0".
    QString text = QString::number(quantidade, 'f', 3);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

QString textoSelecionados(int quantidade) {
    return QString::number(quantidade) + QLatin1Char(' ') +
           (quantidade == 1 ? QStringLiteral("item selecionado") : QStringLiteral("itens selecionados"));
}

DevolucaoDocumento documento(qint64 vendaId, const QString &tipo, const QString &motivo,
                             const QString &formaRestituicao, const QList<ItemDevolucao> &itens) {
    DevolucaoDocumento doc;
    doc.vendaId = vendaId;
    doc.tipo = tipo;
    doc.motivo = motivo;
    doc.formaRestituicao = formaRestituicao;
    for (const ItemDevolucao &item : itens)
        if (item.selecionado) doc.itens.append(DevolucaoDocumentoItem{item.produtoId, item.quantidade});
    return doc;
}

QString dataComoEscrita(const QString &iso, const QString &pattern) {
    const std::optional<QDateTime> instante = json::parseIso8601(iso);
    if (!instante) return iso;
    // The reader keeps a zoned instant in UTC: put it back in the zone the text names.
    static const QRegularExpression zona(QStringLiteral("(Z|([+-])(\\d{2}):?(\\d{2})?)$"));
    const QRegularExpressionMatch match = zona.match(iso.trimmed());
    // With no zone suffix, or when the reader gave a local time, the instant is formatted as read.
    if (!match.hasMatch() || instante->timeSpec() == Qt::LocalTime) return instante->toString(pattern);
    int segundos = 0;
    if (match.captured(1) != QLatin1String("Z")) {
        // Group 3 holds the hours and group 4 the optional minutes: "-03:00" gives 10800 and then
        // -10800 seconds, "+0530" gives 19800, and "+05" reads the missing minutes as 0.
        segundos = match.captured(3).toInt() * 3600 + match.captured(4).toInt() * 60;
        if (match.captured(2) == QLatin1String("-")) segundos = -segundos;
    }
    return instante->toOffsetFromUtc(segundos).toString(pattern);
}

} // namespace devolucao
