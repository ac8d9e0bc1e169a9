#include "screens/clientes/cliente_form_dialog.h"

#include "helpers/money.h"
#include "providers/clientes_provider.h"
#include "widgets/theme_kit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

const QStringList ClienteFormDialog::estados = {
    QStringLiteral("AC"), QStringLiteral("AL"), QStringLiteral("AP"), QStringLiteral("AM"),
    QStringLiteral("BA"), QStringLiteral("CE"), QStringLiteral("DF"), QStringLiteral("ES"),
    QStringLiteral("GO"), QStringLiteral("MA"), QStringLiteral("MT"), QStringLiteral("MS"),
    QStringLiteral("MG"), QStringLiteral("PA"), QStringLiteral("PB"), QStringLiteral("PR"),
    QStringLiteral("PE"), QStringLiteral("PI"), QStringLiteral("RJ"), QStringLiteral("RN"),
    QStringLiteral("RS"), QStringLiteral("RO"), QStringLiteral("RR"), QStringLiteral("SC"),
    QStringLiteral("SP"), QStringLiteral("SE"), QStringLiteral("TO")};

namespace {

const FormLook kAparencia{.margins = QMargins(24, 24, 24, 16),
                          .rowsMargins = QMargins(0, 0, 0, 8),
                          .rowGap = 16,
                          .fieldGap = 8,
                          .sideGap = 20,
                          .footGap = 6};

// Selects the entry whose value is `valor`, adding it first when the list does not have it.
void selecionar(QComboBox *combo, const QString &valor) {
    int i = combo->findData(valor);
    if (i < 0) {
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
    setClosing(Closing::NotWhileBusy);
    setFixedWidth(780);

    const Cliente c = record().value_or(Cliente{});
    const QList<QVBoxLayout *> colunas = addColumns(2);
    QVBoxLayout *esquerda = colunas[0];
    QVBoxLayout *direita = colunas[1];
    const auto texto = [this](QVBoxLayout *coluna, const QString &rotulo,
                              const std::optional<QString> &valor) {
        return addText(coluna, rotulo, valor.value_or(QString()));
    };

    _nomeCtrl = addText(esquerda, QStringLiteral("Nome *"), c.nome);
    _nomeCtrl->setObjectName(QStringLiteral("nome"));
    require(_nomeCtrl);

    _tipoPessoa = addField(esquerda, QStringLiteral("Tipo Pessoa"), new QComboBox(rowsWidget()));
    _tipoPessoa->addItem(QStringLiteral("Pessoa Fisica"), QStringLiteral("F"));
    _tipoPessoa->addItem(QStringLiteral("Pessoa Juridica"), QStringLiteral("J"));
    selecionar(_tipoPessoa, c.tipoPessoa.isEmpty() ? QStringLiteral("F") : c.tipoPessoa);

    _cpfCnpjCtrl = texto(esquerda, QStringLiteral("CPF/CNPJ"), c.cpfCnpj);
    _ieCtrl = texto(esquerda, QStringLiteral("Inscricao Estadual"), c.inscricaoEstadual);
    _telefoneCtrl = texto(esquerda, QStringLiteral("Telefone"), c.telefone);
    _emailCtrl = texto(esquerda, QStringLiteral("Email"), c.email);

    _cepCtrl = texto(direita, QStringLiteral("CEP"), c.cep);
    _enderecoCtrl = texto(direita, QStringLiteral("Endereco"), c.endereco);
    _numeroCtrl = texto(direita, QStringLiteral("Numero"), c.numero);
    _bairroCtrl = texto(direita, QStringLiteral("Bairro"), c.bairro);
    _cidadeCtrl = texto(direita, QStringLiteral("Cidade"), c.cidade);

    _estado = addField(direita, QStringLiteral("Estado"), new QComboBox(rowsWidget()));
    _estado->addItem(QStringLiteral("Selecione"), QVariant());
    for (const QString &uf : estados)
        _estado->addItem(uf, uf);
    if (c.estado)
        selecionar(_estado, *c.estado);
    else
        _estado->setCurrentIndex(0);

    _limiteCreditoCtrl =
        addText(direita, QStringLiteral("Limite Credito"), QString::number(c.limiteCredito, 'f', 2));
    _limiteCreditoCtrl->setValidator(new CurrencyInputFormatter(_limiteCreditoCtrl));

    _outrosDadosCtrl =
        addNotes(direita, QStringLiteral("Outros Dados / Observacoes"), c.outrosDados.value_or(QString()), 3);

    _isVendedora = new QCheckBox(QStringLiteral("É vendedora (revendedora)"), rowsWidget());
    _isVendedora->setAccessibleName(_isVendedora->text());
    _isVendedora->setChecked(c.isVendedora);
    rows()->addWidget(_isVendedora);
    auto *explicacao = ThemeKit::label(QStringLiteral("Marque para ela aparecer na consignação de saída"),
                                       Style::TextStyle::BodySmall, Style::Tone::Muted, rowsWidget());
    explicacao->setContentsMargins(26, 0, 0, 0);
    rows()->addWidget(explicacao);

    addButtons();
}

ClienteDraft ClienteFormDialog::draft() const {
    const QVariant estado = _estado->currentData();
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
            .estado = estado.isValid() ? std::optional(estado.toString()) : std::nullopt,
            .limiteCredito = parseBrDoubleOrZero(_limiteCreditoCtrl->text()),
            .outrosDados = _outrosDadosCtrl->toPlainText(),
            .isVendedora = _isVendedora->isChecked()};
}

QCoro::Task<RequestDialog::Outcome> ClienteFormDialog::send() {
    ClientesProvider &provider = _provider;
    const std::optional<qint64> id = recordId();
    ClienteDraft cliente = draft();
    if (id) co_return co_await saving(provider.atualizarCliente(*id, std::move(cliente)));
    co_return co_await saving(provider.criarCliente(std::move(cliente)));
}
