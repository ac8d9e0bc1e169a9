#pragma once

#include <QColor>
#include <QString>

// How the sales history shows its documents: payment labels, the type and status badges and dates, kept
// apart from the widgets. The table and the sale details share them.
namespace VendasFormato {

// A badge: its label and colour.
struct Selo {
    QString texto;
    QColor cor;
};

// Codes joined by "+" ("dinheiro+pix") as their labels of the sales list joined by " + "; a single code as
// its label; a code the list does not name as it came.
QString formatFormaPgto(const QString &formas);

// "Orcamento" in amber for a quote (any letter case), "Venda" in the accent otherwise.
Selo tipoBadge(const QString &tipo);
// "Finalizada", "Cancelada" and "Orcamento" in their colours (any letter case); any other status as it came
// in the muted grey.
Selo statusBadge(const QString &status);

} // namespace VendasFormato
