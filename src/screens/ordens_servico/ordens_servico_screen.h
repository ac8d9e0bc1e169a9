#pragma once

#include "models/ordem_servico.h"

#include <QCoroTask>
#include <QWidget>

class AppContext;
class ClientesProvider;
class OrdensServicoProvider;
class ProdutosProvider;
class FilterChipGroup;
class QLabel;
class QLineEdit;
class ListBody;
class QTableView;
class ServicosProvider;
class StatCard;
template <typename T> class RecordTableModel;

// The service orders screen (menu entry 14): the first page of orders with its search and status chips,
// four statistics, and the new-order, details and finishing dialogs and the cancelling of an open order.
class OrdensServicoScreen : public QWidget {
    Q_OBJECT
public:
    explicit OrdensServicoScreen(AppContext &context, QWidget *parent = nullptr);

    enum class Area { Carregando, Erro, Vazio, Tabela };
    Area area() const;
    RecordTableModel<OrdemServico> *modelo() const { return _modelo; }
    QTableView *tabela() const { return _tabela; }
    QString statusSelecionado() const { return _statusSelecionado; }

    void _onSearch(const QString &texto);
    // A status value; the empty text is "Todas".
    void _setStatusFilter(const QString &status);
    QCoro::Task<> _abrirNovaOs();
    QCoro::Task<> _abrirDetalhes(OrdemServico ordem);
    QCoro::Task<> _finalizarOs(OrdemServico ordem);
    QCoro::Task<> _confirmarCancelamento(OrdemServico ordem);

private:
    void _refresh();
    QWidget *_buildHeader();
    QWidget *_buildStatCards();
    QWidget *_buildSearchRow();
    QWidget *_buildBody();

    OrdensServicoProvider &_provider;
    ClientesProvider &_clientes;
    ServicosProvider &_servicos;
    ProdutosProvider &_produtos;
    QString _statusSelecionado;
    StatCard *_total = nullptr;
    StatCard *_abertas = nullptr;
    StatCard *_finalizadas = nullptr;
    StatCard *_canceladas = nullptr;
    QLineEdit *_busca = nullptr;
    FilterChipGroup *_chips = nullptr;
    ListBody *_corpo = nullptr;
    RecordTableModel<OrdemServico> *_modelo = nullptr;
    QTableView *_tabela = nullptr;
};
