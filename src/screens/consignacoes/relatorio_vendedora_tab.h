#pragma once

#include "helpers/clock.h"
#include "providers/consignacoes_answers.h"

#include <QCoroTask>
#include <QDateTime>
#include <QWidget>

#include <optional>

class ConsignacoesProvider;
class QComboBox;
class QPushButton;
class QStackedWidget;
class QTableView;
class StatCard;
template <typename T> class RecordTableModel;

// The "Relatório por Vendedora" tab: one reseller's consignment sales of a period (this month so far at
// first), with their totals and the products she sold most. Each time it is shown it starts afresh: the
// resellers are loaded again, none is chosen and the period is the current month.
class RelatorioVendedoraTab : public QWidget {
    Q_OBJECT
public:
    RelatorioVendedoraTab(ConsignacoesProvider &provider, Clock relogio, QWidget *parent = nullptr);

    enum class Area { Gerando, Inicio, Relatorio };
    Area area() const;
    QComboBox *vendedoras() const { return _vendedoras; }
    QPushButton *periodo() const { return _periodoBotao; }
    QPushButton *gerar() const { return _gerarBotao; }
    QList<StatCard *> cartoes() const { return _cartoes; }
    RecordTableModel<RelatorioVendedora::Produto> *produtos() const { return _produtos; }
    QDateTime inicio() const { return _inicio; }
    QDateTime fim() const { return _fim; }
    bool isBusy() const { return _busy; }

    QCoro::Task<> _carregarVendedoras();
    QCoro::Task<> _selecionarPeriodo();
    QCoro::Task<> _gerar();
    // "yyyy-MM-dd" of the local day.
    static QString _fmt(const QDateTime &dataHora);

private:
    QWidget *_buildConteudo();
    void _mostrar();

    ConsignacoesProvider &_provider;
    Clock _relogio;
    QDateTime _inicio;
    QDateTime _fim;
    bool _busy = false;
    std::optional<RelatorioVendedora> _relatorio;
    QComboBox *_vendedoras;
    QPushButton *_periodoBotao;
    QPushButton *_gerarBotao;
    QStackedWidget *_area;
    QList<StatCard *> _cartoes;
    QStackedWidget *_produtosArea = nullptr;
    RecordTableModel<RelatorioVendedora::Produto> *_produtos = nullptr;
};
