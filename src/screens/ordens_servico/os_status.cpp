/*
 * Turns the status text from the server into a badge label and colour, and decides which statuses
 * still allow the order to change.
 */
#include "screens/ordens_servico/os_status.h"

#include "theme/app_theme.h"

OsStatusVisual osStatusVisual(const QString &status) {
    if (status == QLatin1String("aberta")) return {QStringLiteral("Aberta"), AppTheme::warning()};
    if (status == QLatin1String("em_andamento")) return {QStringLiteral("Em Andamento"), AppTheme::accent()};
    if (status == QLatin1String("finalizada")) return {QStringLiteral("Finalizada"), AppTheme::success()};
    if (status == QLatin1String("cancelada")) return {QStringLiteral("Cancelada"), AppTheme::danger()};
    // An unknown status keeps its raw text and is shown in the muted colour.
    return {status, AppTheme::textMuted()};
}

bool osPodeMudar(const QString &status) {
    // Any other text, unknown ones included, forbids changes.
    return status == QLatin1String("aberta") || status == QLatin1String("em_andamento");
}
