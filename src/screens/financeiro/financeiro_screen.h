#pragma once

#include "helpers/clock.h"
#include "helpers/formatting.h"
#include "providers/financeiro_answers.h"
#include "screens/financeiro/situacao.h"
#include "widgets/list_screen.h"

#include <QColor>
#include <QList>
#include <QString>

#include <functional>

class FinanceiroProvider;

// The list frame configured for the finance area (payables, receivables and store credit): the title with
// the search and an optional "new" button, four statistic cards over the provider's totals (two by two on a
// narrow window), the seven filter chips and the body with the table the subclass gives. The search, the
// chips and the totals live in the shared provider, so the screen reopens with the filters chosen before
// while its search box starts empty.
class FinanceiroScreen : public ListScreen {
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

    // "Now" for the overdue and due-today markings and the dialogs' dates; the machine's clock by default.
    void setRelogio(Clock relogio);
    const Clock &relogio() const { return _relogio; }

protected:
    FinanceiroScreen(FinanceiroProvider &provider, Config config, QWidget *parent);

    // The "new" button.
    virtual void novo() {}

    // The finance tables' look: rows of two lines in the style's own cells, the status as a badge.
    static Aparencia aparencia(QString nome, int colunaStatus);
    // The due date (red when overdue, amber when due today), the amount and the badge ("Pago" or "Recebido"
    // for the settled ones), in that order.
    template <typename T>
    static QList<RecordColumn<T>> vencimentoValorESituacao(std::function<Situacao(const T &)> situacao,
                                                           QString quitada);

private:
    static ListScreen::Config _configuracao(FinanceiroProvider &provider, Config config,
                                            FinanceiroScreen *tela);

    Clock _relogio = systemClock();
};

template <typename T>
QList<RecordColumn<T>> FinanceiroScreen::vencimentoValorESituacao(std::function<Situacao(const T &)> situacao,
                                                                  QString quitada) {
    return {{.header = QStringLiteral("Vencimento"),
             .text = [](const T &r) { return formatDate(r.dataVencimento); },
             .foreground = [situacao](const T &r) { return corDoVencimento(situacao(r)); },
             .font =
                 [situacao](const T &r) {
                     return corDoVencimento(situacao(r)).isValid() ? demiBoldFont() : QFont();
                 },
             .width = ColumnWidth::fit()},
            {.header = QStringLiteral("Valor"),
             .text = [](const T &r) { return formatMoney(r.valor); },
             .alignment = Qt::AlignRight | Qt::AlignVCenter,
             .font = [](const T &) { return demiBoldFont(); },
             .width = ColumnWidth::fit()},
            {.header = QStringLiteral("Status"),
             .text = [situacao, quitada](const T &r) { return rotuloDe(situacao(r), quitada); },
             .foreground = [situacao](const T &r) { return corDe(situacao(r)); },
             .width = ColumnWidth::fit()}};
}
