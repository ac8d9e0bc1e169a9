#pragma once

#include "providers/estoque_provider.h"
#include "widgets/list_body.h"
#include "widgets/list_screen.h"
#include "widgets/record_table_model.h"

#include <QCoroTask>
#include <QDate>
#include <QWidget>

#include <optional>

class AppContext;
class ProdutosProvider;
class QComboBox;
class QLineEdit;

namespace estoque_screen {

// What a tab shows, the first that holds: a load runs, a load failed, its list is empty, or its table.
using Pagina = ListBody::Pagina;

// The history's filter bar, above its table; the choices live only while the tab is on screen.
class FiltrosDoHistorico : public QWidget {
    Q_OBJECT
public:
    FiltrosDoHistorico(EstoqueProvider &provider, QWidget *parent = nullptr);

    // The choices as they stand.
    std::optional<QString> tipo() const;
    std::optional<QString> ocorrencia() const;
    std::optional<QDate> dataInicio() const { return _dataInicio; }
    std::optional<QDate> dataFim() const { return _dataFim; }
    void setDataInicio(std::optional<QDate> dia);
    void setDataFim(std::optional<QDate> dia);
    // The filter of "Filtrar": the start day at 00:00, the day after the end day at 00:00.
    EstoqueHistoricoFiltro filtro() const;

    // Every choice back to none, without loading.
    void esquecerFiltros();

    QCoro::Task<> _selecionarData(bool inicio);
    void _aplicarFiltros();
    void _limparFiltros();

private:
    QWidget *_buildFiltros();

    EstoqueProvider &_provider;
    QComboBox *_tipo;
    QComboBox *_ocorrencia;
    QLineEdit *_inicio;
    QLineEdit *_fim;
    std::optional<QDate> _dataInicio;
    std::optional<QDate> _dataFim;
};

} // namespace estoque_screen

// The stock screen (menu entry 3): the stock position, the products below their minimum and the history
// of movements, each in a tab over the shared EstoqueProvider, and the manual stock movement.
class EstoqueScreen : public ListScreen {
    Q_OBJECT
public:
    explicit EstoqueScreen(AppContext &context, QWidget *parent = nullptr);

    enum Aba { Posicao = 0, AbaixoMinimo = 1, Historico = 2 };

    ListBody *corpo(Aba aba) const { return corpoDaAba(aba); }
    QAbstractItemModel *modelo(Aba aba) const;
    estoque_screen::FiltrosDoHistorico *filtrosDoHistorico() const { return _filtros; }

    // The list of the tab on screen.
    void _loadCurrentTab();
    QCoro::Task<> _abrirMovimentacao();

private:
    EstoqueScreen(AppContext &context, EstoqueProvider &estoque, QWidget *parent);

    EstoqueProvider &_estoque;
    ProdutosProvider &_produtos;
    RecordTableModel<PosicaoEstoque> *_modeloPosicao;
    RecordTableModel<PosicaoEstoque> *_modeloAbaixo;
    RecordTableModel<MovimentoEstoque> *_modeloHistorico;
    estoque_screen::FiltrosDoHistorico *_filtros;
    QList<PosicaoEstoque> _posicaoMostrada;
    QList<PosicaoEstoque> _abaixoMostrada;
    QList<MovimentoEstoque> _historicoMostrado;
};
