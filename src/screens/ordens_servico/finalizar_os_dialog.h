#pragma once

#include "models/ordem_servico.h"
#include "widgets/request_dialog.h"

class OrdensServicoProvider;
class QComboBox;

// Finishes an open service order with the payment method used. The server carries out the finish; the
// method travels as its label ("Cartao Credito"), which the order keeps and its details show. A finish whose
// answer never came is looked for in the order before it goes again.
class FinalizarOsDialog : public RequestDialog {
    Q_OBJECT
public:
    FinalizarOsDialog(OrdemServico ordem, OrdensServicoProvider &provider, QWidget *parent = nullptr);

    QString formaPagamento() const;

protected:
    QCoro::Task<Outcome> send() override;
    QCoro::Task<LookUp> lookUp() override;

private:
    OrdemServico _ordem;
    OrdensServicoProvider &_provider;
    QComboBox *_forma = nullptr;
};
