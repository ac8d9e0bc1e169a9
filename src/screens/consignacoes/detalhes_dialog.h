#pragma once

#include "models/consignacao.h"

#include <QCoroTask>
#include <QDialog>

class ConsignacoesProvider;
class PrintService;
class QPushButton;
class QTableView;
template <typename T> class RecordTableModel;

// One consignment as it was read: its data, its items with what was sold, returned and is pending, and its
// settlements. From it an open or partly settled consignment is cancelled (the dialog closes first), and the
// loading list of one sent to a reseller is printed (the dialog stays).
class DetalhesDialog : public QDialog {
    Q_OBJECT
public:
    DetalhesDialog(ConsignacoesProvider &provider, PrintService &printService, Consignacao consignacao,
                   QWidget *parent = nullptr);

    const Consignacao &consignacao() const { return _consignacao; }
    RecordTableModel<ConsignacaoItem> *itens() const { return _itens; }
    // Null when the record does not offer it.
    QPushButton *cancelar() const { return _cancelar; }
    QPushButton *romaneio() const { return _romaneio; }

    QCoro::Task<> _cancelarConsignacao();
    QCoro::Task<> _imprimirRomaneio();

private:
    QWidget *_tabelaDeItens();
    QWidget *_historico();

    ConsignacoesProvider &_provider;
    PrintService &_printService;
    Consignacao _consignacao;
    RecordTableModel<ConsignacaoItem> *_itens = nullptr;
    QPushButton *_cancelar = nullptr;
    QPushButton *_romaneio = nullptr;
};
