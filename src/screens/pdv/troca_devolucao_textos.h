#pragma once

#include <QString>
#include <QStringList>

// The exchange dialog's texts: its reasons, its quantities, its counts and its dates.
namespace devolucao {

// The reasons offered, in order; the last one asks for a text of its own.
extern const QStringList motivos;
inline const QString motivoOutro = QStringLiteral("Outro");

// "3", "2.5", "0.125": whole numbers without decimals, others with their fraction (up to grams).
QString fmtQtd(double quantidade);
// "1 item selecionado", "0 itens selecionados".
QString textoSelecionados(int quantidade);

// A date and time of the server shown in the zone its text carries, without conversion; the raw text
// when it does not read.
QString dataComoEscrita(const QString &iso, const QString &pattern);

} // namespace devolucao
