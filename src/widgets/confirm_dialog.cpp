#include "widgets/confirm_dialog.h"

#include "theme/app_theme.h"
#include "theme/style_names.h"
#include "widgets/await_dialog.h"
#include "widgets/busy_button.h"
#include "widgets/icon_label.h"
#include "widgets/request_dialog.h"
#include "widgets/theme_kit.h"

#include <QCloseEvent>
#include <QCoroSignal>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

ConfirmDialog::ConfirmDialog(const Pergunta &pergunta, QWidget *parent)
    : QDialog(parent)
    , _cancelar(new QPushButton(pergunta.cancelar, this))
    , _confirmar(new BusyButton(pergunta.confirmar, this)) {
    setObjectName(QStringLiteral("confirmDialog"));
    setModal(true);
    setWindowTitle(pergunta.titulo);
    setMinimumWidth(380);
    setMaximumWidth(520);

    QVBoxLayout *layout = DialogKit::column(this, 16);
    QLabel *titulo = ThemeKit::label(pergunta.titulo, Style::TextStyle::TitleLarge, this);
    titulo->setObjectName(QStringLiteral("dialogTitle"));
    if (pergunta.icone.isEmpty()) {
        layout->addWidget(titulo);
    } else {
        auto *cabecalho = new QHBoxLayout;
        cabecalho->setSpacing(10);
        cabecalho->addWidget(new IconLabel(pergunta.icone, 24, &AppTheme::primaryColor, this));
        cabecalho->addWidget(titulo, 1);
        layout->addLayout(cabecalho);
    }
    QLabel *mensagem =
        ThemeKit::label(pergunta.mensagem, Style::TextStyle::BodyMedium, Style::Tone::Secondary, this);
    mensagem->setObjectName(QStringLiteral("confirmMessage"));
    mensagem->setWordWrap(true);
    mensagem->setTextFormat(Qt::PlainText);
    layout->addWidget(mensagem);

    Style::set(_cancelar, Style::Variant::Outlined);
    // Every confirming button is filled: its spinner turns in white.
    _confirmar->setSpinnerColor(Qt::white);
    switch (pergunta.tom) {
    case Tom::Primario:
        break;
    case Tom::Perigo:
        Style::set(_confirmar, Style::Variant::Danger);
        break;
    case Tom::Aviso:
        Style::set(_confirmar, Style::Variant::Warning);
        break;
    }
    ThemeKit::dialogButton(_cancelar);
    ThemeKit::dialogButton(_confirmar);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(_cancelar);
    botoes->addWidget(_confirmar);
    layout->addLayout(botoes);

    connect(_cancelar, &QPushButton::clicked, this, [this] { done(respostaNao); });
    connect(_confirmar, &QPushButton::clicked, this, [this] {
        if (_ocupado) return;
        if (!_manterAoConfirmar) {
            accept();
            return;
        }
        _setOcupado(true);
        emit confirmado();
    });
}

QPushButton *ConfirmDialog::botaoConfirmar() const {
    return _confirmar;
}

void ConfirmDialog::_setOcupado(bool ocupado) {
    _ocupado = ocupado;
    _confirmar->setBusy(ocupado);
    _cancelar->setEnabled(!ocupado);
}

void ConfirmDialog::reject() {
    // Escape, the window's close button: the operation runs on and its answer closes the question.
    if (_ocupado) return;
    QDialog::reject();
}

void ConfirmDialog::keyPressEvent(QKeyEvent *event) {
    const int key = event->key();
    if (_ocupado && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ConfirmDialog::closeEvent(QCloseEvent *event) {
    if (_ocupado) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

QCoro::Task<std::optional<bool>> ConfirmDialog::perguntar(QWidget *parent, Pergunta pergunta) {
    QPointer<ConfirmDialog> dialog = new ConfirmDialog(pergunta, parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    const int resposta = co_await awaitDialog(dialog);
    if (dialog) dialog->deleteLater();
    if (resposta == QDialog::Accepted) co_return true;
    if (resposta == respostaNao) co_return false;
    co_return std::nullopt;
}

QCoro::Task<QPointer<ConfirmDialog>> ConfirmDialog::_perguntarEManter(QWidget *parent, Pergunta pergunta) {
    QPointer<ConfirmDialog> dialog = new ConfirmDialog(pergunta, parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    dialog->_manterAoConfirmar = true;
    auto resposta = std::make_unique<DialogAnswer>(dialog);
    connect(dialog, &ConfirmDialog::confirmado, resposta.get(),
            [r = resposta.get()] { r->answer(QDialog::Accepted); });
    auto esperando = qCoro(resposta.get(), &DialogAnswer::answered);
    dialog->open();
    const int respondida = co_await std::move(esperando);
    if (respondida == QDialog::Accepted && dialog) co_return dialog;
    if (dialog) dialog->deleteLater();
    co_return QPointer<ConfirmDialog>();
}

void ConfirmDialog::_encerrar(QPointer<ConfirmDialog> dialog) {
    if (!dialog) return;
    dialog->_setOcupado(false);
    dialog->accept();
    dialog->deleteLater();
}
