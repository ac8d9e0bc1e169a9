#include "services/extrato_import_service.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include <csv.h>

#include <cmath>

namespace {

// Lower case without accents: "Saída" and "DÉBITO" must read like "saida" and "debito".
QString folded(const QString &text) {
    QString out;
    const QString decomposed = text.toLower().normalized(QString::NormalizationForm_D);
    out.reserve(decomposed.size());
    for (const QChar c : decomposed)
        if (c.category() != QChar::Mark_NonSpacing) out += c;
    return out;
}

double parseValor(QString text) {
    text = text.trimmed();
    text.remove(QStringLiteral("R$"));
    // Every blank, the no-break space of formatted money ("R$ 1.500,00") included.
    text.removeIf([](QChar c) { return c.isSpace(); });
    text.remove(u'.');
    text.replace(u',', u'.');
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0;
}

bool isSaida(const QString &tipo) {
    const QString t = folded(tipo.trimmed());
    return t.contains(u"said") || t.contains(u"debit") || t == u"d" || t.contains(u'-');
}

// ---- CSV ----------------------------------------------------------------------------------------

struct Rows {
    QList<QStringList> rows;
    QStringList row;
    bool rowEnded = false;

    static void onField(void *field, size_t length, void *self) {
        // Every byte of the cell kept: QString::fromUtf8 would drop a byte-order mark the cell begins with
        // (only the file's own mark is dropped, once, before parsing).
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
        static_cast<Rows *>(self)->row
            << decoder(QByteArrayView(static_cast<const char *>(field), qsizetype(length)));
    }
    static void onRow(int, void *self) {
        auto *r = static_cast<Rows *>(self);
        r->rows << r->row;
        r->row.clear();
        r->rowEnded = true;
    }
};

constexpr unsigned char kStrict = CSV_STRICT | CSV_STRICT_FINI | CSV_APPEND_NULL;

// The position after the line that holds position i (after its CR, LF or CR LF).
qsizetype lineEnd(const QByteArray &data, qsizetype i) {
    while (i < data.size() && data[i] != '\n' && data[i] != '\r')
        ++i;
    if (i < data.size() && data[i] == '\r' && i + 1 < data.size() && data[i + 1] == '\n') return i + 2;
    return std::min(i + 1, data.size());
}

// Lenient reading of one malformed stretch: stray quotes are kept as text.
void readLeniently(const QByteArray &stretch, Rows &out) {
    csv_parser parser;
    csv_init(&parser, CSV_APPEND_NULL);
    csv_parse(&parser, stretch.constData(), size_t(stretch.size()), Rows::onField, Rows::onRow, &out);
    csv_fini(&parser, Rows::onField, Rows::onRow, &out);
    csv_free(&parser);
}

} // namespace

QJsonObject CsvItem::toJson() const {
    return {{QStringLiteral("descricao"), descricao},
            {QStringLiteral("valor"), valor},
            {QStringLiteral("tipo"), tipo}};
}

QString CsvFile::message() const {
    switch (status) {
    case Status::Empty:
        return QStringLiteral("Arquivo CSV vazio");
    case Status::Error:
        return QStringLiteral("Erro ao ler arquivo: ") + error;
    default:
        return {};
    }
}

QList<QStringList> ExtratoImportService::readCsv(const QByteArray &utf8) {
    QByteArray data = utf8;
    if (data.startsWith("\xEF\xBB\xBF")) data.remove(0, 3);

    // Strict parsing, so that a stray quote cannot swallow the rest of the file: a record that
    // fails is read leniently on its own, up to the end of the line where it failed (or, for a
    // quote never closed, of its first line), and strict parsing resumes after it. The parser is
    // fed byte by byte to know where each record starts.
    Rows out;
    csv_parser parser;
    csv_init(&parser, kStrict);
    qsizetype pos = 0, start = 0;
    for (;;) {
        bool failed = false;
        while (pos < data.size()) {
            out.rowEnded = false;
            if (csv_parse(&parser, data.constData() + pos, 1, Rows::onField, Rows::onRow, &out) != 1) {
                failed = true;
                break;
            }
            ++pos;
            if (out.rowEnded) start = pos;
        }
        if (!failed && csv_fini(&parser, Rows::onField, Rows::onRow, &out) == 0) break;
        const qsizetype end = lineEnd(data, failed ? pos : start);
        out.row.clear();
        readLeniently(data.mid(start, end - start), out);
        csv_free(&parser);
        csv_init(&parser, kStrict);
        pos = start = end;
    }
    csv_free(&parser);
    return out.rows;
}

CsvFile ExtratoImportService::readFile(const QString &path) {
    CsvFile file;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        file.error = f.errorString();
        return file;
    }
    const QByteArray data = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        file.error = f.errorString();
        return file;
    }
    QStringDecoder decoder(QStringDecoder::Utf8);
    (void)QString(decoder.decode(data));
    if (decoder.hasError()) {
        file.error = QStringLiteral("o arquivo nao esta em UTF-8");
        return file;
    }
    file.rows = readCsv(data);
    if (file.rows.isEmpty()) {
        file.status = CsvFile::Status::Empty;
        return file;
    }
    file.status = CsvFile::Status::Ok;
    file.fileName = QFileInfo(path).fileName();
    for (const QString &cell : file.rows.first())
        file.headers << cell.trimmed();
    file.columns = _autoDetectColumns(file.headers);
    return file;
}

CsvColumns ExtratoImportService::_autoDetectColumns(const QStringList &headers) {
    CsvColumns columns;
    for (int i = 0; i < headers.size(); ++i) {
        const QString h = headers[i].toLower();
        if (!columns.descricao && (h.contains(u"descri") || h.contains(u"historico") || h.contains(u"memo")))
            columns.descricao = i;
        if (!columns.valor && (h.contains(u"valor") || h.contains(u"amount") || h.contains(u"value")))
            columns.valor = i;
        if (!columns.tipo && (h.contains(u"tipo") || h.contains(u"type") || h.contains(u"d/c")))
            columns.tipo = i;
    }
    return columns;
}

QList<CsvItem> ExtratoImportService::_parseItems(const QList<QStringList> &rows, const CsvColumns &columns) {
    QList<CsvItem> items;
    const auto cell = [](const QStringList &row, const std::optional<int> &column) -> std::optional<QString> {
        if (!column || *column < 0 || *column >= row.size()) return std::nullopt;
        return row[*column];
    };
    for (qsizetype i = 1; i < rows.size(); ++i) {
        const QStringList &row = rows[i];
        CsvItem item;
        const auto descricao = cell(row, columns.descricao);
        item.descricao = descricao ? descricao->trimmed() : QStringLiteral("Linha %1").arg(i + 1);
        const auto valor = cell(row, columns.valor);
        item.valor = valor ? parseValor(*valor) : 0;
        if (const auto tipo = cell(row, columns.tipo)) {
            item.tipo = isSaida(*tipo) ? QStringLiteral("saida") : QStringLiteral("entrada");
        } else if (item.valor < 0) {
            item.tipo = QStringLiteral("saida");
            item.valor = -item.valor;
        } else {
            item.tipo = QStringLiteral("entrada");
        }
        if (item.valor > 0) items << item;
    }
    return items;
}

QByteArray ExtratoImportService::templateCsv() {
    // The amounts are quoted with a comma before the cents, the form the amount rule reads back.
    return QByteArrayLiteral("descricao,valor,tipo\r\n"
                             "Pagamento fornecedor,\"150,00\",saida\r\n"
                             "Venda em dinheiro,\"250,00\",entrada\r\n"
                             "Conta de luz,\"89,90\",saida\r\n"
                             "Recebimento cliente,\"320,50\",entrada\r\n");
}

QString ExtratoImportService::templatePath(const QString &chosenPath) {
    return chosenPath.endsWith(QStringLiteral(".csv")) ? chosenPath : chosenPath + QStringLiteral(".csv");
}

bool ExtratoImportService::saveTemplate(const QString &chosenPath, QString *error) {
    QSaveFile file(templatePath(chosenPath));
    if (file.open(QIODevice::WriteOnly) && file.write(templateCsv()) >= 0 && file.commit()) return true;
    if (error) *error = file.errorString();
    return false;
}
