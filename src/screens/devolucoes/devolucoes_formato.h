#pragma once

#include <QColor>
#include <QString>

#include <optional>

// How the returns screen and its details show the returns, kept apart from the widgets.
namespace DevolucoesFormato {

struct Selo {
    QString texto;
    QColor cor;
};

// "Devolução" in amber for "devolucao"; "Troca" in the primary colour for anything else.
Selo tipoBadge(const QString &tipo);
// "Finalizada" green, "Pendente" amber, "Recusada" red; any other status as it came, in grey.
Selo statusBadge(const QString &status);

// The refund form's label (FormasPagamento::restituicaoDasDevolucoes) and icon in the table; any other form
// as it came, with a question mark.
struct Restituicao {
    QString texto;
    QString icone;
};
Restituicao restituicaoBadge(const QString &forma);

} // namespace DevolucoesFormato
