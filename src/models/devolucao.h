#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// One returned product of a recorded return.
struct DevolucaoItem {
    std::optional<QString> produtoDescricao;
    QString produtoId; // as text, "" when absent
    double quantidade = 0.0;
    std::optional<QString> estadoProduto;
    double subtotal = 0.0;

    static DevolucaoItem fromJson(const QJsonObject &json);
    bool operator==(const DevolucaoItem &) const = default;
};

// A recorded return or exchange, as the returns list, its details and the answer to recording one give it.
struct Devolucao {
    qint64 id = 0;   // read as a whole number, 0 when it holds none
    QString idTexto; // the id as sent, as text ("" when absent)
    std::optional<QString> vendaNumero;
    QString vendaId; // as text, "" when absent
    QString tipo;    // "devolucao" or "troca"; "" when absent
    std::optional<QString> clienteNome;
    std::optional<QString> usuarioNome;
    std::optional<QString> motivo;
    QString formaRestituicao; // "" when absent
    // Only a date sent as text.
    std::optional<QString> dataDevolucao;
    std::optional<QString> status;
    QString observacoes; // "" when absent
    // Absent, or anything but a list, is none; an element that is no object reads as an empty item.
    QList<DevolucaoItem> itens;
    double valorTotal = 0.0;
    // Only a number sent as a number.
    std::optional<double> creditoGerado;

    static Devolucao fromJson(const QJsonObject &json);
    bool operator==(const Devolucao &) const = default;
};
