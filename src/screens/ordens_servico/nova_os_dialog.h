#pragma once

#include "models/ordem_servico_draft.h"
#include "widgets/request_dialog.h"

#include <QList>
#include <QString>

#include <utility>

class ClientesProvider;
class OrdensServicoProvider;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class ListBody;

// Opens a service order for a customer. The customers offered are the first page the shared
// ClientesProvider loads under the search the customers screen left there. Answers Accepted once the server
// accepted the order. An order whose answer never came is looked for before it goes again, as it was sent
// (its start the moment "Criar OS" was first pressed).
class NovaOsDialog : public RequestDialog {
    Q_OBJECT
public:
    NovaOsDialog(OrdensServicoProvider &ordens, ClientesProvider &clientes, QWidget *parent = nullptr);

    // Pairs of id and name, in the provider's order.
    const QList<std::pair<qint64, QString>> &clientesOferecidos() const { return _clientes; }
    bool carregandoClientes() const { return _carregandoClientes; }

    QCoro::Task<> _carregarClientes();

protected:
    std::optional<QString> refusal() override;
    QCoro::Task<Outcome> send() override;
    QCoro::Task<LookUp> lookUp() override;

private:
    OrdensServicoProvider &_ordensProvider;
    ClientesProvider &_clientesProvider;
    QList<std::pair<qint64, QString>> _clientes;
    bool _carregandoClientes = true;
    // What send() sends, made when "Criar OS" is pressed and kept while its answer is unknown.
    OrdemServicoDraft _ordem;

    ListBody *_clienteArea = nullptr;
    QComboBox *_cliente = nullptr;
    QLabel *_clienteErro = nullptr;
    QLineEdit *_pedido = nullptr;
    QPlainTextEdit *_detalhes = nullptr;
    QPlainTextEdit *_observacoes = nullptr;
};
