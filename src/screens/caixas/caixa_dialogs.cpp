/*
 * Implements the registers screen's three write dialogs on RequestDialog: opening a given
 * register, an entry or withdrawal, and a transfer between registers. Each fills the same hooks.
 * refusal() validates the form, send() calls the matching CaixasProvider write and maps its result
 * to an Outcome, and lookUp() asks the provider whether an unanswered write was recorded. The
 * opening maps a bool plus the provider's uncertain and other-opening queries. Entries and
 * transfers map a three-valued Desfecho, and when checking they offer the provider's look-alike
 * records with a settle callback that records the user's pick.
 */
#include "screens/caixas/caixa_dialogs.h"

#include "helpers/formatting.h"
#include "helpers/money.h"
#include "providers/caixas_provider.h"
#include "screens/caixas/caixa_rules.h"
#include "theme/app_theme.h"
#include "widgets/money_field.h"
#include "widgets/theme_kit.h"
#include "widgets/tipo_toggle.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace caixas_screen {

namespace {

// Prefixes the provider's last error, or padrao when there is none. With no error and padrao
// "Falha ao abrir caixa" it yields "Erro: Falha ao abrir caixa".
QString erroOu(const CaixasProvider &provider, const QString &padrao) {
    const auto &erro = provider.error();
    return QStringLiteral("Erro: ") + (erro ? *erro : padrao);
}

} // namespace

// ------------------------------------------------------------------ opening

AbrirCaixaTelaDialog::AbrirCaixaTelaDialog(CaixasProvider &provider, qint64 caixaId, QString nome,
                                           QWidget *parent)
    : RequestDialog(parent)
    , _provider(provider)
    , _caixaId(caixaId)
    , _nome(std::move(nome)) {
    setWindowTitle(QStringLiteral("Abrir Caixa"));
    setLostAnswerRecord({QStringLiteral("a abertura do caixa"), QStringLiteral("Abertura do caixa"), true});
    setFixedWidth(400);
    QVBoxLayout *layout = DialogKit::column(this);
    layout->addWidget(ThemeKit::titleRow(QStringLiteral("lock_open"), &AppTheme::success,
                                         QStringLiteral("Abrir Caixa - ") + _nome, this));
    auto *texto = ThemeKit::label(
        QStringLiteral("Informe o valor inicial (fundo de troco) que sera colocado no caixa."),
        Style::TextStyle::BodyMedium, Style::Tone::Secondary, this);
    texto->setWordWrap(true);
    layout->addWidget(texto);
    layout->addSpacing(6);
    // This field's text is read through valorDigitado(), so a typed "R$" and blanks are tolerated,
    // e.g. "R$ 50,00" is parsed as "50,00".
    _valor = DialogKit::addMoneyField(layout, QStringLiteral("Valor Inicial (Fundo de Troco)"), this);
    layout->addSpacing(10);
    layout->addLayout(buttonRow({.confirm = QStringLiteral("Abrir Caixa"),
                                 .icon = QStringLiteral("lock_open"),
                                 .busyText = QStringLiteral("Abrindo..."),
                                 .variant = Style::Variant::Success}));
    submitOnEnter(_valor);
    _valor->setFocus();
}

std::optional<QString> AbrirCaixaTelaDialog::refusal() {
    // Zero passes as an empty float. An empty field, unparseable text or a negative amount is
    // refused.
    const std::optional<double> valor = valorDigitado(_valor->text());
    if (!valor || *valor < 0) return QStringLiteral("Informe um valor valido");
    return std::nullopt;
}

QCoro::Task<RequestDialog::Outcome> AbrirCaixaTelaDialog::send() {
    CaixasProvider &provider = _provider;
    // The id and name come from construction, not from the provider's selection, and are copied so
    // nothing after the co_await reads the dialog.
    const QString nome = _nome;
    const qint64 caixaId = _caixaId;
    const bool aberto = co_await provider.abrirCaixa(caixaId, *valorDigitado(_valor->text()));
    // Unlike the checkout's opening dialog, no snack-bar kind is passed, so Outcome's default is
    // used.
    if (aberto) co_return Outcome::success(QStringLiteral("Caixa \"%1\" aberto com sucesso").arg(nome));
    // The same order as the checkout's opening: an uncertain answer first, then an opening found
    // made otherwise, then a plain failure with the provider's error.
    if (provider.aberturaIncerta(caixaId)) co_return Outcome::unknown(provider.error().value_or(QString()));
    if (const std::optional<QString> outra = provider.aberturaOutra(caixaId))
        co_return Outcome::foundOtherwise(*outra);
    co_return Outcome::failure(erroOu(provider, QStringLiteral("Falha ao abrir caixa")));
}

QCoro::Task<RequestDialog::LookUp> AbrirCaixaTelaDialog::lookUp() {
    CaixasProvider &provider = _provider;
    const QString nome = _nome;
    const ApuracaoDaMudanca apuracao = co_await provider.verificarAbertura(_caixaId);
    co_return LookUp{apuracao.resultado,
                     Outcome::success(QStringLiteral("Caixa \"%1\" aberto com sucesso").arg(nome)),
                     apuracao.falha, apuracao.outra.value_or(QString())};
}

// ------------------------------------------------------------------ entry or withdrawal

LancamentoDialog::LancamentoDialog(CaixasProvider &provider, qint64 caixaId, QWidget *parent)
    : RequestDialog(parent)
    , _provider(provider)
    , _caixaId(caixaId) {
    setWindowTitle(QStringLiteral("Novo Lancamento"));
    setLostAnswerRecord({QStringLiteral("o lancamento"), QStringLiteral("Lancamento")});
    setFixedWidth(400);
    QVBoxLayout *layout = DialogKit::column(this);
    layout->addWidget(ThemeKit::titleRow(QStringLiteral("add_card"), &AppTheme::primaryColor,
                                         QStringLiteral("Novo Lancamento"), this));
    layout->addSpacing(6);

    auto *tipoRow = new QHBoxLayout;
    tipoRow->setSpacing(12);
    tipoRow->addWidget(ThemeKit::label(QStringLiteral("Tipo: "), Style::TextStyle::BodyMedium,
                                       Style::Tone::Secondary, this));
    // The toggle starts from _tipo ("entrada" by default). Its callback stores the choice and
    // pushes it back to the toggle, so the member and the widget agree.
    _toggle = new TipoToggle(
        _tipo,
        [this](QString tipo) {
            _tipo = tipo;
            _toggle->setTipo(tipo);
        },
        this);
    tipoRow->addWidget(_toggle, 1);
    layout->addLayout(tipoRow);
    layout->addSpacing(6);

    _valor = DialogKit::addMoneyField(layout, QStringLiteral("Valor"), this);
    _descricao = DialogKit::addNotesField(layout, QStringLiteral("Descricao"), this);
    layout->addSpacing(10);
    layout->addLayout(buttonRow({.confirm = QStringLiteral("Confirmar"), .busyText = QString()}));
    _valor->setFocus();
}

std::optional<QString> LancamentoDialog::refusal() {
    // Trims before parsing and, unlike the opening, refuses zero: an entry or withdrawal must move
    // a positive amount.
    const std::optional<double> valor = parseBrDouble(_valor->text().trimmed());
    if (!valor || *valor <= 0) return QStringLiteral("Informe um valor valido");
    return std::nullopt;
}

QCoro::Task<RequestDialog::Outcome> LancamentoDialog::send() {
    CaixasProvider &provider = _provider;
    // The type, amount and trimmed description are read before the await. The amount's dereference
    // rests on refusal() having parsed it.
    const Desfecho desfecho = co_await provider.lancamento(
        _caixaId, _tipo, *parseBrDouble(_valor->text().trimmed()), _descricao->toPlainText().trimmed());
    if (desfecho == Desfecho::Incerto) co_return Outcome::unknown(provider.error().value_or(QString()));
    // A refusal shows in the screen's movement area behind the dialog.
    co_return desfecho == Desfecho::Registrado ? Outcome::success() : Outcome::failure();
}

QCoro::Task<RequestDialog::LookUp> LancamentoDialog::lookUp() {
    CaixasProvider &provider = _provider;
    const ResultadoVerificacao resultado = co_await provider.verificarLancamento();
    // The found outcome is a bare success. The provider's error, or empty text, goes in as the
    // failure text.
    LookUp achado{resultado, Outcome::success(), provider.error().value_or(QString())};
    // The provider's look-alike entries are offered to the user. settle records the chosen one by
    // its key through escolherLancamentoParecido() and maps the provider's answer with
    // settledAs().
    achado.lookAlikes = provider.lancamentosParecidos();
    // Captures the provider by reference and a copy of the found outcome, not the dialog, so
    // running it reads none of the dialog's members.
    achado.settle = [&provider, found = achado.found](RegistroParecido escolhido) {
        return settledAs(provider.escolherLancamentoParecido(escolhido.chave), found);
    };
    co_return achado;
}

// ------------------------------------------------------------------ transfer

TransferenciaDialog::TransferenciaDialog(CaixasProvider &provider, qint64 caixaId, QWidget *parent)
    : RequestDialog(parent)
    , _provider(provider)
    , _origemId(caixaId) {
    setWindowTitle(QStringLiteral("Transferencia entre Caixas"));
    setLostAnswerRecord({QStringLiteral("a transferencia"), QStringLiteral("Transferencia"), true});
    setFixedWidth(440);
    QVBoxLayout *layout = DialogKit::column(this);
    layout->addWidget(ThemeKit::titleRow(QStringLiteral("swap_horiz"), &AppTheme::primaryColor,
                                         QStringLiteral("Transferencia entre Caixas"), this));
    layout->addSpacing(6);

    _origem = new QComboBox(this);
    _origem->setPlaceholderText(QStringLiteral("Selecionar caixa"));
    DialogKit::addField(layout, QStringLiteral("Caixa de Origem"), _origem);
    _saldoOrigem = ThemeKit::label(QString(), Style::TextStyle::TitleSmall, Style::Tone::Success, this);
    layout->addWidget(_saldoOrigem);
    layout->addSpacing(4);

    _destino = new QComboBox(this);
    _destino->setPlaceholderText(QStringLiteral("Selecionar caixa"));
    DialogKit::addField(layout, QStringLiteral("Caixa de Destino"), _destino);
    layout->addSpacing(4);

    _valor = DialogKit::addMoneyField(layout, QStringLiteral("Valor"), this);
    _descricao = DialogKit::addField(layout, QStringLiteral("Descricao (opcional)"), new QLineEdit(this));
    layout->addSpacing(10);
    layout->addLayout(
        buttonRow({.confirm = QStringLiteral("Transferir"), .icon = QStringLiteral("swap_horiz")}));

    // Picks with no item data are ignored. A valid pick rebuilds both lists, so the other side
    // drops the register just chosen.
    connect(_origem, &QComboBox::activated, this, [this](int index) {
        const QVariant id = _origem->itemData(index);
        if (!id.isValid()) return;
        _origemId = id.toLongLong();
        _rebuild();
    });
    connect(_destino, &QComboBox::activated, this, [this](int index) {
        const QVariant id = _destino->itemData(index);
        if (!id.isValid()) return;
        _destinoId = id.toLongLong();
        _rebuild();
    });
    // Provider changes rebuild both lists, so added, removed or renamed registers appear and the
    // origin balance stays current.
    connect(&_provider, &CaixasProvider::changed, this, &TransferenciaDialog::_rebuild);
    _rebuild();
    _valor->setFocus();
}

void TransferenciaDialog::_buildCaixaDropdown(QComboBox *combo, std::optional<qint64> leaveOut,
                                              std::optional<qint64> chosen) {
    // Blocks the combo's signals while it is cleared and refilled, so listeners see none of the
    // transient index changes.
    const QSignalBlocker blocker(combo);
    combo->clear();
    for (const Caixa &c : _provider.caixas())
        if (!leaveOut || c.id != *leaveOut) combo->addItem(c.nome, c.id);
    // findData() gives -1 when the chosen register is absent from the list. Index -1 shows the
    // placeholder, just as having no choice does.
    combo->setCurrentIndex(chosen ? combo->findData(*chosen) : -1);
}

void TransferenciaDialog::_rebuild() {
    // Each list leaves out the register chosen in the other, so origin and destination cannot be
    // picked equal. With registers 1, 2 and 3, origin 1 and destination 3, the origin list holds 1
    // and 2 and the destination list holds 2 and 3.
    _buildCaixaDropdown(_origem, _destinoId, _origemId);
    _buildCaixaDropdown(_destino, _origemId, _destinoId);
    std::optional<Caixa> origem;
    // The balance is looked up in the provider's list, so it hides when the origin is not among
    // the loaded registers.
    for (const Caixa &c : _provider.caixas())
        if (c.id == _origemId) origem = c;
    _saldoOrigem->setVisible(origem.has_value());
    if (origem) _saldoOrigem->setText(QStringLiteral("Saldo: ") + formatMoney(origem->saldoAtual));
}

std::optional<QString> TransferenciaDialog::refusal() {
    // The origin always holds an id from construction, so only the destination must be chosen. The
    // amount must be positive, as for entries.
    if (!_destinoId) return QStringLiteral("Selecione o caixa de destino");
    const std::optional<double> valor = parseBrDouble(_valor->text().trimmed());
    if (!valor || *valor <= 0) return QStringLiteral("Informe um valor valido");
    return std::nullopt;
}

QCoro::Task<RequestDialog::Outcome> TransferenciaDialog::send() {
    CaixasProvider &provider = _provider;
    const Desfecho desfecho = co_await provider.transferencia(
        _origemId, *_destinoId, *parseBrDouble(_valor->text().trimmed()), _descricao->text().trimmed());
    // Falhou falls out of the switch to a bare failure, as in the entry dialog.
    switch (desfecho) {
    case Desfecho::Registrado:
        co_return sucesso();
    case Desfecho::Incerto:
        co_return Outcome::unknown(provider.error().value_or(QString()));
    case Desfecho::Falhou:
        break;
    }
    co_return Outcome::failure();
}

QCoro::Task<RequestDialog::LookUp> TransferenciaDialog::lookUp() {
    CaixasProvider &provider = _provider;
    const ResultadoVerificacao resultado = co_await provider.verificarTransferencia();
    LookUp achado{resultado, sucesso(), provider.error().value_or(QString())};
    achado.lookAlikes = provider.transferenciasParecidas();
    achado.settle = [&provider, found = achado.found](RegistroParecido escolhido) {
        return settledAs(provider.escolherTransferenciaParecida(escolhido.chave), found);
    };
    co_return achado;
}

// Shared by send() and lookUp(), so a confirmed transfer and one found later show the same
// message.
RequestDialog::Outcome TransferenciaDialog::sucesso() {
    return Outcome::success(QStringLiteral("Transferencia realizada com sucesso"));
}

} // namespace caixas_screen
