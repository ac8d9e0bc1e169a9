#pragma once

// Reading a bank statement saved as CSV into register entries and withdrawals, and the template
// file that shows the expected columns. The import dialog picks the file, shows the items and
// sends them; everything it decides about the file's content is here.

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One row to import.
struct CsvItem {
    QString descricao;
    double valor = 0; // always above zero
    QString tipo;     // "entrada" or "saida"

    QJsonObject toJson() const; // {"descricao", "valor", "tipo"}

    bool operator==(const CsvItem &) const = default;
};

// Positions of the columns that hold each field; none when not chosen.
struct CsvColumns {
    std::optional<int> descricao;
    std::optional<int> valor;
    std::optional<int> tipo;
};

// A file read for import.
struct CsvFile {
    enum class Status { Ok, Empty, Error };
    Status status = Status::Error;
    QString error;           // the failure's text when status is Error
    QString fileName;        // the name, not the path
    QList<QStringList> rows; // the first row is the header
    QStringList headers;     // the first row's cells, trimmed
    CsvColumns columns;      // detected from the headers

    bool ok() const { return status == Status::Ok; }
    // The message to show when the file cannot be used: "Arquivo CSV vazio" or
    // "Erro ao ler arquivo: " and the failure.
    QString message() const;
};

class ExtratoImportService {
public:
    static inline const QString templateFileName = QStringLiteral("modelo_importacao.csv");

    // Reads a UTF-8 file: its rows, headers and detected columns.
    static CsvFile readFile(const QString &path);
    // The rows of UTF-8 CSV text: "," between fields, fields optionally in double quotes, rows
    // ended by CR LF, LF or CR. A malformed row is read leniently on its own line.
    static QList<QStringList> readCsv(const QByteArray &utf8);

    static CsvColumns _autoDetectColumns(const QStringList &headers);
    // The rows after the header that carry an amount above zero, in file order.
    static QList<CsvItem> _parseItems(const QList<QStringList> &rows, const CsvColumns &columns);

    // The template's content: a header line and four example rows, each line ended by CR LF.
    static QByteArray templateCsv();
    // The path the template is written to: ".csv" appended unless the path ends with it.
    static QString templatePath(const QString &chosenPath);
    // Writes the template to templatePath(chosenPath), replacing any file there; on failure
    // answers false with the failure's text in *error.
    static bool saveTemplate(const QString &chosenPath, QString *error = nullptr);

    ExtratoImportService() = delete;
};
