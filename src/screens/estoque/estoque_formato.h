#pragma once

#include <QString>

// How the stock screen shows the stock records, kept apart from the widgets.
namespace EstoqueFormato {

// The label of an occurrence code; an unknown code as it came, a missing one empty.
QString formatOcorrencia(const QString &codigo);

} // namespace EstoqueFormato
