/*
 * Turns optional record fields into list cells, with a dash standing in for a missing value.
 */
#include "helpers/list_texts.h"

#include <QStringList>

QString textOrDash(const std::optional<QString> &text) {
    return text && !text->isEmpty() ? *text : QStringLiteral("-");
}

QString textOrDashIfAbsent(const std::optional<QString> &text) {
    return text.value_or(QStringLiteral("-"));
}

// Empty parts are dropped before joining, so ("Recife", "") gives "Recife" and (none, "PE") gives
// "PE", never a lone slash.
QString cidadeUf(const std::optional<QString> &cidade, const std::optional<QString> &estado) {
    QStringList partes;
    if (cidade && !cidade->isEmpty()) partes << *cidade;
    if (estado && !estado->isEmpty()) partes << *estado;
    return partes.isEmpty() ? QStringLiteral("-") : partes.join(QLatin1Char('/'));
}
