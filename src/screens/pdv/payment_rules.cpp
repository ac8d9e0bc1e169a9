/*
 * Keeps the payment rules behind the dialog: block messages, sums and differences in Cents, the
 * check of an amount before it is added, the change, and the confirmation checks in their fixed
 * order. Comparisons are made in whole cents, while the values placed into a Confirmacao are the
 * doubles from the entries or the reading.
 */
#include "screens/pdv/payment_rules.h"

#include <algorithm>

namespace pagamento {

QString mensagem(Bloqueio bloqueio) {
    switch (bloqueio) {
    case Bloqueio::Nenhum:
        // No block gives an empty message.
        return {};
    case Bloqueio::Incompleto:
        return QStringLiteral("Pagamento incompleto");
    case Bloqueio::RecebidoInsuficiente:
        return QStringLiteral("Valor recebido insuficiente");
    case Bloqueio::SemCliente:
        return QStringLiteral("Selecione um cliente para o crediario");
    case Bloqueio::SemLimite:
        return QStringLiteral("Cliente sem limite disponivel ou bloqueado");
    }
    return {};
}

void Pagamentos::remover(int index) {
    // An index outside the list is ignored.
    if (index >= 0 && index < _entradas.size()) _entradas.removeAt(index);
}

Cents Pagamentos::totalPago() const {
    return Cents::sum(_entradas, &Entrada::valor);
}

Cents Pagamentos::faltante(double total) const {
    // Example: a total of 11.12 paid by 10.00 + 1.12 leaves 0; paying 12.00 clamps to 0 rather
    // than -0.88.
    return std::max(Cents(), Cents::of(total) - totalPago());
}

Cents Pagamentos::dinheiro() const {
    Cents soma;
    for (const Entrada &e : _entradas)
        if (e.forma == kDinheiro) soma += Cents::of(e.valor);
    return soma;
}

bool Pagamentos::tem(const QString &forma) const {
    return std::any_of(_entradas.cbegin(), _entradas.cend(),
                       [&](const Entrada &e) { return e.forma == forma; });
}

Pagamentos::Valor Pagamentos::avaliar(std::optional<double> valor, double total) const {
    // Checked in order: missing or not above 0 is Ignorado before any comparison with what
    // remains.
    if (!valor || Cents::of(*valor) <= Cents()) return Valor::Ignorado;
    // One cent of slack: with 10.00 remaining, 10.01 is accepted and 10.02 exceeds.
    if (Cents::of(*valor) > faltante(total) + Cents::fromCents(1)) return Valor::ExcedeRestante;
    return Valor::Aceito;
}

Cents Pagamentos::troco(std::optional<double> recebido) const {
    if (!temDinheiro()) return {};
    // Can be negative when the reading falls short of the cash entries.
    return Cents::of(recebido.value_or(0)) - dinheiro();
}

Confirmacao Pagamentos::confirmar(double total, std::optional<double> recebido, bool clienteEscolhido,
                                  const std::optional<LimiteCrediario> &limite, int parcelas) const {
    Confirmacao c;
    // The first check that fails returns its block at once, and later checks are not run.
    if (!completo(total)) {
        c.bloqueio = Bloqueio::Incompleto;
        return c;
    }
    if (temDinheiro()) {
        // Sent as typed; without a reading, the cash entries as the cashier typed them.
        double emDinheiro = 0;
        for (const Entrada &e : _entradas)
            if (e.forma == kDinheiro) emDinheiro += e.valor;
        // Example: a 30.00 cash entry with no reading sends 30.00; a reading of 25.00 blocks as
        // RecebidoInsuficiente.
        const double valor = recebido && Cents::of(*recebido) > Cents() ? *recebido : emDinheiro;
        if (Cents::of(valor) < dinheiro()) {
            c.bloqueio = Bloqueio::RecebidoInsuficiente;
            return c;
        }
        c.valorRecebido = valor;
    }
    if (temCrediario()) {
        if (!clienteEscolhido) {
            c.bloqueio = Bloqueio::SemCliente;
            return c;
        }
        // A missing position counts as one that does not allow the total.
        if (!limite || !limite->permite(total)) {
            c.bloqueio = Bloqueio::SemLimite;
            return c;
        }
        c.parcelas = parcelas;
    }
    return c;
}

QString textoDecimal(Cents valor) {
    // Example: 12.5 becomes "12.50".
    return QString::number(valor.amount(), 'f', 2);
}

} // namespace pagamento
