#pragma once

#include <QByteArray>
#include <QChar>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

// The product list files of the catalogue's import: a UTF-8 text whose header cells are the JSON keys of
// the products sent to the server, one product per later line; and the template file the user fills in.
class ProdutoCsv {
public:
    enum class Situacao {
        Ok,
        SemDados,      // fewer than two non-empty lines
        NenhumProduto, // data lines, but none with a value
    };
    struct Leitura {
        Situacao situacao = Situacao::Ok;
        QList<QJsonObject> produtos; // in the order of the file's lines
    };

    // Reads a whole file. Throws FormatException when the bytes are not UTF-8, so that a spreadsheet's
    // Windows-1252 export is refused instead of sent with broken accents.
    static Leitura ler(const QByteArray &bytes);

    // Strict UTF-8 with a leading byte-order mark dropped; throws FormatException otherwise.
    static QString decodificar(const QByteArray &bytes);
    // Split at every line feed, each piece trimmed, empty pieces dropped (a line feed inside quotes
    // still ends the line).
    static QStringList linhas(const QString &texto);
    // ";" when the header holds one, otherwise ",".
    static QChar separador(const QString &cabecalho);
    // The cells of one line, left to right: a doubled quote inside quotes is one quote, any other quote
    // opens or closes a quoted stretch, the separator outside quotes ends a cell. Cells are not trimmed.
    static QStringList parseCSVLine(const QString &linha, QChar separador);
    // The object of one data line under the header's keys; empty when no cell holds a value.
    static QJsonObject objetoDaLinha(const QStringList &chaves, const QStringList &celulas);
    // A cell's value as sent under its key: prices as real numbers, stock, ids and the wholesale minimum
    // as whole numbers, each left as text when it does not read as one; any other key as text.
    static QJsonValue valorDaCelula(const QString &chave, const QString &celula);

    // How the import's preview shows a value: text as it is, a number in its shortest form with at least
    // one decimal (30 shows as 30.0), nothing for an absent value.
    static QString textoDaPrevia(const QJsonValue &valor);

    // The template "modelo_produtos.csv": a byte-order mark, the header and one example line.
    static QByteArray modelo();
    static inline const QString nomeDoModelo = QStringLiteral("modelo_produtos.csv");

    ProdutoCsv() = delete;
};
