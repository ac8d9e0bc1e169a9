#pragma once

#include "models/conta.h"
#include "models/conta_draft.h"
#include "providers/financeiro_answers.h"
#include "providers/record_list.h"
#include "services/api_client.h"
#include "services/envio_pendente.h"
#include "services/mudanca_pendente.h"

#include <QCoroTask>
#include <QDate>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <exception>
#include <optional>

// What the payables, receivables and store-credit providers share: the first 50 rows under the search text
// and one of two filters (a status, or a due window: "hoje", "atrasado", "semana"), the totals beside them,
// one loading flag and one error text for both loads, and the settlement of one row. The screens read them
// through this base; each provider adds its own writes (FinanceiroLista<T> below).
//
// The filters and the search belong to the provider: they outlive the screen and narrow every later load.
// The setters only change them; whoever sets one starts the load.
class FinanceiroProvider : public QObject {
    Q_OBJECT
public:
    // The endpoints and keys of one of the three.
    struct Rotas {
        QString oQue; // the list, as named in the text of a malformed answer
        QString (*lista)();
        QString (*totais)();
        QString (*quitar)(qint64); // the settlement of one row
        QString chaveForma;        // the settlement's method key
        QString chaveData;         // the settlement's date key
        // How a settlement's record is named where it stands otherwise than asked: the settled status, the
        // record ("A conta") and what settled makes of it ("paga").
        QString quitado = QStringLiteral("pago");
        QString registro = QStringLiteral("A conta");
        QString quitada = QStringLiteral("paga");
    };

    // How long a form's supplier or customer look-up may take before it ends with no choice.
    static constexpr std::chrono::milliseconds limiteConsultaPadrao{5000};

    virtual bool isLoading() const = 0;
    // The text of the last failed load, list or totals; cleared when a list load starts.
    virtual const std::optional<QString> &error() const = 0;
    virtual qsizetype rowCount() const = 0;

    // The last totals that loaded; none before the first.
    const std::optional<FinanceiroTotais> &totais() const { return _totais; }

    const std::optional<QString> &busca() const { return _busca; }
    const std::optional<QString> &statusFiltro() const { return _statusFiltro; }
    const std::optional<QString> &filtroVencimento() const { return _filtroVencimento; }
    void setBusca(std::optional<QString> busca) { _busca = std::move(busca); }
    // Each of the two filters clears the other.
    void setStatusFiltro(std::optional<QString> status);
    void setFiltroVencimento(std::optional<QString> filtro);
    void limparFiltros();

    // The list's load ("carregarContas", "carregarParcelas"); never fails towards the caller. A later load
    // supersedes one still running, and the loading flag stays until the last one ends.
    virtual QCoro::Task<> carregar() = 0;
    // Never fails towards the caller; a failure keeps the previous totals and sets the error text.
    virtual QCoro::Task<> carregarTotais() = 0;
    // What a write reloads once it succeeded: the list, then the totals. A dialog or question given up over
    // a lost answer reloads the same, as the write may stand on the server.
    QCoro::Task<> recarregar();

    // Tests shorten the look-ups' limit.
    void setLimiteConsulta(std::chrono::milliseconds limite) { _limiteConsulta = limite; }

signals:
    void changed();

protected:
    FinanceiroProvider(ApiClient *api, Rotas rotas, QObject *parent);

    // "limit", "offset", then "busca", "status" and "filtro_vencimento" when set and not empty.
    QueryParams consulta() const;
    // The settlement's body: the method code and the day (year-month-day).
    QJsonObject corpoQuitacao(const QString &forma, const QDate &data) const;
    // A form's look-up of suppliers or customers (500 at most): a 401 signs nobody out, and any failure or a
    // wait past the limit ends with no choice and no message.
    QCoro::Task<QList<PessoaEscolha>> consultarPessoas(QString url);
    // Where the row `id` stands for the settlement sent in `corpo`: settled by its method on its day (as far
    // as the row tells) is as asked; pending is as before; settled otherwise, cancelled, in a status of its
    // own or missing stands otherwise. The list is read with `busca` first (the rows carry no other key to
    // look by), and whole when that does not find it.
    QCoro::Task<SituacaoDoRegistro> situacaoDaQuitacao(qint64 id, QString busca, QJsonObject corpo);

    ApiClient *_api;
    Rotas _rotas;
    std::optional<FinanceiroTotais> _totais;

private:
    std::optional<QString> _busca;
    std::optional<QString> _statusFiltro;
    std::optional<QString> _filtroVencimento;
    std::chrono::milliseconds _limiteConsulta = limiteConsultaPadrao;
};

// The list of one record type with its totals and its settlement. After any write succeeds it reloads the
// list, then the totals; a write that fails reaches the caller and reloads nothing.
template <typename T> class FinanceiroLista : public FinanceiroProvider {
public:
    const QList<T> &rows() const { return _lista.rows(); }
    bool isLoading() const override { return _lista.isLoading(); }
    const std::optional<QString> &error() const override { return _lista.error(); }
    qsizetype rowCount() const override { return _lista.rows().size(); }

    QCoro::Task<> carregar() override { return _lista.load(_rotas.lista(), consulta()); }

    // The settlement of `id` whose answer never came, until a reading settles it.
    bool quitacaoIncerta(qint64 id) const { return _quitacoes.incerta(chaveDaQuitacao(id)); }
    // Reads the row of that settlement (situacaoDaQuitacao): as asked is the settlement done, as before it
    // may go again; done or standing otherwise, the list and the totals reload, as after the write.
    QCoro::Task<ApuracaoDaMudanca> verificarQuitacao(qint64 id);

    QCoro::Task<> carregarTotais() override {
        try {
            const QJsonObject answer = co_await _api->get(_rotas.totais());
            const std::optional<QJsonObject> data = envelope::objectOrNull(answer, QStringLiteral("totais"));
            _totais = FinanceiroTotais::fromJson(data.value_or(QJsonObject()));
            emit changed();
        } catch (const std::exception &e) {
            _lista.fail(e);
        }
    }

protected:
    // `ler` makes a record of a row of the list.
    FinanceiroLista(ApiClient *api, Rotas rotas, typename RecordList<T>::Reader ler, QObject *parent)
        : FinanceiroProvider(api, std::move(rotas), parent)
        , _lista(
              api, _rotas.oQue, ListCount::None, [this] { emit changed(); }, [this] { return recarregar(); },
              std::move(ler)) {}

    // Sends the write; once it succeeded, reloads the list and then the totals.
    QCoro::Task<> escrever(QCoro::Task<QJsonObject> pedido) { co_await _lista.write(std::move(pedido)); }
    // A settlement whose answer never came is never sent again before its row was read (MudancaPendente);
    // its failure reaches the caller, unanswered as it came (outcomeUnknown), and a row found standing
    // otherwise reloads the list and throws a text that says so (standsOtherwise).
    QCoro::Task<> quitar(qint64 id, QString forma, QDate data);
    // What the list's search finds a row by (its description, its customer's name); empty: the whole list.
    virtual QString dicaDaBusca(const T &registro) const {
        Q_UNUSED(registro);
        return {};
    }

private:
    QString chaveDaQuitacao(qint64 id) const { return QStringLiteral("POST ") + _rotas.quitar(id); }

    RecordList<T> _lista;
    MudancaPendente _quitacoes{this};
};

// A payable or receivable list: FinanceiroLista with the account form's writes, cancelling and deletion.
//
// A new account whose answer never came is kept (criacaoIncerta()) until verificarCriacao looks for it
// among the server's accounts: it is never sent again blindly.
class ContasLista : public FinanceiroLista<Conta> {
public:
    // The endpoints of the kind: its list, totals and settlement, and one account.
    struct RotasConta {
        QString (*lista)();
        QString (*totais)();
        QString (*quitar)(qint64);
        QString (*porId)(qint64);
        QString (*cancelar)(qint64);
    };

    Conta::Natureza natureza() const { return _natureza; }
    const QList<Conta> &contas() const { return rows(); }

    QCoro::Task<> carregarContas() { return carregar(); }
    QCoro::Task<> criarConta(ContaDraft conta);
    // The new account whose answer never came, until verificarCriacao settles it.
    bool criacaoIncerta() const { return _criacoes.pendente().has_value(); }
    // Looks for that account among the server's accounts that its description finds, page after page: the
    // same description, amount (to the cent) and due day, and the type, information, partner and number
    // sent wherever a row names them; those the list held before the try set aside (the rows carry no
    // creation time). Found, the list and the totals reload as after the write. A failed search reaches the
    // caller and leaves the account pending.
    QCoro::Task<ResultadoVerificacao> verificarCriacao();
    QCoro::Task<> atualizarConta(qint64 id, ContaDraft conta);
    // POST ".../cancelar" with "{}". After a lost answer the account is read before anything goes again:
    // found cancelled, it is a success; a failed reading reaches the caller and leaves it unknown.
    QCoro::Task<> cancelarConta(qint64 id);
    // DELETE, no body; after a lost answer, the account no longer listed is a success.
    QCoro::Task<> excluirConta(qint64 id);
    // The cancellation or deletion of that account lost its answer and no reading has settled it.
    bool cancelamentoIncerto(qint64 id) const;
    bool exclusaoIncerta(qint64 id) const;
    // Settles the whole amount by a method on a day.
    QCoro::Task<> darBaixa(qint64 id, QString forma, QDate data) {
        return quitar(id, std::move(forma), data);
    }

protected:
    // The rows are read, and the settlement's method and day sent, under the kind's names.
    ContasLista(ApiClient *api, Conta::Natureza natureza, RotasConta rotas, QObject *parent);
    QString dicaDaBusca(const Conta &conta) const override { return conta.descricao; }

private:
    QCoro::Task<qsizetype> _procurarCriacao(EnvioIncerto envio);
    // The account's row as the server lists it, none when it lists it no more (a failure throws).
    QCoro::Task<std::optional<QJsonObject>> _contaListada(qint64 id);
    QCoro::Task<SituacaoDoRegistro> _situacaoDoCancelamento(qint64 id);
    QCoro::Task<SituacaoDoRegistro> _situacaoDaExclusao(qint64 id);

    Conta::Natureza _natureza;
    RotasConta _conta;
    EnvioPendente _criacoes;
    // Cancellations and deletions whose answer never came, by their method and path.
    MudancaPendente _cancelamentos{this};
};

template <typename T> QCoro::Task<> FinanceiroLista<T>::quitar(qint64 id, QString forma, QDate data) {
    const QJsonObject corpo = corpoQuitacao(forma, data);
    const QString url = _rotas.quitar(id);
    QString busca;
    for (const T &registro : rows())
        if (registro.id == id) busca = dicaDaBusca(registro);
    ApiClient *api = _api;
    // Named before the wait: g++ 12 destroys a temporary built in a co_await's operand twice.
    MudancaPendente::Enviar enviar = [api, url, corpo] { return api->post(url, corpo); };
    MudancaPendente::Ler ler = [this, id, busca](QJsonObject enviado) {
        return situacaoDaQuitacao(id, busca, std::move(enviado));
    };
    QString chave = chaveDaQuitacao(id);
    const bool incerta = _quitacoes.incerta(chave);
    QPointer<QObject> self(this);
    std::exception_ptr falha;
    try {
        co_await escrever(_quitacoes.mudar(std::move(chave), corpo, std::move(enviar), std::move(ler)));
    } catch (const std::exception &e) {
        if (!standsOtherwise(e) && (!incerta || outcomeUnknown(e))) throw;
        falha = std::current_exception();
    }
    if (!falha) co_return;
    // The row was read and stands otherwise than asked (also when a refusal after a lost answer was read), or
    // the reading failed: the list shows it as it is.
    if (self) co_await recarregar();
    std::rethrow_exception(falha);
}

template <typename T> QCoro::Task<ApuracaoDaMudanca> FinanceiroLista<T>::verificarQuitacao(qint64 id) {
    QPointer<QObject> self(this);
    const ApuracaoDaMudanca apuracao = co_await _quitacoes.verificar(chaveDaQuitacao(id));
    if (self && (apuracao.resultado == ResultadoVerificacao::Registrado || apuracao.outra))
        co_await recarregar();
    co_return apuracao;
}
