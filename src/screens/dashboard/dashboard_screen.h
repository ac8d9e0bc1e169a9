#pragma once

#include "helpers/clock.h"

#include <QCoroTask>
#include <QWidget>

#include <functional>

class AppContext;
class AuthProvider;
class CaixasProvider;
class ChartCard;
class EstoqueProvider;
class LoadingWidget;
class PaymentPieChart;
class ProdutosProvider;
class QStackedWidget;
class QToolButton;
class RelatoriosProvider;
class SalesLineChart;
class Spinner;
class StatCard;
class VendasProvider;

// The first screen after sign-in (menu entry 0): the counts of products, of items below their minimum
// stock and of sales for everyone; for administrators also the registers' cash, today's revenue and the
// sales of the last seven days in two charts; and quick actions to the checkout, the products and the
// stock. Every figure comes from the shared providers after one load of them all.
class DashboardScreen : public QWidget {
    Q_OBJECT
public:
    // Quick actions go through the frame's menu selection, which opens only what the user may open.
    DashboardScreen(AppContext &context, std::function<void(int)> onNavigate, QWidget *parent = nullptr,
                    Clock relogio = systemClock());

    bool isLoading() const { return _isLoading; }
    int totalProdutos() const { return _totalProdutos; }
    int estoqueBaixo() const { return _estoqueBaixo; }
    int contagemVendas() const { return _contagemVendas; }
    double saldoCaixa() const { return _saldoCaixa; }
    double faturamentoHoje() const { return _faturamentoHoje; }

    // Loads every provider the screen shows (the charts too, for an administrator) and takes the figures.
    QCoro::Task<> _loadData();

private:
    bool _isAdmin() const;
    void _mostrar();
    void _mostrarGraficos();
    QWidget *_buildConteudo();

    AuthProvider &_auth;
    ProdutosProvider &_produtos;
    VendasProvider &_vendas;
    CaixasProvider &_caixas;
    EstoqueProvider &_estoque;
    RelatoriosProvider &_relatorios;
    std::function<void(int)> _onNavigate;
    Clock _relogio;

    bool _isLoading = true;
    int _totalProdutos = 0;
    int _estoqueBaixo = 0;
    int _contagemVendas = 0;
    double _saldoCaixa = 0;
    double _faturamentoHoje = 0;

    QStackedWidget *_paginas;
    LoadingWidget *_carregando;
    StatCard *_cardProdutos;
    StatCard *_cardEstoqueBaixo;
    StatCard *_cardVendas;
    StatCard *_cardSaldo;
    StatCard *_cardFaturamento;
    QWidget *_blocoGraficos;
    QStackedWidget *_graficos;
    Spinner *_graficosCarregando;
    SalesLineChart *_linha;
    PaymentPieChart *_pizza;
};
