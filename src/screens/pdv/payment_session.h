#pragma once

#include "models/cliente.h"
#include "screens/pdv/dialog_session.h"
#include "screens/pdv/payment_rules.h"
#include "screens/pdv/venda_concluida.h"

#include <QCoroTask>
#include <QString>

#include <optional>

class AuthProvider;
class ConfiguracoesProvider;
class PdvProvider;

// The payment of a sale without its widgets: the entries, the method being entered, the cash received and
// its change, the store-credit customer with its credit position and instalments, and the flow that records
// the sale: the checks, the sale itself, the cash drawer after a cash sale, and what the completion dialogs
// get. PaymentDialog shows it; the customer search stays with its view (CrediarioSection).
//
// A sale whose answer never came (PdvProvider::envioIncerto) is looked for, never sent again blindly; the
// dialog decides when (RequestDialog's lost answer) and the session runs the search. Until it is settled
// what was sent stays as it was: the entries, the cash received, the customer and the instalments refuse
// every change.
class PaymentSession : public DialogSession {
    Q_OBJECT
public:
    PaymentSession(PdvProvider &provider, AuthProvider &auth, ConfiguracoesProvider &configuracoes,
                   qint64 caixaId, QObject *parent = nullptr);

    const pagamento::Pagamentos &pagamentos() const { return _pagamentos; }
    const std::optional<QString> &formaSelecionada() const { return _formaSelecionada; }
    // The cash handed over as the cashier typed it. Never left empty once the cash is asked for: empty, it
    // is filled with the cash total again.
    const QString &valorRecebido() const { return _valorRecebido; }
    // The change of the current entries and cash received; 0 without cash entries.
    double troco() const;
    int parcelas() const { return _parcelas; }
    const std::optional<Cliente> &clienteSelecionado() const { return _clienteSelecionado; }
    const std::optional<LimiteCrediario> &limiteInfo() const { return _limiteInfo; }
    bool isVerificandoLimite() const { return _verificandoLimite; }

    // The sale's total, as the provider has it now.
    double _total() const;
    // The payment is complete and some entry is cash: the cash received is asked for.
    bool pedeValorRecebido() const;
    // A customer is chosen whose credit position allows the total.
    bool _crediarioValido() const;

    // Chooses the method whose amount is entered next; answers what the amount field then holds (what
    // remains), or none when the choice is not open (after store credit; store credit once there are
    // entries).
    std::optional<QString> _selecionarMetodo(const QString &codigo);
    // Adds an entry of the chosen method with the amount typed; Aceito clears the chosen method.
    pagamento::Pagamentos::Valor _adicionarPagamento(const QString &valor);
    // The last entry gone, the chosen method goes too.
    void _removerPagamento(int index);
    void setValorRecebido(QString texto);
    // A quick amount adds to what was received.
    void _addValorRapido(int valor);
    void setParcelas(int parcelas) {
        if (!_emDuvida()) _parcelas = parcelas;
    }

    // The customer becomes the sale's customer at once and its credit position is asked for; the answer
    // counts only for the customer still chosen (limiteVerificado()).
    QCoro::Task<> _selecionarCliente(Cliente cliente);
    // The sale loses its customer too; a store-credit entry already added stays.
    void _limparCliente();
    // The one store-credit entry, for the whole total; false when the customer's position does not allow it.
    bool _confirmarCrediario();

    // Over a sale whose answer never came: what was sent, as it was sent (the customer of store credit asked
    // for again); answers the failure met, or none when there is no such sale.
    std::optional<QString> _restaurarEnvioIncerto();

    // What keeps the payment from being recorded, in the order of the checks.
    pagamento::Bloqueio recusa() const;
    // Records the sale: Registrado once it is recorded and the drawer (after a cash sale) was asked for;
    // Falhou with the text to show ("Erro ao finalizar venda" without one); Incerto when no answer came.
    QCoro::Task<Envio> _confirmar();
    // Looks for the sale whose answer never came; found, it completes as a recorded sale.
    QCoro::Task<Busca> _verificar();
    // More than one record of the server looks like the sale: the cashier sends it all the same.
    void reenviarMesmoAssim();
    // Or the cashier names one of them as the sale sent: it completes as a recorded sale found by the search.
    QCoro::Task<Busca> _escolher(RegistroParecido escolhida);

    // Once recorded (or found): what the completion dialogs get, and "impressao_cupom".
    const std::optional<pdv::VendaConcluida> &concluida() const { return _concluida; }
    const QString &impressaoCupom() const { return _impressaoCupom; }

signals:
    // The sale changed (its total, its busy flag).
    void changed();
    // The credit position of the chosen customer came (none on failure).
    void limiteVerificado();

private:
    // What the completion needs, read before anything is sent.
    struct Preparo {
        pdv::VendaConcluida concluida;
        QString impressao;
        bool dinheiro = false;
    };
    // The sale was sent and whether it was recorded is unknown.
    bool _emDuvida() const;
    // The store-credit customer chosen and its credit position asked for; made the sale's customer too
    // unless it already is (`daVenda` false: the sale sent is shown again).
    QCoro::Task<> _escolherCliente(Cliente cliente, bool daVenda);
    Preparo _preparo() const;
    pagamento::Confirmacao _confirmacao() const;
    // An empty cash received is the cash total once the cash is asked for.
    void _preencherRecebido();
    // The sale is recorded (answered, or found): the drawer after a cash sale, then what the completion
    // dialogs get. False when the view went away meanwhile.
    QCoro::Task<bool> _concluir(Preparo preparo, std::optional<VendaDocumento> venda);

    PdvProvider &_provider;
    AuthProvider &_auth;
    ConfiguracoesProvider &_configuracoes;
    qint64 _caixaId;

    pagamento::Pagamentos _pagamentos;
    std::optional<QString> _formaSelecionada;
    QString _valorRecebido;
    int _parcelas = 1;
    std::optional<Cliente> _clienteSelecionado;
    std::optional<LimiteCrediario> _limiteInfo;
    bool _verificandoLimite = false;
    std::optional<pdv::VendaConcluida> _concluida;
    QString _impressaoCupom;
};
