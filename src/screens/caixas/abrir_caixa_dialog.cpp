/*
 * Drives a dialog, built on RequestDialog, that opens the register selected in CaixasProvider.
 * refusal() checks the float and the selection. send() requests the opening and sorts the reply
 * into success, unknown, found-otherwise or failure. lookUp() later asks the server about the
 * register last sent. On success and on Voltar the dialog only runs the opener's callbacks, and
 * pedirAbertura() ties those callbacks to done() so the dialog's result becomes a bool. The id and
 * name sent are kept in members, so lookUp() and the unconfirmed-close reload act on that register
 * even if the selection moves.
 */
#include "screens/caixas/abrir_caixa_dialog.h"

#include "helpers/money.h"
#include "providers/caixas_provider.h"
#include "theme/app_theme.h"
#include "widgets/await_dialog.h"
#include "widgets/icon_label.h"
#include "widgets/money_field.h"
#include "widgets/theme_kit.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <memory>

AbrirCaixaDialog::AbrirCaixaDialog(CaixasProvider &provider, std::function<void()> onAberto,
                                   std::function<void()> onVoltar, QWidget *parent)
    : RequestDialog(parent)
    , _provider(provider)
    , _onAberto(std::move(onAberto))
    , _onVoltar(std::move(onVoltar)) {
    setWindowTitle(QStringLiteral("Abertura de Caixa"));
    setLostAnswerRecord({QStringLiteral("a abertura do caixa"), QStringLiteral("Abertura do caixa"), true});
    setClosing(Closing::ByOpener);
    setFixedWidth(420);
    // Closed over an opening whose answer never came: the registers reload as after an opening, and show
    // the register open if the server opened it.
    connect(this, &RequestDialog::closedUnconfirmed, this, [this] { _provider.recarregar(_caixaEnviado); });

    QVBoxLayout *layout = DialogKit::column(this, 16);

    auto *header = new QHBoxLayout;
    header->setSpacing(12);
    header->addWidget(ThemeKit::iconBadge(QStringLiteral("lock_open"), AppTheme::success(), 28, this));
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(
        ThemeKit::label(QStringLiteral("Abertura de Caixa"), Style::TextStyle::HeadlineMedium, this));
    _subtitulo = ThemeKit::label(QString(), Style::TextStyle::BodyMedium, Style::Tone::Secondary, this);
    _subtitulo->setObjectName(QStringLiteral("subtitulo"));
    titles->addWidget(_subtitulo);
    header->addLayout(titles, 1);
    layout->addLayout(header);

    auto *info = new QFrame(this);
    info->setObjectName(QStringLiteral("infoBox"));
    ThemeKit::tintBox(info, AppTheme::primaryColor(), 8, 0.12, 0.35);
    auto *infoLayout = new QHBoxLayout(info);
    infoLayout->setContentsMargins(12, 10, 12, 10);
    infoLayout->setSpacing(10);
    infoLayout->addWidget(new IconLabel(QStringLiteral("info"), 20, &AppTheme::primaryColor, info), 0,
                          Qt::AlignTop);
    auto *infoText = ThemeKit::label(
        QStringLiteral("O caixa esta fechado. Informe o valor do fundo de troco para continuar."),
        Style::TextStyle::BodyMedium, info);
    infoText->setWordWrap(true);
    infoLayout->addWidget(infoText, 1);
    layout->addWidget(info);

    auto *rotulo = ThemeKit::label(QStringLiteral("Valor Inicial (Fundo de Troco)"),
                                   Style::TextStyle::BodyMedium, Style::Tone::Secondary, this);
    _valor = new MoneyField(this);
    QFont large = _valor->font();
    large.setPixelSize(AppTheme::pixelSize(Style::TextStyle::HeadlineLarge));
    _valor->setFont(large);
    _valor->setMinimumHeight(44);
    _valor->setAccessibleName(rotulo->text());
    rotulo->setBuddy(_valor);
    layout->addWidget(rotulo);
    layout->addWidget(_valor);

    layout->addLayout(buttonRow({.confirm = QStringLiteral("Abrir Caixa"),
                                 .icon = QStringLiteral("lock_open"),
                                 .busyText = QStringLiteral("Abrindo..."),
                                 .variant = Style::Variant::Success,
                                 .cancel = QStringLiteral("Voltar"),
                                 .apart = true}));
    submitOnEnter(_valor);
    // Keeps the subtitle in step with the provider's selection, which is the register send() will
    // open.
    connect(&_provider, &CaixasProvider::changed, this, &AbrirCaixaDialog::_atualizarSubtitulo);
    _atualizarSubtitulo();
    _valor->setFocus();
}

void AbrirCaixaDialog::_atualizarSubtitulo() {
    const auto &caixa = _provider.caixaSelecionada();
    // With no selection the subtitle falls back to the plain word "Caixa".
    _subtitulo->setText(caixa ? caixa->nome : QStringLiteral("Caixa"));
}

std::optional<QString> AbrirCaixaDialog::refusal() {
    // Parses the field's text as it stands. Text that does not parse and any negative amount are
    // refused, while zero passes as an empty float.
    const std::optional<double> valor = parseBrDouble(_valor->text());
    if (!valor || *valor < 0) return QStringLiteral("Informe um valor valido");
    // The register comes from the selection at confirm time, so an empty selection is caught here
    // before send() dereferences it.
    if (!_provider.caixaSelecionada()) return QStringLiteral("Nenhum caixa disponivel");
    return std::nullopt;
}

QCoro::Task<RequestDialog::Outcome> AbrirCaixaDialog::send() {
    // Everything needed after the co_await is copied into locals first, so the continuation reads
    // no member of the dialog.
    CaixasProvider &provider = _provider;
    // Copies the selected register so later selection changes do not alter the id and name used
    // here. The dereference rests on the check in refusal().
    const Caixa caixa = *provider.caixaSelecionada();
    // Recorded before the request so lookUp() and the closedUnconfirmed reload target this
    // register.
    _caixaEnviado = caixa.id;
    _nomeEnviado = caixa.nome;
    const bool aberto = co_await provider.abrirCaixa(caixa.id, *parseBrDouble(_valor->text()));
    if (aberto)
        co_return Outcome::success(QStringLiteral("Caixa \"%1\" aberto com sucesso").arg(caixa.nome),
                                   SnackBar::Kind::Success);
    // After a failed opening the cases are tried in order. An uncertain answer becomes unknown,
    // carrying the provider's error or empty text. Next comes an opening the provider found made
    // otherwise, and only then a plain failure.
    if (provider.aberturaIncerta(caixa.id)) co_return Outcome::unknown(provider.error().value_or(QString()));
    if (const std::optional<QString> outra = provider.aberturaOutra(caixa.id))
        co_return Outcome::foundOtherwise(*outra);
    const auto &erro = provider.error();
    // With no provider error the message reads "Erro: Falha ao abrir caixa".
    co_return Outcome::failure(QStringLiteral("Erro: ") +
                               (erro ? *erro : QStringLiteral("Falha ao abrir caixa")));
}

QCoro::Task<RequestDialog::LookUp> AbrirCaixaDialog::lookUp() {
    CaixasProvider &provider = _provider;
    // Copies the name before awaiting and checks _caixaEnviado rather than the current selection,
    // which may have changed since the send.
    const QString nome = _nomeEnviado;
    const ApuracaoDaMudanca apuracao = co_await provider.verificarAbertura(_caixaEnviado);
    // The success outcome is prebuilt for the case where the check finds the opening recorded. The
    // failure and the other-opening text come from the provider's verdict, and an absent text
    // becomes empty.
    co_return LookUp{apuracao.resultado,
                     Outcome::success(QStringLiteral("Caixa \"%1\" aberto com sucesso").arg(nome),
                                      SnackBar::Kind::Success),
                     apuracao.falha, apuracao.outra.value_or(QString())};
}

void AbrirCaixaDialog::succeeded() {
    // Still busy: the opener closes the dialog.
    if (_onAberto) _onAberto();
}

void AbrirCaixaDialog::cancelled() {
    // An opening that may have been recorded is not left behind without a word (reject() asks first).
    if (isAnswerLost()) {
        reject();
        return;
    }
    // Otherwise Voltar only hands control back to the opener.
    if (_onVoltar) _onVoltar();
}

QCoro::Task<bool> AbrirCaixaDialog::pedirAbertura(CaixasProvider &provider, QWidget *parent) {
    // Both callbacks share this pointer because they must exist before the dialog they refer to.
    // QPointer turns null if the dialog is destroyed, so a late callback does nothing.
    auto dialogo = std::make_shared<QPointer<AbrirCaixaDialog>>();
    *dialogo = new AbrirCaixaDialog(
        provider,
        [dialogo] {
            if (*dialogo) (*dialogo)->done(QDialog::Accepted);
        },
        [dialogo] {
            if (*dialogo) (*dialogo)->done(QDialog::Rejected);
        },
        parent);
    // Resolves with the code passed to done(), so only the onAberto path yields true and any other
    // code yields false.
    const int resposta = co_await runDialog(*dialogo);
    co_return resposta == QDialog::Accepted;
}
