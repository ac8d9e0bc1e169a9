#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// One line of a sale or quote document, read leniently: a line that is no object reads as an empty one.
struct VendaItem {
    std::optional<qint64> produtoId;         // none when absent or null; otherwise read as a whole number
    std::optional<QString> produtoDescricao; // as text
    QString descricao;                       // a quote line's own "descricao" ("" when absent)
    std::optional<QString> unidade;
    bool atacado = false; // "is_atacado": sold at the wholesale price
    double quantidade = 0.0;
    double precoUnitario = 0.0;
    double desconto = 0.0;
    double total = 0.0;
    std::optional<double> precoAtacado;
    // A whole number, or 1 when it is sent but holds none.
    std::optional<qint64> qtdMinimaAtacado;
    // What already came back and, when the server says, what may still come back.
    double quantidadeDevolvida = 0.0;
    std::optional<double> quantidadeDisponivel;

    static VendaItem fromJson(const QJsonObject &json);

    QString descricaoOu(const QString &semDescricao) const { return produtoDescricao.value_or(semDescricao); }
    // What may still come back: the server's figure, or else what was sold less what came back, never
    // below 0.
    double disponivelParaDevolucao() const;

    bool operator==(const VendaItem &) const = default;
};

// One payment of a sale document.
struct VendaPagamento {
    std::optional<QString> formaPagamento;
    double valor = 0.0;

    static VendaPagamento fromJson(const QJsonObject &json);
    bool operator==(const VendaPagamento &) const = default;
};

// A sale or quote whole, as the server answers one document (its lines and payments with it): read once
// here for every screen and document that shows it.
struct VendaDocumento {
    // A whole number above 0; none otherwise.
    std::optional<qint64> id;
    QString numero;                         // as text, "" when absent
    QString tipo = QStringLiteral("Venda"); // "Venda" or "Orcamento"
    QString status;                         // "finalizada", "cancelada" or "orcamento"; "" when absent
    QString criadoEm;                       // the server's date text, "" when absent
    std::optional<QString> formaPagamento;
    double subtotal = 0.0;
    double descontoValor = 0.0;
    double total = 0.0;
    double valorRecebido = 0.0;
    double troco = 0.0;
    std::optional<QString> observacoes;
    // Read from its text as a whole number; none when absent or when it holds none.
    std::optional<qint64> clienteId;
    std::optional<QString> clienteNome;
    // Absent, or anything but a list, is none.
    QList<VendaItem> itens;
    QList<VendaPagamento> pagamentos;
    // "pagamentos" was sent (and not null), even empty.
    bool comPagamentos = false;
    // Why "itens" or "pagamentos" is not a list of objects, when one of them was sent and is not: the readers
    // that refuse such a document (the receipt) fail with it.
    std::optional<QString> listaInvalida;

    static VendaDocumento fromJson(const QJsonObject &json);
    bool operator==(const VendaDocumento &) const = default;
};
