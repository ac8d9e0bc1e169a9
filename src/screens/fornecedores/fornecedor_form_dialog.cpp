/*
 * Builds the supplier form in two columns: identification and contact on the left, address, state
 * and notes on the right. draft reads every control back into a FornecedorDraft. send picks an
 * update when the dialog holds a record id and a create otherwise. The controls are created only
 * in the constructor, so draft and send rely on it having run. The company name is the one field
 * passed to require here.
 */
#include "screens/fornecedores/fornecedor_form_dialog.h"

#include "providers/fornecedores_provider.h"
#include "widgets/estado_combo.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

const FormLook kAparencia{.margins = QMargins(24, 24, 24, 16),
                          .rowsMargins = QMargins(0, 0, 0, 8),
                          .rowGap = 16,
                          .fieldGap = 8,
                          .sideGap = 20,
                          .footGap = 6};

} // namespace

FornecedorFormDialog::FornecedorFormDialog(FornecedoresProvider &provider,
                                           std::optional<Fornecedor> fornecedor, QWidget *parent)
    : RecordFormDialog(
          {.create = QStringLiteral("Novo Fornecedor"), .edit = QStringLiteral("Editar Fornecedor")},
          std::move(fornecedor), parent, kAparencia)
    , _provider(provider) {
    setObjectName(QStringLiteral("fornecedorFormDialog"));
    setClosing(Closing::NotWhileBusy);
    // The provider's cadastroPendente is handed here and again to creating in send, so both calls
    // work on the same provider state.
    setLostCreate({QStringLiteral("o fornecedor"), QStringLiteral("Fornecedor")},
                  provider.cadastroPendente());
    setFixedWidth(780);

    // With no supplier given, every control starts from a default-constructed Fornecedor, so one
    // constructor fills both the create and the edit form.
    const Fornecedor f = record().value_or(Fornecedor{});
    // Index 0 of the returned list is the left column and index 1 the right one.
    const QList<QVBoxLayout *> colunas = addColumns(2);
    QVBoxLayout *esquerda = colunas[0];
    QVBoxLayout *direita = colunas[1];

    _razaoSocialCtrl = addText(esquerda, QStringLiteral("Razao Social *"), f.razaoSocial);
    _razaoSocialCtrl->setObjectName(QStringLiteral("razaoSocial"));
    require(_razaoSocialCtrl);
    _nomeFantasiaCtrl = addText(esquerda, QStringLiteral("Nome Fantasia"), f.nomeFantasia);
    _cnpjCtrl = addText(esquerda, QStringLiteral("CNPJ"), f.cnpj);
    _ieCtrl = addText(esquerda, QStringLiteral("Inscricao Estadual"), f.inscricaoEstadual);
    _imCtrl = addText(esquerda, QStringLiteral("Inscricao Municipal"), f.inscricaoMunicipal);
    _telefoneCtrl = addText(esquerda, QStringLiteral("Telefone"), f.telefone);
    _emailCtrl = addText(esquerda, QStringLiteral("Email"), f.email);
    _contatoCtrl = addText(esquerda, QStringLiteral("Contato"), f.contato);

    _cepCtrl = addText(direita, QStringLiteral("CEP"), f.cep);
    _enderecoCtrl = addText(direita, QStringLiteral("Endereco"), f.endereco);
    _numeroCtrl = addText(direita, QStringLiteral("Numero"), f.numero);
    _bairroCtrl = addText(direita, QStringLiteral("Bairro"), f.bairro);
    _cidadeCtrl = addText(direita, QStringLiteral("Cidade"), f.cidade);
    // The combo is parented to the rows widget and given to addField first; its state is set only
    // afterwards, through setEstado.
    _estado = addField(direita, QStringLiteral("Estado"), new EstadoCombo(rowsWidget()));
    _estado->setEstado(f.estado);
    // Absent notes show as an empty box.
    _observacoesCtrl = addNotes(direita, QStringLiteral("Observacoes"), f.observacoes.value_or(QString()), 3);

    // Called after every field so the buttons follow the whole form.
    addButtons();
}

// Values are taken as typed, with no trimming. The state comes from the combo, and the notes come
// from the plain-text box.
FornecedorDraft FornecedorFormDialog::draft() const {
    return {.razaoSocial = _razaoSocialCtrl->text(),
            .nomeFantasia = _nomeFantasiaCtrl->text(),
            .cnpj = _cnpjCtrl->text(),
            .inscricaoEstadual = _ieCtrl->text(),
            .inscricaoMunicipal = _imCtrl->text(),
            .telefone = _telefoneCtrl->text(),
            .email = _emailCtrl->text(),
            .contato = _contatoCtrl->text(),
            .cep = _cepCtrl->text(),
            .endereco = _enderecoCtrl->text(),
            .numero = _numeroCtrl->text(),
            .bairro = _bairroCtrl->text(),
            .cidade = _cidadeCtrl->text(),
            .estado = _estado->estado(),
            .observacoes = _observacoesCtrl->toPlainText()};
}

// The provider reference, the id and the draft are taken into locals before the first suspension,
// so the work after it does not read them through this.
QCoro::Task<RequestDialog::Outcome> FornecedorFormDialog::send() {
    FornecedoresProvider &provider = _provider;
    const std::optional<qint64> id = recordId();
    FornecedorDraft fornecedor = draft();
    // An existing record goes through saving with atualizarFornecedor. A new one goes through
    // creating with criarFornecedor and the provider's pending-create state.
    if (id) co_return co_await saving(provider.atualizarFornecedor(*id, std::move(fornecedor)));
    co_return co_await creating(provider.criarFornecedor(std::move(fornecedor)),
                                &provider.cadastroPendente());
}
