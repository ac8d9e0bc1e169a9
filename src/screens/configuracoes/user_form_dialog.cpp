/*
 * Builds a dialog on RecordFormDialog that creates a user or edits the one given. The constructor
 * seeds the role, the active flag and one flag per entry of Usuario::permissoes() from that user
 * or from new-user defaults. Those three are held in members that the combo and check boxes
 * update. draft() gathers the members and the fields' text into a UsuarioDraft, turning empty
 * number fields and an empty password into absent values. send() passes the draft to the provider
 * as a save when the record has an id and as a create otherwise.
 */
#include "screens/configuracoes/user_form_dialog.h"

#include "helpers/money.h"
#include "providers/configuracoes_provider.h"
#include "theme/style_names.h"
#include "widgets/flow_layout.h"
#include "widgets/theme_kit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <cmath>

const QStringList &UserFormDialog::papeis() {
    static const QStringList lista{QStringLiteral("admin"), QStringLiteral("gerente"),
                                   QStringLiteral("operador"), QStringLiteral("vendedor")};
    return lista;
}

QString UserFormDialog::comDecimal(double valor) {
    QString texto = QString::number(valor, 'f', 6);
    // Strips trailing zeros but stops at ".0". For 7.5, "7.500000" becomes "7.5"; for 10,
    // "10.000000" becomes "10.0". Digits past the sixth decimal are rounded away by the 'f', 6
    // formatting.
    while (texto.endsWith(QLatin1Char('0')) && !texto.endsWith(QLatin1String(".0")))
        texto.chop(1);
    return texto;
}

std::optional<double> UserFormDialog::lerNumero(const QString &texto) {
    // Trimming and the comma swap let "7,5" read as 7.5. An empty or blank text answers none,
    // which the caller tells apart from a zero.
    const QString limpo = texto.trimmed().replace(QLatin1Char(','), QLatin1Char('.'));
    if (limpo.isEmpty()) return std::nullopt;
    bool ok = false;
    const double valor = limpo.toDouble(&ok);
    // Text that does not parse, or that parses to infinity or NaN, answers 0 rather than none.
    return ok && std::isfinite(valor) ? valor : 0.0;
}

UserFormDialog::UserFormDialog(ConfiguracoesProvider &provider, std::optional<Usuario> usuario,
                               QWidget *parent)
    : RecordFormDialog({.create = QStringLiteral("Novo Usuario"), .edit = QStringLiteral("Editar Usuario")},
                       std::move(usuario), parent)
    , _provider(provider) {
    setObjectName(QStringLiteral("userFormDialog"));
    setClosing(Closing::NotWhileBusy);
    setLostCreate({QStringLiteral("o usuario"), QStringLiteral("Usuario")}, provider.cadastroPendente());
    setFixedWidth(520);

    const bool editando = record().has_value();
    const Usuario u = record().value_or(Usuario{});
    _papel = editando ? u.papel : QStringLiteral("operador");
    _ativo = editando ? u.ativo : true;
    for (const Usuario::Permissao &p : Usuario::permissoes())
        _permissoes.append(editando ? u.*p.campo : p.novoUsuario);

    _nomeCtrl = addText(rows(), QStringLiteral("Nome *"), editando ? u.nome : QString());
    _nomeCtrl->setObjectName(QStringLiteral("nome"));
    require(_nomeCtrl);
    _loginCtrl = addText(rows(), QStringLiteral("Login *"), editando ? u.login : QString());
    _loginCtrl->setObjectName(QStringLiteral("login"));
    require(_loginCtrl);
    _senhaCtrl = addText(rows(), editando ? QStringLiteral("Senha (deixe vazio para manter)")
                                          : QStringLiteral("Senha *"));
    _senhaCtrl->setObjectName(QStringLiteral("senha"));
    _senhaCtrl->setEchoMode(QLineEdit::Password);
    // A blank password is none: refused for a new user; for an edit it keeps the stored one.
    if (!editando) require(_senhaCtrl);

    _papelCtrl = addField(rows(), QStringLiteral("Papel"), new QComboBox(rowsWidget()));
    _papelCtrl->setObjectName(QStringLiteral("papel"));
    _papelCtrl->addItems(papeis());
    // A role of no other name is shown as no choice and sent back as it was unless another is picked.
    _papelCtrl->setCurrentIndex(int(papeis().indexOf(_papel)));
    connect(_papelCtrl, &QComboBox::activated, this, [this](int i) {
        // Ignores the activation of no index, so a role not among the four keeps the value read
        // from the user.
        if (i >= 0) _papel = papeis().at(i);
    });

    QHBoxLayout *limites = addRow();
    _maxDescontoCtrl = addText(limites, QStringLiteral("Max Desconto (%)"),
                               editando ? comDecimal(u.maxDesconto) : QStringLiteral("10"), 1);
    _maxDescontoCtrl->setObjectName(QStringLiteral("maxDesconto"));
    _maxDescontoCtrl->setValidator(new CurrencyInputFormatter(_maxDescontoCtrl));
    _comissaoCtrl =
        addText(limites, QStringLiteral("Comissao (%)"),
                editando && u.comissaoPercentual ? comDecimal(*u.comissaoPercentual) : QString(), 1);
    _comissaoCtrl->setObjectName(QStringLiteral("comissao"));
    _comissaoCtrl->setPlaceholderText(QStringLiteral("Vazio = usar padrao global"));
    _comissaoCtrl->setValidator(new CurrencyInputFormatter(_comissaoCtrl));

    rows()->addSpacing(8);
    rows()->addWidget(
        ThemeKit::label(QStringLiteral("Permissoes de Modulos"), Style::TextStyle::TitleSmall, rowsWidget()));
    rows()->addWidget(ThemeKit::label(QStringLiteral("Selecione os modulos que este usuario pode acessar"),
                                      Style::TextStyle::BodySmall, Style::Tone::Muted, rowsWidget()));
    auto *caixas = new QWidget(rowsWidget());
    auto *fluxo = new FlowLayout(caixas, 12);
    fluxo->setContentsMargins(0, 0, 0, 0);
    const QList<Usuario::Permissao> &permissoes = Usuario::permissoes();
    // Each lambda captures its own index i by value, so every box writes only its own slot in
    // _permissoes.
    for (qsizetype i = 0; i < permissoes.size(); ++i)
        fluxo->addWidget(
            _buildCheckbox(permissoes[i].rotulo, _permissoes[i], [this, i](bool v) { _permissoes[i] = v; }));
    rows()->addWidget(caixas);

    _ativoCtrl = _buildCheckbox(QStringLiteral("Ativo"), _ativo, [this](bool v) { _ativo = v; });
    _ativoCtrl->setParent(rowsWidget());
    rows()->addWidget(_ativoCtrl);
    // Any height the wrapped check boxes leave over goes under the last row, not between the headings.
    rows()->addStretch(1);

    addButtons();
    _nomeCtrl->setFocus(Qt::OtherFocusReason);
}

QCheckBox *UserFormDialog::_buildCheckbox(const QString &label, bool value,
                                          std::function<void(bool)> onChange) {
    auto *caixa = new QCheckBox(label, rowsWidget());
    caixa->setChecked(value);
    caixa->setAccessibleName(label);
    // The box is checked before the connection is made, so the initial value does not run
    // `onChange`. Later changes run it whether they come from the user or from code.
    connect(caixa, &QCheckBox::toggled, this, [onChange = std::move(onChange)](bool v) { onChange(v); });
    return caixa;
}

UsuarioDraft UserFormDialog::draft() const {
    const QString senha = _senhaCtrl->text();
    return {.nome = _nomeCtrl->text(),
            .login = _loginCtrl->text(),
            .papel = _papel,
            .permissoes = _permissoes,
            .maxDesconto = lerNumero(_maxDescontoCtrl->text()).value_or(0.0),
            .ativo = _ativo,
            .comissaoPercentual = lerNumero(_comissaoCtrl->text()),
            .senha = senha.isEmpty() ? std::nullopt : std::optional<QString>(senha)};
}

QCoro::Task<RequestDialog::Outcome> UserFormDialog::send() {
    // The id and the draft are taken before the first suspension, from the fields as they are when
    // sending starts.
    ConfiguracoesProvider &provider = _provider;
    const std::optional<qint64> id = recordId();
    UsuarioDraft usuario = draft();
    if (id) co_return co_await saving(provider.salvarUsuario(id, std::move(usuario)));
    // A create also hands creating() the provider's pending-create state.
    co_return co_await creating(provider.salvarUsuario(id, std::move(usuario)), &provider.cadastroPendente());
}

void UserFormDialog::done(int result) {
    // The typed password stays nowhere once the form has answered.
    _senhaCtrl->clear();
    // The clearing runs for accept and reject alike, before the base class closes the dialog.
    RecordFormDialog::done(result);
}
