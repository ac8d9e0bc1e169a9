#include "screens/vendas/recibo_dialog.h"

#include "services/receipt_service.h"
#include "theme/app_theme.h"
#include "widgets/receipt_preview.h"
#include "widgets/request_dialog.h"
#include "widgets/theme_kit.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QVBoxLayout>

ReciboDialog::ReciboDialog(const VendaDocumento &venda, const QString &numero, const QString &operador,
                           int larguraMm, PrintService &printService, QWidget *parent)
    : QDialog(parent) {
    const QString titulo = QStringLiteral("Recibo - Venda #") + numero;
    setWindowTitle(titulo);
    // 600 high unless the screen is smaller: the pages scroll and the print button stays in reach.
    const QScreen *tela = parent ? parent->screen() : QGuiApplication::primaryScreen();
    setFixedSize(420, tela ? std::min(600, tela->availableGeometry().height() - 40) : 600);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(8);
    layout->addLayout(DialogKit::headerRow(this, QStringLiteral("receipt_long"), titulo));
    layout->addWidget(ThemeKit::divider(this));
    // A reprint names no shop: no issuer record is fetched or passed. A failed print stays silent.
    _preview = new ReceiptPreviewWidget(
        [venda, operador, larguraMm] { return ReceiptService::generateReceipt(operador, larguraMm, venda); },
        printService,
        {.failureTitle = QStringLiteral("Erro ao gerar recibo"),
         .reportPrintFailure = false,
         .printColor = &AppTheme::accent},
        this);
    layout->addWidget(_preview, 1);
}
