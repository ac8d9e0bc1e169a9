#pragma once

#include "models/servico.h"
#include "models/servico_draft.h"
#include "widgets/form_dialog.h"

#include <optional>

class MoneyField;
class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class ServicosProvider;

// Creates a service ("Criar") or edits the one given ("Salvar"), through the services screen's provider.
// Answers Accepted once the service is saved; a refusal keeps the entries and shows the provider's text on
// red.
class ServicoFormDialog : public RecordFormDialog<Servico, ServicoDraft> {
    Q_OBJECT
public:
    ServicoFormDialog(ServicosProvider &provider, std::optional<Servico> servico, QWidget *parent = nullptr);

    // The fields as they stand (the price must have passed the checks).
    ServicoDraft draft() const override;

protected:
    QCoro::Task<Outcome> send() override;

private:
    ServicosProvider &_provider;

    QLineEdit *_descricaoCtrl = nullptr;
    MoneyField *_precoCtrl = nullptr;
    MoneyField *_comissaoCtrl = nullptr;
    QPlainTextEdit *_outrosDadosCtrl = nullptr;
    QCheckBox *_ativo = nullptr;
};
