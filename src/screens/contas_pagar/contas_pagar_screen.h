#pragma once

#include "screens/financeiro/contas_screen.h"

class AppContext;

// The payables screen (menu entry 11): the first 50 payables under the provider's search and filters, their
// totals, and each pending one's payment, edit and cancelling; any one can be deleted.
class ContasPagarScreen : public ContasScreen {
    Q_OBJECT
public:
    explicit ContasPagarScreen(AppContext &context, QWidget *parent = nullptr);
};
