#pragma once

#include "models/exclusao.h"
#include "models/servico.h"
#include "models/servico_draft.h"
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

// The catalogue of services: the loaded first page with its search and activity filter, and every service
// request. One instance for the whole run: the service-order item picker loads it too, under the search the
// services screen left, and leaves its active-only filter set for the screen's next load.
//
// The load catches every failure and keeps its text in error(); creation, update and deactivation do the
// same and answer false; the deletion lets the ApiException reach the caller. A creation whose answer never
// came stays pending (cadastroPendente()) until verificarServico looks for it: by its description and the
// other fields sent.
class ServicosProvider : public QObject {
    Q_OBJECT
public:
    static constexpr int pageSize = 100;

    explicit ServicosProvider(ApiClient *api, QObject *parent = nullptr);

    const QList<Servico> &servicos() const { return _lista.rows(); }
    // The server's count for the filters ("total" of "pagination"), or the number loaded without one.
    int total() const { return int(_lista.total()); }
    bool isLoading() const { return _lista.isLoading(); }
    const std::optional<QString> &error() const { return _lista.error(); }

    // Sent as typed (blanks kept) when not empty.
    const std::optional<QString> &busca() const { return _busca; }
    void setBusca(std::optional<QString> busca) { _busca = std::move(busca); }
    // None (every service), "1" (active only) or "0" (inactive only).
    const std::optional<QString> &ativo() const { return _ativo; }
    void setAtivo(std::optional<QString> ativo) { _ativo = std::move(ativo); }

    // A given `ativo` replaces the activity filter first; without one the filter stays as it is.
    QCoro::Task<> carregarServicos(std::optional<QString> ativo = std::nullopt);
    // The active services a picker offers for a text as typed (the empty text asks for the first ones): one
    // page of pageSize rows. The loaded list, the search and the filter stay as they are.
    QCoro::Task<QList<Servico>> buscarAtivos(QString texto);
    QCoro::Task<bool> criarServico(ServicoDraft servico);
    // Looks for the creation whose answer never came among every service; found, the list is reloaded.
    QCoro::Task<ResultadoVerificacao> verificarServico();
    CadastroPendente &cadastroPendente() { return _cadastroPendente; }
    QCoro::Task<bool> atualizarServico(qint64 id, ServicoDraft servico);
    QCoro::Task<bool> inativarServico(qint64 id);
    // The "data" object of the answer; empty when the server accepted the deletion without one.
    // After a lost answer the service is looked for in the list before anything goes again: listed no more,
    // or listed inactive, it is a success; a failed reading reaches the caller and leaves it unknown.
    QCoro::Task<Exclusao> excluirServico(qint64 id);
    // The deletion of that service lost its answer and no reading has settled it.
    bool exclusaoIncerta(qint64 id) const;

signals:
    void changed();

private:
    ApiClient *_api;
    std::optional<QString> _busca;
    std::optional<QString> _ativo;
    RecordList<Servico> _lista;
    CadastroPendente _cadastroPendente;
    // Deletions whose answer never came, by their path.
    MudancaPendente _exclusoes{this};
};
