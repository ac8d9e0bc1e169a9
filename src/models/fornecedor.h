/*
 * Holds a supplier as the server sends it: a required company name, fourteen optional text fields
 * filled through fornecedor.cpp's key table, and an active flag, converted by fromJson and toJson.
 */
#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// A supplier.
struct Fornecedor {
    // Read by fromJson but never written by toJson.
    qint64 id = 0;
    QString razaoSocial;
    std::optional<QString> nomeFantasia;
    std::optional<QString> cnpj;
    std::optional<QString> inscricaoEstadual;
    std::optional<QString> inscricaoMunicipal;
    std::optional<QString> telefone;
    std::optional<QString> email;
    std::optional<QString> contato;
    std::optional<QString> endereco;
    std::optional<QString> numero;
    std::optional<QString> bairro;
    std::optional<QString> cidade;
    std::optional<QString> estado;
    std::optional<QString> cep;
    std::optional<QString> observacoes;
    bool ativo = false;

    static Fornecedor fromJson(const QJsonObject &json);
    QJsonObject toJson() const; // no id: the path names the record
};
