/*
 * Turns an uploaded product file into JSON objects. ler decodes strict UTF-8, splits the text into
 * non-empty lines, takes the separator and the keys from the first line, and parses every later
 * line with that same separator. A line's object is kept only when at least one cell has a value,
 * and valorDaCelula types each value by which key list its key is in. textoDaPrevia formats values
 * for the preview, and modelo builds the template whose header uses the same keys. Nothing is kept
 * between calls.
 */
#include "services/produto_csv.h"

#include "helpers/format_exception.h"
#include "helpers/json_readers.h"

#include <QLocale>
#include <QStringDecoder>

#include <cmath>

namespace {

// Keys whose cells are read as decimals after a comma is turned into a point.
const QStringList kChavesDePreco = {QStringLiteral("preco_venda"), QStringLiteral("preco_custo"),
                                    QStringLiteral("preco_atacado")};
// Keys whose cells are read as whole numbers.
const QStringList kChavesInteiras = {QStringLiteral("estoque_atual"), QStringLiteral("estoque_minimo"),
                                     QStringLiteral("categoria_id"), QStringLiteral("fornecedor_id"),
                                     QStringLiteral("qtd_minima_atacado")};

} // namespace

QString ProdutoCsv::decodificar(const QByteArray &bytes) {
    // Stateless decoding treats the bytes as one whole input, and hasError reports any invalid
    // sequence. Example: a Windows-1252 "ç" is the single byte 0xE7, which is not valid UTF-8 when
    // followed by a plain letter, so the file is refused.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString texto = decoder(bytes);
    if (decoder.hasError())
        throw FormatException(QStringLiteral("Arquivo nao esta em UTF-8. Salve a planilha como "
                                             "\"CSV UTF-8\" e tente novamente."));
    // The template starts with a byte-order mark; dropping it keeps the first header key free of
    // it.
    if (texto.startsWith(QChar(0xFEFF))) texto.remove(0, 1);
    return texto;
}

QStringList ProdutoCsv::linhas(const QString &texto) {
    QStringList out;
    for (const QStringView piece : QStringView(texto).split(u'\n')) {
        // Trimming also removes the carriage return of a CRLF line end, so a line of only blanks
        // is dropped too.
        const QStringView linha = piece.trimmed();
        if (!linha.isEmpty()) out.append(linha.toString());
    }
    return out;
}

QChar ProdutoCsv::separador(const QString &cabecalho) {
    // A semicolon anywhere in the header wins, even one inside quotes.
    return cabecalho.contains(u';') ? QChar(u';') : QChar(u',');
}

QStringList ProdutoCsv::parseCSVLine(const QString &linha, QChar separador) {
    QStringList celulas;
    QString celula;
    bool entreAspas = false;
    for (qsizetype i = 0; i < linha.size(); ++i) {
        const QChar c = linha.at(i);
        // Example: "a;b";"x""y" gives the cells a;b and x"y. The first quote opens a stretch, the
        // semicolon inside it is kept, the next quote closes it, the outer semicolon splits, and
        // the doubled quote inside the second stretch becomes one quote.
        if (c == u'"') {
            if (entreAspas && i + 1 < linha.size() && linha.at(i + 1) == u'"') {
                celula += u'"';
                ++i;
            } else {
                entreAspas = !entreAspas;
            }
        } else if (c == separador && !entreAspas) {
            celulas.append(celula);
            celula.clear();
        } else {
            celula += c;
        }
    }
    // The last cell is always appended, so a line with k separators gives k + 1 cells, and a
    // trailing separator gives a final empty cell.
    celulas.append(celula);
    return celulas;
}

QJsonValue ProdutoCsv::valorDaCelula(const QString &chave, const QString &celula) {
    if (kChavesDePreco.contains(chave)) {
        QString texto = celula;
        // Only the copy is changed: "29,90" becomes "29.90" and reads as 29.9. When it does not
        // read as a number, the original cell, comma included, is sent as text.
        if (const auto numero = json::parseDecimalText(texto.replace(u',', u'.'))) return *numero;
        return celula;
    }
    if (kChavesInteiras.contains(chave)) {
        if (const auto numero = json::parseWholeText(celula)) return *numero;
        return celula;
    }
    return celula;
}

QJsonObject ProdutoCsv::objetoDaLinha(const QStringList &chaves, const QStringList &celulas) {
    QJsonObject objeto;
    // Cells beyond the last key are dropped, and keys without a cell are left out of the object.
    const qsizetype n = std::min(chaves.size(), celulas.size());
    for (qsizetype i = 0; i < n; ++i) {
        const QString valor = celulas.at(i).trimmed();
        // An empty cell leaves its key out rather than sending an empty text.
        if (valor.isEmpty()) continue;
        const QString chave = chaves.at(i).trimmed();
        // A key repeated in the header keeps the value of its last non-empty cell, since each
        // insert replaces the one before.
        objeto.insert(chave, valorDaCelula(chave, valor));
    }
    return objeto;
}

ProdutoCsv::Leitura ProdutoCsv::ler(const QByteArray &bytes) {
    const QStringList todas = linhas(decodificar(bytes));
    Leitura leitura;
    // A header alone, or an empty file, counts as no data.
    if (todas.size() < 2) {
        leitura.situacao = Situacao::SemDados;
        return leitura;
    }
    const QChar sep = separador(todas.first());
    const QStringList chaves = parseCSVLine(todas.first(), sep);
    leitura.produtos.reserve(todas.size() - 1);
    for (qsizetype i = 1; i < todas.size(); ++i) {
        QJsonObject objeto = objetoDaLinha(chaves, parseCSVLine(todas.at(i), sep));
        // A line of only separators, such as ";;;", gives an empty object and is not sent.
        if (!objeto.isEmpty()) leitura.produtos.append(std::move(objeto));
    }
    // Reached when every data line was empty, so situacao tells that apart from a file without
    // data lines.
    if (leitura.produtos.isEmpty()) leitura.situacao = Situacao::NenhumProduto;
    return leitura;
}

QString ProdutoCsv::textoDaPrevia(const QJsonValue &valor) {
    if (json::isAbsent(valor)) return {};
    if (valor.isDouble()) {
        const double d = valor.toDouble();
        // The shortest form of 30 is "30", so ".0" is added to give "30.0"; 29.9 already has a
        // point. Infinite or NaN values get no ".0".
        QString texto = QString::number(d, 'f', QLocale::FloatingPointShortest);
        if (std::isfinite(d) && !texto.contains(u'.')) texto += QStringLiteral(".0");
        return texto;
    }
    return json::textOf(valor);
}

QByteArray ProdutoCsv::modelo() {
    static const QStringList cabecalho = {QStringLiteral("descricao"),
                                          QStringLiteral("preco_venda"),
                                          QStringLiteral("preco_custo"),
                                          QStringLiteral("preco_atacado"),
                                          QStringLiteral("qtd_minima_atacado"),
                                          QStringLiteral("codigo_barras"),
                                          QStringLiteral("codigo_interno"),
                                          QStringLiteral("unidade"),
                                          QStringLiteral("estoque_atual"),
                                          QStringLiteral("estoque_minimo"),
                                          QStringLiteral("ncm_code"),
                                          QStringLiteral("tributacao"),
                                          QStringLiteral("detalhes")};
    static const QStringList exemplo = {QStringLiteral("Produto Exemplo"),
                                        QStringLiteral("29.90"),
                                        QStringLiteral("15.00"),
                                        QStringLiteral("25.00"),
                                        QStringLiteral("10"),
                                        QStringLiteral("7890123456789"),
                                        QStringLiteral("PROD001"),
                                        QStringLiteral("un"),
                                        QStringLiteral("50"),
                                        QStringLiteral("10"),
                                        QStringLiteral("6109.10.00"),
                                        QString(),
                                        QStringLiteral("Observacoes aqui")};
    // The three bytes are the UTF-8 encoding of the byte-order mark that decodificar drops.
    // Joining with ";" makes separador pick the semicolon when the template is read back, and the
    // empty tributacao cell leaves that key out.
    return QByteArray("\xEF\xBB\xBF") + cabecalho.join(u';').toUtf8() + '\n' + exemplo.join(u';').toUtf8() +
           '\n';
}
