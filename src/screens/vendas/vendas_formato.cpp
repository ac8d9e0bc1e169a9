/*
 * Turns stored payment codes, document types and statuses into the labels and badge colours the
 * sales table and the sale details show. Each function maps its input text alone, with no state
 * shared between calls.
 */
#include "screens/vendas/vendas_formato.h"

#include "helpers/formatting.h"
#include "models/formas_pagamento.h"
#include "theme/app_theme.h"

#include <QStringList>

namespace VendasFormato {

QString formatFormaPgto(const QString &formas) {
    // Without a "+" the whole text is one code, so the split is skipped.
    if (!formas.contains(QLatin1Char('+')))
        return FormasPagamento::rotuloOuCodigo(FormasPagamento::daListaDeVendas(), formas);
    QStringList rotulos;
    // Each part is trimmed, so "dinheiro + pix" resolves like "dinheiro+pix".
    for (const QString &parte : formas.split(QLatin1Char('+')))
        rotulos.append(FormasPagamento::rotuloOuCodigo(FormasPagamento::daListaDeVendas(), parte.trimmed()));
    return rotulos.join(QStringLiteral(" + "));
}

Selo tipoBadge(const QString &tipo) {
    if (tipo.toLower() == QLatin1String("orcamento"))
        return {QStringLiteral("Orcamento"), AppTheme::warning()};
    return {QStringLiteral("Venda"), AppTheme::accent()};
}

Selo statusBadge(const QString &status) {
    // Lowered once, so every comparison below ignores letter case.
    const QString s = status.toLower();
    if (s == QLatin1String("finalizada")) return {QStringLiteral("Finalizada"), AppTheme::success()};
    if (s == QLatin1String("cancelada")) return {QStringLiteral("Cancelada"), AppTheme::danger()};
    if (s == QLatin1String("orcamento")) return {QStringLiteral("Orcamento"), AppTheme::warning()};
    return {status, AppTheme::textMuted()};
}

} // namespace VendasFormato
