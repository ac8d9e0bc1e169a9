#pragma once

#include "helpers/cents.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

// The register answers CaixasProvider keeps as the server sent them (a summary, a closing preview, past
// closings, a batch import's answer), each read in one place through the shared lenient readers.

// A register's summary: CaixasProvider::resumo().
struct CaixaResumo {
    double totalEntradas = 0;
    double totalSaidas = 0;

    // Entries less withdrawals.
    Cents saldo() const { return Cents::of(totalEntradas) - Cents::of(totalSaidas); }

    static CaixaResumo fromJson(const QJsonObject &json);
};

// A closing preview: CaixasProvider::carregarFechamento().
struct FechamentoPrevia {
    struct VendaPorForma {
        QJsonValue formaPagamento; // the code as sent; absent or null is "other"
        QString quantidade;        // as sent, "0" when absent
        double total = 0;
    };
    struct MovimentoPorCategoria {
        bool entrada = false; // "tipo" is "entrada", exactly
        QJsonValue categoria; // the code as sent; absent or null is "manual"
        QString quantidade;   // as sent, "0" when absent
        double total = 0;
    };

    QList<VendaPorForma> vendasPorFormaPagamento;
    QList<MovimentoPorCategoria> movimentosPorCategoria;
    double totalEntradas = 0;
    double totalSaidas = 0;
    double saldoEsperado = 0;
    // The two lists as sent (an element that is no object reads as an empty one), for the closing receipt.
    QJsonArray vendasJson;
    QJsonArray movimentosJson;

    static FechamentoPrevia fromJson(const QJsonObject &json);
};

// One past closing: an element of CaixasProvider::carregarFechamentos().
struct FechamentoRegistrado {
    QString criadoEm;                   // as sent, "" when absent
    std::optional<QString> nomeUsuario; // none when absent or null
    double saldoEsperado = 0;
    std::optional<double> saldoInformado;
    std::optional<double> diferenca;

    bool operator==(const FechamentoRegistrado &) const = default;

    static FechamentoRegistrado fromJson(const QJsonObject &json);
};

// The number of items a batch import answer says it imported ("data"."importados", as its text); none
// when the answer does not say.
std::optional<QString> importadosDe(const QJsonObject &answer);
