// The bank-statement reader: CSV rows, the columns found from the header, and the entries and withdrawals
// read from the rows.

#include <QStringList>

#include <cmath>

#include "fuzz_support.h"
#include "helpers/cents.h"
#include "helpers/formatting.h"
#include "services/extrato_import_service.h"

namespace {

QByteArray quoted(const QString &cell) {
    QByteArray out = cell.toUtf8();
    out.replace('"', "\"\"");
    return '"' + out + '"';
}

QByteArray writeCsv(const QList<QStringList> &rows) {
    QByteArray out;
    for (const QStringList &row : rows) {
        QByteArrayList cells;
        for (const QString &cell : row)
            cells << quoted(cell);
        out += cells.join(',') + "\r\n";
    }
    return out;
}

// One statement row written back: its description, its amount in the given form and its kind.
CsvItem readBack(const CsvItem &item, const QString &amount) {
    const QList<QStringList> rows{
        {QStringLiteral("descricao"), QStringLiteral("valor"), QStringLiteral("tipo")},
        {item.descricao, amount, item.tipo}};
    const QList<QStringList> read = ExtratoImportService::readCsv(writeCsv(rows));
    const CsvColumns columns = ExtratoImportService::_autoDetectColumns(read.value(0));
    const QList<CsvItem> items = ExtratoImportService::_parseItems(read, columns);
    FUZZ_EXPECT_MSG(items.size() == 1, item.descricao + QStringLiteral(" / ") + amount);
    return items.first();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > 16384) return -1;
    const QList<QStringList> rows = ExtratoImportService::readCsv(fuzzBytes(data, size));

    // Every row read, written back quoted, reads as the same cells.
    bool writable = !rows.isEmpty() && !rows.first().value(0).startsWith(QChar(0xFEFF));
    for (const QStringList &row : rows)
        writable = writable && !row.isEmpty();
    if (writable) {
        const QList<QStringList> again = ExtratoImportService::readCsv(writeCsv(rows));
        FUZZ_EXPECT(again == rows);
    }
    if (rows.isEmpty()) return 0;

    QStringList headers;
    for (const QString &cell : rows.first())
        headers << cell.trimmed();
    const CsvColumns columns = ExtratoImportService::_autoDetectColumns(headers);
    for (const std::optional<int> &column : {columns.descricao, columns.valor, columns.tipo})
        FUZZ_EXPECT(!column || (*column >= 0 && *column < headers.size()));

    const QList<CsvItem> items = ExtratoImportService::_parseItems(rows, columns);
    FUZZ_EXPECT(items.size() < rows.size());
    for (const CsvItem &item : items) {
        FUZZ_EXPECT(std::isfinite(item.valor) && item.valor > 0);
        FUZZ_EXPECT(item.tipo == QLatin1String("entrada") || item.tipo == QLatin1String("saida"));
        FUZZ_EXPECT(item.descricao == item.descricao.trimmed());

        // The amount round-trips: written with every digit and a decimal comma it reads the same; written
        // as money ("R$ 1.234,56") it reads as the amount rounded to the cent as money is everywhere.
        const QString exact =
            QString::number(item.valor, 'f', QLocale::FloatingPointShortest).replace(u'.', u',');
        const CsvItem same = readBack(item, exact);
        FUZZ_EXPECT_MSG(
            same.valor == item.valor && same.tipo == item.tipo && same.descricao == item.descricao, exact);
        if (item.valor >= 0.005 && item.valor < 1e12) {
            const QString money = formatMoney(item.valor);
            const CsvItem shown = readBack(item, money);
            FUZZ_EXPECT_MSG(std::abs(shown.valor - Cents::of(item.valor).amount()) < 1e-6, money);
        }
    }
    return 0;
}
