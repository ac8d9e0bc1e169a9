#pragma once

#include "providers/financeiro_provider.h"

// The payable accounts (/contas-pagar): the list and its totals, the account form's writes and its supplier
// look-up, the settlement, cancelling and deletion. The writes let their failure reach the caller.
class ContasPagarProvider : public ContasLista {
    Q_OBJECT
public:
    explicit ContasPagarProvider(ApiClient *api, QObject *parent = nullptr);

    // The account form's supplier choice (500 at most; none on any failure or after the look-up's limit).
    QCoro::Task<QList<PessoaEscolha>> carregarFornecedores();
};
