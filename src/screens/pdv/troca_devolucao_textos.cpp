/*
 * Formats the exchange dialog's texts: the reason list with the free-text reason last, quantities
 * without trailing zeros, the selection count in singular or plural, and server dates shown in the
 * offset their ISO text carries.
 */
#include "screens/pdv/troca_devolucao_textos.h"

#include "helpers/json_readers.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <cmath>

namespace devolucao {

const QStringList motivos{QStringLiteral("Defeito"),        QStringLiteral("Insatisfacao"),
                          QStringLiteral("Tamanho errado"), QStringLiteral("Produto errado"),
                          QStringLiteral("Arrependimento"), motivoOutro};

QString fmtQtd(double quantidade) {
    // Whole values print as integers, 3.0 as "3"; the 1e15 bound keeps the qint64 cast in range.
    if (quantidade == std::floor(quantidade) && std::abs(quantidade) < 1e15)
        return QString::number(qint64(quantidade));
    // Otherwise three decimals trimmed: 2.5 gives "2.500", then "2.5"; -0.0004 gives "-0.000",
    // then "-0", returned as "0".
    QString text = QString::number(quantidade, 'f', 3);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

QString textoSelecionados(int quantidade) {
    // Only exactly 1 takes the singular; 0 and negatives take the plural.
    return QString::number(quantidade) + QLatin1Char(' ') +
           (quantidade == 1 ? QStringLiteral("item selecionado") : QStringLiteral("itens selecionados"));
}

QString dataComoEscrita(const QString &iso, const QString &pattern) {
    const std::optional<QDateTime> instante = json::parseIso8601(iso);
    if (!instante) return iso;
    // The reader keeps a zoned instant in UTC: put it back in the zone the text names.
    static const QRegularExpression zona(QStringLiteral("(Z|([+-])(\\d{2}):?(\\d{2})?)$"));
    // Matches "Z" or a sign with hours and optional minutes at the end: "-03:00" gives -10800
    // seconds, and missing minutes read as 0.
    const QRegularExpressionMatch match = zona.match(iso.trimmed());
    // A text without a zone, or one read as local time, is shown as read.
    if (!match.hasMatch() || instante->timeSpec() == Qt::LocalTime) return instante->toString(pattern);
    int segundos = 0;
    if (match.captured(1) != QLatin1String("Z")) {
        segundos = match.captured(3).toInt() * 3600 + match.captured(4).toInt() * 60;
        if (match.captured(2) == QLatin1String("-")) segundos = -segundos;
    }
    return instante->toOffsetFromUtc(segundos).toString(pattern);
}

} // namespace devolucao
