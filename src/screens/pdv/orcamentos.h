#pragma once

#include <QCoroTask>
#include <QDialog>
#include <QList>

#include "helpers/load_sequence.h"
#include "models/venda_documento.h"
#include "providers/pdv_answers.h"
#include "widgets/record_table_model.h"

#include <optional>

class PdvProvider;
class QLabel;
class ListBody;
class PickList;
class QWidget;

// Quotes at the checkout: the cart saved as a quote, and a pending quote loaded back into the cart.
namespace pdv {

// The pending quotes to choose from; closes answering the chosen quote's details.
class EscolherOrcamentoDialog : public QDialog {
    Q_OBJECT
public:
    explicit EscolherOrcamentoDialog(PdvProvider &provider, QWidget *parent = nullptr);

    // The chosen quote's details, once the dialog has closed with them.
    const std::optional<VendaDocumento> &detalhes() const { return _detalhes; }

    const QList<OrcamentoPendente> &orcamentos() const { return _modelo->rows(); }
    bool isLoading() const { return _loading; }
    bool isLoadingDetalhes() const { return _carregandoDetalhes; }
    const std::optional<QString> &error() const { return _error; }

private:
    QCoro::Task<> _carregar();
    QCoro::Task<> _selecionar(OrcamentoPendente orcamento);
    void _refresh();

    PdvProvider &_provider;
    bool _loading = true;
    bool _carregandoDetalhes = false;
    std::optional<QString> _error;
    std::optional<VendaDocumento> _detalhes;
    LoadSequence _cargas;

    ListBody *_corpo;
    QLabel *_erro;
    RecordTableModel<OrcamentoPendente> *_modelo;
    PickList *_lista;
    QWidget *_carregandoItens;
};

// F7 and the panel's "Salvar Orcamento": after a confirmation, the cart becomes a quote.
QCoro::Task<> salvarOrcamento(QWidget *screen, PdvProvider &provider);
// F8: a pending quote replaces the cart (after a question when the cart has lines).
QCoro::Task<> escolherOrcamento(QWidget *screen, PdvProvider &provider);

} // namespace pdv
