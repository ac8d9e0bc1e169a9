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

// The refund form's label and icon in the table: "Dinheiro", "Crédito", "Troca"; any other as it came.
struct Restituicao {
    QString texto;
    QString icone;
};
Restituicao restituicaoBadge(const QString &forma);
// The refund form as the details write it: "Dinheiro", "Crédito ao Cliente", "Troca por Produto"; any other
// as it came.
QString restituicaoDetalhe(const QString &forma);

// The return's date as "dd/MM/yyyy HH:mm" as written; "-" when missing or not an ISO 8601 date.
QString dataHora(const std::optional<QString> &data);

} // namespace DevolucoesFormato
