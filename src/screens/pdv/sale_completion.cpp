/*
 * Builds the dialogs shown after a recorded sale and chooses between them. concluirVenda is the
 * entry point: with "automatico" and a recorded document it goes straight to the receipt preview,
 * and otherwise to the success dialog, whose "Ver Cupom" button opens the same preview through
 * _visualizarCupom. Both dialogs are opened with open() and WA_DeleteOnClose, so each call returns
 * at once and the dialog deletes itself when closed. The preview builds its receipt through a
 * callback that holds its own copies of the sale data.
 */
#include "screens/pdv/sale_completion.h"

#include "helpers/cents.h"
#include "helpers/formatting.h"
#include "helpers/json_readers.h"
#include "printing/print_service.h"
#include "screens/pdv/payment_rules.h"
#include "services/api_exception.h"
#include "services/receipt_service.h"
#include "theme/app_theme.h"
#include "theme/style_names.h"
#include "widgets/icon_label.h"
#include "widgets/icons.h"
#include "widgets/request_dialog.h"
#include "widgets/snack_bar.h"
#include "widgets/spinner.h"
#include "widgets/theme_kit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace pdv {

namespace {

// A green disc with a white check mark.
QLabel *successMark(QWidget *parent) {
    // The check icon is drawn in the theme's onPrimary colour at 44 pixels, centred in a square
    // label of successMarkSize; the disc itself comes from the SuccessDisc surface style.
    auto *mark = new QLabel(parent);
    mark->setObjectName(QStringLiteral("successMark"));
    mark->setFixedSize(AppTheme::successMarkSize, AppTheme::successMarkSize);
    mark->setAlignment(Qt::AlignCenter);
    mark->setPixmap(Icons::pixmap(QStringLiteral("check"), AppTheme::onPrimary(), 44));
    Style::set(mark, Style::Surface::SuccessDisc);
    return mark;
}

} // namespace

ReceiptPreviewDialog::ReceiptPreviewDialog(const VendaConcluida &concluida, PrintService &printService,
                                           QWidget *parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("Cupom da Venda"));
    setFixedSize(420, 600);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(8);
    layout->addLayout(
        DialogKit::headerRow(this, QStringLiteral("receipt_long"), QStringLiteral("Cupom da Venda")));
    layout->addWidget(ThemeKit::divider(this));
    _preview = new ReceiptPreviewWidget(
        [venda = concluida.venda.value_or(VendaDocumento()), operador = concluida.operador,
         emitente = concluida.emitente, largura = concluida.larguraMm] {
            return ReceiptService::generateReceipt(operador, largura, venda, emitente);
        },
        printService, this);
    layout->addWidget(_preview, 1);
}

// ---- success ----------------------------------------------------------------------------------------

SaleSuccessDialog::SaleSuccessDialog(VendaConcluida concluida, bool oferecerCupom, PrintService &printService,
                                     QWidget *parent)
    : QDialog(parent)
    , _concluida(std::move(concluida))
    , _printService(printService) {
    setWindowTitle(QStringLiteral("Venda Finalizada!"));
    setMinimumWidth(360);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(28, 28, 28, 20);
    layout->setSpacing(12);
    layout->addWidget(successMark(this), 0, Qt::AlignHCenter);
    auto *titulo =
        ThemeKit::label(QStringLiteral("Venda Finalizada!"), Style::TextStyle::HeadlineSmall, this);
    titulo->setAlignment(Qt::AlignCenter);
    layout->addWidget(titulo);

    // Without a recorded document the total reads as zero.
    const double total = _concluida.venda ? _concluida.venda->total : 0.0;
    auto *totalLabel =
        ThemeKit::label(QStringLiteral("Total: ") + formatMoney(total), Style::TextStyle::TitleMedium, this);
    totalLabel->setObjectName(QStringLiteral("totalVenda"));
    totalLabel->setAlignment(Qt::AlignCenter);
    layout->addWidget(totalLabel);
    // The change line appears only when the change, taken as Cents, is above zero; zero or
    // negative change shows no line at all.
    if (Cents::of(_concluida.troco) > Cents()) {
        auto *troco = ThemeKit::label(QStringLiteral("Troco: ") + formatMoney(_concluida.troco),
                                      Style::TextStyle::TitleMedium, Style::Tone::Success, this);
        troco->setObjectName(QStringLiteral("trocoVenda"));
        troco->setAlignment(Qt::AlignCenter);
        layout->addWidget(troco);
    }
    layout->addSpacing(8);

    auto *botoes = new QHBoxLayout;
    botoes->setSpacing(12);
    botoes->addStretch(1);
    if (oferecerCupom) {
        QPushButton *cupom = ThemeKit::actionButton(
            QStringLiteral("receipt_long"), QStringLiteral("Ver Cupom"), Style::Variant::Outlined, this);
        ThemeKit::dialogButton(cupom);
        botoes->addWidget(cupom);
        // The success dialog passes itself as host, so the preview opens over it, and hands over
        // _concluida, its own copy, which lives as long as the dialog does.
        connect(cupom, &QPushButton::clicked, this,
                [this] { _visualizarCupom(this, _concluida, _printService); });
    }
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setAccessibleName(ok->text());
    ok->setMinimumWidth(96);
    // Enter closes it: the cashier goes on to the next sale.
    ok->setDefault(true);
    botoes->addWidget(ok);
    botoes->addStretch(1);
    layout->addLayout(botoes);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    ok->setFocus();
}

SaleSuccessDialog *_showSuccess(QWidget *host, const VendaConcluida &concluida, const QString &impressaoCupom,
                                PrintService &printService) {
    // The receipt is offered only when a document exists and the setting is not "desativado"; any
    // other setting offers it. Without venda the button is hidden whatever the setting says.
    const bool oferecer = concluida.venda.has_value() && impressaoCupom != u"desativado";
    auto *dialog = new SaleSuccessDialog(concluida, oferecer, printService, host);
    // WA_DeleteOnClose with open() lets the caller go on without waiting; the returned pointer
    // stops being valid once the dialog is closed.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return dialog;
}

ReceiptPreviewDialog *_visualizarCupom(QWidget *host, const VendaConcluida &concluida,
                                       PrintService &printService) {
    auto *dialog = new ReceiptPreviewDialog(concluida, printService, host);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return dialog;
}

QDialog *concluirVenda(QWidget *host, const VendaConcluida &concluida, const QString &impressaoCupom,
                       PrintService &printService) {
    // With "automatico" and a document, only the preview opens and no success dialog is shown.
    // With "automatico" and no document, control falls through to the success dialog, which then
    // offers no receipt.
    if (impressaoCupom == u"automatico" && concluida.venda)
        return _visualizarCupom(host, concluida, printService);
    return _showSuccess(host, concluida, impressaoCupom, printService);
}

} // namespace pdv
