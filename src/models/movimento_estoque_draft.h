#pragma once

#include <QJsonObject>
#include <QString>

// A manual stock movement as its dialog records it: a positive quantity of one product that enters or
// leaves the stock, with its occurrence and optional notes.
struct MovimentoEstoqueDraft {
    qint64 produtoId = 0;
    QString tipo; // "entrada" or "saida"; the quantity is positive either way
    QString ocorrencia;
    double quantidade = 0.0;
    QString observacoes;
    // Not sent (the body names the product by id): how the history names the product, by which a movement
    // whose answer never came is found.
    QString produtoDescricao;

    // "produto_id", "tipo", "ocorrencia", "quantidade" (always a floating number), and "observacoes" trimmed,
    // only when not blank.
    QJsonObject toJson() const;
};
