#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// One returned product of a return document.
struct DevolucaoDocumentoItem {
    qint64 produtoId = 0;
    // Greater than 0 and not more than the sale line's available quantity.
    double quantidade = 0.0;
    // Sent only when set: the back office's return dialog sends an empty text, the checkout none.
    std::optional<QString> motivoItem;
    QString estadoProduto = QStringLiteral("novo"); // "novo", "usado" or "defeito"
    bool retornaEstoque = true;

    QJsonObject toJson() const;
};

// The document that records a return or an exchange of a sale's products (POST on "/devolucoes").
struct DevolucaoDocumento {
    static inline const QString tipoDevolucao = QStringLiteral("devolucao");
    static inline const QString tipoTroca = QStringLiteral("troca");

    qint64 vendaId = 0;
    QString tipo = tipoDevolucao;
    QString motivo;
    QString formaRestituicao = QStringLiteral("dinheiro"); // "credito", "dinheiro" or "troca"
    // Left out when none (the checkout); an inner none travels as null (the back office, no notes typed).
    std::optional<std::optional<QString>> observacoes;
    QList<DevolucaoDocumentoItem> itens;

    QJsonObject toJson() const;
};
