#pragma once

#include <QDate>
#include <QList>
#include <QRgb>
#include <QString>

#include <optional>

// What the charts draw and how they scale it, without widgets, so that every rule of the reports' and the
// dashboard's charts can be checked (and fuzzed) on its own. Values that are not finite count as 0.
namespace charts {

// One day of a line of sales.
struct PontoDiario {
    std::optional<QDate> dia; // none: the day has no label
    double valor = 0;
    bool operator==(const PontoDiario &) const = default;
};

// One payment method of a pie.
struct FatiaPagamento {
    QString forma; // the method's code ("dinheiro")
    double total = 0;
    bool operator==(const FatiaPagamento &) const = default;
};

// One bar of a ranking.
struct BarraRanking {
    QString rotulo;
    double valor = 0;
    bool operator==(const BarraRanking &) const = default;
};

// A value axis: its range, and the values that carry a label and a grid line (never its top).
struct Eixo {
    double inicio = 0;
    double fim = 100;
    QList<double> marcas;
};

// A value as the charts take it: not a number, or infinite, counts as 0.
double valorFinito(double valor);

// Money in a few characters: "R$1.5k" from 1000 on (one decimal, a point), else "R$250" (whole).
QString formatCompact(double valor);
// A whole number without decimals ("12"), for the charts without money.
QString formatInteiro(double valor);

// The step between a line's labelled days: every day up to 7 rows, every second up to 15, every fifth up
// to 31, every seventh beyond.
int labelInterval(int linhas);
// The rows whose day is labelled: every multiple of the step, and the last row.
QList<int> posicoesRotuladas(int linhas);
// Dots mark the points of short lines only (15 rows at most).
bool mostraPontos(int linhas);

// The line's axis: from 0 to the largest value plus 10 % (100 when that is 0), labelled every quarter.
Eixo eixoDaLinha(const QList<double> &valores);
// The bars' axis: from 0 (or the lowest value when one is negative) to the largest value plus 15 % (115
// when that is 0), labelled every quarter of the largest value.
Eixo eixoDasBarras(const QList<double> &valores);

// A bar's label: ten characters at most, a longer one cut to nine and "...".
QString cortarRotulo(const QString &rotulo);
// Bars are 28 wide, or 18 when more than five are drawn.
int larguraDaBarra(int barras);

// Each total's share of their sum in whole percents; all 0 when the sum is not above 0.
QList<int> percentuais(const QList<double> &totais);
// The slice colour of a position in the pie (eight colours, then again from the first).
QRgb corDaFatia(int posicao);

} // namespace charts
