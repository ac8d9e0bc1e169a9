#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// A customer as the form sends it, to create one or to change one: no id (the path names the customer) and
// no active flag (deactivating is an action of its own).
struct ClienteDraft {
    QString nome;
    QString tipoPessoa = QStringLiteral("F");
    QString cpfCnpj;
    QString inscricaoEstadual;
    QString telefone;
    QString email;
    QString cep;
    QString endereco;
    QString numero;
    QString bairro;
    QString cidade;
    std::optional<QString> estado;
    double limiteCredito = 0.0;
    QString outrosDados;
    bool isVendedora = false;

    // The fifteen keys of the body: the name trimmed, the other texts trimmed and null when blank, the
    // reseller flag as the number 1 or 0.
    QJsonObject toJson() const;
};
