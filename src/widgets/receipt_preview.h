#pragma once

#include "models/emitente.h"
#include "models/venda_documento.h"
#include "theme/app_theme.h"

#include <QByteArray>
#include <QCoroTask>
#include <QImage>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class PrintService;
class QLabel;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

// A receipt made once it is on screen, shown as its pages one under another, with a print button that
// hands the document to the print service. The checkout shows a sale's receipt in it right after the sale;
// the sales history reprints past sales in it.
class ReceiptPreviewWidget : public QWidget {
    Q_OBJECT
public:
    // Makes the document's PDF bytes; called once, when the preview is first on screen, so that its spinner
    // shows meanwhile. A failure's text is shown in the document's place.
    using Document = std::function<QCoro::Task<QByteArray>()>;

    // Where the two users differ.
    struct Options {
        // The title over the failure's text when the receipt cannot be built.
        QString failureTitle = QStringLiteral("Erro ao gerar cupom");
        // Whether a failed print shows "Erro ao imprimir: " in red; otherwise it is silent.
        bool reportPrintFailure = true;
        // The print button's colour.
        QColor (*printColor)() = &AppTheme::primaryColor;
    };

    ReceiptPreviewWidget(Document document, PrintService &printService, QWidget *parent = nullptr);
    ReceiptPreviewWidget(Document document, PrintService &printService, Options options,
                         QWidget *parent = nullptr);

    bool isLoading() const { return _loading; }
    const std::optional<QString> &error() const { return _error; }
    const QList<QImage> &pages() const { return _pages; }
    const std::optional<QByteArray> &pdfBytes() const { return _pdfBytes; }

private:
    QCoro::Task<> _generateAndRaster();
    QCoro::Task<> _print();
    void _refresh();

    Document _document;
    PrintService &_printService;
    Options _options;

    std::optional<QByteArray> _pdfBytes;
    QList<QImage> _pages;
    std::optional<QString> _error;
    bool _loading = true;

    QStackedWidget *_corpo;
    QVBoxLayout *_paginas;
    QLabel *_erroTexto;
    QToolButton *_imprimir;
};
