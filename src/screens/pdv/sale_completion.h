#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QDialog>
#include <QImage>
#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

#include "screens/pdv/venda_concluida.h"
#include "widgets/receipt_preview.h"

class PrintService;
class QLabel;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

// What follows a recorded sale: the success dialog and the receipt preview. Both are opened over the
// window that held the payment dialog, so they outlive it.
namespace pdv {

using ::ReceiptPreviewWidget;

// "Cupom da Venda": a header with its close button above the preview.
class ReceiptPreviewDialog : public QDialog {
    Q_OBJECT
public:
    ReceiptPreviewDialog(const VendaConcluida &concluida, PrintService &printService,
                         QWidget *parent = nullptr);
    ReceiptPreviewWidget *preview() const { return _preview; }

private:
    ReceiptPreviewWidget *_preview;
};

// "Venda Finalizada!": the total, the change when there is one, "OK" and, when offered, "Ver Cupom".
class SaleSuccessDialog : public QDialog {
    Q_OBJECT
public:
    SaleSuccessDialog(VendaConcluida concluida, bool oferecerCupom, PrintService &printService,
                      QWidget *parent = nullptr);

private:
    VendaConcluida _concluida;
    PrintService &_printService;
};

// The success dialog, which offers the receipt unless "impressao_cupom" is "desativado" (and never without
// a recorded document). Shown over host; answers at once.
SaleSuccessDialog *_showSuccess(QWidget *host, const VendaConcluida &concluida, const QString &impressaoCupom,
                                PrintService &printService);
// The receipt preview over host (the payment dialog's window, or the success dialog). Answers at once.
ReceiptPreviewDialog *_visualizarCupom(QWidget *host, const VendaConcluida &concluida,
                                       PrintService &printService);
// After a recorded sale: "automatico" opens the preview at once; anything else the success dialog.
QDialog *concluirVenda(QWidget *host, const VendaConcluida &concluida, const QString &impressaoCupom,
                       PrintService &printService);

} // namespace pdv
