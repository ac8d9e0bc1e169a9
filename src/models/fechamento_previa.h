#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// A register closing's preview for a period, as the server works it out: sales by payment method, movements
// by category and the totals. The closing dialog shows it and the closing receipt prints it, each in its own
// wording of the same labels, worked out here.
struct FechamentoPrevia {
    // The dialog names things in full; the receipt, on a narrow roll, in capitals and abbreviations.
    enum class Redacao { Dialogo, Recibo };

    struct VendaPorForma {
        std::optional<QString> formaPagamento; // the code's text as sent; none when absent or null
        QString quantidade;                    // as sent, "0" when absent or null
        double total = 0;

        // A known method by its table ("Cartao Credito", "CARTAO CRED."), any other code as sent with
        // blanks for underscores (in capitals on the receipt), none as "Outros" ("OUTROS").
        QString rotuloForma(Redacao redacao) const;

        bool operator==(const VendaPorForma &) const = default;
    };
    struct MovimentoPorCategoria {
        bool entrada = false;             // "tipo" is "entrada", exactly
        std::optional<QString> categoria; // the code's text as sent; none when absent or null
        QString quantidade;               // as sent, "0" when absent or null
        double total = 0;

        // "Entrada" or "Saida"; "ENT" or "SAI".
        QString rotuloTipo(Redacao redacao) const;
        // A known category by name ("Transferencia", "Transf."), any other code as sent with blanks for
        // underscores, none as "Manual".
        QString rotuloCategoria(Redacao redacao) const;

        bool operator==(const MovimentoPorCategoria &) const = default;
    };

    QList<VendaPorForma> vendasPorFormaPagamento; // an element that is no object reads as an empty one
    QList<MovimentoPorCategoria> movimentosPorCategoria;
    double totalEntradas = 0;
    double totalSaidas = 0;
    double saldoEsperado = 0;

    bool operator==(const FechamentoPrevia &) const = default;

    static FechamentoPrevia fromJson(const QJsonObject &json);
};
