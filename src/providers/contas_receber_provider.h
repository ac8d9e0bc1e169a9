#pragma once

#include "providers/financeiro_provider.h"

// The receivable accounts (/contas-receber): the list and its totals, the account form's writes and its
// customer look-up, the settlement, cancelling and deletion. The writes let their failure reach the caller.
class ContasReceberProvider : public ContasLista {
    Q_OBJECT
public:
    explicit ContasReceberProvider(ApiClient *api, QObject *parent = nullptr);

    // The account form's customer choice (500 at most; none on any failure or after the look-up's limit).
    QCoro::Task<QList<PessoaEscolha>> carregarClientes();
};
