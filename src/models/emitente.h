#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// The company that issues the documents (GET "/emitente"): every key as text, none when absent or null.
// Each document decides what stands for a missing name or address.
struct Emitente {
    std::optional<QString> razaoSocial;
    std::optional<QString> nomeFantasia;
    std::optional<QString> cnpj;
    std::optional<QString> inscricaoEstadual;
    std::optional<QString> inscricaoMunicipal;
    std::optional<QString> endereco;
    std::optional<QString> numero;
    std::optional<QString> complemento;
    std::optional<QString> bairro;
    std::optional<QString> cidade;
    std::optional<QString> estado;
    std::optional<QString> cep;
    std::optional<QString> telefone;
    std::optional<QString> email;

    static Emitente fromJson(const QJsonObject &json);
    bool operator==(const Emitente &) const = default;
};
