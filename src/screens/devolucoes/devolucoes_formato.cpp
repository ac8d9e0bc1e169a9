#include "screens/devolucoes/devolucoes_formato.h"

#include "helpers/formatting.h"
#include "theme/app_theme.h"

namespace DevolucoesFormato {

Selo tipoBadge(const QString &tipo) {
    if (tipo == QLatin1String("devolucao")) return {QStringLiteral("Devolução"), AppTheme::warning()};
    return {QStringLiteral("Troca"), AppTheme::primaryColor()};
}

Selo statusBadge(const QString &status) {
    if (status == QLatin1String("finalizada")) return {QStringLiteral("Finalizada"), AppTheme::success()};
    if (status == QLatin1String("pendente")) return {QStringLiteral("Pendente"), AppTheme::warning()};
    if (status == QLatin1String("recusada")) return {QStringLiteral("Recusada"), AppTheme::danger()};
    return {status, AppTheme::textMuted()};
}

Restituicao restituicaoBadge(const QString &forma) {
    if (forma == QLatin1String("dinheiro")) return {QStringLiteral("Dinheiro"), QStringLiteral("payments")};
    if (forma == QLatin1String("credito"))
        return {QStringLiteral("Crédito"), QStringLiteral("card_giftcard")};
    if (forma == QLatin1String("troca")) return {QStringLiteral("Troca"), QStringLiteral("swap_horiz")};
    return {forma, QStringLiteral("help_outline")};
}

QString restituicaoDetalhe(const QString &forma) {
    if (forma == QLatin1String("dinheiro")) return QStringLiteral("Dinheiro");
    if (forma == QLatin1String("credito")) return QStringLiteral("Crédito ao Cliente");
    if (forma == QLatin1String("troca")) return QStringLiteral("Troca por Produto");
    return forma;
}

QString dataHora(const std::optional<QString> &data) {
    if (!data) return QStringLiteral("-");
    return formatDateTimeAsWritten(*data).value_or(QStringLiteral("-"));
}

} // namespace DevolucoesFormato
