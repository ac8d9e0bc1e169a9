#include "services/importacao_incerta.h"

#include "helpers/cents.h"
#include "helpers/json_readers.h"
#include "services/cadastro_incerto.h"
#include "services/envio_incerto.h"

#include <QHash>
#include <QJsonArray>

#include <optional>

namespace {

const QString kLinhasDoCorpo = QStringLiteral("linhas");
const QString kCodigoDeBarras = QStringLiteral("codigo_barras");
const QString kDescricaoDoProduto = QStringLiteral("descricao");
const QString kPrecoDeVenda = QStringLiteral("preco_venda");

QString codigoDe(const QJsonObject &registro) {
    const QJsonValue valor = registro.value(kCodigoDeBarras);
    return json::isAbsent(valor) ? QString() : json::textOf(valor).trimmed();
}

// A row without a barcode is named by its description and sale price in cents; none when it lacks either
// (the server refuses such a row: nothing to find).
std::optional<QString> descricaoEPrecoDaLinha(const QJsonObject &linha) {
    const QJsonValue descricao = linha.value(kDescricaoDoProduto);
    const QJsonValue preco = linha.value(kPrecoDeVenda);
    if (!descricao.isString() || descricao.toString().trimmed().isEmpty() || !preco.isDouble())
        return std::nullopt;
    return QString::number(Cents::of(preco.toDouble()).value()) + u'|' + descricao.toString().trimmed();
}

// The same for a product as the server lists it (a price may come as text).
std::optional<QString> descricaoEPrecoDoProduto(const QJsonObject &produto) {
    const QJsonValue descricao = produto.value(kDescricaoDoProduto);
    const QJsonValue preco = produto.value(kPrecoDeVenda);
    if (json::isAbsent(descricao) || json::isAbsent(preco)) return std::nullopt;
    return QString::number(Cents::of(json::parseDouble(preco)).value()) + u'|' +
           json::textOf(descricao).trimmed();
}

} // namespace

namespace importacao_incerta {

QJsonObject corpo(const QList<QJsonObject> &linhas) {
    QJsonArray lista;
    for (const QJsonObject &linha : linhas)
        lista.append(linha);
    return QJsonObject{{kLinhasDoCorpo, lista}};
}

QList<QJsonObject> linhas(const QJsonObject &corpo) {
    QList<QJsonObject> out;
    for (const QJsonValue &linha : corpo.value(kLinhasDoCorpo).toArray())
        out.append(linha.toObject());
    return out;
}

ApuracaoDaImportacao apurar(const QList<QJsonObject> &linhas, const QList<QJsonObject> &produtos,
                            const QStringList &conhecidos) {
    const QList<QJsonObject> novos = envio_incerto::novos(produtos, conhecidos, cadastro_incerto::idDe);
    // Where each product may stand for a row: under its barcode, and under its description and price.
    QHash<QString, QList<qsizetype>> porCodigo;
    QHash<QString, QList<qsizetype>> porDescricao;
    for (qsizetype i = 0; i < novos.size(); ++i) {
        if (const QString codigo = codigoDe(novos.at(i)); !codigo.isEmpty()) porCodigo[codigo].append(i);
        if (const std::optional<QString> chave = descricaoEPrecoDoProduto(novos.at(i)))
            porDescricao[*chave].append(i);
    }
    QList<bool> usado(novos.size(), false);
    const auto tomar = [&usado](QList<qsizetype> &candidatos) -> std::optional<qsizetype> {
        while (!candidatos.isEmpty()) {
            const qsizetype i = candidatos.takeFirst();
            if (usado.at(i)) continue;
            usado[i] = true;
            return i;
        }
        return std::nullopt;
    };

    QList<std::optional<qsizetype>> achado(linhas.size());
    // Barcodes first: a product found by its barcode is never taken again for a row without one.
    for (qsizetype l = 0; l < linhas.size(); ++l)
        if (const QString codigo = codigoDe(linhas.at(l)); !codigo.isEmpty())
            achado[l] = tomar(porCodigo[codigo]);
    for (qsizetype l = 0; l < linhas.size(); ++l) {
        if (!codigoDe(linhas.at(l)).isEmpty()) continue;
        if (const std::optional<QString> chave = descricaoEPrecoDaLinha(linhas.at(l)))
            achado[l] = tomar(porDescricao[*chave]);
    }

    ApuracaoDaImportacao out;
    for (qsizetype l = 0; l < linhas.size(); ++l) {
        if (achado.at(l)) {
            out.encontradas.append(l);
            out.ids.append(cadastro_incerto::idDe(novos.at(*achado.at(l))));
        } else {
            out.faltantes.append(l);
        }
    }
    return out;
}

qint64 linhaDaPosicao(qsizetype posicao) {
    // The header's line, then the rows one per line.
    return qint64(posicao) + 2;
}

QString linhaNoArquivo(const QString &linha, const QList<qsizetype> &posicoes) {
    const qint64 primeiraLinha = linhaDaPosicao(0);
    bool numero = false;
    const qint64 n = linha.trimmed().toLongLong(&numero);
    if (!numero || n < primeiraLinha || n - primeiraLinha >= posicoes.size()) return linha;
    return QString::number(linhaDaPosicao(posicoes.at(n - primeiraLinha)));
}

} // namespace importacao_incerta
