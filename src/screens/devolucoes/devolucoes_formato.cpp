/*
 * Turns raw return fields into display text paired with a theme colour or an icon name, with no
 * widgets involved, so the table and its cells share one wording.
 */
#include "screens/devolucoes/devolucoes_formato.h"

#include "models/formas_pagamento.h"
#include "theme/app_theme.h"

#include <QHash>

namespace DevolucoesFormato {

Selo tipoBadge(const QString &tipo) {
    if (tipo == QLatin1String("devolucao")) return {QStringLiteral("Devolução"), AppTheme::warning()};
    return {QStringLiteral("Troca"), AppTheme::primaryColor()};
}

Selo statusBadge(const QString &status) {
    // The matches are exact and case-sensitive. An unknown status keeps its raw text in the muted
    // colour, and an absent one arrives as an empty string.
    if (status == QLatin1String("finalizada")) return {QStringLiteral("Finalizada"), AppTheme::success()};
    if (status == QLatin1String("pendente")) return {QStringLiteral("Pendente"), AppTheme::warning()};
    if (status == QLatin1String("recusada")) return {QStringLiteral("Recusada"), AppTheme::danger()};
    return {status, AppTheme::textMuted()};
}

Restituicao restituicaoBadge(const QString &forma) {
    // Built once, on the first call. Forms missing from it get the "help_outline" icon.
    static const QHash<QString, QString> icones{
        {QStringLiteral("dinheiro"), QStringLiteral("payments")},
        {QStringLiteral("credito"), QStringLiteral("card_giftcard")},
        {QStringLiteral("troca"), QStringLiteral("swap_horiz")},
    };
    return {FormasPagamento::rotuloOuCodigo(FormasPagamento::restituicaoDasDevolucoes(), forma),
            icones.value(forma, QStringLiteral("help_outline"))};
}

} // namespace DevolucoesFormato
