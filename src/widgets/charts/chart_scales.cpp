#include "widgets/charts/chart_scales.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace charts {

namespace {

double finito(double valor) {
    return std::isfinite(valor) ? valor : 0.0;
}

// The largest value an axis takes: beyond it the top (the value plus 15 %) or the span below zero would
// stop being finite.
constexpr double kMaiorValor = std::numeric_limits<double>::max() / 4;

// More grid lines than this say that the values are far apart beyond any sense (one bar of millions below
// zero beside one of cents): the step widens so that the axis keeps a readable number of labels.
constexpr int kMaisMarcas = 40;

// The values from `inicio` that are multiples of `passo`, up to but not including `fim`.
QList<double> multiplos(double inicio, double fim, double passo) {
    if (!(passo > 0) || !std::isfinite(passo)) return {0};
    if ((fim - inicio) / passo > kMaisMarcas) passo = (fim - inicio) / kMaisMarcas;
    QList<double> marcas;
    for (double k = std::ceil(inicio / passo); marcas.size() <= kMaisMarcas; k += 1) {
        const double v = k * passo;
        if (v >= fim) break;
        if (v < inicio) continue;     // k * passo rounded to just below a start far below zero
        marcas << (v == 0 ? 0.0 : v); // never -0
    }
    return marcas;
}

} // namespace

double valorFinito(double valor) {
    return finito(valor);
}

QString formatCompact(double valor) {
    valor = finito(valor);
    if (valor >= 1000) return QStringLiteral("R$") + QString::number(valor / 1000, 'f', 1) + u'k';
    return QStringLiteral("R$") + formatInteiro(valor);
}

QString formatInteiro(double valor) {
    const double inteiro = std::round(finito(valor));
    return QString::number(inteiro == 0 ? 0.0 : inteiro, 'f', 0);
}

int labelInterval(int linhas) {
    if (linhas <= 7) return 1;
    if (linhas <= 15) return 2;
    if (linhas <= 31) return 5;
    return 7;
}

QList<int> posicoesRotuladas(int linhas) {
    QList<int> posicoes;
    const int passo = labelInterval(linhas);
    for (int i = 0; i < linhas; i += passo)
        posicoes << i;
    if (linhas > 0 && posicoes.last() != linhas - 1) posicoes << linhas - 1;
    return posicoes;
}

bool mostraPontos(int linhas) {
    return linhas <= 15;
}

Eixo eixoDaLinha(const QList<double> &valores) {
    double maior = 0;
    for (const double v : valores)
        maior = std::max(maior, finito(v));
    double topo = std::min(maior, kMaiorValor) * 1.1;
    if (topo == 0) topo = 100;
    return Eixo{0, topo, multiplos(0, topo, topo / 4)};
}

Eixo eixoDasBarras(const QList<double> &valores) {
    double maior = 0;
    double menor = 0;
    for (const double v : valores) {
        maior = std::max(maior, finito(v));
        menor = std::min(menor, finito(v));
    }
    maior = std::min(maior, kMaiorValor);
    menor = std::max(menor, -kMaiorValor);
    if (maior == 0) maior = 100;
    const double topo = maior * 1.15;
    return Eixo{menor, topo, multiplos(menor, topo, maior / 4)};
}

QString cortarRotulo(const QString &rotulo) {
    return rotulo.size() > 10 ? rotulo.left(9) + QStringLiteral("...") : rotulo;
}

int larguraDaBarra(int barras) {
    return barras > 5 ? 18 : 28;
}

QList<int> percentuais(const QList<double> &totais) {
    double soma = 0;
    for (const double t : totais)
        soma += finito(t);
    QList<int> out;
    out.reserve(totais.size());
    for (const double t : totais) {
        const double parte = soma > 0 && std::isfinite(soma) ? finito(t) / soma * 100 : 0;
        out << int(std::clamp(std::round(parte), -1e9, 1e9));
    }
    return out;
}

QRgb corDaFatia(int posicao) {
    static constexpr QRgb kPaleta[] = {0xFF22C55E, 0xFF3B82F6, 0xFFF59E0B, 0xFFEF4444,
                                       0xFF8B5CF6, 0xFF06B6D4, 0xFFEC4899, 0xFF64748B};
    const int n = int(std::size(kPaleta));
    return kPaleta[((posicao % n) + n) % n];
}

} // namespace charts
