#pragma once

#include "models/cliente.h"
#include "screens/pdv/payment_rules.h"
#include "screens/pdv/sale_completion.h"
#include "widgets/request_dialog.h"

#include <QList>

#include <optional>

class AppContext;
class PrintService;
class AuthProvider;
class ClientesProvider;
class ConfiguracoesProvider;
class MoneyField;
class PdvProvider;
class SearchPicker;
template <typename T> class SearchPickerModel;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;
class Spinner;

// Where a sale is paid and recorded: payment entries (a method and an amount) until less than a cent of the
// total remains, the cash handed over and its change, or store credit for the whole total to a customer
// whose credit position allows it. On confirmation it records the sale on the register, opens the cash
// drawer after a cash sale, closes, and hands the sale to the success dialog or the receipt preview as
// "impressao_cupom" says.
//
// From the confirmation until it closes (the sale being recorded, the drawer being opened) it cannot be
// dismissed, and after a recorded sale it never sends again.
//
// A sale whose answer never came (PdvProvider::envioIncerto) is never sent again blindly: the dialog says it
// could not confirm the sale and its confirming button looks for it among the server's records instead.
// Found, it completes as a recorded sale; not found, the payment may be confirmed again. Opened again over
// such a sale, the dialog shows what was sent and offers the same search.
class PaymentDialog : public RequestDialog {
    Q_OBJECT
public:
    PaymentDialog(AppContext &context, qint64 caixaId, QWidget *parent = nullptr);

    const pagamento::Pagamentos &pagamentos() const { return _pagamentos; }
    const std::optional<QString> &formaSelecionada() const { return _formaSelecionada; }
    // The change of the current entries and cash received.
    double troco() const { return _troco; }
    int parcelas() const { return _parcelas; }
    const std::optional<Cliente> &clienteSelecionado() const { return _clienteSelecionado; }
    const std::optional<LimiteCrediario> &limiteInfo() const { return _limiteInfo; }
    const QList<Cliente> &clientesEncontrados() const;
    bool isBuscandoClientes() const;
    bool isVerificandoLimite() const { return _verificandoLimite; }
    // What the warning above the entries says, if anything.
    QString aviso() const;

    // The quick amounts of the cash section.
    static inline const QList<int> valoresRapidos = {10, 20, 50, 100, 200};

protected:
    std::optional<QString> refusal() override;
    QCoro::Task<Outcome> send() override;
    QCoro::Task<LookUp> lookUp() override;
    void showLostAnswer(LostAnswer state, const QString &text) override;
    void lockForLostAnswer(bool locked) override;
    void resendAccepted() override;
    void succeeded() override;
    void busyChanged(bool busy) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // What the completion needs, read before anything is sent.
    struct Preparo {
        pdv::VendaConcluida concluida;
        QString impressao;
        bool dinheiro = false;
    };
    Preparo _preparo() const;
    // The sale is recorded (answered, or found): the drawer after a cash sale, then what the completion
    // dialogs get. False when the dialog went away meanwhile.
    QCoro::Task<bool> _concluir(Preparo preparo, std::optional<VendaDocumento> venda);
    void _selecionarMetodo(const QString &codigo);
    void _adicionarPagamento();
    void _removerPagamento(int index);
    void _focarMetodos();
    void _calcularTroco();
    void _addValorRapido(int valor);
    QCoro::Task<> _selecionarCliente(Cliente cliente);
    void _limparCliente();
    void _confirmarCrediario();

    double _total() const;
    bool _crediarioValido() const;
    std::optional<pagamento::LimiteCrediario> _limite() const;
    void _refresh();
    void _ajustarAltura();
    void _refreshEntradas();
    void _refreshMetodos();
    void _refreshCrediario();
    void _refreshDinheiro();
    void _refreshAviso();
    void _restaurarEnvioIncerto();

    QWidget *_buildMetodos();
    QWidget *_buildValorSection();
    QWidget *_buildValorRecebidoSection();
    QWidget *_buildCrediarioSection();

    PdvProvider &_provider;
    ClientesProvider &_clientes;
    AuthProvider &_auth;
    ConfiguracoesProvider &_configuracoes;
    PrintService &_printService;
    qint64 _caixaId;

    pagamento::Pagamentos _pagamentos;
    std::optional<QString> _formaSelecionada;
    double _troco = 0;
    int _parcelas = 1;
    std::optional<Cliente> _clienteSelecionado;
    std::optional<LimiteCrediario> _limiteInfo;
    bool _verificandoLimite = false;
    // What the completion dialogs get, once the sale is recorded.
    std::optional<pdv::VendaConcluida> _concluida;
    QString _impressaoCupom;
    // What became of a sale whose answer never came, for the warning.
    std::optional<QString> _aviso;

    QScrollArea *_scroll;
    QWidget *_avisoBox;
    QLabel *_avisoTexto;
    QLabel *_totalLabel;
    QWidget *_entradasBox;
    QVBoxLayout *_entradasLayout;
    QLabel *_faltaLabel;
    QWidget *_metodos;
    QList<std::pair<QString, QToolButton *>> _metodoBotoes;
    QLabel *_dica;
    QWidget *_valorSection;
    QLabel *_valorTitulo;
    MoneyField *_valorController;
    QWidget *_crediarioSection;
    SearchPickerModel<Cliente> *_clientesEncontrados;
    SearchPicker *_buscaCliente;
    QWidget *_clienteBox;
    QLabel *_clienteNome;
    Spinner *_limiteSpinner;
    QWidget *_limiteBox;
    QVBoxLayout *_limiteLayout;
    QWidget *_parcelasBox;
    QList<std::pair<int, QPushButton *>> _parcelaBotoes;
    QLabel *_parcelasResumo;
    QLabel *_parcelaValor;
    QPushButton *_confirmarCrediarioBotao;
    QWidget *_dinheiroSection;
    QLabel *_recebidoTitulo;
    MoneyField *_valorRecebidoController;
    QLabel *_trocoLabel;
};
