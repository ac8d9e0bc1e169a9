#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// A user as the settings' form hands it back: the body of the create or update request. Texts are sent
// trimmed; the password only when one was typed that is not blank (an edit without one keeps the stored
// password).
struct UsuarioDraft {
    QString nome;
    QString login;
    QString papel;
    QList<bool> permissoes; // in Usuario::permissoes() order
    double maxDesconto = 0.0;
    bool ativo = true;
    std::optional<double> comissaoPercentual;
    std::optional<QString> senha;

    // Never "auto_login", which belongs to the sign-in.
    QJsonObject toJson() const;
};
