#pragma once

#include <QDialog>
#include <QString>

class PrintService;
struct VendaDocumento;
class ReceiptPreviewWidget;

// "Recibo - Venda #": the receipt of a past sale built again, without the shop's heading, for the
// operator signed in now, shown as pages with its print button.
class ReciboDialog : public QDialog {
    Q_OBJECT
public:
    ReciboDialog(const VendaDocumento &venda, const QString &numero, const QString &operador, int larguraMm,
                 PrintService &printService, QWidget *parent = nullptr);

    ReceiptPreviewWidget *preview() const { return _preview; }

private:
    ReceiptPreviewWidget *_preview;
};
