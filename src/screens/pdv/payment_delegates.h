#pragma once

#include "providers/pdv_answers.h"
#include "screens/pdv/payment_rules.h"

#include <QList>
#include <QString>

#include <functional>

class QFrame;
class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class QWidget;

// The painted buttons and rows of the payment dialog.
namespace pagamento {

// A payment method as its button shows it.
struct Metodo {
    QString codigo;
    QString icone;
};
// In the order of their buttons, three to a row.
const QList<Metodo> &metodos();

// One payment method: its icon above its label; chosen, tinted and outlined in the primary colour; disabled,
// faded (marcarMetodo).
QToolButton *metodoButton(const Metodo &metodo, QWidget *parent);
void marcarMetodo(QToolButton *button, const Metodo &metodo, bool escolhido, bool habilitado);

// A choice among a few (instalment counts), highlighted when chosen.
void marcarEscolha(QPushButton *button, bool escolhido);

// One payment entry: a check mark, its method, its amount in green and a cross that runs `remover`.
QFrame *entradaRow(const Entrada &entrada, const std::function<void()> &remover, QWidget *parent);

// The credit position in its box (emptied before): red with "Cliente bloqueado - parcelas em atraso" for a
// blocked customer, else green with the limit, the balance owed and what is available.
void mostrarLimite(const LimiteCrediario &limite, QWidget *box, QVBoxLayout *layout);

// A section's heading.
QLabel *heading(const QString &text, QWidget *parent);

} // namespace pagamento
