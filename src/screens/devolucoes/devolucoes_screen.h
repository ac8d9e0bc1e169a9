#pragma once

#include "models/devolucao.h"
#include "widgets/list_body.h"
#include "widgets/list_screen.h"

#include <QCoroTask>

class AppContext;
class DevolucoesProvider;
class FilterChip;
class QLabel;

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
class DevolucoesScreen : public ListScreen {
    Q_OBJECT
public:
    explicit DevolucoesScreen(AppContext &context, QWidget *parent = nullptr);

    RecordTableModel<Devolucao> *modelo() const { return _modelo; }
    devolucoes_screen::Pagina pagina() const;
    QLabel *erroTexto() const;
    StatCard *cardTotal() const { return cartoes().at(0); }
    StatCard *cardDevolucoes() const { return cartoes().at(1); }
    StatCard *cardTrocas() const { return cartoes().at(2); }
    StatCard *cardValor() const { return cartoes().at(3); }
    // "Todas", "Devoluções", "Trocas", "Finalizadas", "Pendentes".
    FilterChip *chip(const QString &rotulo) const;

    QCoro::Task<> _showNovaDevolucaoDialog();
    QCoro::Task<> _showDetalhes(qint64 id);

private:
    static Config _configuracao(DevolucoesProvider &provider, DevolucoesScreen *tela);
    QWidget *_linhaDeFiltros();
    void _marcarFiltros();

    DevolucoesProvider &_provider;
    QList<FilterChip *> _chips;
    RecordTableModel<Devolucao> *_modelo = nullptr;
};
