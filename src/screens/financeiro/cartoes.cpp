/*
 * Builds the statistic cards the finance screens share. Each card pairs a title, an icon and a
 * theme colour getter with two functions that turn a FinanceiroTotais into the card's big value
 * and its subtitle, so the texts are recomputed from whatever totals are passed in. The count
 * cards append the caller's unit, and quitadas reads whichever amount member the caller points at.
 */
#include "screens/financeiro/cartoes.h"

#include "helpers/formatting.h"
#include "theme/app_theme.h"

namespace Cartoes {

FinanceiroScreen::Cartao pendentes(const QString &unidade) {
    // `unidade` is captured by value, so the card keeps its unit after the caller's string is
    // gone; a count of 3 with " contas" reads "3 contas".
    return {QStringLiteral("Pendentes"), QStringLiteral("schedule"), &AppTheme::warning,
            [](const FinanceiroTotais &t) { return formatMoney(t.totalPendente); },
            [unidade](const FinanceiroTotais &t) { return QString::number(t.qtdPendente) + unidade; }};
}

FinanceiroScreen::Cartao emAtraso(const QString &unidade) {
    return {QStringLiteral("Em Atraso"), QStringLiteral("warning"), &AppTheme::danger,
            [](const FinanceiroTotais &t) { return formatMoney(t.totalAtrasado); },
            [unidade](const FinanceiroTotais &t) { return QString::number(t.qtdAtrasado) + unidade; }};
}

// `total` is a pointer to a double member, so one builder serves any settled total; `t.*total`
// reads that member from the totals given at draw time.
FinanceiroScreen::Cartao quitadas(const QString &rotulo, double FinanceiroTotais::*total,
                                  const QString &subtitulo) {
    return {rotulo, QStringLiteral("check_circle"), &AppTheme::success,
            [total](const FinanceiroTotais &t) { return formatMoney(t.*total); },
            [subtitulo](const FinanceiroTotais &) { return subtitulo; }};
}

FinanceiroScreen::Cartao vencendoHoje() {
    return {QStringLiteral("Vencendo Hoje"), QStringLiteral("today"), &AppTheme::accent,
            [](const FinanceiroTotais &t) { return QString::number(t.qtdVencendoHoje); },
            [](const FinanceiroTotais &) { return QStringLiteral("contas"); }};
}

} // namespace Cartoes
