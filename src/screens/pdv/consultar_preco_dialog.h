#pragma once

#include <QCoroTask>
#include <QDialog>
#include <QList>

#include "models/produto.h"
#include "widgets/record_table_model.h"

class PdvProvider;
class PickList;
class QLineEdit;
class Spinner;

namespace pdv {

// Looks a product's price up without touching the cart: the typed or scanned text as a barcode first, then
// as a search among the active products.
class ConsultarPrecoDialog : public QDialog {
    Q_OBJECT
public:
    explicit ConsultarPrecoDialog(PdvProvider &provider, QWidget *parent = nullptr);

    const QList<Produto> &results() const { return _modelo->rows(); }
    bool isBusy() const { return _busy; }

private:
    QCoro::Task<> _buscar(QString texto);
    void _refresh();

    PdvProvider &_provider;
    bool _busy = false;
    // The look-up whose answer is awaited last; earlier ones only fill the list while the field still
    // holds their text.
    quint64 _ultimaBusca = 0;

    QLineEdit *_campo;
    Spinner *_spinner;
    RecordTableModel<Produto> *_modelo;
    PickList *_lista;
};

} // namespace pdv
