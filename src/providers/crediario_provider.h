#pragma once

#include "models/crediario_parcela.h"
#include "providers/financeiro_provider.h"

// The store-credit instalments (/crediario), which the server creates for a sale paid on store credit: the
// list and its totals, and the payment of one instalment. The payment lets its failure reach the caller.
class CrediarioProvider : public FinanceiroLista<CrediarioParcela> {
    Q_OBJECT
public:
    explicit CrediarioProvider(ApiClient *api, QObject *parent = nullptr);

    const QList<CrediarioParcela> &parcelas() const { return rows(); }

    QCoro::Task<> carregarParcelas() { return carregar(); }
    // Pays the whole instalment by a method on a day.
    QCoro::Task<> pagarParcela(qint64 id, QString formaPagamento, QDate dataPagamento) {
        return quitar(id, std::move(formaPagamento), dataPagamento);
    }

protected:
    QString dicaDaBusca(const CrediarioParcela &parcela) const override {
        return parcela.clienteNome.value_or(QString());
    }
};
