// The look-up of a product import whose answer never came: rows sent are matched against the server's
// products. Whatever both hold, every row is either found or missing, in its order; each product stands for
// one row at most and never for a row it does not match; the products the client knew are never taken; and
// rows the server created as sent are all found. A refused row of the missing ones sent on their own is named
// by its line in the file.

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "fuzz_support.h"
#include "helpers/cents.h"
#include "helpers/json_readers.h"
#include "services/importacao_incerta.h"

#include <optional>

namespace {

QList<QJsonObject> objetos(const QJsonValue &valor) {
    QList<QJsonObject> out;
    for (const QJsonValue &v : valor.toArray())
        out.append(v.toObject());
    return out;
}

QString idDe(const QJsonObject &registro) {
    return QString::number(json::readInt(registro, QStringLiteral("id")));
}

QString codigoDe(const QJsonObject &registro) {
    const QJsonValue valor = registro.value(QStringLiteral("codigo_barras"));
    return json::isAbsent(valor) ? QString() : json::textOf(valor).trimmed();
}

// A row can be looked for by its description and price only with a text and a number.
bool procuravelPorDescricao(const QJsonObject &linha) {
    const QJsonValue descricao = linha.value(QStringLiteral("descricao"));
    return descricao.isString() && !descricao.toString().trimmed().isEmpty() &&
           linha.value(QStringLiteral("preco_venda")).isDouble();
}

// Whether `produto` may stand for `linha`, as the look-up promises.
bool serve(const QJsonObject &produto, const QJsonObject &linha) {
    if (const QString codigo = codigoDe(linha); !codigo.isEmpty()) return codigoDe(produto) == codigo;
    if (!procuravelPorDescricao(linha)) return false;
    const QJsonValue descricao = produto.value(QStringLiteral("descricao"));
    const QJsonValue preco = produto.value(QStringLiteral("preco_venda"));
    if (json::isAbsent(descricao) || json::isAbsent(preco)) return false;
    return json::textOf(descricao).trimmed() ==
               linha.value(QStringLiteral("descricao")).toString().trimmed() &&
           Cents::of(json::parseDouble(preco)) ==
               Cents::of(linha.value(QStringLiteral("preco_venda")).toDouble());
}

void conferir(const QList<QJsonObject> &linhas, const QList<QJsonObject> &produtos,
              const QStringList &conhecidos) {
    const ApuracaoDaImportacao a = importacao_incerta::apurar(linhas, produtos, conhecidos);
    // Every row once, found or missing, in the order sent.
    FUZZ_EXPECT(a.encontradas.size() + a.faltantes.size() == linhas.size());
    FUZZ_EXPECT(a.ids.size() == a.encontradas.size());
    qsizetype e = 0;
    qsizetype f = 0;
    for (qsizetype l = 0; l < linhas.size(); ++l) {
        if (e < a.encontradas.size() && a.encontradas.at(e) == l)
            ++e;
        else
            FUZZ_EXPECT_MSG(f < a.faltantes.size() && a.faltantes.at(f++) == l, QString::number(l));
    }
    FUZZ_EXPECT(e == a.encontradas.size() && f == a.faltantes.size());
    FUZZ_EXPECT(a.todas() == (!linhas.isEmpty() && a.faltantes.isEmpty()));
    FUZZ_EXPECT(a.nenhuma() == a.encontradas.isEmpty());

    // Each product stands for one row at most, and the known ones for none: an id is named no more often
    // than products carry it beyond those the client knew.
    QHash<QString, qsizetype> livres;
    for (const QJsonObject &p : produtos)
        ++livres[idDe(p)];
    for (const QString &c : conhecidos)
        if (livres.value(c) > 0) --livres[c];
    for (const QString &id : a.ids)
        FUZZ_EXPECT_MSG(--livres[id] >= 0, id);

    // A row found has a product of its id that matches it.
    for (qsizetype i = 0; i < a.encontradas.size(); ++i) {
        const QJsonObject &linha = linhas.at(a.encontradas.at(i));
        bool algum = false;
        for (const QJsonObject &p : produtos)
            algum = algum || (idDe(p) == a.ids.at(i) && serve(p, linha));
        FUZZ_EXPECT_MSG(algum, QString::fromUtf8(QJsonDocument(linha).toJson(QJsonDocument::Compact)));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > 8192) return -1;
    const QJsonObject entrada = QJsonDocument::fromJson(fuzzBytes(data, size)).object();
    const QList<QJsonObject> linhas = objetos(entrada.value(QStringLiteral("linhas")));
    const QList<QJsonObject> produtos = objetos(entrada.value(QStringLiteral("produtos")));
    QStringList conhecidos;
    for (const QJsonValue &v : entrada.value(QStringLiteral("conhecidos")).toArray())
        conhecidos.append(json::textOf(v));

    // The rows as a pending write keeps them read back the same.
    FUZZ_EXPECT(importacao_incerta::linhas(importacao_incerta::corpo(linhas)) == linhas);

    conferir(linhas, produtos, conhecidos);

    // The server created every row as sent (under ids the client did not know, after the products it held):
    // every row that can be looked for is found.
    QList<QJsonObject> criados = produtos;
    QStringList todos;
    for (const QJsonObject &p : produtos)
        todos.append(idDe(p));
    for (qsizetype l = 0; l < linhas.size(); ++l) {
        QJsonObject criado = linhas.at(l);
        criado.insert(QStringLiteral("id"), qint64(1) << 40 | l);
        criados.append(criado);
    }
    conferir(linhas, criados, todos);
    const ApuracaoDaImportacao tudo = importacao_incerta::apurar(linhas, criados, todos);
    for (qsizetype l : tudo.faltantes)
        FUZZ_EXPECT_MSG(codigoDe(linhas.at(l)).isEmpty() && !procuravelPorDescricao(linhas.at(l)),
                        QString::fromUtf8(QJsonDocument(linhas.at(l)).toJson(QJsonDocument::Compact)));

    // Every product known before: nothing is found.
    FUZZ_EXPECT(importacao_incerta::apurar(linhas, produtos, todos).nenhuma());

    // The rows not found go on their own: a refused one, named by its line among them, is named by its line
    // in the file; any other reference of the server's stays as it wrote it.
    const QList<qsizetype> faltantes = importacao_incerta::apurar(linhas, produtos, conhecidos).faltantes;
    for (qsizetype k = 0; k < faltantes.size(); ++k)
        FUZZ_EXPECT(importacao_incerta::linhaNoArquivo(QString::number(k + 2), faltantes) ==
                    QString::number(faltantes.at(k) + 2));
    const QString referencia = json::textOf(entrada.value(QStringLiteral("linha")));
    const QString noArquivo = importacao_incerta::linhaNoArquivo(referencia, faltantes);
    if (noArquivo != referencia) {
        bool numero = false;
        const qint64 n = referencia.trimmed().toLongLong(&numero);
        FUZZ_EXPECT_MSG(numero && n >= 2 && n - 2 < faltantes.size() &&
                            noArquivo == QString::number(faltantes.at(n - 2) + 2),
                        referencia);
    }
    return 0;
}
