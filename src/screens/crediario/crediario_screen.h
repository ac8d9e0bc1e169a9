#pragma once

#include "models/crediario_parcela.h"
#include "screens/financeiro/financeiro_screen.h"

#include <QCoroTask>

class AppContext;
class CrediarioProvider;

// The store-credit screen (menu entry 12): the first 50 instalments of store-credit sales under the
// provider's search and filters, their totals, and the payment of a pending one.
class CrediarioScreen : public FinanceiroScreen {
    Q_OBJECT
public:
    explicit CrediarioScreen(AppContext &context, QWidget *parent = nullptr);

    enum Coluna { Parcela, Cliente, Venda, Vencimento, Valor, Status, Pagamento, Acoes };

    RecordTableModel<CrediarioParcela> *modelo() const { return _modelo; }

private:
    QCoro::Task<> _abrirPagamento(CrediarioParcela parcela);

    CrediarioProvider &_crediario;
    RecordTableModel<CrediarioParcela> *_modelo = nullptr;
};
