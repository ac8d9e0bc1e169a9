#pragma once

#include "models/relatorio.h"
#include "widgets/charts/chart_scales.h"

#include <QList>

// The sales charts' points from the reports provider's rows, for the dashboard and the sales section alike.
namespace graficos {

// A day whose total is no number is drawn at 0.
inline QList<charts::PontoDiario> pontosDiarios(const QList<ResumoDiario> &rows) {
    QList<charts::PontoDiario> out;
    out.reserve(rows.size());
    for (const ResumoDiario &r : rows)
        out.append({r.dia, r.totalVendas.value_or(0.0)});
    return out;
}

inline QList<charts::FatiaPagamento> fatiasDePagamento(const QList<VendaPorForma> &rows) {
    QList<charts::FatiaPagamento> out;
    out.reserve(rows.size());
    for (const VendaPorForma &r : rows)
        out.append({r.formaPagamento, r.total});
    return out;
}

} // namespace graficos
