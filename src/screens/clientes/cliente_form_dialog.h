#pragma once

#include "models/cliente.h"
#include "models/cliente_draft.h"
#include "widgets/form_dialog.h"

#include <QStringList>

#include <optional>

class ClientesProvider;
class QCheckBox;
class EstadoCombo;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;

// Creates a customer, or edits the one given, through the customers screen's provider. Answers Accepted
// once the customer is saved (the provider has reloaded its list by then).
//
// A stored value the drop-downs do not list (a state code outside the 27, a person type other than F or J)
// stays as an extra first entry, so an edit that leaves it alone sends it back unchanged.
class ClienteFormDialog : public RecordFormDialog<Cliente, ClienteDraft> {
    Q_OBJECT
public:
    ClienteFormDialog(ClientesProvider &provider, std::optional<Cliente> cliente, QWidget *parent = nullptr);

    ClienteDraft draft() const override;

protected:
    QCoro::Task<Outcome> send() override;

private:
    ClientesProvider &_provider;

    QLineEdit *_nomeCtrl = nullptr;
    QComboBox *_tipoPessoa = nullptr;
    QLineEdit *_cpfCnpjCtrl = nullptr;
    QLineEdit *_ieCtrl = nullptr;
    QLineEdit *_telefoneCtrl = nullptr;
    QLineEdit *_emailCtrl = nullptr;
    QLineEdit *_cepCtrl = nullptr;
    QLineEdit *_enderecoCtrl = nullptr;
    QLineEdit *_numeroCtrl = nullptr;
    QLineEdit *_bairroCtrl = nullptr;
    QLineEdit *_cidadeCtrl = nullptr;
    EstadoCombo *_estado = nullptr;
    QLineEdit *_limiteCreditoCtrl = nullptr;
    QPlainTextEdit *_outrosDadosCtrl = nullptr;
    QCheckBox *_isVendedora = nullptr;
};
