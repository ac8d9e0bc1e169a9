#pragma once

#include <QList>
#include <QString>

#include <optional>

class QJsonObject;

// The stock records: the rows of the stock position, of the products below their minimum and of the
// movement history. EstoqueProvider reads each row once (their fromJson live in
// providers/estoque_answers.cpp); the stock screen, the reports, their document and the dashboard read the
// records.

// A figure of a stock row as the server wrote it. Its readers differ: the stock screen shows the text as
// sent and compares JSON numbers only, the reports read numbers sent as text too, and the document refuses
// anything but a number.
struct NumeroEnviado {
    std::optional<QString> texto; // its text form (a whole number without decimals); none when absent or null
    double lido = 0;              // a number, or a text that holds one; 0 for anything else
    bool numero = false;          // it came as a JSON number

    // A finite JSON number; anything else counts 0.
    double soNumero() const;
    // The lenient reading, never infinite: a number beyond the double range would poison every sum.
    double valor() const;

    bool operator==(const NumeroEnviado &) const = default;
};

// One product of the stock position or of the below-minimum list.
struct PosicaoEstoque {
    QString descricao; // "" when absent
    NumeroEnviado estoqueAtual;
    NumeroEnviado estoqueMinimo;
    NumeroEnviado precoVenda;

    // The stock screen's low rule, on JSON numbers alone: a minimum above 0 and a stock below it.
    bool baixo() const;
    // The reports' missing quantity, the minimum less the stock cut to a whole number towards zero.
    qint64 faltam() const;

    bool operator==(const PosicaoEstoque &) const = default;
    static PosicaoEstoque fromJson(const QJsonObject &json);
};

// The totals of the stock position: the items (each row's stock cut to a whole number towards zero) and the
// estimated value (stock times sale price), absent values counting 0.
struct TotaisEstoque {
    qint64 totalItens = 0;
    double valorEstimado = 0;

    // Values that are not numbers count as the lenient reader reads them.
    static TotaisEstoque de(const QList<PosicaoEstoque> &posicao);
    // The same for a document: a stock or price there that is not a JSON number throws FormatException.
    static TotaisEstoque estritos(const QList<PosicaoEstoque> &posicao);
};

// One stock movement of the history.
struct MovimentoEstoque {
    QString criadoEm; // as sent; "" when absent
    std::optional<QString> produtoDescricao;
    bool entrada = false;              // "tipo" is "entrada"; anything else is stock out
    QString ocorrencia;                // the code; "" when absent
    std::optional<QString> quantidade; // as sent; none when absent or null
    std::optional<QString> usuarioNome;
    std::optional<QString> observacoes;

    bool operator==(const MovimentoEstoque &) const = default;
    static MovimentoEstoque fromJson(const QJsonObject &json);
};

// A stock movement as the server answered its recording: the movement, and the product's stock before and
// after it where the answer gives them.
struct MovimentoRegistrado {
    MovimentoEstoque movimento;
    std::optional<double> estoqueAnterior;
    std::optional<double> estoquePosterior;

    static MovimentoRegistrado fromJson(const QJsonObject &json);
};
