#pragma once

#include "models/devolucao.h"
#include "widgets/list_body.h"
#include "widgets/record_table_model.h"

#include <QCoroTask>
#include <QWidget>

class AppContext;
class DevolucoesProvider;
class FilterChip;
class QLabel;
class QTableView;
class StatCard;

namespace devolucoes_screen {

enum Coluna {
    ColunaId,
    ColunaVenda,
    ColunaTipo,
    ColunaCliente,
    ColunaMotivo,
    ColunaValor,
    ColunaRestituicao,
    ColunaStatus,
    ColunaData,
    ColunaAcoes
};

// What the table area shows, the first that holds: a load runs, a failure is held, no return, the table.
using Pagina = ListBody::Pagina;

} // namespace devolucoes_screen

// Exchanges and returns (menu entry 15): the returns recorded against sales with four counters, the type
// and status chips, the details of one return and the new return. Everything comes from the shared
// DevolucoesProvider, whose filters outlast the screen.
class DevolucoesScreen : public QWidget {
    Q_OBJECT
public:
    explicit DevolucoesScreen(AppContext &context, QWidget *parent = nullptr);

    QAbstractItemModel *modelo() const { return _modelo; }
    QTableView *tabela() const { return _tabela; }
    devolucoes_screen::Pagina pagina() const;
    QLabel *erroTexto() const { return _area->erroTexto(); }
    StatCard *cardTotal() const { return _total; }
    StatCard *cardDevolucoes() const { return _devolucoes; }
    StatCard *cardTrocas() const { return _trocas; }
    StatCard *cardValor() const { return _valor; }
    // "Todas", "Devoluções", "Trocas", "Finalizadas", "Pendentes".
    FilterChip *chip(const QString &rotulo) const;

    QCoro::Task<> _showNovaDevolucaoDialog();
    QCoro::Task<> _showDetalhes(qint64 id);

private:
    QWidget *_buildHeader();
    QWidget *_buildStatCards();
    QWidget *_buildFilters();
    QWidget *_buildTable();
    void _atualizar();

    AppContext &_context;
    DevolucoesProvider &_provider;
    StatCard *_total;
    StatCard *_devolucoes;
    StatCard *_trocas;
    StatCard *_valor;
    QList<FilterChip *> _chips;
    ListBody *_area;
    RecordTableModel<Devolucao> *_modelo;
    QTableView *_tabela;
};
