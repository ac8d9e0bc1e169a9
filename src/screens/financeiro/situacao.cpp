/*
 * Maps a Situacao to the badge's word and colour and to the due date's colour, and formats the
 * settlement cell. In each switch the Pendente case breaks out to the final return, so pending
 * rows read "Pendente" in the accent colour.
 */
#include "screens/financeiro/situacao.h"

#include "helpers/formatting.h"
#include "theme/app_theme.h"

QString rotuloDe(Situacao situacao, const QString &quitada) {
    switch (situacao) {
    case Situacao::Quitada:
        return quitada;
    case Situacao::Cancelada:
        return QStringLiteral("Cancelado");
    case Situacao::Atrasada:
        return QStringLiteral("Atrasado");
    case Situacao::VenceHoje:
        return QStringLiteral("Vence Hoje");
    case Situacao::Pendente:
        break;
    }
    return QStringLiteral("Pendente");
}

QColor corDe(Situacao situacao) {
    switch (situacao) {
    case Situacao::Quitada:
        return AppTheme::success();
    case Situacao::Cancelada:
        return AppTheme::textMuted();
    case Situacao::Atrasada:
        return AppTheme::danger();
    case Situacao::VenceHoje:
        return AppTheme::warning();
    case Situacao::Pendente:
        break;
    }
    return AppTheme::accent();
}

// The invalid QColor for every other case is what the due-date column tests with isValid, so
// settled, cancelled and pending rows keep the cell's own colour and normal font.
QColor corDoVencimento(Situacao situacao) {
    if (situacao == Situacao::Atrasada) return AppTheme::danger();
    if (situacao == Situacao::VenceHoje) return AppTheme::warning();
    return QColor();
}

namespace Celula {

QString quitacao(const std::optional<QDateTime> &dia, const std::optional<QString> &forma) {
    // A settlement day with no method still gets the line break, followed by an empty second line.
    if (!dia) return QStringLiteral("-");
    return formatDate(*dia) + QLatin1Char('\n') + forma.value_or(QString());
}

} // namespace Celula
