#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

// The catalogue's answers that ProdutosProvider hands on besides products, each read in one place through
// the shared lenient readers.

// What a change to many products answers: ProdutosProvider::batchMargem() and batchEstoqueMinimo().
struct LoteAlterado {
    // The answer's own "affected" (beside "data", not in it) as its text; "0" when the server left it out.
    QString afetados = QStringLiteral("0");

    static LoteAlterado fromJson(const QJsonObject &answer);
};

// One line of an import the server refused: its reference to the line and the reason, both as the server
// wrote them ("" when absent).
struct ErroDeImportacao {
    QString linha;
    QString erro;

    bool operator==(const ErroDeImportacao &) const = default;
};

// What an import of products answers under "data": ProdutosProvider::importarCSV().
struct ImportacaoProdutos {
    // Read as a whole number; 0 when it holds none.
    qint64 importados = 0;
    // An element that is no object reads as an empty line; anything but a list is none.
    QList<ErroDeImportacao> erros;

    static ImportacaoProdutos fromJson(const QJsonObject &data);
};
