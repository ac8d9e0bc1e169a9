#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// The stock records: the rows of the stock position, of the products below their minimum and of the
// movement history, read once from the server's rows by the stock screen and the reports.

// One product of the stock position or of the below-minimum list, as the stock screen shows it.
struct PosicaoEstoque {
    QString descricao; // "" when absent
    // The figures as the server wrote them: a whole number without decimals, a fraction with a point, text
    // as it came; none when absent or null.
    std::optional<QString> estoqueAtualTexto;
    std::optional<QString> estoqueMinimoTexto;
    // What the low-stock rule compares: a JSON number; anything else counts 0.
    double estoqueAtual = 0;
    double estoqueMinimo = 0;

    bool baixo() const;

    bool operator==(const PosicaoEstoque &) const = default;
    static PosicaoEstoque fromJson(const QJsonObject &json);
};

// A product below its minimum stock, as the reports read it (numbers sent as text are read too).
struct EstoqueAbaixoMinimo {
    QString descricao;
    double estoqueAtual = 0; // absent counts 0
    double estoqueMinimo = 0;

    // The missing quantity, cut to a whole number towards zero.
    qint64 faltam() const;

    bool operator==(const EstoqueAbaixoMinimo &) const = default;
    static EstoqueAbaixoMinimo fromJson(const QJsonObject &json);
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
