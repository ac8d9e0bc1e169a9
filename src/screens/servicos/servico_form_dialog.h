#pragma once

#include "models/servico.h"
#include "widgets/request_dialog.h"

#include <QJsonObject>

#include <optional>

class MoneyField;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class ServicosProvider;

// Creates a service ("Criar") or edits the one given ("Salvar"), through the services screen's provider.
// Answers Accepted once the service is saved; a refusal keeps the entries and shows the provider's text on
// red.
class ServicoFormDialog : public RequestDialog {
    Q_OBJECT
public:
    ServicoFormDialog(ServicosProvider &provider, std::optional<Servico> servico, QWidget *parent = nullptr);

    bool _isEditing() const { return _servico.has_value(); }
    // The service body of the fields as they stand (the price must have passed the checks).
    QJsonObject corpo() const;

protected:
    std::optional<QString> refusal() override;
    QCoro::Task<Outcome> send() override;

private:
    ServicosProvider &_provider;
    std::optional<Servico> _servico;

    QLineEdit *_descricaoCtrl = nullptr;
    QLabel *_descricaoErro = nullptr;
    MoneyField *_precoCtrl = nullptr;
    QLabel *_precoErro = nullptr;
    MoneyField *_comissaoCtrl = nullptr;
    QPlainTextEdit *_outrosDadosCtrl = nullptr;
    QCheckBox *_ativo = nullptr;
};
