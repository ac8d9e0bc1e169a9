#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

// The checkout's answers that PdvProvider hands on, each read in one place through the shared lenient
// readers.

// A customer's store-credit position: PdvProvider::verificarLimiteCrediario(). Every key may be missing.
struct LimiteCrediario {
    double limiteCredito = 0;
    double saldoDevedor = 0;
    double limiteDisponivel = 0;
    bool bloqueado = false;

    static LimiteCrediario fromJson(const QJsonObject &json);
    // Whether a purchase of `total` on store credit passes: never when blocked; with a limit above 0 only
    // while what is available covers the total; without a limit always.
    bool permite(double total) const;
};

// One quote of the checkout's chooser: an element of PdvProvider::carregarOrcamentosPendentes().
struct OrcamentoPendente {
    // "id" was sent at all (a null counts as sent).
    bool comId = false;
    // ... and read as a whole number: a JSON integer, or a text that holds one.
    std::optional<qint64> id;
    QString numero; // as text, "" when absent
    std::optional<QDateTime> criadoEm;
    // A JSON integer, or a text that holds a whole number; 0 otherwise (3.5 and "3.0" included).
    qint64 totalItens = 0;
    double total = 0;

    static OrcamentoPendente fromJson(const QJsonObject &json);
};
