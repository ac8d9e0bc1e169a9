#pragma once

#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

// One store-credit instalment of a sale.
struct CrediarioParcela {
    qint64 id = 0;
    qint64 vendaId = 0;
    qint64 numeroParcela = 0;
    qint64 totalParcelas = 0;
    double valor = 0.0;
    QDateTime dataVencimento;
    QString status = QStringLiteral("pendente");
    std::optional<QDateTime> dataPagamento;
    std::optional<QString> formaPagamento;
    std::optional<QString> clienteNome;
    std::optional<QString> vendaNumero;

    bool isPendente() const { return status == QLatin1String("pendente"); }
    bool isPago() const { return status == QLatin1String("pago"); }
    bool isCancelado() const { return status == QLatin1String("cancelado"); }
    // Only a pending instalment is late or due; the due day is compared as read.
    bool isAtrasado(const QDate &hoje = QDate::currentDate()) const {
        return isPendente() && dataVencimento.date() < hoje;
    }
    bool isVenceHoje(const QDate &hoje = QDate::currentDate()) const {
        return isPendente() && dataVencimento.date() == hoje;
    }
    // "2/6" for instalment 2 of 6.
    QString parcelaLabel() const { return QStringLiteral("%1/%2").arg(numeroParcela).arg(totalParcelas); }

    // Throws FormatException when "data_vencimento" is missing or no date.
    static CrediarioParcela fromJson(const QJsonObject &json);
};
