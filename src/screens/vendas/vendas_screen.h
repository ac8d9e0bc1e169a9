#pragma once

#include "models/venda.h"
#include "widgets/date_range_picker.h"
#include "widgets/icon_actions_delegate.h"
#include "widgets/list_body.h"
#include "widgets/record_table_model.h"

#include <QCoroTask>
#include <QWidget>

#include <optional>

class AppContext;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class StatCard;
class VendasProvider;

namespace vendas_screen {

enum Coluna {
    ColunaNumero,
    ColunaTipo,
    ColunaStatus,
    ColunaFormaPgto,
    ColunaItens,
    ColunaTotal,
    ColunaData,
    ColunaAcoes
};

// What the body shows, the first that holds: a load runs, a failure is held, the list is empty, the table.
using Pagina = ListBody::Pagina;

// The row actions, in their order, and which a row offers by its status as stored: the details always; the
// receipt for a finished sale; the conversion for a quote; the cancelling for a finished sale or a quote.
enum Acao { AcaoDetalhes, AcaoRecibo, AcaoConverter, AcaoCancelar };
const QList<IconActionsDelegate::Acao> &acoes();
bool oferece(const Venda &venda, Acao acao);
// The actions a row offers, in the order they stand.
QList<IconActionsDelegate::Acao> acoesDe(const Venda &venda);

} // namespace vendas_screen

// The sales history (menu entry 4), "Orcamentos e Vendas": the page of sales and quotes the shared
// VendasProvider holds, filtered by type, status, period and number, counted in four cards, with the
// details, the receipt reprint, the conversion of a quote and the cancelling per row, and the new quote.
//
// The controls start empty at every visit while the provider keeps its filters: the first load runs under
// those, and every later one rebuilds the provider's filters from the controls.
class VendasScreen : public QWidget {
    Q_OBJECT
public:
    explicit VendasScreen(AppContext &context, QWidget *parent = nullptr);

    QAbstractItemModel *modelo() const { return _modelo; }
    QTableView *tabela() const { return _tabela; }
    vendas_screen::Pagina pagina() const;
    QLabel *erroTexto() const { return _corpo->erroTexto(); }
    StatCard *cardFinalizadas() const { return _finalizadas; }
    StatCard *cardOrcamentos() const { return _orcamentos; }
    StatCard *cardCanceladas() const { return _canceladas; }
    StatCard *cardTotal() const { return _totalRegistros; }
    QLineEdit *campoBusca() const { return _busca; }
    QComboBox *tipoCombo() const { return _tipo; }
    QComboBox *statusCombo() const { return _status; }
    QPushButton *botaoPeriodo() const { return _periodoBotao; }
    QPushButton *botaoLimpar() const { return _limpar; }
    const std::optional<DateRange> &periodo() const { return _periodo; }

    void _aplicarFiltros();
    void _limparFiltros();
    QCoro::Task<> _selecionarPeriodo();
    QCoro::Task<> _novoOrcamento();
    QCoro::Task<> _abrirDetalhe(Venda venda);
    QCoro::Task<> _imprimirRecibo(Venda venda);
    QCoro::Task<> _converterOrcamento(Venda venda);
    QCoro::Task<> _cancelarVenda(Venda venda);

private:
    QWidget *_buildTopBar();
    QWidget *_buildStatCards();
    QWidget *_buildFilters();
    QWidget *_buildBody();
    void _atualizar();
    void _atualizarFiltros();
    void _acionar(int row, int acao);

    AppContext &_context;
    VendasProvider &_provider;
    std::optional<DateRange> _periodo;

    QLineEdit *_busca;
    StatCard *_finalizadas;
    StatCard *_orcamentos;
    StatCard *_canceladas;
    StatCard *_totalRegistros;
    QComboBox *_tipo;
    QComboBox *_status;
    QPushButton *_periodoBotao;
    QPushButton *_limpar;
    ListBody *_corpo;
    RecordTableModel<Venda> *_modelo;
    QTableView *_tabela;
};
