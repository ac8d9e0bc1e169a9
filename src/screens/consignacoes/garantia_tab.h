#pragma once

#include "helpers/load_sequence.h"
#include "providers/consignacoes_answers.h"

#include <QCoroTask>
#include <QWidget>

class ConsignacoesProvider;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableView;
template <typename T> class RecordTableModel;

// The "Garantia" tab: finds past consignment sales by product code or final customer, so that a piece
// brought back can be traced to its sale, reseller and note. It starts empty each time it is shown.
class GarantiaTab : public QWidget {
    Q_OBJECT
public:
    explicit GarantiaTab(ConsignacoesProvider &provider, QWidget *parent = nullptr);

    // What the results area shows.
    enum class Area { Buscando, Inicio, Nenhuma, Tabela };
    Area area() const;
    QLineEdit *codigo() const { return _codigo; }
    QLineEdit *cliente() const { return _cliente; }
    QPushButton *buscar() const { return _buscarBotao; }
    RecordTableModel<VendaGarantia> *resultados() const { return _resultados; }
    bool isBusy() const { return _busy; }

    QCoro::Task<> _buscar();

private:
    void _mostrar();

    ConsignacoesProvider &_provider;
    LoadSequence _buscas;
    bool _busy = false;
    bool _buscou = false;
    QLineEdit *_codigo;
    QLineEdit *_cliente;
    QPushButton *_buscarBotao;
    QStackedWidget *_area;
    RecordTableModel<VendaGarantia> *_resultados;
    QTableView *_tabela;
};
