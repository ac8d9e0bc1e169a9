#pragma once

#include "models/cliente.h"
#include "widgets/request_dialog.h"

#include <QJsonObject>
#include <QStringList>

#include <optional>

class ClientesProvider;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QVBoxLayout;

// Creates a customer, or edits the one given, through the customers screen's provider. Answers Accepted
// once the customer is saved (the provider has reloaded its list by then).
//
// A stored value the drop-downs do not list (a state code outside the 27, a person type other than F or J)
// stays as an extra first entry, so an edit that leaves it alone sends it back unchanged.
class ClienteFormDialog : public RequestDialog {
    Q_OBJECT
public:
    static const QStringList estados;

    ClienteFormDialog(ClientesProvider &provider, std::optional<Cliente> cliente, QWidget *parent = nullptr);

    bool _isEditing() const { return _cliente.has_value(); }
    // The request body of the fields as they stand.
    QJsonObject corpo() const;

protected:
    std::optional<QString> refusal() override;
    QCoro::Task<Outcome> send() override;

private:
    QWidget *_buildForm();
    QLineEdit *_texto(const QString &rotulo, const std::optional<QString> &valor, QWidget *parent,
                      QVBoxLayout *coluna);

    ClientesProvider &_provider;
    std::optional<Cliente> _cliente;

    QLineEdit *_nomeCtrl = nullptr;
    QLabel *_nomeErro = nullptr;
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
    QComboBox *_estado = nullptr;
    QLineEdit *_limiteCreditoCtrl = nullptr;
    QPlainTextEdit *_outrosDadosCtrl = nullptr;
    QCheckBox *_isVendedora = nullptr;
};
