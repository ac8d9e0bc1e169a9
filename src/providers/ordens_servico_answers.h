#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// One service or product item of a service order.
struct OrdemServicoItem {
    qint64 id = 0;
    // "servico_descricao" or "produto_descricao".
    std::optional<QString> descricao;
    // "servico_id" or "produto_id".
    qint64 referenciaId = 0;
    double quantidade = 0.0;
    double precoUnitario = 0.0;
    double total = 0.0;

    // A service item, or else a product item.
    static OrdemServicoItem fromJson(const QJsonObject &json, bool servico);
    bool operator==(const OrdemServicoItem &) const = default;
};

// One service order whole, as its details show it: OrdensServicoProvider::obterOrdem().
struct OrdemServicoDetalhe {
    QString numero;                            // as text, "" when absent
    QString status = QStringLiteral("aberta"); // when absent or null
    std::optional<QString> clienteNome;
    std::optional<QString> prestadorNome;
    QString dataInicio; // the server's date text, "" when absent
    QString pedido;     // "" when absent
    std::optional<QString> formaPagamento;
    std::optional<QString> dataTermino;
    QString detalhes; // "" when absent
    // An element that is no object is left out.
    QList<OrdemServicoItem> itensServico;
    QList<OrdemServicoItem> itensProduto;
    double subtotal = 0.0;
    double desconto = 0.0;
    double total = 0.0;

    static OrdemServicoDetalhe fromJson(const QJsonObject &json);
    bool operator==(const OrdemServicoDetalhe &) const = default;
};
