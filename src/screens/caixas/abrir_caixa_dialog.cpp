#include "screens/caixas/abrir_caixa_dialog.h"

#include "helpers/money.h"
#include "providers/caixas_provider.h"
#include "services/api_exception.h"
#include "theme/app_theme.h"
#include "widgets/await_dialog.h"
#include "widgets/busy_button.h"
#include "widgets/icon_label.h"
#include "widgets/icons.h"
#include "widgets/money_field.h"
#include "widgets/snack_bar.h"
#include "widgets/theme_kit.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <memory>

AbrirCaixaDialog::AbrirCaixaDialog(CaixasProvider &provider, std::function<void()> onAberto,
                                   std::function<void()> onVoltar, QWidget *parent)
    : QDialog(parent)
    , _provider(provider)
    , _onAberto(std::move(onAberto))
    , _onVoltar(std::move(onVoltar)) {
    setModal(true);
    setWindowTitle(QStringLiteral("Abertura de Caixa"));
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    setFixedWidth(420);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 20);
    layout->setSpacing(16);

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
    large.setPixelSize(22);
    _valor->setFont(large);
    _valor->setMinimumHeight(44);
    _valor->setAccessibleName(rotulo->text());
    rotulo->setBuddy(_valor);
    layout->addWidget(rotulo);
    layout->addWidget(_valor);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    _voltar = new QPushButton(QStringLiteral("Voltar"), this);
    Style::set(_voltar, Style::Variant::Outlined);
    _abrir = new BusyButton(QStringLiteral("Abrir Caixa"), this);
    _abrir->setIcon(Icons::icon(QStringLiteral("lock_open"), Qt::white, 18));
    _abrir->setBusyText(QStringLiteral("Abrindo..."));
    _abrir->setSpinnerColor(Qt::white);
    Style::set(_abrir, Style::Variant::Success);
    for (QPushButton *b : {_voltar, static_cast<QPushButton *>(_abrir)}) {
        // Enter belongs to the field; no button reacts to it on its own.
        b->setAutoDefault(false);
        b->setDefault(false);
        b->setAccessibleName(b->text());
    }
    buttons->addWidget(_voltar);
    buttons->addStretch(1);
    buttons->addWidget(_abrir);
    layout->addLayout(buttons);

    connect(_voltar, &QPushButton::clicked, this, [this] {
        if (!_busy && _onVoltar) _onVoltar();
    });
    connect(_abrir, &QPushButton::clicked, this, [this] { _confirmar(); });
    connect(_valor, &MoneyField::submitted, this, [this] { _confirmar(); });
    connect(&_provider, &CaixasProvider::changed, this, &AbrirCaixaDialog::_atualizarSubtitulo);
    _atualizarSubtitulo();
    _valor->setFocus();
}

void AbrirCaixaDialog::_atualizarSubtitulo() {
    const auto &caixa = _provider.caixaSelecionada();
    _subtitulo->setText(caixa ? caixa->nome : QStringLiteral("Caixa"));
}

void AbrirCaixaDialog::_setBusy(bool busy) {
    _busy = busy;
    _abrir->setBusy(busy);
    _voltar->setEnabled(!busy);
}

QCoro::Task<> AbrirCaixaDialog::_confirmar() {
    if (_busy) co_return;
    const std::optional<double> valor = parseBrDouble(_valor->text());
    if (!valor || *valor < 0) {
        SnackBar::show(this, QStringLiteral("Informe um valor valido"));
        co_return;
    }
    _setBusy(true);
    const std::optional<Caixa> caixa = _provider.caixaSelecionada();
    if (!caixa) {
        SnackBar::show(this, QStringLiteral("Nenhum caixa disponivel"));
        _setBusy(false);
        co_return;
    }
    QPointer<AbrirCaixaDialog> self(this);
    try {
        const bool aberto = co_await _provider.abrirCaixa(caixa->id, *valor);
        if (!self || !self->isVisible()) co_return;
        if (aberto) {
            // The message shows in the opener's window, so it outlives the dialog.
            SnackBar::show(this, QStringLiteral("Caixa \"%1\" aberto com sucesso").arg(caixa->nome),
                           SnackBar::Kind::Success);
            // Still busy: the opener closes the dialog.
            if (_onAberto) _onAberto();
            co_return;
        }
        const auto &erro = _provider.error();
        SnackBar::show(this,
                       QStringLiteral("Erro: ") + (erro ? *erro : QStringLiteral("Falha ao abrir caixa")));
        _setBusy(false);
    } catch (const std::exception &e) {
        if (!self || !self->isVisible()) co_return;
        SnackBar::show(this, QStringLiteral("Erro: ") + failureText(e));
        _setBusy(false);
    }
}

void AbrirCaixaDialog::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void AbrirCaixaDialog::closeEvent(QCloseEvent *event) {
    // Only the opener closes the dialog (through done(), accept() or reject()).
    if (event->spontaneous()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

QCoro::Task<bool> AbrirCaixaDialog::pedirAbertura(CaixasProvider &provider, QWidget *parent) {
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
    QPointer<AbrirCaixaDialog> d = *dialogo;
    const int resposta = co_await awaitDialog(d);
    if (d) d->deleteLater();
    co_return resposta == QDialog::Accepted;
}
