#pragma once

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

#include "models/cart_item.h"
#include "models/emitente.h"
#include "models/produto.h"
#include "models/venda_documento.h"
#include "models/venda_draft.h"
#include "providers/pdv_answers.h"
#include "services/envio_incerto.h"
#include "services/envio_pendente.h"

class ApiClient;

// The answer to recording a sale or a quote.
struct RegistroDocumento {
    // The server accepted the document (any 2xx answer, with or without a document in it).
    bool registrado = false;
    // A request went out; false when the cart was empty, another document was being recorded, or one whose
    // answer never came waits to be looked for (envioIncerto()).
    bool enviado = false;
    // It went out and no answer came: the server may have recorded it. See envioIncerto().
    bool incerto = false;
    // The recorded document, when the answer carried one (its number, the items for the receipt, ...).
    std::optional<VendaDocumento> documento;

    explicit operator bool() const { return registrado; }
};

// The sale in progress at the checkout: cart lines, discount, customer, seller, the product last added, the
// issuer record for the receipt, a busy flag and a failure text; its totals, the product look-ups and the
// two documents that leave the checkout (the sale and the quote). One instance for the whole run, so a
// cart survives leaving the checkout.
//
// Every change notifies changed(); a change of the lines is first told row by row (lineInserted, ...), so
// that a table over a long cart updates one row instead of redrawing all of them.
class PdvProvider : public QObject {
    Q_OBJECT
public:
    explicit PdvProvider(ApiClient *api, QObject *parent = nullptr);

    // --- State
    QList<CartItem> itens() const { return _itens; }
    int quantidadeLinhas() const { return int(_itens.size()); }
    const CartItem &item(int index) const { return _itens.at(index); }
    bool isEmpty() const { return _itens.isEmpty(); }
    double desconto() const { return _desconto; }
    bool descontoPercentual() const { return _descontoPercentual; }
    const std::optional<Produto> &ultimoProduto() const { return _ultimoProduto; }
    const std::optional<QString> &error() const { return _error; }
    bool isLoading() const { return _isLoading; }
    const std::optional<Emitente> &emitente() const { return _emitente; }
    const std::optional<qint64> &clienteId() const { return _clienteId; }
    const std::optional<QString> &clienteNome() const { return _clienteNome; }
    const std::optional<qint64> &vendedorId() const { return _vendedorId; }
    const std::optional<QString> &vendedorNome() const { return _vendedorNome; }
    // The sale or quote sent whose answer never came: the server may have recorded it. While it stands no
    // document is sent; verificarEnvioIncerto() settles it. Its `venda` is the document as it was sent.
    const std::optional<EnvioIncerto> &envioIncerto() const { return _envio.pendente(); }
    // The cart went out as that sale or quote and whether the server recorded it is unknown, until
    // verificarEnvioIncerto() settles it: the cart is what was sent, and nothing changes it meanwhile. Every
    // change below answers false then and changes nothing; found, the cart empties as after a success, and
    // not found, it may change again.
    bool carrinhoEmDuvida() const { return _envio.pendente().has_value(); }
    bool verificando() const { return _verificando; }

    // --- Totals (computed on each read)
    // The lines' totals (each line rounded to the cent once), summed as cents: what the till shows adds up,
    // and what the server records.
    double subtotal() const;
    // The discount as an amount: the amount given, or a percentage of the lines as they are (unrounded).
    double descontoValor() const;
    // The subtotal less the discount, in whole cents; never below 0.
    double total() const;
    // A fractional line counts 1; any other its quantity cut to a whole number.
    qint64 totalItens() const;

    // --- Cart and discount
    // Each answers false, changing nothing, while the cart is in doubt (carrinhoEmDuvida()); true otherwise,
    // also when it ignores its arguments.
    // Merges into the first line of the same product (only its quantity grows), else appends a line.
    bool adicionarProduto(const Produto &produto, double quantidade = 1.0);
    // Ignored for an index outside the cart or a quantity not above 0.
    bool alterarQuantidade(int index, double quantidade);
    // Ignored for an index outside the cart.
    bool removerItem(int index);
    // Lines, discount, last product, customer, seller, failure text and what is kept of a document's first
    // try; not the busy flag or the issuer.
    bool limparCarrinho();
    bool aplicarDesconto(double valor, bool percentual);
    bool setCliente(qint64 id, QString nome);
    bool limparCliente();
    bool setVendedor(qint64 id, QString nome);
    bool limparVendedor();

    // --- Server calls
    // Active products whose text matches; an empty list on failure, with the failure in error().
    QCoro::Task<QList<Produto>> buscarProdutos(QString busca);
    // None when not found or on failure (the failure's text in error(), without notifying).
    QCoro::Task<std::optional<Produto>> buscarProdutoPorBarcode(QString codigo);
    QCoro::Task<std::optional<Produto>> buscarProdutoPorCodigoInterno(QString codigo);
    // A failure keeps the record held before.
    QCoro::Task<> carregarEmitente();
    // The customer's credit position; none on failure (its text in error()).
    QCoro::Task<std::optional<LimiteCrediario>> verificarLimiteCrediario(qint64 clienteId);

    // Records the cart as a sale on a register, with its payment entries; the cash received travels only
    // when given, the instalments only beside a "crediario" entry.
    // While a sale or quote is being recorded, answers at once without sending.
    QCoro::Task<RegistroDocumento> finalizarVenda(qint64 caixaId, QList<PagamentoDraft> pagamentos,
                                                  std::optional<double> valorRecebido = std::nullopt,
                                                  std::optional<int> crediarioParcelas = std::nullopt);
    // Records the cart as a quote; the same rules as finalizarVenda.
    QCoro::Task<RegistroDocumento> salvarOrcamento();
    // Looks for the document whose answer never came among the server's records of the day (a sale among
    // its register's), recorded at or after its first try with its total, items and payments. Found once:
    // it was recorded (the answer's `venda` is the document as the server keeps it); the cart is emptied as
    // after a success. Not found: it may be sent again. More than one alike (Ambiguo) or a failed search
    // leave it unknown, the failure's text in error().
    QCoro::Task<Verificacao> verificarEnvioIncerto();
    // The cashier chose to send again a document that more than one record of the server looks like: it is
    // no longer held back (its first try's time is kept).
    void reenviarMesmoAssim();
    // The cashier named `chave`, one of the documents the last search could not tell apart
    // (Verificacao::parecidos), as the one sent: settled as a search that found it (the cart emptied, nothing
    // sent); the answer's `venda` is that document as the search read it. Falhou, changing nothing, for a
    // document not among them.
    Verificacao escolherParecido(const QString &chave);
    // The cashier gave up the document in doubt without knowing whether it was recorded (the sales list
    // tells): the cart is emptied and nothing is sent.
    void desistirDoEnvioIncerto();

    // The pending quotes a cart can be loaded from (the first 50, in the server's order); an answer without
    // "data" lists none. Failures reach the caller.
    QCoro::Task<QList<OrcamentoPendente>> carregarOrcamentosPendentes();
    // One stored quote whole; none when the answer holds no object under "data". Failures reach the caller.
    QCoro::Task<std::optional<VendaDocumento>> carregarOrcamento(qint64 id);

    // Replaces the lines with a stored quote's items (a line without a product is left out) and its discount
    // amount. A quote without customer keeps the customer chosen before; the seller always stays. Refused
    // (false) while the cart is in doubt.
    bool importarOrcamento(std::optional<qint64> clienteId, std::optional<QString> clienteNome,
                           const QList<VendaItem> &itens, double descontoValor);

    // --- Requests of the checkout's devices and checks
    // Asks the server to open the cash drawer; only success or failure counts.
    QCoro::Task<bool> abrirGaveta();
    // Whether the server accepts this login and password as an administrator's. Refused credentials
    // never sign out the user at the checkout, and the password goes nowhere but into the request.
    QCoro::Task<bool> validarAdmin(QString login, QString senha);
    // validarAdmin as the administrator dialog's check.
    std::function<QCoro::Task<bool>(QString, QString)> verificacaoAdmin() {
        return
            [this](QString login, QString senha) { return validarAdmin(std::move(login), std::move(senha)); };
    }

signals:
    void changed();
    // Row by row, before changed(): a line appended at `index`, changed in place, removed from `index`.
    void lineInserted(int index);
    void lineChanged(int index);
    void lineRemoved(int index);
    // Every line replaced at once (emptied, or filled from a quote).
    void linesReset();

private:
    bool _podeEnviar() const;
    // Empties the cart whatever it holds: the cashier's cancel, or the document recorded.
    void _esvaziar();
    // The cart as a document of that type, without what only a sale carries.
    VendaDraft _documento(const QString &tipo) const;
    QCoro::Task<RegistroDocumento> _registrar(VendaDraft documento);
    // The records of the server that may be the document sent; the one found, when only one.
    QCoro::Task<Achados> _procurar(EnvioIncerto envio, std::optional<QJsonObject> *achado);
    QCoro::Task<std::optional<Produto>> _buscarPorCodigo(QString url);

    ApiClient *_api;
    QList<CartItem> _itens;
    double _desconto = 0.0;
    bool _descontoPercentual = false;
    std::optional<Produto> _ultimoProduto;
    std::optional<QString> _error;
    bool _isLoading = false;
    std::optional<Emitente> _emitente;
    std::optional<qint64> _clienteId;
    std::optional<QString> _clienteNome;
    std::optional<qint64> _vendedorId;
    std::optional<QString> _vendedorNome;
    // The sale or quote whose answer never came; its first try is kept across tries until the cart is
    // settled, so that a late recording of that try is still found.
    EnvioPendente _envio;
    bool _verificando = false;
};
