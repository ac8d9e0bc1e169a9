#pragma once

#include "models/ordem_servico.h"
#include "widgets/list_screen.h"

#include <QCoroTask>

class AppContext;
class ClientesProvider;
class OrdensServicoProvider;
class ProdutosProvider;
class ServicosProvider;

// The service orders screen (menu entry 14): the first page of orders with its search and status chips,
// four statistics, and the new-order, details and finishing dialogs and the cancelling of an open order.
class OrdensServicoScreen : public ListScreen {
    Q_OBJECT
public:
    explicit OrdensServicoScreen(AppContext &context, QWidget *parent = nullptr);

    RecordTableModel<OrdemServico> *modelo() const { return _modelo; }
    // A status value; the empty text is "Todas".
    QString statusSelecionado() const { return _statusSelecionado; }

private:
    OrdensServicoScreen(AppContext &context, OrdensServicoProvider &provider, QWidget *parent);

    void _setStatusFilter(const QString &status);
    QCoro::Task<> _abrirNovaOs();
    QCoro::Task<> _abrirDetalhes(OrdemServico ordem);
    QCoro::Task<> _finalizarOs(OrdemServico ordem);
    QCoro::Task<> _confirmarCancelamento(OrdemServico ordem);

    OrdensServicoProvider &_provider;
    ClientesProvider &_clientes;
    ServicosProvider &_servicos;
    ProdutosProvider &_produtos;
    QString _statusSelecionado;
    RecordTableModel<OrdemServico> *_modelo = nullptr;
};
