#pragma once

#include "helpers/clock.h"
#include "models/estoque.h"
#include "screens/relatorios/periodo.h"
#include "widgets/record_table_model.h"

#include <QWidget>

class AppContext;
class EstoqueProvider;
class FilterChipGroup;
class ListBody;
class QComboBox;
class QLabel;
class QStackedWidget;
class RankingBarChart;
class SeletorDePeriodo;
class StatCard;

// The stock section of the reports, in two views: the stock position (three totals, the most critical items
// and the products below their minimum) and the stock movements, filtered by type, occurrence and period.
// Everything comes from the shared stock provider.
class SecaoEstoque : public QWidget {
    Q_OBJECT
public:
    enum Aba { Posicao = 0, Movimentacao };

    SecaoEstoque(AppContext &context, Clock relogio, QWidget *parent = nullptr);

    // The below-minimum list, the position and the history, started in that order.
    void carregar();
    // The history with the filters and period chosen, not awaited.
    void carregarHistorico();

    int aba() const { return _aba; }
    void setAba(int aba);
    const QString &filtroTipo() const { return _filtroTipo; }
    const QString &filtroOcorrencia() const { return _filtroOcorrencia; }
    const relatorios::Periodo &periodo() const;

    // The short label of an occurrence code in the table ("Cancel. Venda"); an unknown code as it came.
    static QString ocorrenciaLabel(const QString &codigo);
    // A movement's time: a text of 16 or more characters read as a date and time ("dd/MM/yyyy HH:mm", a zoned
    // one in UTC); a shorter one, or one that cannot be read, as it came.
    static QString dataDoMovimento(const QString &criadoEm);

    FilterChipGroup *chips() const { return _chips; }
    SeletorDePeriodo *seletor() const { return _seletor; }
    QComboBox *filtroDeTipo() const { return _tipo; }
    QComboBox *filtroDeOcorrencia() const { return _ocorrencia; }
    ListBody *corpoDaPosicao() const { return _corpoPosicao; }
    QAbstractItemModel *abaixoDoMinimo() const { return _modeloAbaixo; }
    QAbstractItemModel *movimentos() const { return _modeloMovimentos; }
    StatCard *card(int indice) const { return _cards.value(indice); }
    RankingBarChart *grafico() const { return _grafico; }
    QWidget *cardDoGrafico() const { return _cardDoGrafico; }
    QLabel *registros() const { return _registros; }

private:
    void _mostrar();
    QWidget *_buildPosicao();
    QWidget *_buildMovimentacao();

    EstoqueProvider &_estoque;
    Clock _relogio;
    int _aba = Posicao;
    QString _filtroTipo;
    QString _filtroOcorrencia;

    FilterChipGroup *_chips;
    QStackedWidget *_vistas;
    ListBody *_corpoPosicao;
    QList<StatCard *> _cards;
    QWidget *_cardDoGrafico;
    RankingBarChart *_grafico;
    QStackedWidget *_tabelaOuNada;
    RecordTableModel<PosicaoEstoque> *_modeloAbaixo;
    QStackedWidget *_movimentacao;
    QComboBox *_tipo;
    QComboBox *_ocorrencia;
    QLabel *_registros;
    SeletorDePeriodo *_seletor;
    RecordTableModel<MovimentoEstoque> *_modeloMovimentos;
    QStackedWidget *_movimentosOuNada;
};
