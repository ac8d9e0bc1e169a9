// The sale the back office's new return finds by its number: its lines, the picks made over them, the
// quantities typed into them and the return document built from them.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

#include "fuzz_support.h"
#include "models/nova_devolucao.h"

namespace {

qint64 milesimos(double quantidade) {
    return std::llround(quantidade * 1000.0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > 8192) return -1;
    // The first line is typed into every picked line's "Qtd"; the rest is the server's answer.
    const QByteArray bytes = fuzzBytes(data, size);
    const qsizetype corte = bytes.indexOf('\n');
    const QString digitado = corte < 0 ? QString() : QString::fromUtf8(bytes.left(corte));
    const QJsonObject venda = QJsonDocument::fromJson(corte < 0 ? bytes : bytes.mid(corte + 1)).object();

    const VendaDocumento documentoDaVenda = VendaDocumento::fromJson(venda);
    NovaDevolucao estado(NovaDevolucao::Fluxo::Retaguarda);
    estado.setVenda(documentoDaVenda);
    FUZZ_EXPECT(estado.ordem().isEmpty());
    const QJsonValue disponiveis = venda.value(QStringLiteral("itens"));
    FUZZ_EXPECT(estado.itens().size() == disponiveis.toArray().size());
    // The pick of a product: its first line, while picked.
    const auto escolha = [&estado](qint64 produto) -> std::optional<ItemDevolucao> {
        for (const ItemDevolucao &i : estado.itens())
            if (i.produtoId == produto) return i.selecionado ? std::optional(i) : std::nullopt;
        return std::nullopt;
    };
    for (int i = 0; i < estado.itens().size(); ++i) {
        const ItemDevolucao linha = estado.itens().at(i);
        // Without its own figure, a line never offers less than nothing.
        const QJsonValue proprio =
            disponiveis.toArray().at(i).toObject().value(QStringLiteral("quantidade_disponivel"));
        if (proprio.isUndefined() || proprio.isNull()) FUZZ_EXPECT(linha.quantidadeDisponivel >= 0.0);
        const bool antes = escolha(linha.produtoId).has_value();
        estado.alternar(i);
        // A line with nothing left is never picked; a pick starts at all that is left.
        if (!antes && escolha(linha.produtoId)) {
            FUZZ_EXPECT(!linha.totalmenteDevolvido());
            FUZZ_EXPECT(estado.itens().at(i).quantidade == linha.quantidadeDisponivel);
            FUZZ_EXPECT(escolha(linha.produtoId)->estadoProduto == QLatin1String("novo"));
        }
        if (!escolha(linha.produtoId)) continue;
        const double anterior = estado.itens().at(i).quantidade;
        const bool guardado = estado.setQuantidade(i, digitado);
        const double agora = estado.itens().at(i).quantidade;
        // What is kept is above 0 and within what is left; anything else leaves the pick as it was.
        if (guardado)
            FUZZ_EXPECT_MSG(agora > 0.0 && milesimos(agora) <= milesimos(linha.quantidadeDisponivel),
                            digitado);
        else
            FUZZ_EXPECT(agora == anterior || (std::isnan(agora) && std::isnan(anterior)));
    }

    const std::optional<qint64> id = documentoDaVenda.id;
    if (id) FUZZ_EXPECT(*id > 0);
    const QJsonObject documento = estado
                                      .documento(QStringLiteral("devolucao"), QStringLiteral("Defeito"),
                                                 QStringLiteral("credito"), QString())
                                      .toJson();
    FUZZ_EXPECT(documento.value(QStringLiteral("venda_id")).toInteger() == id.value_or(0));
    FUZZ_EXPECT(documento.value(QStringLiteral("observacoes")).isNull());
    // Every entry sent is a pick with something in it, in the order picked, each product once.
    const QJsonArray itens = documento.value(QStringLiteral("itens")).toArray();
    FUZZ_EXPECT(itens.size() <= estado.ordem().size());
    QList<qint64> vistos;
    for (const QJsonValue &item : itens) {
        const qint64 produto = item.toObject().value(QStringLiteral("produto_id")).toInteger();
        FUZZ_EXPECT(item.toObject().value(QStringLiteral("quantidade")).toDouble() > 0.0);
        FUZZ_EXPECT(!vistos.contains(produto));
        vistos.append(produto);
    }
    if (!estado.recusa(QStringLiteral("Defeito"))) FUZZ_EXPECT(!itens.isEmpty());
    return 0;
}
