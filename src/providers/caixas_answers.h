#pragma once

#include "helpers/cents.h"
#include "models/fechamento_previa.h"

#include <QJsonObject>
#include <QString>

#include <optional>

// The register answers CaixasProvider keeps as the server sent them (a summary, past closings, a batch
// import's answer), each read in one place through the shared lenient readers. A closing preview is a record
// of models/ (FechamentoPrevia), since the closing receipt prints it too.

// A register's summary: CaixasProvider::resumo().
struct CaixaResumo {
    double totalEntradas = 0;
    double totalSaidas = 0;

    // Entries less withdrawals.
    Cents saldo() const { return Cents::of(totalEntradas) - Cents::of(totalSaidas); }

    static CaixaResumo fromJson(const QJsonObject &json);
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

    // Whether a past closing as the server lists it (`linha`) may be the one sent in `corpo`, after a closing
    // whose answer never came: the same period (by day, as written without a zone) and counted balance and
    // observations, wherever the row gives them; what a row leaves out is not held against it.
    static bool mesmoEnviado(const QJsonObject &linha, const QJsonObject &corpo);
};

// A batch import the server took: CaixasProvider::importarCsvBatch().
struct ImportacaoCaixa {
    // How many items the answer says it imported ("data"."importados", as its text); none when it does not
    // say.
    std::optional<QString> importados;

    bool operator==(const ImportacaoCaixa &) const = default;

    // Reads the whole answer (its envelope included).
    static ImportacaoCaixa fromJson(const QJsonObject &answer);
};
