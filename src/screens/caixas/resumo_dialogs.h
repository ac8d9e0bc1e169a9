#pragma once

#include "providers/caixas_answers.h"
#include "widgets/record_table_model.h"

#include <QCoroTask>
#include <QDialog>

class CaixasProvider;
class QLabel;
class ListBody;
class QTableView;

namespace caixas_screen {

// The totals of the selected register's entries and withdrawals and their balance, from the provider's
// last summary; it follows the provider while open.
class ResumoDialog : public QDialog {
    Q_OBJECT
public:
    explicit ResumoDialog(CaixasProvider &provider, QWidget *parent = nullptr);

private:
    void _refresh();

    CaixasProvider &_provider;
    QLabel *_entradas;
    QLabel *_saidas;
    QLabel *_saldo;
    QLabel *_saldoIcone;
};

// The past closings of a register, loaded once when the dialog opens.
class HistoricoFechamentosDialog : public QDialog {
    Q_OBJECT
public:
    HistoricoFechamentosDialog(CaixasProvider &provider, qint64 caixaId, QWidget *parent = nullptr);

    bool isLoading() const { return _loading; }
    const QList<FechamentoRegistrado> &fechamentos() const { return _fechamentos; }
    QAbstractItemModel *model() const { return _modelo; }

private:
    QCoro::Task<> _carregar();
    void _refresh();

    CaixasProvider &_provider;
    qint64 _caixaId;
    bool _loading = true;
    QList<FechamentoRegistrado> _fechamentos;
    ListBody *_corpo;
    RecordTableModel<FechamentoRegistrado> *_modelo;
    QTableView *_tabela;
};

} // namespace caixas_screen
