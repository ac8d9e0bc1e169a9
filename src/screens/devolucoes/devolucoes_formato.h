#pragma once

#include <QColor>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// How the returns screen and its details read and show the server's returns, kept apart from the widgets.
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

// A text entry of a return: its text form, or `ausente` when it is missing or null.
QString texto(const QJsonObject &devolucao, const char *chave, const QString &ausente = {});
// A number entry read leniently (missing, null or unreadable counts 0).
double numero(const QJsonObject &devolucao, const char *chave);
// "data_devolucao" as "dd/MM/yyyy HH:mm" as written; "-" when missing, not text or not an ISO 8601 date.
QString dataHora(const QJsonValue &data);

} // namespace DevolucoesFormato
