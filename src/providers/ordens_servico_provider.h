#pragma once

#include "helpers/load_sequence.h"
#include "models/ordem_servico.h"
#include "models/ordem_servico_draft.h"
#include "providers/ordens_servico_answers.h"
#include "services/envio_pendente.h"
#include "services/lista_do_servidor.h"
#include "services/mudanca_pendente.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class ApiClient;

// The answer of a write the server accepted or refused: any 2xx answer is accepted, with or without a
// "data" object (handed back when it came).
struct OsEscrita {
    bool aceita = false;
    std::optional<QJsonObject> data;
    // Sent and never answered: the server may have recorded it (its verificar* settles it).
    bool incerta = false;

    explicit operator bool() const { return aceita; }
};

// The service orders: the loaded first page with its search and status filter, and every service-order
// request. No operation lets a failure reach its caller: each keeps the failure's text in error(), which the
// list screen shows in place of its table until the next load, and answers its failure result.
//
// A new order, a finish or an added item whose answer never came is kept until its verificar* looks for it
// on the server: it is never sent again blindly.
class OrdensServicoProvider : public QObject {
    Q_OBJECT
public:
    static constexpr int pageSize = 100;

    explicit OrdensServicoProvider(ApiClient *api, QObject *parent = nullptr);

    const QList<OrdemServico> &ordens() const { return _ordens; }
    // The server's count for the filters ("total" of "pagination"), or the number loaded without one.
    int total() const { return _total; }
    bool isLoading() const { return _loadsRunning > 0; }
    const std::optional<QString> &error() const { return _error; }

    // Both sent only when set and not empty; the search as typed.
    const std::optional<QString> &busca() const { return _busca; }
    void setBusca(std::optional<QString> busca) { _busca = std::move(busca); }
    const std::optional<QString> &status() const { return _status; }
    void setStatus(std::optional<QString> status) { _status = std::move(status); }

    QCoro::Task<> carregarOrdens();
    // The order with its items ("data"); none on failure or when the answer has no object there. The last one
    // read is what an item added to it is told apart from.
    QCoro::Task<std::optional<OrdemServicoDetalhe>> obterOrdem(qint64 id);
    // Reloads the list after the server accepted the order.
    QCoro::Task<OsEscrita> criarOrdem(OrdemServicoDraft ordem);
    // After a lost answer the order is read before anything goes again: found cancelled, it is a success.
    QCoro::Task<bool> cancelarOrdem(qint64 id);
    // The cancellation of that order lost its answer and no reading has settled it.
    bool cancelamentoIncerto(qint64 id) const;
    // A refusal after a lost answer reads the order: finished with the method sent, it is a success.
    QCoro::Task<Desfecho> finalizarOrdem(qint64 id, FinalizacaoOsDraft finalizacao);
    // The item changes reload nothing: the details dialog fetches the order again. A removal whose answer
    // never came (`incerta`) reads the order before it goes again: the item gone, it is a success.
    QCoro::Task<OsEscrita> adicionarItemProduto(qint64 id, OsItemDraft item);
    QCoro::Task<OsEscrita> removerItemProduto(qint64 id, qint64 itemId);
    QCoro::Task<OsEscrita> adicionarItemServico(qint64 id, OsItemDraft item);
    QCoro::Task<OsEscrita> removerItemServico(qint64 id, qint64 itemId);

    // A new order is looked for among the orders the server lists, not held before the try, by its start
    // ("data_inicio", the moment of the first try as sent, to the second). Found, the list is reloaded as
    // after the creation.
    QCoro::Task<ResultadoVerificacao> verificarCriacao();
    // What the last search for a creation found where it could not decide.
    const Parecidos &criacoesParecidas() const { return _criacoes.parecidos(); }
    // The user named `chave`, one of those orders, as the one created: settled as a search that found it
    // (nothing sent, the list reloaded). False, changing nothing, for one not among them.
    QCoro::Task<bool> escolherCriacaoParecida(QString chave);
    // A finish is found when the order shows "finalizada" with the method sent; still open (or cancelled) it
    // is not; finished with another method, or already finished before the try, nothing tells. Found, the
    // list is reloaded as after the finish.
    QCoro::Task<ResultadoVerificacao> verificarFinalizacao();
    // An added item is looked for among the order's items of its kind that were not there when the order
    // was last read, by service or product, quantity and unit price.
    QCoro::Task<ResultadoVerificacao> verificarItem();

signals:
    void changed();

private:
    // One request: its answer, or none after keeping the failure's text.
    QCoro::Task<std::optional<QJsonObject>> _enviar(QCoro::Task<QJsonObject> request);
    // The same for a write whose answer may be lost: one never answered stays pending in `envio`.
    QCoro::Task<std::optional<QJsonObject>> _enviar(QString url, QJsonObject body, EnvioPendente &envio,
                                                    QStringList conhecidos);
    // The same once `envio` has been started.
    QCoro::Task<std::optional<QJsonObject>> _postar(QString url, QJsonObject body, EnvioPendente &envio);
    static OsEscrita _escrita(const std::optional<QJsonObject> &answer);
    QCoro::Task<OsEscrita> _adicionarItem(qint64 id, QString url, OsItemDraft item, OsItemDraft::Tipo tipo);
    // The order's details as a search reads them.
    QCoro::Task<OrdemServicoDetalhe> _detalhe(qint64 id);
    // The list a creation's look-up reads.
    static ListaDoServidor _listaDeOrdens();
    QCoro::Task<Achados> _procurarCriacao(EnvioIncerto envio);
    QCoro::Task<Achados> _procurarFinalizacao(EnvioIncerto envio);
    QCoro::Task<Achados> _procurarItem(EnvioIncerto envio);
    QCoro::Task<ResultadoVerificacao>
    _verificar(EnvioPendente &envio, QCoro::Task<Achados> (OrdensServicoProvider::*procurar)(EnvioIncerto));
    QCoro::Task<SituacaoDoRegistro> _situacaoDoCancelamento(qint64 id);
    QCoro::Task<SituacaoDoRegistro> _situacaoDaRemocao(qint64 id, qint64 itemId, bool servico);
    QCoro::Task<OsEscrita> _removerItem(qint64 id, qint64 itemId, QString url, bool servico);
    // Whether the order stands finished with the method sent (a failure throws).
    QCoro::Task<bool> _finalizadaComo(qint64 id, QString forma);

    ApiClient *_api;
    QList<OrdemServico> _ordens;
    int _total = 0;
    int _loadsRunning = 0;
    std::optional<QString> _error;
    std::optional<QString> _busca;
    std::optional<QString> _status;
    LoadSequence _loads;

    // The order obterOrdem answered last, with the items added to it since.
    qint64 _lidaId = 0;
    std::optional<OrdemServicoDetalhe> _lida;
    EnvioPendente _criacoes;
    EnvioPendente _finalizacoes;
    qint64 _finalizacaoDe = 0;
    EnvioPendente _itens;
    qint64 _itemDe = 0;
    // The order whose finish lost its answer since it was last answered (0: none).
    qint64 _finalizacaoPerdida = 0;
    // Cancellations and item removals whose answer never came, by their path.
    MudancaPendente _mudancas{this};
};
