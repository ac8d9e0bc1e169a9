/*
 * Builds the customer form in two columns on top of RecordFormDialog and fills each control from
 * the record given, or from a default-constructed Cliente when creating. draft() reads every
 * control back into a ClienteDraft. send() hands that draft to ClientesProvider: an update when
 * the record has an id, otherwise a create tied to the provider's pending-create state. The same
 * pending state is registered in the constructor through setLostCreate, so both steps refer to one
 * provider object. addButtons runs only after every field and the checkbox are in place.
 */
#include "screens/clientes/cliente_form_dialog.h"

#include "helpers/money.h"
#include "providers/clientes_provider.h"
#include "widgets/estado_combo.h"
#include "widgets/theme_kit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

// Margins and spacing for this form, passed to the base constructor.
const FormLook kAparencia{.margins = QMargins(24, 24, 24, 16),
                          .rowsMargins = QMargins(0, 0, 0, 8),
                          .rowGap = 16,
                          .fieldGap = 8,
                          .sideGap = 20,
                          .footGap = 6};

// Selects the entry whose value is `valor`, adding it first when the list does not have it.
void selecionar(QComboBox *combo, const QString &valor) {
    // findData gives -1 when no entry carries `valor`.
    int i = combo->findData(valor);
    if (i < 0) {
        // The new entry uses the raw value as both text and data. For example, a stored person
        // type "X" shows as "X" in first place, and draft() sends "X" back unchanged.
        combo->insertItem(0, valor, valor);
        i = 0;
    }
    combo->setCurrentIndex(i);
}

} // namespace

ClienteFormDialog::ClienteFormDialog(ClientesProvider &provider, std::optional<Cliente> cliente,
                                     QWidget *parent)
    : RecordFormDialog({.create = QStringLiteral("Novo Cliente"), .edit = QStringLiteral("Editar Cliente")},
                       std::move(cliente), parent, kAparencia)
    , _provider(provider) {
    setObjectName(QStringLiteral("clienteFormDialog"));
    // The dialog's closing rule is set before any field is built.
    setClosing(Closing::NotWhileBusy);
    // The same provider.cadastroPendente() is passed to creating() in send().
    setLostCreate({QStringLiteral("o cliente"), QStringLiteral("Cliente")}, provider.cadastroPendente());
    setFixedWidth(780);

    // Without a record, the default Cliente supplies every starting value.
    const Cliente c = record().value_or(Cliente{});
    const QList<QVBoxLayout *> colunas = addColumns(2);
    QVBoxLayout *esquerda = colunas[0];
    QVBoxLayout *direita = colunas[1];

    _nomeCtrl = addText(esquerda, QStringLiteral("Nome *"), c.nome);
    _nomeCtrl->setObjectName(QStringLiteral("nome"));
    // Marks the name as the field the base requires, matching the "*" in its label.
    require(_nomeCtrl);

    _tipoPessoa = addField(esquerda, QStringLiteral("Tipo Pessoa"), new QComboBox(rowsWidget()));
    _tipoPessoa->addItem(QStringLiteral("Pessoa Fisica"), QStringLiteral("F"));
    _tipoPessoa->addItem(QStringLiteral("Pessoa Juridica"), QStringLiteral("J"));
    // An empty stored type falls back to "F", so a new customer starts as Pessoa Fisica.
    selecionar(_tipoPessoa, c.tipoPessoa.isEmpty() ? QStringLiteral("F") : c.tipoPessoa);

    _cpfCnpjCtrl = addText(esquerda, QStringLiteral("CPF/CNPJ"), c.cpfCnpj);
    _ieCtrl = addText(esquerda, QStringLiteral("Inscricao Estadual"), c.inscricaoEstadual);
    _telefoneCtrl = addText(esquerda, QStringLiteral("Telefone"), c.telefone);
    _emailCtrl = addText(esquerda, QStringLiteral("Email"), c.email);

    _cepCtrl = addText(direita, QStringLiteral("CEP"), c.cep);
    _enderecoCtrl = addText(direita, QStringLiteral("Endereco"), c.endereco);
    _numeroCtrl = addText(direita, QStringLiteral("Numero"), c.numero);
    _bairroCtrl = addText(direita, QStringLiteral("Bairro"), c.bairro);
    _cidadeCtrl = addText(direita, QStringLiteral("Cidade"), c.cidade);

    _estado = addField(direita, QStringLiteral("Estado"), new EstadoCombo(rowsWidget()));
    _estado->setEstado(c.estado);

    // Shown with two decimals, so 1500 becomes "1500.00". On the way back, draft() parses the text
    // with parseBrDoubleOrZero, which turns text it cannot read into 0.
    _limiteCreditoCtrl =
        addText(direita, QStringLiteral("Limite Credito"), QString::number(c.limiteCredito, 'f', 2));
    _limiteCreditoCtrl->setValidator(new CurrencyInputFormatter(_limiteCreditoCtrl));

    // A missing value shows as an empty box. draft() sends back whatever the box holds.
    _outrosDadosCtrl =
        addNotes(direita, QStringLiteral("Outros Dados / Observacoes"), c.outrosDados.value_or(QString()), 3);

    // The checkbox and its hint go straight into rows(), not into either column.
    _isVendedora = new QCheckBox(QStringLiteral("É vendedora (revendedora)"), rowsWidget());
    _isVendedora->setAccessibleName(_isVendedora->text());
    _isVendedora->setChecked(c.isVendedora);
    rows()->addWidget(_isVendedora);
    auto *explicacao = ThemeKit::label(QStringLiteral("Marque para ela aparecer na consignação de saída"),
                                       Style::TextStyle::BodySmall, Style::Tone::Muted, rowsWidget());
    // The 26-pixel left margin lines the hint up under the checkbox text rather than its box.
    explicacao->setContentsMargins(26, 0, 0, 0);
    rows()->addWidget(explicacao);

    addButtons();
}

ClienteDraft ClienteFormDialog::draft() const {
    return {.nome = _nomeCtrl->text(),
            .tipoPessoa = _tipoPessoa->currentData().toString(),
            .cpfCnpj = _cpfCnpjCtrl->text(),
            .inscricaoEstadual = _ieCtrl->text(),
            .telefone = _telefoneCtrl->text(),
            .email = _emailCtrl->text(),
            .cep = _cepCtrl->text(),
            .endereco = _enderecoCtrl->text(),
            .numero = _numeroCtrl->text(),
            .bairro = _bairroCtrl->text(),
            .cidade = _cidadeCtrl->text(),
            .estado = _estado->estado(),
            .limiteCredito = parseBrDoubleOrZero(_limiteCreditoCtrl->text()),
            .outrosDados = _outrosDadosCtrl->toPlainText(),
            .isVendedora = _isVendedora->isChecked()};
}

QCoro::Task<RequestDialog::Outcome> ClienteFormDialog::send() {
    // The provider reference, id and draft are taken before the first suspension, so nothing after
    // a co_await reads the dialog's members.
    ClientesProvider &provider = _provider;
    const std::optional<qint64> id = recordId();
    ClienteDraft cliente = draft();
    // An existing customer is updated through saving().
    if (id) co_return co_await saving(provider.atualizarCliente(*id, std::move(cliente)));
    // A new customer goes through creating(), which also gets the address of the provider's
    // pending-create state.
    co_return co_await creating(provider.criarCliente(std::move(cliente)), &provider.cadastroPendente());
}
