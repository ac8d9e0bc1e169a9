#pragma once

#include "models/cliente.h"
#include "widgets/list_screen.h"

#include <QCoroTask>

#include <optional>

class AppContext;
class ClientesProvider;

// The customers screen (menu entry 6): the provider's first page of customers with its search, three
// statistics and each customer's edit, deactivation and deletion. The list, its search and its count live
// in the shared ClientesProvider, so the screen reopens with the last search while its box starts empty.
class ClientesScreen : public ListScreen {
    Q_OBJECT
public:
    explicit ClientesScreen(AppContext &context, QWidget *parent = nullptr);

    RecordTableModel<Cliente> *modelo() const { return _modelo; }

private:
    ClientesScreen(ClientesProvider &provider, QWidget *parent);

    QCoro::Task<> _abrirFormulario(std::optional<Cliente> cliente = std::nullopt);
    QCoro::Task<> _confirmarInativacao(Cliente cliente);
    QCoro::Task<> _confirmarExclusao(Cliente cliente);

    ClientesProvider &_provider;
    RecordTableModel<Cliente> *_modelo = nullptr;
};
