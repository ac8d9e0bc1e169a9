/*
 * Converts a date-time to the server's zone-less ISO text and a typed money text to a number.
 */
#include "screens/caixas/caixa_rules.h"

#include "helpers/formatting.h"
#include "helpers/json_readers.h"
#include "helpers/money.h"

#include <QDateTime>

namespace caixas_screen {

QString isoLocal(const QDateTime &dateTime) {
    return dateTime.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

std::optional<double> valorDigitado(QString text) {
    text.remove(QStringLiteral("R$"));
    text.removeIf([](QChar c) { return c.isSpace(); });
    // A blank field, or one holding only "R$", yields none without parsing.
    if (text.isEmpty()) return std::nullopt;
    return parseBrDouble(text);
}

} // namespace caixas_screen
