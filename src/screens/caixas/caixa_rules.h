#pragma once

#include <QString>

#include <optional>

class QDateTime;

// Small rules the registers' screen and dialogs share, kept apart from the widgets so tests reach them.
namespace caixas_screen {

// A period bound as the server receives it: local date-time in ISO 8601 without zone, with milliseconds
// ("2024-03-05T23:59:59.000").
QString isoLocal(const QDateTime &dateTime);

// A money field's text with every "R$" and blank removed; none when nothing is left or it does not parse.
std::optional<double> valorDigitado(QString text);

} // namespace caixas_screen
