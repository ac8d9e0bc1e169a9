#pragma once

#include "models/cliente.h"

#include <QList>
#include <QWidget>

#include <utility>

class ClientesProvider;
class PaymentSession;
class QLabel;
class QPushButton;
class QVBoxLayout;
class SearchPicker;
template <typename T> class SearchPickerModel;
class Spinner;

// The payment dialog's store-credit section, over its PaymentSession: the customer search (or the customer
// chosen, with a cross that clears it), the credit position, the instalments with the amount of each, and
// "Confirmar Crediario", which adds the one entry for the whole total.
class CrediarioSection : public QWidget {
    Q_OBJECT
public:
    CrediarioSection(PaymentSession &sessao, ClientesProvider &clientes, QWidget *parent);

    // Shows what the session holds.
    void refresh();
    // Where the keyboard goes when store credit is chosen: the search, unless a customer is chosen.
    void focarBusca();
    // Opened again over a sale sent with store credit: the search field holds the customer's name, as after
    // a choice.
    void mostrarClienteRestaurado();
    QPushButton *botaoConfirmar() const { return _confirmarCrediarioBotao; }

    // The customers of the last search, and whether one runs.
    const QList<Cliente> &clientesEncontrados() const;
    bool isBuscandoClientes() const;

signals:
    // A customer was chosen or cleared: the dialog shows the whole payment again.
    void mudou();
    // The store-credit entry was added.
    void creditoConfirmado();
    // The list of customers found grew or shrank.
    void alturaMudou();

private:
    void _selecionarCliente(Cliente cliente);
    void _limparCliente();
    void _confirmarCrediario();
    QWidget *_buildClienteBox();
    QWidget *_buildParcelas();

    PaymentSession &_sessao;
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
};
