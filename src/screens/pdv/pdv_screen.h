#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>

class AppContext;
class PdvCartTable;
class PdvControlPanel;
class PdvFooter;
class PdvHeader;
class PdvProvider;
class QKeyEvent;

// The checkout: the header, the cart, the product entry panel and the footer, run by function keys. The
// sale itself lives in the shared PdvProvider, so a cart left behind is there again at the next entry.
//
// Every key pressed anywhere inside the screen is observed, never consumed (a field with the focus still
// gets it); keys go to a dialog while one is open over the screen. Each key runs one private operation;
// the dialogs that arrive with their own areas plug into the hooks below.
class PdvScreen : public QWidget {
    Q_OBJECT
public:
    PdvScreen(AppContext &context, std::function<void()> onExit, QWidget *parent = nullptr);
    ~PdvScreen() override;

    PdvHeader *header() const { return _header; }
    PdvCartTable *cartTable() const { return _cartTable; }
    PdvControlPanel *controlPanel() const { return _controlPanel; }
    PdvFooter *footer() const { return _footer; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QCoro::Task<> _entrar();
    void _handleKeyEvent(QKeyEvent *event);
    // Runs a command on the cart's lines once every scan entered before it has landed, so that it sees the
    // lines the cashier scanned (Delete removes the line just scanned, F9 charges it). One command waits at
    // a time: pressing again while it waits is the same press. Dropped when a dialog is open by then.
    void _aposScans(std::function<void()> comando);
    // The same, at once over a cart in doubt (PdvProvider::carrinhoEmDuvida): its scans wait for the doubt.
    void _aposScansOuJa(std::function<void()> comando);
    // Over a cart in doubt a change is refused with the line that says why; answers whether it was.
    bool _recusarEmDuvida();

    QCoro::Task<> _showPaymentDialog();
    QCoro::Task<> _mostrarAbrirCaixaObrigatorio();
    QCoro::Task<> _confirmCancelSale();
    // Over a cart in doubt: gives up the sale or quote sent, after a warning that it may be recorded.
    QCoro::Task<> _desistirEmDuvida();
    QCoro::Task<> _deleteLastItem();
    QCoro::Task<> _showAlterarQuantidade();
    QCoro::Task<> _showShortcutsHelp();
    QCoro::Task<> _abrirGaveta();

    // --- Hooks for the dialogs that come with the next areas; each does nothing until its dialog is wired.
    // F3: the price check.
    void _showConsultarPreco();
    // F4: the scale, then the weight into the last line.
    void _showBalanca();
    // F6: exchange and return.
    void _showTrocaDevolucao();
    // F7 and the panel's "Salvar Orcamento": the cart saved as a quote.
    void _salvarOrcamento();
    // F8: a pending quote loaded into the cart.
    void _showEscolherOrcamento();
    // After the check before payment (F9, "Finalizar"): the payment dialog on an open register.
    void _abrirPaymentDialog(qint64 caixaId);
    // F9 over a sale or quote whose answer never came, and F7 over such a quote: its search, in the payment
    // dialog or the quote flow, instead of anything new. Answers whether there was one.
    bool _resolverEnvioIncerto();
    // The keyboard help's "Desconto".
    void _showDiscountDialog();
    // The panel's "Informar Cliente".
    void _showInformarCliente();
    // F11: the seller.
    void _showInformarVendedor();

    AppContext &_context;
    PdvProvider &_provider;
    std::function<void()> _onExit;
    PdvHeader *_header;
    PdvCartTable *_cartTable;
    PdvControlPanel *_controlPanel;
    PdvFooter *_footer;
    std::function<void()> _comandoAposScans;
    // The press being handled, to know it again as it travels up to the parents.
    const QKeyEvent *_ultimaTecla = nullptr;
    quint64 _ultimaTeclaQuando = 0;
    QPointer<QWidget> _ultimaTeclaAlvo;
};
