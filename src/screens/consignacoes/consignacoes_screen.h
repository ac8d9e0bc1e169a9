#pragma once

#include "helpers/clock.h"
#include "models/consignacao.h"

#include <QCoroTask>
#include <QWidget>

class AppContext;
class CaixasProvider;
class ConsignacoesProvider;
class FilterChipGroup;
class MovimentacoesTab;
class PageHost;

// The consignments screen (menu entry 18): the header with "Nova Consignação", the tab chips and the tab
// shown: the consignments ("Movimentações"), the warranty look-up and the per-seller report. Only the
// selected tab exists; the other two start afresh each time they are chosen. From here the user opens the
// new consignment, the settlement (once a register is open) and the details, and cancels a consignment.
class ConsignacoesScreen : public QWidget {
    Q_OBJECT
public:
    enum Aba { Movimentacoes, Garantia, RelatorioVendedora };

    explicit ConsignacoesScreen(AppContext &context, QWidget *parent = nullptr,
                                Clock relogio = systemClock());

    int abaSelecionada() const;
    void selecionarAba(int aba);
    // The tab shown.
    QWidget *aba() const;
    // The consignments' tab while it is the one shown, else null.
    MovimentacoesTab *movimentacoes() const;

    // Opens the new consignment without waiting for it.
    void _showNovaConsignacaoDialog();
    // Makes sure some register is open, fetches the consignment and opens its settlement.
    QCoro::Task<> _showAcertoDialog(qint64 id);
    QCoro::Task<> _showDetalhes(qint64 id);
    // Asks, asks for an open register when money was settled on it, and cancels.
    QCoro::Task<> _confirmarCancelamento(Consignacao consignacao);

private:
    QWidget *_cabecalho();
    QWidget *_criarAba(int aba);
    // Whether some register is open, after asking to open one when none is; false once the screen is gone.
    QCoro::Task<bool> _garantirCaixaAberto();

    AppContext &_context;
    ConsignacoesProvider &_provider;
    CaixasProvider &_caixas;
    Clock _relogio;
    FilterChipGroup *_chips = nullptr;
    PageHost *_host = nullptr;
};
