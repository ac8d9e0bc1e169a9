#pragma once

#include <QString>

#include <optional>

// Texts of a record's fields as the back-office lists show them.

// The text, or "-" when it is absent or empty.
QString textOrDash(const std::optional<QString> &text);
// The text, or "-" only when it is absent: an empty text stays empty.
QString textOrDashIfAbsent(const std::optional<QString> &text);

// "Recife/PE": the city and the state code, each only when present and not empty; "-" without either.
QString cidadeUf(const std::optional<QString> &cidade, const std::optional<QString> &estado);
