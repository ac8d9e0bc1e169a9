#pragma once

#include <QJsonObject>
#include <QList>
#include <QStringList>

// The product import whose answer never came (a connection lost, a large file's answer later than the
// time-out): the server may have created every row, none, or part of them. Before anything goes again each
// row is looked for among every product of the server: a row with a barcode by its barcode (the server keeps
// barcodes unique), any other by its description and sale price. The products the client knew before the
// first try (by id) are set aside; among the others, each product stands for one row at most, so two alike
// rows need two alike products. Product lists carry no creation time: no clock is trusted here.
//
// What that cannot tell apart: a product alike in description and price that was on the server before the
// try but not among those the client held passes for the row sent; a barcode row the server refused as
// already taken passes for created. Neither ever sends a row twice.

// Which rows of an import were found on the server.
struct ApuracaoDaImportacao {
    // Positions in the rows sent, in their order.
    QList<qsizetype> encontradas;
    QList<qsizetype> faltantes;
    // The ids of the products taken for the rows found, as the searches name records.
    QStringList ids;

    // Every row found (and at least one).
    bool todas() const { return !encontradas.isEmpty() && faltantes.isEmpty(); }
    bool nenhuma() const { return encontradas.isEmpty(); }
};

namespace importacao_incerta {

// The rows as a pending write keeps them, and back.
QJsonObject corpo(const QList<QJsonObject> &linhas);
QList<QJsonObject> linhas(const QJsonObject &corpo);

// Which of `linhas` stand among `produtos` (the server's rows), leaving out those named in `conhecidos`. A
// row with neither a barcode nor a description and a numeric sale price cannot be looked for: never found.
ApuracaoDaImportacao apurar(const QList<QJsonObject> &linhas, const QList<QJsonObject> &produtos,
                            const QStringList &conhecidos);

// The line in the user's file of the row at `posicao` among its rows: the header is line 1, the first row
// line 2, as the server numbers the rows it refuses.
qint64 linhaDaPosicao(qsizetype posicao);

// A refused row's "linha" as the server would have named it in the whole file, for rows of the file sent on
// their own (the missing ones, after a look-up): `posicoes` are the file's positions of the rows sent, in
// their order. The server names a row by its line in the file it was sent as, the header being line 1: the
// part's line 2 is its first row. A reference that names no row sent so (not a whole number, or past them) is
// left as the server wrote it.
QString linhaNoArquivo(const QString &linha, const QList<qsizetype> &posicoes);

} // namespace importacao_incerta
