#pragma once

#include <QString>

// How the stock screen shows the stock records, kept apart from the widgets.
namespace EstoqueFormato {

// The label of an occurrence code; an unknown code as it came, a missing one empty.
QString formatOcorrencia(const QString &codigo);

// "criado_em" as "dd/MM/yyyy HH:mm" with the clock time written in the text (no time-zone conversion);
// a text that is no date as it came; empty when missing.
QString dataHora(const QString &criadoEm);

} // namespace EstoqueFormato
