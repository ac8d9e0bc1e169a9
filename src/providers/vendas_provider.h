#pragma once

#include "helpers/load_sequence.h"
#include "models/orcamento_draft.h"
#include "models/venda.h"
#include "models/venda_documento.h"
#include "services/catalogo_busca.h"
#include "services/envio_pendente.h"
#include "services/mudanca_pendente.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class ApiClient;

// The answer of a write (a quote, a conversion): whether the server recorded it, and its "data" object
// when it sent one. A write the server accepted without a "data" object is still recorded, so that no one
// is invited to record it a second time.
struct VendaEscrita {
    bool registrada = false;
    std::optional<QJsonObject> data;

    explicit operator bool() const { return registrada; }
};

// The sales history: one page of sales and quotes with the filters that produced it, and the operations on
// single documents (read one whole, cancel, create a quote, convert a quote into a sale).
//
// One shared instance: the sales screen, the dashboard and the reports all load through it, so its filters
// outlast every visit of the sales screen and each load replaces the list the others show. No operation
// lets a failure reach its caller: its text is kept in error() until the next load starts.
//
// A quote whose answer never came is kept (orcamentoIncerto()) until verificarOrcamento looks for it among
// the server's quotes: it is never sent again blindly.
class VendasProvider : public QObject {
    Q_OBJECT
public:
    explicit VendasProvider(ApiClient *api, QObject *parent = nullptr);

    static constexpr int porPagina = 50;

    // The rows of the last successful load, after the number search.
    const QList<Venda> &vendas() const { return _vendas; }
    // The server's count for the filters (the number search plays no part).
    int total() const { return _total; }
    bool isLoading() const { return _loadsRunning > 0; }
    const std::optional<QString> &error() const { return _error; }

    // "Venda" or "Orcamento".
    const std::optional<QString> &tipo() const { return _tipo; }
    // "finalizada", "cancelada" or "orcamento".
    const std::optional<QString> &status() const { return _status; }
    // "2024-03-01".
    const std::optional<QString> &dataInicio() const { return _dataInicio; }
    // "2024-03-31 23:59:59".
    const std::optional<QString> &dataFim() const { return _dataFim; }
    // Applied to the loaded rows only; never sent.
    const std::optional<QString> &busca() const { return _busca; }

    // The filters change nothing until the next load.
    void setTipo(std::optional<QString> tipo) { _tipo = std::move(tipo); }
    void setStatus(std::optional<QString> status) { _status = std::move(status); }
    void setBusca(std::optional<QString> busca) { _busca = std::move(busca); }
    void setDataRange(const QString &inicio, const QString &fim);
    void limparFiltros();

    QCoro::Task<> carregarVendas();
    // What a write reloads once it succeeded: the history under the filters as they stand. A dialog or
    // question given up over a lost answer reloads the same, as the write may stand on the server.
    QCoro::Task<> recarregar() { return carregarVendas(); }
    // One sale or quote whole (its items, payments and totals); none on failure or without "data".
    QCoro::Task<std::optional<VendaDocumento>> obterVenda(qint64 id);
    // Cancels a sale or a quote, then reloads under the filters as they stand. After a lost answer the
    // document is read before anything goes again: found cancelled, it is a success.
    QCoro::Task<bool> cancelarVenda(qint64 id);
    // The cancellation of that document lost its answer and no reading has settled it.
    bool cancelamentoIncerto(qint64 id) const;
    // Records the quote, then reloads.
    QCoro::Task<VendaEscrita> criarOrcamento(OrcamentoDraft orcamento);
    // The quote whose answer never came, until verificarOrcamento settles it.
    bool orcamentoIncerto() const { return _orcamentos.pendente().has_value(); }
    // What the last search for it found where it could not decide.
    const Parecidos &orcamentosParecidos() const { return _orcamentos.parecidos(); }
    // Looks for that quote among the server's quotes from its first try's day (the first 50): recorded at
    // or after the try, without customer, with its total to a cent and its items (product or service,
    // quantity, unit price). Found, the history reloads as after the write; a failed search keeps its text in
    // error().
    QCoro::Task<ResultadoVerificacao> verificarOrcamento();
    // The user named `chave`, one of the quotes that search could not tell apart, as the one sent: settled as
    // a search that found it (nothing sent, the history reloaded). False, changing nothing, for a quote not
    // among them.
    QCoro::Task<bool> escolherOrcamentoParecido(QString chave);
    // The active products and services a new quote can take for a text (trimmed by the caller), searched
    // together; any failure reaches the caller and the history is left alone.
    QCoro::Task<CatalogoResultados> buscarItensOrcamento(QString texto);
    // Turns a quote into a sale paid by that method, then reloads. After a lost answer the document is read
    // before anything goes again: a sale paid by the method sent is a success; a document standing otherwise
    // sends nothing, reloads and keeps no error (conversaoOutra()).
    QCoro::Task<VendaEscrita> converterOrcamento(qint64 id, QString formaPagamento, double valorRecebido);
    // The conversion of that quote lost its answer and no reading has settled it.
    bool conversaoIncerta(qint64 id) const;
    // How the document stands, when the conversion's last try or look found it standing otherwise.
    std::optional<QString> conversaoOutra(qint64 id) const;
    // Reads the quote whose conversion lost its answer; found converted, or standing otherwise, the history
    // reloads as after the write.
    QCoro::Task<ApuracaoDaMudanca> verificarConversao(qint64 id);

    // The rows whose number contains the search, ignoring case, in their order; every row for an empty
    // search.
    static QList<Venda> filtrarPorNumero(QList<Venda> vendas, const QString &busca);

signals:
    void changed();

private:
    // A lost answer leaves the write pending in `envio`, when it is one that creates a record.
    QCoro::Task<VendaEscrita> _escrever(QString url, QJsonObject body, EnvioPendente *envio = nullptr);
    QCoro::Task<Achados> _procurarOrcamento(EnvioIncerto envio);
    // One document as the server keeps it, for a write that changes its state (a failure throws).
    QCoro::Task<QJsonObject> _documento(qint64 id);
    QCoro::Task<SituacaoDoRegistro> _situacaoDoCancelamento(qint64 id);
    QCoro::Task<SituacaoDoRegistro> _situacaoDaConversao(qint64 id, QJsonObject corpo);
    void _falhou(const std::exception &e);

    ApiClient *_api;
    QList<Venda> _vendas;
    int _total = 0;
    int _loadsRunning = 0;
    std::optional<QString> _error;
    std::optional<QString> _tipo;
    std::optional<QString> _status;
    std::optional<QString> _dataInicio;
    std::optional<QString> _dataFim;
    std::optional<QString> _busca;
    // A filter changed while a load runs: the older answer never replaces the newer one.
    LoadSequence _loads;
    EnvioPendente _orcamentos;
    // Cancellations and conversions whose answer never came, by their path.
    MudancaPendente _mudancas{this};
};
