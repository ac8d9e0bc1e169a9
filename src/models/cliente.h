#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// A customer, person ("F") or company, possibly a reseller.
struct Cliente {
    qint64 id = 0;
    QString nome;
    QString tipoPessoa = QStringLiteral("F");
    std::optional<QString> cpfCnpj;
    std::optional<QString> inscricaoEstadual;
    std::optional<QString> telefone;
    std::optional<QString> email;
    std::optional<QString> cep;
    std::optional<QString> endereco;
    std::optional<QString> numero;
    std::optional<QString> bairro;
    std::optional<QString> cidade;
    std::optional<QString> estado;
    double limiteCredito = 0.0;
    std::optional<QString> outrosDados;
    bool ativo = false;
    bool isVendedora = false;

    bool operator==(const Cliente &) const = default;

    static Cliente fromJson(const QJsonObject &json);
    QJsonObject toJson() const; // no id: the path names the record
};
