#pragma once

#include "models/consignacao.h"
#include "models/produto.h"
#include "providers/consignacoes_answers.h"
#include "providers/record_list.h"
#include "services/envio_pendente.h"
#include "services/lista_do_servidor.h"
#include "services/mudanca_pendente.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class ApiClient;

// What a creation came to: whether the server recorded it (any 2xx), and the record it sent back, when it
// sent one that could be read. A recorded creation without a record is still recorded: never send it again.
struct CriacaoConsignacao {
    bool criada = false;
    std::optional<Consignacao> consignacao;
    // Sent and never answered: the server may have recorded it (verificarCriacao settles it).
    bool incerta = false;
};

// What the search for a creation whose answer never came found; Registrado brings the consignment as the
// server keeps it.
struct VerificacaoConsignacao {
    ResultadoVerificacao resultado = ResultadoVerificacao::Falhou;
    std::optional<Consignacao> consignacao;
};

// The consignments: one page of 50 under the type and status filters, with the server's count, and every
// request of the area. The filters and the page belong to the provider and outlast the screen.
//
// The list load, the fetch of one consignment and the three writes keep their failure in error() (the
// writes and the fetch also notify); the writes reload the list before they answer. The searches, the
// warranty look-up and the per-seller report let their failure reach the caller and change nothing here.
//
// A creation or a settlement whose answer never came is kept until its verificar* looks for it on the
// server: it is never sent again blindly.
class ConsignacoesProvider : public QObject {
    Q_OBJECT
public:
    static constexpr int porPagina = 50;

    explicit ConsignacoesProvider(ApiClient *api, QObject *parent = nullptr);

    const QList<Consignacao> &consignacoes() const { return _lista.rows(); }
    int total() const { return int(_lista.total()); }
    int page() const { return _lista.page(); }
    bool isLoading() const { return _lista.isLoading(); }
    const std::optional<QString> &error() const { return _lista.error(); }
    const std::optional<QString> &tipo() const { return _tipo; }
    const std::optional<QString> &status() const { return _status; }
    // The number of pages of 50 the count fills.
    int paginas() const { return int((_lista.total() + porPagina - 1) / porPagina); }

    // Never fails towards the caller; a later load supersedes one still running.
    QCoro::Task<> carregarConsignacoes();
    // Each starts a load from the page it sets (1 after a filter), also for the value already in force.
    void setPage(int page);
    void setTipo(std::optional<QString> tipo);
    void setStatus(std::optional<QString> status);
    void limparFiltros();

    // The consignment with its items and settlements; none when the server sent none or on failure. The last
    // one read is what a settlement of it starts from.
    QCoro::Task<std::optional<Consignacao>> obterConsignacao(qint64 id);
    QCoro::Task<CriacaoConsignacao> criarConsignacao(ConsignacaoDraft consignacao);
    // The server puts the stock back and reverses the settled money. After a lost answer the consignment is
    // read before anything goes again: found cancelled, it is a success.
    QCoro::Task<bool> cancelarConsignacao(qint64 id);
    // The cancellation of that consignment lost its answer and no reading has settled it.
    bool cancelamentoIncerto(qint64 id) const;
    QCoro::Task<Desfecho> registrarAcerto(qint64 id, AcertoDraft acerto);

    // A creation is looked for among the consignments of its type recorded at or after its first try (or,
    // for a row without a time, not held before it), with its observations and every item line (product,
    // quantity, unit price); the partner is not compared, as the records name it and the body gives its id.
    // Found, the list is reloaded as after the creation.
    QCoro::Task<VerificacaoConsignacao> verificarCriacao();
    // What the last search for a creation found where it could not decide.
    const Parecidos &criacoesParecidas() const { return _criacoes.parecidos(); }
    // The user named `chave`, one of those consignments, as the one created: settled as a search that found
    // it (nothing sent, the list reloaded), answering it as read. Falhou, changing nothing, for one not among
    // them.
    QCoro::Task<VerificacaoConsignacao> escolherCriacaoParecida(QString chave);
    // A settlement is looked for in the consignment's items: each one's sold and returned quantities moved
    // by what was sent since the consignment was last read (found), not at all (not found), or otherwise
    // (someone else settled it meanwhile: nothing tells). Found, the list is reloaded as after the
    // settlement.
    QCoro::Task<ResultadoVerificacao> verificarAcerto();

    // Texts trimmed by the caller; an empty one is not sent.
    QCoro::Task<QList<VendaGarantia>> buscarGarantia(QString cliente, QString codigo);
    // Dates as "yyyy-MM-dd"; none leaves the bound out.
    QCoro::Task<std::optional<RelatorioVendedora>>
    relatorioVendedora(qint64 vendedoraId, std::optional<QString> dataInicio, std::optional<QString> dataFim);

    // The dialogs' searches, as typed: resellers for "saida", suppliers for any other type.
    QCoro::Task<QList<ParceiroConsignacao>> buscarParceiros(QString tipo, QString texto);
    // Active products.
    QCoro::Task<QList<Produto>> buscarProdutos(QString texto);
    QCoro::Task<QList<ClienteFinal>> buscarClientesFinais(QString texto);
    // Every reseller (up to 200).
    QCoro::Task<QList<ParceiroConsignacao>> carregarVendedoras();
    // The issuing company's trade name, else its legal name; none when neither can be read (never fails).
    QCoro::Task<std::optional<QString>> nomeDaEmpresa();

signals:
    void changed();

private:
    QCoro::Task<bool> _escrever(QCoro::Task<QJsonObject> request);
    // The list a creation's look-up reads.
    static ListaDoServidor _listaDaCriacao(const EnvioIncerto &envio);
    QCoro::Task<Achados> _procurarCriacao(EnvioIncerto envio);
    QCoro::Task<qsizetype> _procurarAcerto(EnvioIncerto envio);
    QCoro::Task<SituacaoDoRegistro> _situacaoDoCancelamento(qint64 id);
    // A settlement of consignment `id` was recorded: what was read of it no longer holds.
    void _esquecerLida(qint64 id);

    ApiClient *_api;
    RecordList<Consignacao> _lista;
    std::optional<QString> _tipo;
    std::optional<QString> _status;

    // The consignment obterConsignacao answered last: what a settlement of it changes.
    std::optional<Consignacao> _lida;
    EnvioPendente _criacoes;
    // The consignment found by the last search for a creation.
    std::optional<Consignacao> _encontrada;
    EnvioPendente _acertos;
    // The consignment of the settlement under way or whose answer never came.
    qint64 _acertoDe = 0;
    // Cancellations whose answer never came, by their path.
    MudancaPendente _cancelamentos{this};
};
