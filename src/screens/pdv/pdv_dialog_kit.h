#pragma once

class PdvProvider;
class QLayout;
class QWidget;

// Small pieces the checkout's screen and dialogs share.
namespace pdv {

// Deletes every widget and spacing of a layout, for lists rebuilt from their data.
void clearLayout(QLayout *layout);
// Shows at once the rows just added to a container already on screen (a layout would show them only on the
// next turn of the event loop), so that what the data says is on screen as soon as it is set.
void showAdded(QWidget *container);

// While the cart is in doubt (PdvProvider::carrinhoEmDuvida) a change of it is refused: the line says why
// and what to do, in the window of `onde`. Answers whether it refused.
bool recusarEmDuvida(QWidget *onde, const PdvProvider &provider);
// Once the cart is settled, that line, should it still show, would say otherwise: it goes.
void apagarRecusaEmDuvida(QWidget *onde, const PdvProvider &provider);

} // namespace pdv
