// The catalogue's product list import: strict UTF-8, lines, cells, and the objects sent to the server with
// each value typed by its key.

#include <QSet>

#include <cmath>

#include "fuzz_support.h"
#include "helpers/format_exception.h"
#include "services/produto_csv.h"

namespace {

// Stripped from the front of the input one copy at a time before the remaining bytes are compared
// with the decoded text's UTF-8.
const QByteArray kBom("\xEF\xBB\xBF");

// Well-formed UTF-8 (shortest forms, no surrogates, nothing beyond U+10FFFF).
bool wellFormedUtf8(const QByteArray &bytes) {
    // Each sequence is read from its lead byte: the lead's high bits give the count of
    // continuation bytes and its low bits start the code point. least is the smallest value that
    // length may carry, so C0 80 builds 0, which is below 0x80 and is refused as an overlong form.
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        const unsigned char c = p[i];
        int extra = 0;
        char32_t code = 0, least = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1, code = c & 0x1F, least = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2, code = c & 0x0F, least = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3, code = c & 0x07, least = 0x10000;
        } else {
            return false;
        }
        // The sequence needs bytes i through i + extra inside the buffer; a two-byte lead as the
        // very last byte has i + 1 == n and fails here.
        if (i + extra >= n) return false;
        for (int k = 1; k <= extra; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) return false;
            code = (code << 6) | (p[i + k] & 0x3F);
        }
        // ED A0 80 decodes to 0xD800 and is refused here as a surrogate, as is anything past
        // U+10FFFF built from a four-byte lead.
        if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += extra + 1;
    }
    return true;
}

// Wraps a cell in quotes with each inner quote doubled, so separators, quotes and spaces inside
// the cell can be read back by a second parse.
QString quoted(const QString &cell) {
    QString out = cell;
    out.replace(u'"', QStringLiteral("\"\""));
    return u'"' + out + u'"';
}

void checkCells(const QString &line, QChar separator) {
    // A line must yield at least one cell, even when it holds no separator.
    const QStringList cells = ProdutoCsv::parseCSVLine(line, separator);
    FUZZ_EXPECT(!cells.isEmpty());
    // The cells written back, each quoted, read as the same cells.
    QStringList written;
    for (const QString &cell : cells)
        written << quoted(cell);
    FUZZ_EXPECT_MSG(ProdutoCsv::parseCSVLine(written.join(separator), separator) == cells, line);
}

const QStringList kPrecos = {QStringLiteral("preco_venda"), QStringLiteral("preco_custo"),
                             QStringLiteral("preco_atacado")};
const QStringList kInteiros = {QStringLiteral("estoque_atual"), QStringLiteral("estoque_minimo"),
                               QStringLiteral("categoria_id"), QStringLiteral("fornecedor_id"),
                               QStringLiteral("qtd_minima_atacado")};

void checkValue(const QString &key, const QJsonValue &value) {
    FUZZ_EXPECT(value.isString() || value.isDouble());
    if (value.isString()) {
        const QString text = value.toString();
        FUZZ_EXPECT(!text.isEmpty() && text == text.trimmed());
        FUZZ_EXPECT(ProdutoCsv::textoDaPrevia(value) == text);
        return;
    }
    // Only the price and integer keys may come out as numbers; every other value must stay text.
    FUZZ_EXPECT_MSG(kPrecos.contains(key) || kInteiros.contains(key), key);
    const double d = value.toDouble();
    FUZZ_EXPECT(std::isfinite(d));
    if (kInteiros.contains(key)) FUZZ_EXPECT(std::trunc(d) == d);
    // The preview shows the number the server is sent.
    const QString shown = ProdutoCsv::textoDaPrevia(value);
    FUZZ_EXPECT_MSG(shown.contains(u'.') || shown.contains(u'e'), shown);
    bool ok = false;
    FUZZ_EXPECT_MSG(shown.toDouble(&ok) == d && ok, shown);
}

} // namespace

// Runs once before any input, so the downloadable template is checked a single time rather than
// for each case.
extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    // The template the user downloads reads back as its one example product.
    const ProdutoCsv::Leitura modelo = ProdutoCsv::ler(ProdutoCsv::modelo());
    FUZZ_EXPECT(modelo.situacao == ProdutoCsv::Situacao::Ok && modelo.produtos.size() == 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // Line by line: what a large file could break, a few lines show.
    if (size > 4096) return -1;
    const QByteArray bytes = fuzzBytes(data, size);

    QString text;
    try {
        text = ProdutoCsv::decodificar(bytes);
    } catch (const FormatException &e) {
        // A refusal is allowed only for bytes that are not well-formed UTF-8, and ler must refuse
        // the same bytes by throwing rather than reading them.
        FUZZ_EXPECT(!wellFormedUtf8(bytes) && !e.message().isEmpty());
        try {
            ProdutoCsv::ler(bytes);
            FUZZ_EXPECT_MSG(false, QStringLiteral("ler accepted what decodificar refused"));
        } catch (const FormatException &) {
        }
        return 0;
    }
    // Only byte-order marks at the very start are dropped; every other byte is kept as it was.
    QByteArray rest = bytes;
    // The loop stops once the sizes match, so a mark the decoder kept as a character is not
    // stripped: with two leading marks of which one was dropped, exactly one is removed.
    while (rest.size() > text.toUtf8().size() && rest.startsWith(kBom))
        rest.remove(0, kBom.size());
    FUZZ_EXPECT(rest == text.toUtf8());
    FUZZ_EXPECT(wellFormedUtf8(bytes));

    const QStringList lines = ProdutoCsv::linhas(text);
    for (const QString &line : lines) {
        // Lines come back trimmed, non-empty and free of newlines, and each is then round-tripped
        // with both separators.
        FUZZ_EXPECT(!line.isEmpty() && line == line.trimmed() && !line.contains(u'\n'));
        checkCells(line, u';');
        checkCells(line, u',');
    }

    const ProdutoCsv::Leitura leitura = ProdutoCsv::ler(bytes);
    // With no line after the header there is nothing to import.
    if (lines.size() < 2) {
        FUZZ_EXPECT(leitura.situacao == ProdutoCsv::Situacao::SemDados && leitura.produtos.isEmpty());
        return 0;
    }
    // The first line is the header, so there are at most lines - 1 products, and NenhumProduto is
    // expected exactly when none was read.
    FUZZ_EXPECT(leitura.produtos.size() < lines.size());
    FUZZ_EXPECT((leitura.situacao == ProdutoCsv::Situacao::NenhumProduto) == leitura.produtos.isEmpty());
    FUZZ_EXPECT(leitura.situacao != ProdutoCsv::Situacao::SemDados);

    QSet<QString> keys;
    // Every key of a product must be a trimmed header cell, split with the separator detected from
    // that header.
    const QChar separator = ProdutoCsv::separador(lines.first());
    for (const QString &cell : ProdutoCsv::parseCSVLine(lines.first(), separator))
        keys.insert(cell.trimmed());
    for (const QJsonObject &produto : leitura.produtos) {
        FUZZ_EXPECT(!produto.isEmpty());
        for (auto it = produto.begin(); it != produto.end(); ++it) {
            FUZZ_EXPECT(keys.contains(it.key()));
            checkValue(it.key(), it.value());
        }
    }
    return 0;
}
