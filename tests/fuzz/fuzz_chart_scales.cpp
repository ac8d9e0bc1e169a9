// The charts' scales and labels over arbitrary values: the input's bytes read as doubles (any bit pattern,
// infinities and NaN included) and as a row count. Every axis is finite with its top above its bottom, its
// marks inside it and few; no label is empty; the shares and labelled rows fit their rows.

#include <QList>

#include <cmath>
#include <cstring>

#include "fuzz_support.h"
#include "widgets/charts/chart_scales.h"

using namespace charts;

namespace {

void checkAxis(const Eixo &eixo, bool barras) {
    FUZZ_EXPECT(std::isfinite(eixo.inicio) && std::isfinite(eixo.fim));
    FUZZ_EXPECT_MSG(eixo.fim > eixo.inicio, QStringLiteral("%1 .. %2").arg(eixo.inicio).arg(eixo.fim));
    FUZZ_EXPECT(!eixo.marcas.isEmpty() && eixo.marcas.size() <= 41);
    for (qsizetype i = 0; i < eixo.marcas.size(); ++i) {
        const double m = eixo.marcas[i];
        FUZZ_EXPECT(std::isfinite(m) && m >= eixo.inicio && m < eixo.fim);
        if (i > 0) FUZZ_EXPECT(m > eixo.marcas[i - 1]);
        FUZZ_EXPECT(!formatCompact(m).isEmpty() && formatCompact(m).startsWith(QStringLiteral("R$")));
        FUZZ_EXPECT(!formatInteiro(m).isEmpty() && formatInteiro(m) != QStringLiteral("-0"));
    }
    if (!barras) FUZZ_EXPECT(eixo.inicio == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > 8 * 4096) return -1;
    QList<double> valores;
    for (size_t at = 0; at + sizeof(double) <= size; at += sizeof(double)) {
        double v;
        std::memcpy(&v, data + at, sizeof v);
        valores << v;
    }
    checkAxis(eixoDaLinha(valores), false);
    checkAxis(eixoDasBarras(valores), true);
    for (const double v : valores) {
        FUZZ_EXPECT(!formatCompact(v).isEmpty());
        FUZZ_EXPECT(!formatInteiro(v).isEmpty());
    }

    const QList<int> partes = percentuais(valores);
    FUZZ_EXPECT(partes.size() == valores.size());

    int linhas = 0;
    if (size >= 2) linhas = (data[0] << 8 | data[1]) % 4096;
    const int passo = labelInterval(linhas);
    FUZZ_EXPECT(passo == 1 || passo == 2 || passo == 5 || passo == 7);
    const QList<int> rotuladas = posicoesRotuladas(linhas);
    FUZZ_EXPECT(rotuladas.isEmpty() == (linhas == 0));
    for (qsizetype i = 0; i < rotuladas.size(); ++i) {
        FUZZ_EXPECT(rotuladas[i] >= 0 && rotuladas[i] < linhas);
        if (i > 0) FUZZ_EXPECT(rotuladas[i] > rotuladas[i - 1]);
    }
    if (linhas > 0) FUZZ_EXPECT(rotuladas.last() == linhas - 1);
    FUZZ_EXPECT(larguraDaBarra(linhas) == (linhas > 5 ? 18 : 28));

    const QString texto = fuzzText(data, size);
    const QString cortado = cortarRotulo(texto);
    FUZZ_EXPECT(cortado.size() <= 12);
    FUZZ_EXPECT(texto.size() > 10 ? cortado.endsWith(QStringLiteral("...")) : cortado == texto);
    FUZZ_EXPECT(qAlpha(corDaFatia(linhas - 2048)) == 255);
    FUZZ_EXPECT(corDaFatia(linhas) == corDaFatia(linhas + 8));
    return 0;
}
