#pragma once

#include <QList>
#include <QString>

#include <optional>

class QJsonObject;

// The server's reading of an NF-e (ComprasProvider::importarXml), read once so the purchase form never
// touches a key. Absent or null values read as empty, 0 or none; a value of the wrong type stops the
// reading where it stands, and the form's filling stops at the same place (see compra_itens::preencher).
struct ImportacaoNfe {
    struct Item {
        qint64 produtoId = 0; // 0 when absent or null
        double quantidade = 0;
        double precoUnitario = 0;
        std::optional<QString> descricaoNfe; // as its text; none when absent or null
        bool autoCriado = false;             // only the boolean true

        bool operator==(const Item &) const = default;
    };

    // The first value of the wrong type, in the order the answer is read; what follows it stays unread.
    enum class Parada {
        Nenhuma,
        Estrutura,  // "fornecedor", "nfe" or "totais" not an object, "itens" not a list
        Fornecedor, // "fornecedor_id" not a whole number
        Itens,      // an element not an object, an id not whole, a quantity or a price not a number
        ValorNota,  // "valor_nota" not a number
    };

    std::optional<qint64> fornecedorId; // none when absent or null
    QString chaveNfe;
    QString dataEmissao; // as sent
    // None when "itens" is absent or null.
    std::optional<QList<Item>> itens;
    double valorNota = 0;
    std::optional<QString> numero; // as its text; none when absent or null
    QString serie;
    Parada parada = Parada::Nenhuma;

    static ImportacaoNfe fromJson(const QJsonObject &data);
};
