#pragma once

#include "helpers/clock.h"
#include "models/relatorio.h"
#include "models/usuario.h"
#include "screens/relatorios/periodo.h"
#include "widgets/record_table_model.h"

#include <QCoroTask>
#include <QWidget>

#include <optional>

class AppContext;
class ConfiguracoesProvider;
class QComboBox;
class QLabel;
class QStackedWidget;
class RankingBarChart;
class RelatoriosProvider;
class SeletorDePeriodo;
class StatCard;

// The commissions section of the reports: a seller filter and a period, three cards and a chart from the
// per-seller summary, the summary table and the detail of each commission (the first page of 50).
class SecaoComissoes : public QWidget {
    Q_OBJECT
public:
    SecaoComissoes(AppContext &context, Clock relogio, QWidget *parent = nullptr);

    // The commissions and then their summary of the period and seller; completes when both have.
    QCoro::Task<> carregarComissoes();
    // The users offered by the seller filter; a failure leaves them as they were.
    QCoro::Task<> carregarVendedores();

    const relatorios::Periodo &periodo() const;
    std::optional<qint64> idVendedor() const { return _idVendedor; }
    // The name of the chosen seller among the loaded users; none for every seller or one no longer there.
    std::optional<QString> nomeDoVendedor() const;
    const QList<Usuario> &vendedores() const { return _vendedores; }

    SeletorDePeriodo *seletor() const { return _seletor; }
    QComboBox *filtroDeVendedor() const { return _filtro; }
    QAbstractItemModel *resumo() const { return _modeloResumo; }
    QAbstractItemModel *detalhe() const { return _modeloDetalhe; }
    StatCard *card(int indice) const { return _cards.value(indice); }
    RankingBarChart *grafico() const { return _grafico; }
    // Whether the progress circle stands in place of the section.
    bool carregando() const;

private:
    void _mostrar();
    void _mostrarVendedores();
    void _escolherVendedor(int indice);

    RelatoriosProvider &_relatorios;
    ConfiguracoesProvider &_configuracoes;
    Clock _relogio;
    std::optional<qint64> _idVendedor;
    QList<Usuario> _vendedores;

    QStackedWidget *_paginas;
    QComboBox *_filtro;
    SeletorDePeriodo *_seletor;
    QList<StatCard *> _cards;
    QWidget *_blocoResumo;
    RankingBarChart *_grafico;
    RecordTableModel<ResumoComissao> *_modeloResumo;
    RecordTableModel<Comissao> *_modeloDetalhe;
    QWidget *_tabelaDetalhe;
    QLabel *_semComissoes;
};
