#include "screens/clientes/cliente_form_dialog.h"

#include "helpers/money.h"
#include "providers/clientes_provider.h"
#include "services/api_exception.h"
#include "widgets/theme_kit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollArea>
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

// A trimmed text, or null when blank.
QJsonValue textoOuNulo(const QString &texto) {
    const QString t = texto.trimmed();
    return t.isEmpty() ? QJsonValue() : QJsonValue(t);
}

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
    : RequestDialog(parent)
    , _provider(provider)
    , _cliente(std::move(cliente)) {
    setObjectName(QStringLiteral("clienteFormDialog"));
    setWindowTitle(_isEditing() ? QStringLiteral("Editar Cliente") : QStringLiteral("Novo Cliente"));
    setClosing(Closing::NotWhileBusy);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 16);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(_buildForm());
    layout->addWidget(scroll, 1);
    QHBoxLayout *botoes = buttonRow({.confirm = QStringLiteral("Salvar"), .busyText = QString()});
    botoes->setContentsMargins(24, 0, 24, 0);
    layout->addLayout(botoes);

    setFixedWidth(780);
    // Scrolls when the window is low.
    const int altura = scroll->widget()->sizeHint().height() + 90;
    const QScreen *tela = parent ? parent->screen() : QGuiApplication::primaryScreen();
    const int livre = tela ? tela->availableGeometry().height() - 80 : altura;
    resize(780, std::min(altura, std::max(320, livre)));
}

QLineEdit *ClienteFormDialog::_texto(const QString &rotulo, const std::optional<QString> &valor,
                                     QWidget *parent, QVBoxLayout *coluna) {
    auto *campo = new QLineEdit(valor.value_or(QString()), parent);
    coluna->addWidget(ThemeKit::fieldLabel(rotulo, campo, parent));
    coluna->addWidget(campo);
    coluna->addSpacing(4);
    return campo;
}

QWidget *ClienteFormDialog::_buildForm() {
    auto *form = new QWidget(this);
    auto *layout = new QVBoxLayout(form);
    layout->setContentsMargins(24, 24, 24, 8);
    layout->setSpacing(16);
    layout->addWidget(ThemeKit::label(windowTitle(), Style::TextStyle::TitleLarge, form));

    const Cliente c = _cliente.value_or(Cliente{});
    auto *colunas = new QHBoxLayout;
    colunas->setSpacing(20);
    auto *esquerda = new QVBoxLayout;
    auto *direita = new QVBoxLayout;
    for (QVBoxLayout *coluna : {esquerda, direita})
        coluna->setSpacing(4);

    _nomeCtrl =
        _texto(QStringLiteral("Nome *"), _cliente ? std::optional(c.nome) : std::nullopt, form, esquerda);
    _nomeErro = ThemeKit::label(QString(), Style::TextStyle::BodySmall, Style::Tone::Danger, form);
    _nomeErro->setObjectName(QStringLiteral("nomeErro"));
    _nomeErro->hide();
    esquerda->insertWidget(esquerda->indexOf(_nomeCtrl) + 1, _nomeErro);

    _tipoPessoa = new QComboBox(form);
    _tipoPessoa->addItem(QStringLiteral("Pessoa Fisica"), QStringLiteral("F"));
    _tipoPessoa->addItem(QStringLiteral("Pessoa Juridica"), QStringLiteral("J"));
    selecionar(_tipoPessoa, c.tipoPessoa.isEmpty() ? QStringLiteral("F") : c.tipoPessoa);
    esquerda->addWidget(ThemeKit::fieldLabel(QStringLiteral("Tipo Pessoa"), _tipoPessoa, form));
    esquerda->addWidget(_tipoPessoa);
    esquerda->addSpacing(4);

    _cpfCnpjCtrl = _texto(QStringLiteral("CPF/CNPJ"), c.cpfCnpj, form, esquerda);
    _ieCtrl = _texto(QStringLiteral("Inscricao Estadual"), c.inscricaoEstadual, form, esquerda);
    _telefoneCtrl = _texto(QStringLiteral("Telefone"), c.telefone, form, esquerda);
    _emailCtrl = _texto(QStringLiteral("Email"), c.email, form, esquerda);
    esquerda->addStretch(1);

    _cepCtrl = _texto(QStringLiteral("CEP"), c.cep, form, direita);
    _enderecoCtrl = _texto(QStringLiteral("Endereco"), c.endereco, form, direita);
    _numeroCtrl = _texto(QStringLiteral("Numero"), c.numero, form, direita);
    _bairroCtrl = _texto(QStringLiteral("Bairro"), c.bairro, form, direita);
    _cidadeCtrl = _texto(QStringLiteral("Cidade"), c.cidade, form, direita);

    _estado = new QComboBox(form);
    _estado->addItem(QStringLiteral("Selecione"), QVariant());
    for (const QString &uf : estados)
        _estado->addItem(uf, uf);
    if (c.estado)
        selecionar(_estado, *c.estado);
    else
        _estado->setCurrentIndex(0);
    direita->addWidget(ThemeKit::fieldLabel(QStringLiteral("Estado"), _estado, form));
    direita->addWidget(_estado);
    direita->addSpacing(4);

    _limiteCreditoCtrl = _texto(QStringLiteral("Limite Credito"),
                                QString::number(_cliente ? c.limiteCredito : 0.0, 'f', 2), form, direita);
    _limiteCreditoCtrl->setValidator(new CurrencyInputFormatter(_limiteCreditoCtrl));

    _outrosDadosCtrl = new QPlainTextEdit(c.outrosDados.value_or(QString()), form);
    _outrosDadosCtrl->setTabChangesFocus(true);
    _outrosDadosCtrl->setFixedHeight(_outrosDadosCtrl->fontMetrics().lineSpacing() * 3 + 18);
    direita->addWidget(
        ThemeKit::fieldLabel(QStringLiteral("Outros Dados / Observacoes"), _outrosDadosCtrl, form));
    direita->addWidget(_outrosDadosCtrl);
    direita->addStretch(1);

    colunas->addLayout(esquerda, 1);
    colunas->addLayout(direita, 1);
    layout->addLayout(colunas);

    _isVendedora = new QCheckBox(QStringLiteral("É vendedora (revendedora)"), form);
    _isVendedora->setAccessibleName(_isVendedora->text());
    _isVendedora->setChecked(c.isVendedora);
    layout->addWidget(_isVendedora);
    auto *explicacao = ThemeKit::label(QStringLiteral("Marque para ela aparecer na consignação de saída"),
                                       Style::TextStyle::BodySmall, Style::Tone::Muted, form);
    explicacao->setContentsMargins(26, 0, 0, 0);
    layout->addWidget(explicacao);
    return form;
}

QJsonObject ClienteFormDialog::corpo() const {
    const QVariant estado = _estado->currentData();
    return QJsonObject{
        {QStringLiteral("nome"), _nomeCtrl->text().trimmed()},
        {QStringLiteral("tipo_pessoa"), _tipoPessoa->currentData().toString()},
        {QStringLiteral("cpf_cnpj"), textoOuNulo(_cpfCnpjCtrl->text())},
        {QStringLiteral("inscricao_estadual"), textoOuNulo(_ieCtrl->text())},
        {QStringLiteral("telefone"), textoOuNulo(_telefoneCtrl->text())},
        {QStringLiteral("email"), textoOuNulo(_emailCtrl->text())},
        {QStringLiteral("cep"), textoOuNulo(_cepCtrl->text())},
        {QStringLiteral("endereco"), textoOuNulo(_enderecoCtrl->text())},
        {QStringLiteral("numero"), textoOuNulo(_numeroCtrl->text())},
        {QStringLiteral("bairro"), textoOuNulo(_bairroCtrl->text())},
        {QStringLiteral("cidade"), textoOuNulo(_cidadeCtrl->text())},
        {QStringLiteral("estado"), estado.isValid() ? QJsonValue(estado.toString()) : QJsonValue()},
        {QStringLiteral("limite_credito"), parseBrDoubleOrZero(_limiteCreditoCtrl->text())},
        {QStringLiteral("outros_dados"), textoOuNulo(_outrosDadosCtrl->toPlainText())},
        {QStringLiteral("is_vendedora"), _isVendedora->isChecked() ? 1 : 0}};
}

std::optional<QString> ClienteFormDialog::refusal() {
    const bool semNome = _nomeCtrl->text().trimmed().isEmpty();
    _nomeErro->setText(QStringLiteral("Campo obrigatorio"));
    _nomeErro->setVisible(semNome);
    Style::setError(_nomeCtrl, semNome);
    if (!semNome) return std::nullopt;
    _nomeCtrl->setFocus();
    return QString(); // the field says what is wrong
}

QCoro::Task<RequestDialog::Outcome> ClienteFormDialog::send() {
    ClientesProvider &provider = _provider;
    const std::optional<qint64> id = _cliente ? std::optional(_cliente->id) : std::nullopt;
    const QJsonObject body = corpo();
    try {
        if (id)
            co_await provider.atualizarCliente(*id, body);
        else
            co_await provider.criarCliente(body);
    } catch (const std::exception &e) {
        co_return Outcome::failure(QStringLiteral("Erro ao salvar: ") + failureText(e));
    }
    co_return Outcome::success();
}
