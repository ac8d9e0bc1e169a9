#pragma once

#include "helpers/cents.h"
#include "models/venda_draft.h"
#include "providers/pdv_answers.h"

#include <QList>
#include <QString>

#include <optional>

// The arithmetic of the payment dialog, apart from its widgets. Amounts are compared, summed and
// subtracted in whole cents, so that 10.00 + 1.12 pays exactly 11.12; the values sent to the server stay
// the numbers the cashier typed.
namespace pagamento {

inline const QString kDinheiro = QStringLiteral("dinheiro");
inline const QString kCartaoCredito = QStringLiteral("cartao_credito");
inline const QString kCartaoDebito = QStringLiteral("cartao_debito");
inline const QString kPix = QStringLiteral("pix");
inline const QString kCrediario = QStringLiteral("crediario");

// The instalment counts offered for store credit.
inline const QList<int> kParcelas = {1, 2, 3, 4, 5, 6, 8, 10, 12};

// One payment entry: a method and its amount, as the sale sends it.
using Entrada = ::PagamentoDraft;

// The store-credit position, as PdvProvider answers it.
using ::LimiteCrediario;

// Why a payment cannot be recorded yet.
enum class Bloqueio {
    Nenhum,
    Incompleto,           // "Pagamento incompleto"
    RecebidoInsuficiente, // "Valor recebido insuficiente"
    SemCliente,           // "Selecione um cliente para o crediario"
    SemLimite,            // "Cliente sem limite disponivel ou bloqueado"
};
QString mensagem(Bloqueio bloqueio);

// What the sale sends beside its entries, once nothing blocks it.
struct Confirmacao {
    Bloqueio bloqueio = Bloqueio::Nenhum;
    std::optional<double> valorRecebido;
    std::optional<int> parcelas;
};

// The entries of one payment, in the order added.
class Pagamentos {
public:
    const QList<Entrada> &entradas() const { return _entradas; }
    bool isEmpty() const { return _entradas.isEmpty(); }

    void adicionar(Entrada entrada) { _entradas.append(std::move(entrada)); }
    void remover(int index);

    Cents totalPago() const;
    // What the total still asks for, never below 0.
    Cents faltante(double total) const;
    // Less than a cent remains.
    bool completo(double total) const { return faltante(total).isZero(); }
    bool temDinheiro() const { return tem(kDinheiro); }
    bool temCrediario() const { return tem(kCrediario); }
    // The cash entries' total.
    Cents dinheiro() const;

    // An amount typed for a new entry: taken when above 0 and at most a cent beyond what remains.
    enum class Valor { Aceito, Ignorado, ExcedeRestante };
    Valor avaliar(std::optional<double> valor, double total) const;

    // The change: the cash received (none counts as 0) minus the cash entries; 0 without cash entries.
    Cents troco(std::optional<double> recebido) const;

    // The checks of the confirmation, in their order: the payment is complete; the cash received (none
    // or not above 0 counts as the cash total) covers the cash entries; store credit has a customer and a
    // position that allows the total.
    Confirmacao confirmar(double total, std::optional<double> recebido, bool clienteEscolhido,
                          const std::optional<LimiteCrediario> &limite, int parcelas) const;

private:
    bool tem(const QString &forma) const;

    QList<Entrada> _entradas;
};

// An amount with two decimals and a point ("12.50"), as the dialog fills its fields.
QString textoDecimal(Cents valor);

} // namespace pagamento
