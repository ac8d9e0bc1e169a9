#pragma once

#include <QJsonObject>
#include <QString>

// A service as the form sends it, to create one or to change one.
struct ServicoDraft {
    QString descricao;
    double preco = 0.0;
    double comissaoFixa = 0.0;
    QString outrosDados;
    bool ativo = true;

    // The description and the other data trimmed (the other data the empty text when blank).
    QJsonObject toJson() const;
};
