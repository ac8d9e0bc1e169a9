#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

class QJsonObject;

// A payable or a receivable. The two kinds differ only in the names of five keys and of the settled status:
// the partner is the supplier or the customer, the number the purchase or the sale, the settlement the
// payment or the receipt.
struct Conta {
    enum class Natureza { Pagar, Receber };

    // The names that differ between the kinds, in the server's rows and in the bodies sent.
    struct Chaves {
        QString pessoaId;      // "fornecedor_id", "cliente_id"
        QString pessoaNome;    // "fornecedor_nome", "cliente_nome"
        QString numero;        // "compra_id", "venda_id"
        QString dataQuitacao;  // "data_pagamento", "data_recebimento"
        QString formaQuitacao; // "forma_pagamento", "forma_recebimento"
        QString quitada;       // the settled status: "pago", "recebido"
    };
    static const Chaves &chaves(Natureza natureza);

    Natureza natureza = Natureza::Pagar;
    qint64 id = 0;
    QString descricao;
    std::optional<QString> tipo;
    QString status = QStringLiteral("pendente");
    QDateTime dataVencimento;
    double valor = 0.0;
    std::optional<QString> informacoes;
    std::optional<qint64> pessoaId;
    std::optional<QString> pessoaNome;
    std::optional<qint64> numero;
    std::optional<QDateTime> dataQuitacao; // none when absent or unreadable
    std::optional<QString> formaQuitacao;  // the method's code as stored

    bool isPendente() const { return status == QLatin1String("pendente"); }
    // "pago" for a payable, "recebido" for a receivable.
    bool isQuitada() const { return status == chaves(natureza).quitada; }
    bool isCancelado() const { return status == QLatin1String("cancelado"); }
    // Only a pending account is late or due; the due day is compared as read.
    bool isAtrasado(const QDate &hoje = QDate::currentDate()) const {
        return isPendente() && dataVencimento.date() < hoje;
    }
    bool isVenceHoje(const QDate &hoje = QDate::currentDate()) const {
        return isPendente() && dataVencimento.date() == hoje;
    }

    // Throws FormatException when "data_vencimento" is missing or no date.
    static Conta fromJson(const QJsonObject &json, Natureza natureza);
};
