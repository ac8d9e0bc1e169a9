#pragma once

#include "helpers/clock.h"
#include "providers/financeiro_answers.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class FilterChipGroup;
class FinanceiroProvider;
class QGridLayout;
class ListBody;
class QLineEdit;
class QPushButton;
class QTableView;
class StatCard;

// The list screen of the finance area, configured for payables, receivables and store credit: the title
// with the search and an optional "new" button, four statistic cards over the provider's totals, the filter
// chips, and the body (spinner, failure with "Tentar novamente", nothing found, or the table the subclass
// gives). The search, the chips and the totals live in the shared provider, so the screen reopens with the
// filters chosen before while its search box starts empty.
class FinanceiroScreen : public QWidget {
    Q_OBJECT
public:
    struct Cartao {
        QString rotulo;
        QString icone;
        std::function<QColor()> cor;
        std::function<QString(const FinanceiroTotais &)> valor;
        std::function<QString(const FinanceiroTotais &)> subtitulo;
    };
    struct Config {
        QString nome; // the object name
        QString titulo;
        QString dicaBusca;
        QString botaoNovo; // none when empty
        QString tituloErro;
        QString iconeVazio;
        QString textoVazio;
        QList<Cartao> cartoes;
        // The sixth chip: the settled rows ("Pagas" with "pago", "Recebidas" with "recebido").
        QString chipQuitadas;
        QString statusQuitado;
    };

    // What the body shows, in the order the first that holds wins.
    enum class Area { Carregando, Erro, Vazio, Tabela };
    Area area() const;

    QLineEdit *campoBusca() const { return _busca; }
    const QList<StatCard *> &cartoes() const { return _cartoes; }
    QTableView *tabela() const { return _tabela; }
    ListBody *corpo() const { return _corpo; }

    // "Now" for the overdue and due-today markings and the dialogs' dates; the machine's clock by default.
    void setRelogio(Clock relogio);
    const Clock &relogio() const { return _relogio; }

    void _onSearch(const QString &texto);
    void _setStatusFiltro(const QString &status);
    void _setFiltroVencimento(const QString &filtro);
    void _limparFiltros();

protected:
    FinanceiroScreen(FinanceiroProvider &provider, Config config, QWidget *parent);

    // Last in the subclass's constructor: the table in the body; the first loads start once shown.
    void setTabela(QTableView *tabela);
    // Shows the provider's rows in the subclass's model.
    virtual void mostrarLinhas() = 0;
    // The "new" button.
    virtual void novo() {}
    void _refresh();
    void resizeEvent(QResizeEvent *event) override;

private:
    void _arrumarCartoes(int colunas);
    QWidget *_buildTopBar();
    QWidget *_buildStatCards();
    QWidget *_buildChips();

    FinanceiroProvider &_provider;
    Config _config;
    Clock _relogio = systemClock();
    QLineEdit *_busca = nullptr;
    QList<StatCard *> _cartoes;
    QGridLayout *_grade = nullptr;
    int _colunasDeCartoes = 0;
    FilterChipGroup *_chips = nullptr;
    ListBody *_corpo = nullptr;
    QTableView *_tabela = nullptr;
};
