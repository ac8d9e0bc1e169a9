#pragma once

#include "helpers/cents.h"

#include <QJsonObject>
#include <QString>

#include <optional>

struct Produto;

// One line of the checkout's cart. Only `quantidade` changes after the line is made; every derived value
// is computed on each read.
//
// A line in a sub-unit ("g", "ml", "cm") counts in the small unit while its prices refer to the base unit
// ("kg", "l", "m"): 250 g at 20.00 per kg is 5.00.
struct CartItem {
    qint64 produtoId = 0;
    QString descricao;
    std::optional<QString> codigoBarras;    // lines made from a quote have none
    double precoVenda = 0.0;                // per base unit
    std::optional<double> precoAtacado;     // per base unit
    std::optional<qint64> qtdMinimaAtacado; // in the line's own unit
    double quantidade = 0.0;
    QString unidade = QStringLiteral("un");

    // A new line from a product: a missing wholesale price or minimum (or a 0 there) stays absent.
    static CartItem fromProduto(const Produto &produto, double quantidade);

    // The rules of units, for any unit text (compared in lower case).
    static double fatorDe(const QString &unidade);
    static bool isSubUnidadeDe(const QString &unidade);
    static bool isUnidadeFracionaria(const QString &unidade);

    double fatorConversao() const { return fatorDe(unidade); }
    bool isSubUnidade() const { return isSubUnidadeDe(unidade); }
    bool isFracionario() const { return isUnidadeFracionaria(unidade); }
    bool isGramas() const { return _un() == QLatin1String("g"); }
    bool isPesado() const;
    // The wholesale price applies: both values above 0 and the quantity at least the minimum.
    bool isAtacado() const;
    double precoUnitario() const;
    // The unit price times the quantity in the base unit, unrounded (a percentage discount is taken of it).
    double subtotal() const;
    // The line's amount: the subtotal rounded half up to the cent, once and exactly on the decimals. The
    // cart shows it and adds it up; the server records it as the item's "total".
    Cents total() const;
    // The quantity in the base unit, as the item record carries it (250 g travel as 0.25).
    double quantidadeBase() const;
    // The unit the price refers to: the base unit of a sub-unit, else the line's unit in lower case.
    QString unidadePreco() const;
    int casasDecimais() const;
    // "0.500 kg", "250 g", "1.50 m"; "2" or "1.250" for units that are not fractional.
    QString quantidadeFormatada() const;
    // A scale reading in kg in the line's unit.
    double converterPesoDaBalanca(double pesoKg) const;

    // The item record of a sale or quote: the quantity in the base unit, the unit price that applies.
    QJsonObject toJson() const;

    bool operator==(const CartItem &) const = default;

private:
    QString _un() const { return unidade.toLower(); }
};
