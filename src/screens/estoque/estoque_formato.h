#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// How the stock screen reads and shows the server's stock rows, kept apart from the widgets.
namespace EstoqueFormato {

// A position row is low when its minimum is above zero and its current stock below it. A value that is
// not a JSON number counts as 0.
bool linhaBaixa(const QJsonObject &linha);

// A stock figure as the server wrote it: a whole number without decimals, a fraction with a point, text
// as it came; `ausente` for a missing or null value.
QString numero(const QJsonValue &valor, const QString &ausente);

// The label of an occurrence code; an unknown code as it came, a missing one empty.
QString formatOcorrencia(const QString &codigo);

// "criado_em" as "dd/MM/yyyy HH:mm" with the clock time written in the text (no time-zone conversion);
// a text that is no date as it came; empty when missing.
QString dataHora(const QJsonValue &criadoEm);

// "entrada" is stock in; anything else, or nothing, is stock out.
bool entrada(const QJsonObject &movimento);

} // namespace EstoqueFormato
