/*
 * Derives the stock screen's low check, the reports' missing quantity and the position totals from
 * the figures as sent. Each figure has two readings: soNumero counts only JSON numbers, and valor
 * accepts any finite reading.
 */
#include "models/estoque.h"

#include "helpers/cents.h"
#include "helpers/format_exception.h"
#include "models/produto.h"

#include <algorithm>
#include <cmath>

double NumeroEnviado::soNumero() const {
    // For example, a stock sent as the text "5" has lido 5 but numero false, so soNumero gives 0
    // while valor gives 5.
    return numero && std::isfinite(lido) ? lido : 0.0;
}

double NumeroEnviado::valor() const {
    return std::isfinite(lido) ? lido : 0.0;
}

bool PosicaoEstoque::baixo() const {
    return abaixoDoMinimo(estoqueAtual.soNumero(), estoqueMinimo.soNumero());
}

qint64 PosicaoEstoque::faltam() const {
    // For example, a minimum of 10 and a stock of 3.7 give 6.3, cut to 6. A stock of 12 gives -2,
    // so a negative result means a surplus.
    const double falta = std::trunc(estoqueMinimo.valor() - estoqueAtual.valor());
    // The clamp keeps the double within qint64 range before the conversion.
    return qint64(std::clamp(falta, -9e15, 9e15));
}

namespace {

TotaisEstoque somarEstoque(const QList<PosicaoEstoque> &posicao, bool estrito) {
    const auto valor = [estrito](const NumeroEnviado &n, const char *key) {
        // Strict mode refuses a figure sent as non-numeric text and names its key and text. Absent
        // or null figures have no texto and still count 0.
        if (estrito && n.texto && !n.numero)
            throw FormatException(
                QStringLiteral("\"%1\" nao e um numero: %2").arg(QLatin1String(key), *n.texto));
        return n.valor();
    };
    TotaisEstoque t;
    double itens = 0;
    Cents valorEstimado;
    for (const PosicaoEstoque &row : posicao) {
        const double estoque = valor(row.estoqueAtual, "estoque_atual");
        // Each row is cut toward zero before adding, so stocks of 2.9 and 1.5 add 3 items.
        itens += std::trunc(estoque);
        // The value is accumulated line by line as Cents, and amount is read once at the end.
        valorEstimado += Cents::ofLine(estoque, valor(row.precoVenda, "preco_venda"));
    }
    t.totalItens = qint64(std::clamp(itens, -9e15, 9e15));
    t.valorEstimado = valorEstimado.amount();
    return t;
}

} // namespace

TotaisEstoque TotaisEstoque::de(const QList<PosicaoEstoque> &posicao) {
    return somarEstoque(posicao, false);
}

TotaisEstoque TotaisEstoque::estritos(const QList<PosicaoEstoque> &posicao) {
    return somarEstoque(posicao, true);
}
