#pragma once

#include "models/venda.h"
#include "widgets/date_range_picker.h"
#include "widgets/icon_actions_delegate.h"
#include "widgets/list_body.h"
#include "widgets/list_screen.h"

#include <QCoroTask>

#include <optional>

class AppContext;
class QComboBox;
class QLabel;
class QPushButton;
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
class VendasScreen : public ListScreen {
    Q_OBJECT
public:
    explicit VendasScreen(AppContext &context, QWidget *parent = nullptr);

    RecordTableModel<Venda> *modelo() const { return _modelo; }
    vendas_screen::Pagina pagina() const;
    QLabel *erroTexto() const;
    StatCard *cardFinalizadas() const { return cartoes().at(0); }
    StatCard *cardOrcamentos() const { return cartoes().at(1); }
    StatCard *cardCanceladas() const { return cartoes().at(2); }
    StatCard *cardTotal() const { return cartoes().at(3); }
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
    static Config _configuracao(VendasProvider &provider, VendasScreen *tela);
    QWidget *_linhaDeFiltros();
    void _atualizarFiltros();
    void _acionar(const Venda &venda, vendas_screen::Acao acao);

    AppContext &_context;
    VendasProvider &_provider;
    std::optional<DateRange> _periodo;

    QComboBox *_tipo = nullptr;
    QComboBox *_status = nullptr;
    QPushButton *_periodoBotao = nullptr;
    QPushButton *_limpar = nullptr;
    RecordTableModel<Venda> *_modelo = nullptr;
};
