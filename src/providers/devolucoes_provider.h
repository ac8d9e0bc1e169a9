#pragma once

#include "helpers/load_sequence.h"
#include "models/devolucao.h"
#include "models/devolucao_documento.h"
#include "models/venda_documento.h"
#include "providers/devolucoes_answers.h"
#include "services/envio_incerto.h"
#include "services/envio_pendente.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class ApiClient;

// The answer of a recorded return: whether the server recorded it, and the return it sent back, if any. A
// return the server accepted without a "data" object is still a recorded return, so that no one is invited
// to record it a second time.
struct DevolucaoResultado {
    bool registrada = false;
    std::optional<Devolucao> devolucao;
    // It went out and no answer came: the server may have recorded it. Never sent again before
    // verificarDevolucao() says it is not there.
    bool incerta = false;

    explicit operator bool() const { return registrada; }
};

// A return sent whose answer never came, as its dialog built it, to be shown again until it is looked for.
struct DevolucaoEnviada {
    DevolucaoDocumento documento;
    // The sale it was made from, as the dialog had loaded it; none when the dialog gave none.
    std::optional<VendaDocumento> venda;
    // What the try met ("Tempo de conexao esgotado...").
    QString falha;
};

// The returns and exchanges: their list with its type and status filters, one return's details, and the
// sale searches and the recording that the returns screen and the checkout's exchange dialog use.
//
// No operation lets a failure reach its caller: it keeps the failure's text in error() and answers none.
// The error text is cleared only when a list load starts.
class DevolucoesProvider : public QObject {
    Q_OBJECT
public:
    explicit DevolucoesProvider(ApiClient *api, QObject *parent = nullptr);

    static constexpr int porPagina = 50;

    // The rows of the last successful load.
    const QList<Devolucao> &devolucoes() const { return _devolucoes; }
    int total() const { return _total; }
    int page() const { return _page; }
    bool isLoading() const { return _loadsRunning > 0; }
    const std::optional<QString> &error() const { return _error; }
    // None, "devolucao" or "troca".
    const std::optional<QString> &tipo() const { return _tipo; }
    // None, "finalizada" or "pendente".
    const std::optional<QString> &status() const { return _status; }

    QCoro::Task<> carregarDevolucoes();
    // Each sets its filter, goes back to the first page and starts a load without waiting for it.
    void setTipo(const QString &tipo);
    void setStatus(const QString &status);
    void limparFiltros();

    // One return with its items; none on failure or when the server sent none.
    QCoro::Task<std::optional<Devolucao>> obterDevolucao(qint64 id);
    // The sale with that number (trimmed by the caller) and its lines with the quantities still
    // returnable; none when the server has none, or on failure (the error text is set, nobody notified).
    QCoro::Task<std::optional<VendaDocumento>> buscarVenda(QString numero);
    // The sales of that amount, in the server's order (empty when none has it); none on failure.
    QCoro::Task<std::optional<QList<VendaEncontrada>>> buscarVendasPorValor(double valor);
    // Records the return document, then reloads the list under the present filters. A return whose answer
    // never came is kept (devolucaoIncerta()) for verificarDevolucao, whichever dialog sent it, with the sale
    // it was made from (`venda`), for showing it again. While it is kept no other return is sent: the answer
    // is none, with that said in error().
    QCoro::Task<DevolucaoResultado> criarDevolucao(DevolucaoDocumento documento,
                                                   std::optional<VendaDocumento> venda = std::nullopt);
    // A return went out and whether the server recorded it is unknown, until verificarDevolucao() settles it.
    bool devolucaoIncerta() const { return _envios.pendente().has_value(); }
    // That return as it was sent; none when there is none.
    std::optional<DevolucaoEnviada> devolucaoEnviada() const;
    // More than one return of the server looks like the one sent, and the user sends it all the same: it is
    // no longer held back (its first try's time is kept).
    void reenviarMesmoAssim();
    // The user gives that return up without knowing whether it was recorded (the list tells): it is no
    // longer looked for, and other returns may go.
    void desistirDaDevolucaoIncerta();
    // Looks for the return whose answer never came among its sale's returns: recorded at or after its first
    // try, of its type, refund and reason, bringing back the same quantity of each product, and not one the
    // list held before. Found (the answer's `devolucao` is the return as the server keeps it), the list is
    // reloaded as after a recorded return; a failed search keeps its text in error().
    QCoro::Task<Verificacao> verificarDevolucao();
    // The user named `chave`, one of the returns that search could not tell apart, as the one sent: settled
    // as a search that found it (nothing sent, the list reloaded), its `devolucao` as read. Falhou, changing
    // nothing, for one not among them.
    QCoro::Task<Verificacao> escolherParecida(QString chave);

signals:
    void changed();

private:
    void _falhou(const std::exception &e, bool notificar);
    // The returns of the sent one's sale that may be it; the one found, when only one.
    // The sale's returns as a return's look-up lists them, and as they stand before a return goes.
    static QList<std::pair<QString, QString>> _consultaDaVenda(const QJsonObject &corpo);
    QCoro::Task<ListadosAntes> _listarAntes(EnvioIncerto envio);
    QCoro::Task<Achados> _procurar(EnvioIncerto envio, std::optional<QJsonObject> *achada);

    ApiClient *_api;
    QList<Devolucao> _devolucoes;
    int _total = 0;
    int _page = 1;
    int _loadsRunning = 0;
    std::optional<QString> _error;
    std::optional<QString> _tipo;
    std::optional<QString> _status;
    // A filter chosen while a load runs: the older answer never replaces the newer one.
    LoadSequence _loads;
    EnvioPendente _envios;
    // The last return sent, for devolucaoEnviada().
    std::optional<DevolucaoEnviada> _enviada;
};
