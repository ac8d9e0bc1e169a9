#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// A supplier as the form sends it, to create one or to change one: no id (the path names the supplier) and
// no active flag (inactivating is an action of its own).
struct FornecedorDraft {
    QString razaoSocial;
    QString nomeFantasia;
    QString cnpj;
    QString inscricaoEstadual;
    QString inscricaoMunicipal;
    QString telefone;
    QString email;
    QString contato;
    QString cep;
    QString endereco;
    QString numero;
    QString bairro;
    QString cidade;
    std::optional<QString> estado;
    QString observacoes;

    // The fifteen keys of the body: the company name trimmed, the other texts trimmed and null when blank,
    // the state code or null.
    QJsonObject toJson() const;
};
