/*
 * Aggregates commission summary rows and formats report numbers as text. Money totals are summed
 * through Cents and turned back into amounts. The sales count is summed as integers that clamp at
 * the qint64 limits instead of wrapping.
 */
#include "models/relatorio.h"

#include "helpers/cents.h"
#include "helpers/json_readers.h"

#include <cmath>
#include <limits>

TotaisComissoes TotaisComissoes::de(const QList<ResumoComissao> &resumo) {
    TotaisComissoes t;
    t.totalComissao = Cents::sum(resumo, &ResumoComissao::totalComissao).amount();
    t.totalVendido = Cents::sum(resumo, &ResumoComissao::totalVendido).amount();
    for (const ResumoComissao &r : resumo) {
        // Saturates rather than wraps: a count the server cannot mean must not turn negative.
        if (__builtin_add_overflow(t.quantidadeVendas, r.quantidadeVendas, &t.quantidadeVendas))
            t.quantidadeVendas = r.quantidadeVendas < 0 ? std::numeric_limits<qint64>::min()
                                                        : std::numeric_limits<qint64>::max();
    }
    return t;
}

QString textoDoNumero(double value) {
    // (Never "-0".)
    return json::textOf(QJsonValue(value + 0.0));
}

QString formatPercentual(double value) {
    // Infinity and NaN print as "0.0%". A small negative such as -0.04 rounds to "-0.0", which is
    // shown as "0.0%".
    if (!std::isfinite(value)) value = 0;
    QString text = QString::number(value, 'f', 1);
    if (text == QLatin1String("-0.0")) text = QStringLiteral("0.0");
    return text + u'%';
}
