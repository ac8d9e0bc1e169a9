#pragma once

#include "models/fornecedor.h"
#include "models/fornecedor_draft.h"
#include "widgets/form_dialog.h"

#include <optional>

class EstadoCombo;
class FornecedoresProvider;
class QLineEdit;
class QPlainTextEdit;

// Creates a supplier, or edits the one given, through the suppliers' provider. Answers Accepted once the
// supplier is saved (the provider has reloaded its list by then). Only the company name is required; the
// documents, phone, e-mail and postal code are free text.
class FornecedorFormDialog : public RecordFormDialog<Fornecedor, FornecedorDraft> {
    Q_OBJECT
public:
    FornecedorFormDialog(FornecedoresProvider &provider, std::optional<Fornecedor> fornecedor,
                         QWidget *parent = nullptr);

    FornecedorDraft draft() const override;

protected:
    QCoro::Task<Outcome> send() override;

private:
    FornecedoresProvider &_provider;

    QLineEdit *_razaoSocialCtrl = nullptr;
    QLineEdit *_nomeFantasiaCtrl = nullptr;
    QLineEdit *_cnpjCtrl = nullptr;
    QLineEdit *_ieCtrl = nullptr;
    QLineEdit *_imCtrl = nullptr;
    QLineEdit *_telefoneCtrl = nullptr;
    QLineEdit *_emailCtrl = nullptr;
    QLineEdit *_contatoCtrl = nullptr;
    QLineEdit *_cepCtrl = nullptr;
    QLineEdit *_enderecoCtrl = nullptr;
    QLineEdit *_numeroCtrl = nullptr;
    QLineEdit *_bairroCtrl = nullptr;
    QLineEdit *_cidadeCtrl = nullptr;
    EstadoCombo *_estado = nullptr;
    QPlainTextEdit *_observacoesCtrl = nullptr;
};
