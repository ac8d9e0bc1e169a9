/*
 * Holds layout helpers and the in-doubt warning shared by the checkout screen and its dialogs.
 * recusarEmDuvida posts a warning line while the cart is in doubt. apagarRecusaEmDuvida hides that
 * same line once the doubt ends, recognising it by comparing its text with the two messages.
 */
#include "screens/pdv/pdv_dialog_kit.h"

#include "providers/pdv_provider.h"
#include "widgets/snack_bar.h"

#include <QLayout>
#include <QLayoutItem>
#include <QWidget>

namespace pdv {

void clearLayout(QLayout *layout) {
    // Calling takeAt(0) until it returns null empties the layout from front to back. Nested
    // layouts are emptied recursively, and each item is deleted itself.
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            // Hiding first takes the widget off the screen now, while deleteLater defers its
            // deletion until control returns to the event loop.
            w->deleteLater();
        } else if (QLayout *child = item->layout()) {
            clearLayout(child);
        }
        delete item;
    }
}

void showAdded(QWidget *container) {
    // Widgets hidden explicitly keep that state; only widgets never shown or hidden by hand are
    // shown.
    for (QWidget *child : container->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (!child->testAttribute(Qt::WA_WState_ExplicitShowHide)) child->show();
}

namespace {

const QString kVendaEmDuvida = QStringLiteral(
    "Venda em verificacao: verifique a venda (F9) ou desista dela (F12) antes de alterar o carrinho");
const QString kOrcamentoEmDuvida = QStringLiteral(
    "Orcamento em verificacao: verifique o orcamento (F7) ou desista dele (F12) antes de alterar o carrinho");

// The line for the sale, or for the quote, in doubt.
const QString &textoEmDuvida(const PdvProvider &provider) {
    const std::optional<EnvioIncerto> &envio = provider.envioIncerto();
    // The quote text is picked only when a draft exists and is not a sale; having no draft gives
    // the sale text.
    return envio && envio->venda && !envio->venda->isVenda() ? kOrcamentoEmDuvida : kVendaEmDuvida;
}

} // namespace

bool recusarEmDuvida(QWidget *onde, const PdvProvider &provider) {
    if (!provider.carrinhoEmDuvida()) return false;
    SnackBar::show(onde, textoEmDuvida(provider), SnackBar::Kind::Warning, SnackBar::defaultDurationMs,
                   QStringLiteral("warning"));
    return true;
}

void apagarRecusaEmDuvida(QWidget *onde, const PdvProvider &provider) {
    if (provider.carrinhoEmDuvida()) return;
    SnackBar *linha = SnackBar::current(onde);
    // Any other line showing at that moment is left alone.
    if (linha && (linha->text() == kVendaEmDuvida || linha->text() == kOrcamentoEmDuvida)) linha->hide();
}

} // namespace pdv
