#pragma once

#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

// An account payable.
struct ContaPagar {
    qint64 id = 0;
    QString descricao;
    std::optional<QString> tipo;
    QString status = QStringLiteral("pendente");
    QDateTime dataVencimento;
    double valor = 0.0;
    std::optional<QString> informacoes;
    std::optional<QDateTime> dataPagamento;
    std::optional<QString> formaPagamento;
    std::optional<qint64> fornecedorId;
    std::optional<qint64> compraId;
    std::optional<QString> fornecedorNome;

    bool isPendente() const { return status == QLatin1String("pendente"); }
    bool isPago() const { return status == QLatin1String("pago"); }
    bool isCancelado() const { return status == QLatin1String("cancelado"); }
    // Only a pending account is late or due; the due day is compared as read.
    bool isAtrasado(const QDate &hoje = QDate::currentDate()) const {
        return isPendente() && dataVencimento.date() < hoje;
    }
    bool isVenceHoje(const QDate &hoje = QDate::currentDate()) const {
        return isPendente() && dataVencimento.date() == hoje;
    }

    // Throws FormatException when "data_vencimento" is missing or no date.
    static ContaPagar fromJson(const QJsonObject &json);
};
