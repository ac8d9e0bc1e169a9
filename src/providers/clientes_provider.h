#pragma once

#include "models/cliente.h"
#include "models/cliente_draft.h"
#include "models/exclusao.h"
#include "providers/record_list.h"
#include "services/cadastro_pendente.h"
#include "services/mudanca_pendente.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class ApiClient;

// The customers: the loaded first page, the search it was loaded with and every customer request. One
// instance for the whole run, so the customers screen and the new-service-order dialog share the search.
//
// The load catches every failure and keeps its text in error(); the writes let the ApiException reach the
// caller, which shows it, and reload the list after a success. A create whose answer never came stays
// pending (cadastroPendente()) until verificarCliente looks for it: by its document, or without one by its
// name and the other fields sent.
class ClientesProvider : public QObject {
    Q_OBJECT
public:
    static constexpr int pageSize = 50;

    explicit ClientesProvider(ApiClient *api, QObject *parent = nullptr);

    const QList<Cliente> &clientes() const { return _lista.rows(); }
    // The server's count for the search, or the number of customers loaded when it sent none.
    int total() const { return int(_lista.total()); }
    // Only the first page is ever asked for.
    int page() const { return _lista.page(); }
    // True while any load runs.
    bool isLoading() const { return _lista.isLoading(); }
    const std::optional<QString> &error() const { return _lista.error(); }

    // Sent as typed (blanks kept) with every load, whoever runs it; an empty text counts as none.
    const std::optional<QString> &busca() const { return _busca; }
    void setBusca(std::optional<QString> busca) { _busca = std::move(busca); }

    QCoro::Task<> carregarClientes();
    QCoro::Task<> criarCliente(ClienteDraft cliente);
    // Looks for the create whose answer never came among every customer; found, the list is reloaded.
    QCoro::Task<ResultadoVerificacao> verificarCliente();
    CadastroPendente &cadastroPendente() { return _cadastroPendente; }
    QCoro::Task<> atualizarCliente(qint64 id, ClienteDraft cliente);
    QCoro::Task<> inativarCliente(qint64 id);
    // The "data" object of the answer; empty when the server accepted the deletion without one.
    // After a lost answer the customer is looked for in the list before anything goes again: listed no more,
    // or listed inactive, it is a success; a failed reading reaches the caller and leaves it unknown.
    QCoro::Task<Exclusao> excluirCliente(qint64 id);
    // The deletion of that customer lost its answer and no reading has settled it.
    bool exclusaoIncerta(qint64 id) const;

    // A look-up for a picker, apart from the loaded page: the customers whose name, CPF or CNPJ matches the
    // text as given (no page size), only the active ones when asked, in the server's order. An answer without
    // "data" finds none; any other failure reaches the caller.
    QCoro::Task<QList<Cliente>> buscarClientes(QString busca, bool apenasAtivos);

signals:
    void changed();

private:
    ApiClient *_api;
    std::optional<QString> _busca;
    // An older answer never replaces a newer one (a search pressed while another still runs).
    RecordList<Cliente> _lista;
    CadastroPendente _cadastroPendente;
    // Deletions whose answer never came, by their path.
    MudancaPendente _exclusoes{this};
};
