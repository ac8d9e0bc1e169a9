#include "screens/vendas/vendas_formato.h"

#include "helpers/formatting.h"
#include "models/formas_pagamento.h"
#include "theme/app_theme.h"

#include <QStringList>

namespace VendasFormato {

QString formatFormaPgtoSingle(const QString &codigo) {
    return FormasPagamento::rotuloEm(FormasPagamento::daListaDeVendas(), codigo).value_or(codigo);
}

QString formatFormaPgto(const QString &formas) {
    if (!formas.contains(QLatin1Char('+'))) return formatFormaPgtoSingle(formas);
    QStringList rotulos;
    for (const QString &parte : formas.split(QLatin1Char('+')))
        rotulos.append(formatFormaPgtoSingle(parte.trimmed()));
    return rotulos.join(QStringLiteral(" + "));
}

Selo tipoBadge(const QString &tipo) {
    if (tipo.toLower() == QLatin1String("orcamento"))
        return {QStringLiteral("Orcamento"), AppTheme::warning()};
    return {QStringLiteral("Venda"), AppTheme::accent()};
}

Selo statusBadge(const QString &status) {
    const QString s = status.toLower();
    if (s == QLatin1String("finalizada")) return {QStringLiteral("Finalizada"), AppTheme::success()};
    if (s == QLatin1String("cancelada")) return {QStringLiteral("Cancelada"), AppTheme::danger()};
    if (s == QLatin1String("orcamento")) return {QStringLiteral("Orcamento"), AppTheme::warning()};
    return {status, AppTheme::textMuted()};
}

QString dataHora(const QString &criadoEm) {
    return formatDateTimeAsWritten(criadoEm).value_or(criadoEm);
}

} // namespace VendasFormato
