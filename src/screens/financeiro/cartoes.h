#pragma once

#include "screens/financeiro/financeiro_screen.h"

// The statistic cards the finance screens share.
namespace Cartoes {

// "Pendentes", "Em Atraso": an amount and its count followed by `unidade` (" contas", " parcelas").
FinanceiroScreen::Cartao pendentes(const QString &unidade);
FinanceiroScreen::Cartao emAtraso(const QString &unidade);
// The amount of the settled ones under a label, with a fixed subtitle.
FinanceiroScreen::Cartao quitadas(const QString &rotulo, double FinanceiroTotais::*total,
                                  const QString &subtitulo);
// The accounts' "Vencendo Hoje": a plain count.
FinanceiroScreen::Cartao vencendoHoje();

} // namespace Cartoes
