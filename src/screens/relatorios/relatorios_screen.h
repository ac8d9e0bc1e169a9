#pragma once

#include "helpers/clock.h"

#include <QByteArray>
#include <QCoroTask>
#include <QWidget>

#include <optional>

class AppContext;
class PrintService;
class AuthProvider;
class EstoqueProvider;
class RelatoriosProvider;
class FilterChipGroup;
class QStackedWidget;
class QToolButton;
class SecaoComissoes;
class SecaoEstoque;
class SecaoProdutos;
class SecaoVendas;
class Spinner;

// The reports (menu entry 16): four sections chosen with chips (sales, products, stock, commissions), each
// with its own period; refreshing reloads the section shown, and printing hands the section's document to
// the print dialog.
class RelatoriosScreen : public QWidget {
    Q_OBJECT
public:
    enum Secao { Vendas = 0, Produtos, Estoque, Comissoes };

    explicit RelatoriosScreen(AppContext &context, QWidget *parent = nullptr, Clock relogio = systemClock());

    int secaoAtual() const { return _secaoAtual; }
    bool gerandoPdf() const { return _gerandoPdf; }
    // The chip's label of a section ("Vendas", ...).
    static QString rotuloDaSecao(int secao);

    // Chooses a section, as its chip does, and loads it.
    void escolherSecao(int secao);
    // Starts the loads of the section shown, without waiting for them.
    void _carregarSecaoAtual();
    // The section's document handed to the print service under "Relatorio " and the section's label.
    QCoro::Task<> _imprimirRelatorio();
    // The section's document from what it holds now; none for a section out of range.
    QCoro::Task<std::optional<QByteArray>> _gerarPdfSecaoAtual();

    SecaoVendas *vendas() const { return _vendas; }
    SecaoProdutos *produtos() const { return _produtos; }
    SecaoEstoque *estoque() const { return _estoque; }
    SecaoComissoes *comissoes() const { return _comissoes; }
    FilterChipGroup *chips() const { return _chips; }

private:
    bool _isAdmin() const;
    void _mostrarCabecalho();

    AuthProvider &_auth;
    RelatoriosProvider &_relatorios;
    PrintService &_printService;
    EstoqueProvider &_estoqueProvider;
    Clock _relogio;
    int _secaoAtual = Vendas;
    bool _gerandoPdf = false;

    QToolButton *_imprimir;
    Spinner *_imprimindo;
    FilterChipGroup *_chips;
    QStackedWidget *_conteudo;
    SecaoVendas *_vendas;
    SecaoProdutos *_produtos;
    SecaoEstoque *_estoque;
    SecaoComissoes *_comissoes;
};
