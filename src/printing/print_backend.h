#pragma once

#include <QByteArray>
#include <QCoroGenerator>
#include <QCoroTask>
#include <QImage>
#include <QString>

class QWidget;

// What the printing module (Qt Print Support and Qt PDF, loaded on the first print or preview, so that the
// start of the program never pays for them) offers to PrintService. Plain function pointers: the two sides
// share no class with virtual functions.
struct PrintBackend {
    // Prints every page of the document, through the system print dialog over parent, or into outputFile as a
    // PDF when it is not empty. False when the user cancels the dialog.
    QCoro::Task<bool> (*printPdf)(QByteArray pdf, QString jobName, QWidget *parent, QString outputFile);
    // The document's pages one by one, at dpi, on a white background.
    QCoro::Generator<QImage> (*raster)(QByteArray pdf, int dpi);
};

// The module's one entry point, resolved by name.
#define TAREVO_PRINT_BACKEND_ENTRY "tarevoPrintBackend"
extern "C" const PrintBackend *tarevoPrintBackend();
