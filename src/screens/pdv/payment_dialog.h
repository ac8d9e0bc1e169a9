#pragma once

#include "widgets/request_dialog.h"

#include <QList>

#include <optional>

class AppContext;
class CrediarioSection;
class PaymentSession;
class PrintService;
class MoneyField;
class QLabel;
class QScrollArea;
class QToolButton;
class QVBoxLayout;
namespace pagamento {
struct Metodo;
}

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
// Found, it completes as a recorded sale; not found, the payment may be confirmed again. Closing it before
// asks; opened again over such a sale, the dialog shows what was sent and offers the same search.
//
// The entries, the change, the customer and the recording are its PaymentSession's; the dialog lays them out,
// keeps the keyboard where the cashier goes next, and shows the messages.
class PaymentDialog : public RequestDialog {
    Q_OBJECT
public:
    PaymentDialog(AppContext &context, qint64 caixaId, QWidget *parent = nullptr);

    // What the dialog shows and records through.
    const PaymentSession &sessao() const { return *_sessao; }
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
    // The cashier named the sale `escolhida` as the one sent.
    static QCoro::Task<Outcome> _escolhida(PaymentSession &sessao, RegistroParecido escolhida);
    void _selecionarMetodo(const QString &codigo);
    void _adicionarPagamento();
    void _removerPagamento(int index);
    void _focarMetodos();
    void _limiteVerificado();

    void _refresh();
    void _ajustarAltura();
    void _refreshEntradas();
    void _refreshMetodos();
    void _refreshDinheiro();
    void _refreshAviso();

    QWidget *_buildAviso();
    QWidget *_buildMetodos();
    QWidget *_buildValorSection();
    QWidget *_buildValorRecebidoSection();

    PaymentSession *_sessao;
    PrintService &_printService;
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
    QList<std::pair<const pagamento::Metodo *, QToolButton *>> _metodoBotoes;
    QLabel *_dica;
    QWidget *_valorSection;
    QLabel *_valorTitulo;
    MoneyField *_valorController;
    CrediarioSection *_crediario;
    QWidget *_dinheiroSection;
    QLabel *_recebidoTitulo;
    MoneyField *_valorRecebidoController;
    QLabel *_trocoLabel;
};
