#pragma once

#include "screens/financeiro/contas_screen.h"

class AppContext;

// The receivables screen (menu entry 10): the first 50 receivables under the provider's search and filters,
// their totals, and each pending one's receipt ("Dar Baixa"), edit and cancelling; any one can be deleted.
class ContasReceberScreen : public ContasScreen {
    Q_OBJECT
public:
    explicit ContasReceberScreen(AppContext &context, QWidget *parent = nullptr);
};
