#pragma once

#include "providers/estoque_provider.h"
#include "widgets/list_body.h"
#include "widgets/record_table_model.h"

#include <QCoroTask>
#include <QDate>
#include <QWidget>

#include <optional>

class AppContext;
class ProdutosProvider;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;

namespace estoque_screen {

// What a tab shows, the first that holds: a load runs, a load failed, its list is empty, or its table.
using Pagina = ListBody::Pagina;

// A tab's body: the spinner, the error state with "Tentar novamente", the empty state and the table.
class CorpoDaAba : public QWidget {
    Q_OBJECT
public:
    CorpoDaAba(QAbstractItemModel *modelo, const QString &iconeVazio, std::function<QColor()> corVazio,
               const QString &mensagemVazia, QWidget *parent = nullptr);

    void mostrar(Pagina pagina, const QString &erro);
    Pagina pagina() const { return _paginas->pagina(); }
    QTableView *tabela() const { return _tabela; }

signals:
    void tentarNovamente();

private:
    ListBody *_paginas;
    QTableView *_tabela;
};

// The history's filter bar and its table; the choices live only while the tab is on screen.
class HistoricoTab : public QWidget {
    Q_OBJECT
public:
    HistoricoTab(EstoqueProvider &provider, QWidget *parent = nullptr);

    CorpoDaAba *corpo() const { return _corpo; }
    QAbstractItemModel *modelo() const { return _modelo; }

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
    void atualizar(Pagina pagina, const QString &erro);

    QCoro::Task<> _selecionarData(bool inicio);
    void _aplicarFiltros();
    void _limparFiltros();

private:
    QWidget *_buildFiltros();

    EstoqueProvider &_provider;
    RecordTableModel<MovimentoEstoque> *_modelo;
    CorpoDaAba *_corpo;
    QComboBox *_tipo;
    QComboBox *_ocorrencia;
    QLineEdit *_inicio;
    QLineEdit *_fim;
    std::optional<QDate> _dataInicio;
    std::optional<QDate> _dataFim;
    QList<MovimentoEstoque> _mostrada;
};

} // namespace estoque_screen

// The stock screen (menu entry 3): the stock position, the products below their minimum and the history
// of movements, each in a tab over the shared EstoqueProvider, and the manual stock movement.
class EstoqueScreen : public QWidget {
    Q_OBJECT
public:
    explicit EstoqueScreen(AppContext &context, QWidget *parent = nullptr);

    enum Aba { Posicao = 0, AbaixoMinimo = 1, Historico = 2 };

    QTabWidget *abas() const { return _tabs; }
    estoque_screen::CorpoDaAba *corpo(Aba aba) const;
    QAbstractItemModel *modelo(Aba aba) const;
    estoque_screen::HistoricoTab *historicoTab() const { return _historico; }

    void _loadCurrentTab();
    void _refresh();
    QCoro::Task<> _abrirMovimentacao();

private:
    void _onTabChanged(int index);
    void _atualizar();

    EstoqueProvider &_estoque;
    ProdutosProvider &_produtos;
    QTabWidget *_tabs;
    RecordTableModel<PosicaoEstoque> *_modeloPosicao;
    RecordTableModel<PosicaoEstoque> *_modeloAbaixo;
    estoque_screen::CorpoDaAba *_posicao;
    estoque_screen::CorpoDaAba *_abaixo;
    estoque_screen::HistoricoTab *_historico;
    QList<PosicaoEstoque> _posicaoMostrada;
    QList<PosicaoEstoque> _abaixoMostrada;
};
