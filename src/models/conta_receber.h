#pragma once

#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

// An account receivable.
struct ContaReceber {
    qint64 id = 0;
    QString descricao;
    std::optional<QString> tipo;
    QString status = QStringLiteral("pendente");
    QDateTime dataVencimento;
    double valor = 0.0;
    std::optional<QString> informacoes;
    std::optional<QDateTime> dataRecebimento;
    std::optional<QString> formaRecebimento;
    std::optional<qint64> clienteId;
    std::optional<qint64> vendaId;
    std::optional<QString> clienteNome;

    bool isPendente() const { return status == QLatin1String("pendente"); }
    bool isRecebido() const { return status == QLatin1String("recebido"); }
    bool isCancelado() const { return status == QLatin1String("cancelado"); }
    // Only a pending account is late or due; the due day is compared as read.
    bool isAtrasado(const QDate &hoje = QDate::currentDate()) const {
        return isPendente() && dataVencimento.date() < hoje;
    }
    bool isVenceHoje(const QDate &hoje = QDate::currentDate()) const {
        return isPendente() && dataVencimento.date() == hoje;
    }

    // Throws FormatException when "data_vencimento" is missing or no date.
    static ContaReceber fromJson(const QJsonObject &json);
};
