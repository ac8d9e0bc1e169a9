/*
 * Builds the account form, loads the partner list in the background and saves through the
 * configured callbacks. The constructor lays out the fields, then starts the partner load: a
 * stacked area shows a spinner page until the list arrives, when the combo page replaces it. The
 * chosen partner lives in `_pessoaEscolhida`, apart from the combo, and only a user pick changes
 * it. `draft` reads every field into a ContaDraft for `send`, and `refusal` adds a range check on
 * the number to the base checks. `send` reports a failed creation whose outcome the provider
 * cannot tell as unknown, and `lookUp` then searches for it.
 */
#include "screens/financeiro/conta_form_dialog.h"

#include "helpers/cents.h"
#include "helpers/money.h"
#include "services/api_exception.h"
#include "theme/style_names.h"
#include "widgets/date_field.h"
#include "widgets/money_field.h"
#include "widgets/spinner.h"
#include "widgets/theme_kit.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QStackedWidget>

ContaFormDialog::ContaFormDialog(Config config, std::optional<Conta> conta, QWidget *parent)
    : RecordFormDialog({.create = config.tituloNova, .edit = QStringLiteral("Editar Conta")},
                       std::move(conta), parent)
    , _config(std::move(config)) {
    setObjectName(QStringLiteral("contaFormDialog"));
    setClosing(Closing::NotWhileBusy);
    // Only a new account can have its answer lost in a way the dialog must name; an edit gets no
    // lost-answer record.
    if (!record()) setLostAnswerRecord({QStringLiteral("a conta"), QStringLiteral("Conta"), true});
    setFixedWidth(520);
    // A new account reads from a default Conta, so every field starts empty and the partner starts
    // as none.
    const Conta c = record().value_or(Conta{});
    // Seeded from the account itself, so an edit keeps its partner even when the loaded list
    // cannot show it.
    _pessoaEscolhida = c.pessoaId;

    _descricaoCtrl = addText(rows(), QStringLiteral("Descricao *"), c.descricao);
    _descricaoCtrl->setObjectName(QStringLiteral("descricao"));
    require(_descricaoCtrl);

    QHBoxLayout *valores = addRow();
    _valorCtrl = addField(valores, QStringLiteral("Valor *"), new MoneyField(rowsWidget()), 1);
    _valorCtrl->setObjectName(QStringLiteral("valor"));
    // Only an edit is prefilled, with two decimals; a new account starts with an empty amount,
    // which `require` then refuses.
    if (record()) _valorCtrl->setText(QString::number(c.valor, 'f', 2));
    require(_valorCtrl);
    addCheck(_valorCtrl, [this]() -> std::optional<QString> {
        const std::optional<double> valor = parseBrDouble(_valorCtrl->text());
        // Compared in cents: an amount that rounds to nothing is no amount.
        if (!valor || Cents::of(*valor) <= Cents()) return QStringLiteral("Valor invalido");
        return std::nullopt;
    });
    const QDateTime vencimento = record() ? c.dataVencimento : _config.relogio().addDays(30);
    _vencimento = addField(
        valores, QStringLiteral("Vencimento *"),
        new DateField(vencimento, {.ultimo = QDate(2030, 1, 1), .relogio = _config.relogio}, rowsWidget()),
        1);
    _vencimento->setObjectName(QStringLiteral("vencimento"));

    _tipoCtrl = addText(rows(), QStringLiteral("Tipo"), c.tipo.value_or(QString()));
    _tipoCtrl->setObjectName(QStringLiteral("tipo"));
    _tipoCtrl->setPlaceholderText(_config.dicaTipo);

    QHBoxLayout *vinculos = addRow();
    // Page 0 holds the spinner row and page 1 the combo; `_mostrarPessoas` switches to the combo
    // once the list is in.
    _pessoaArea = new QStackedWidget(rowsWidget());
    auto *carregando = new QWidget(_pessoaArea);
    auto *linha = new QHBoxLayout(carregando);
    linha->setContentsMargins(0, 0, 0, 0);
    linha->addWidget(new Spinner(16, carregando));
    linha->addWidget(ThemeKit::label(QStringLiteral("Carregando..."), Style::TextStyle::BodyMedium,
                                     Style::Tone::Secondary, carregando));
    linha->addStretch(1);
    _pessoa = new QComboBox(_pessoaArea);
    _pessoa->setObjectName(QStringLiteral("pessoa"));
    _pessoa->setAccessibleName(_config.rotuloPessoa);
    _pessoa->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    _pessoa->setMinimumContentsLength(12);
    _pessoaArea->addWidget(carregando);
    _pessoaArea->addWidget(_pessoa);
    addField(vinculos, _config.rotuloPessoa, _pessoaArea, 3);
    // QComboBox emits `activated` only for a choice the user makes, so the programmatic
    // `setCurrentIndex` in `_mostrarPessoas` never overwrites the kept partner. "Nenhum" has no
    // data, so picking it clears the choice.
    connect(_pessoa, &QComboBox::activated, this, [this](int indice) {
        const QVariant id = _pessoa->itemData(indice);
        _pessoaEscolhida = id.isValid() ? std::optional<qint64>(id.toLongLong()) : std::nullopt;
    });

    _numeroCtrl =
        addText(vinculos, _config.rotuloNumero, c.numero ? QString::number(*c.numero) : QString(), 2);
    _numeroCtrl->setObjectName(QStringLiteral("numero"));
    // The validator lets through only digits or nothing, so a typed number can fail only by being
    // too large, which `refusal` catches.
    _numeroCtrl->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), _numeroCtrl));
    _numeroCtrl->setInputMethodHints(Qt::ImhDigitsOnly);

    _informacoesCtrl =
        addNotes(rows(), QStringLiteral("Informacoes / Observacoes"), c.informacoes.value_or(QString()), 3);
    _informacoesCtrl->setObjectName(QStringLiteral("informacoes"));

    addButtons();
    // Called without waiting; the constructor returns with the spinner page shown.
    _carregarPessoas();
}

QCoro::Task<> ContaFormDialog::_carregarPessoas() {
    // The dialog can be closed and deleted while the load waits; the QPointer turns null in that
    // case.
    QPointer<ContaFormDialog> self(this);
    // Copied to a local, so the call does not go through the dialog's members.
    const auto carregar = _config.carregarPessoas;
    QList<PessoaEscolha> pessoas = co_await carregar();
    // After deletion no member may be touched, so the result is dropped.
    if (!self) co_return;
    _pessoas = std::move(pessoas);
    _carregando = false;
    _mostrarPessoas();
}

void ContaFormDialog::_mostrarPessoas() {
    _pessoa->clear();
    _pessoa->addItem(QStringLiteral("Nenhum"));
    for (const PessoaEscolha &p : _pessoas)
        _pessoa->addItem(p.nome, p.id);
    // `findData` gives -1 for a partner not in the list. For example, partner 42 missing from the
    // 500 gives index 0, "Nenhum", while `_pessoaEscolhida` still holds 42.
    const int indice = _pessoaEscolhida ? _pessoa->findData(*_pessoaEscolhida) : -1;
    _pessoa->setCurrentIndex(std::max(indice, 0));
    _pessoaArea->setCurrentWidget(_pessoa);
}

namespace {

// The purchase or sale number typed: none when empty or beyond a whole number's range.
std::optional<qint64> numeroDe(const QString &texto) {
    // `toLongLong` fails on an empty string and on values past the qint64 range, such as
    // "9223372036854775808".
    bool ok = false;
    const qint64 numero = texto.toLongLong(&ok);
    return ok ? std::optional<qint64>(numero) : std::nullopt;
}

} // namespace

ContaDraft ContaFormDialog::draft() const {
    const QString numero = _numeroCtrl->text().trimmed();
    return {.descricao = _descricaoCtrl->text(),
            .dataVencimento = _vencimento->data(),
            .valor = parseBrDoubleOrZero(_valorCtrl->text().trimmed()),
            .tipo = _tipoCtrl->text(),
            .informacoes = _informacoesCtrl->toPlainText(),
            .pessoaId = _pessoaEscolhida,
            .numero = numero.isEmpty() ? std::nullopt : numeroDe(numero)};
}

std::optional<QString> ContaFormDialog::refusal() {
    // The base's required fields and the amount check come first, so the number message shows only
    // when everything else passes.
    if (std::optional<QString> campos = RecordFormDialog::refusal()) return campos;
    // Digits only, but too many for a number the server can hold.
    const QString numero = _numeroCtrl->text().trimmed();
    if (!numero.isEmpty() && !numeroDe(numero)) return _config.numeroInvalido;
    return std::nullopt;
}

QCoro::Task<RequestDialog::Outcome> ContaFormDialog::send() {
    // Read before the wait: the dialog may be gone when it ends.
    const auto salvar = _config.salvar;
    const auto incerta = _config.criacaoIncerta;
    // No id means a new account, which `salvar` creates rather than updates.
    const std::optional<qint64> id = recordId();
    try {
        co_await salvar(id, draft());
    } catch (const std::exception &e) {
        // Only a new account can be recorded twice: an update sent again changes nothing more.
        if (!id && incerta && incerta()) co_return Outcome::unknown(failureText(e));
        co_return saveFailure(e);
    }
    co_return Outcome::success();
}

QCoro::Task<RequestDialog::LookUp> ContaFormDialog::lookUp() {
    const auto verificar = _config.verificarCriacao;
    // A failed search reaches the base, which says so and keeps the account unknown.
    const ResultadoVerificacao resultado = co_await verificar();
    // The search result goes to the base unchanged with a success outcome, and the base decides
    // from it whether the account exists.
    co_return LookUp{resultado, Outcome::success(), {}};
}
