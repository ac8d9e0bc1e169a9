#pragma once

#include <QByteArray>
#include <QCoroGenerator>
#include <QCoroTask>
#include <QImage>
#include <QString>

class QWidget;

// Prints PDF documents through the system print dialog and rasterises their pages for previews. The
// application's one instance is the context's. Failures (a document that does not load, a printer that
// cannot start) are thrown as std::runtime_error.
class PrintService {
public:
    static inline const QString defaultJobName = QStringLiteral("Document");
    static constexpr int previewDpi = 200;

    // Shows the print dialog over parent and prints every page of the document under jobName
    // (defaultJobName when empty). Answers false when the user cancels the dialog.
    QCoro::Task<bool> printPdf(QByteArray pdf, QString jobName = {}, QWidget *parent = nullptr) const;

    // The document's pages one by one, at dpi, on a white background.
    static QCoro::Generator<QImage> raster(QByteArray pdf, int dpi = previewDpi);

    // When set, printing writes a PDF file at that path instead of showing a dialog (tests,
    // headless runs). The printed pages are the rasterised pages of the document.
    void setOutputFile(const QString &path) { _outputFile = path; }
    const QString &outputFile() const { return _outputFile; }

private:
    QString _outputFile;
};
