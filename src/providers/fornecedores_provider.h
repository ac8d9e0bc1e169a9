#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

#include "models/exclusao.h"
#include "models/fornecedor.h"
#include "models/fornecedor_draft.h"
#include "providers/record_list.h"
#include "services/cadastro_pendente.h"
#include "services/mudanca_pendente.h"

class ApiClient;

// The suppliers: the first 50 under the search text, which the suppliers screen writes and which narrows
// every later load (the purchase form's and the product form's too). The load keeps its failure in
// error(); the writes let theirs reach the caller and reload the list after succeeding. A create whose
// answer never came stays pending (cadastroPendente()) until verificarFornecedor looks for it: by its CNPJ
// and company name, and the other fields sent.
class FornecedoresProvider : public QObject {
    Q_OBJECT
public:
    explicit FornecedoresProvider(ApiClient *api, QObject *parent = nullptr);

    const QList<Fornecedor> &fornecedores() const { return _lista.rows(); }
    qint64 total() const { return _lista.total(); }
    int page() const { return _lista.page(); }
    bool isLoading() const { return _lista.isLoading(); }
    const std::optional<QString> &error() const { return _lista.error(); }

    // Sent as "busca" exactly as stored when not empty.
    const std::optional<QString> &busca() const { return _busca; }
    void setBusca(std::optional<QString> busca) { _busca = std::move(busca); }

    // Never fails towards the caller. A later load supersedes one still running.
    QCoro::Task<> carregarFornecedores();
    QCoro::Task<> criarFornecedor(FornecedorDraft fornecedor);
    // Looks for the create whose answer never came among every supplier; found, the list is reloaded.
    QCoro::Task<ResultadoVerificacao> verificarFornecedor();
    CadastroPendente &cadastroPendente() { return _cadastroPendente; }
    QCoro::Task<> atualizarFornecedor(qint64 id, FornecedorDraft fornecedor);
    QCoro::Task<> inativarFornecedor(qint64 id);
    // The answer's "data" ("message", "inativado"); empty when the server removed it without one.
    // After a lost answer the supplier is looked for in the list before anything goes again: listed no more,
    // or listed inactive, it is a success; a failed reading reaches the caller and leaves it unknown.
    QCoro::Task<Exclusao> excluirFornecedor(qint64 id);
    // The deletion of that supplier lost its answer and no reading has settled it.
    bool exclusaoIncerta(qint64 id) const;

signals:
    void changed();

private:
    ApiClient *_api;
    std::optional<QString> _busca;
    RecordList<Fornecedor> _lista;
    CadastroPendente _cadastroPendente;
    // Deletions whose answer never came, by their path.
    MudancaPendente _exclusoes{this};
};
