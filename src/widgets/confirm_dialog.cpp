/*
 * A modal question built from a `Pergunta`: a title with an optional icon, a wrapping message,
 * extra choice buttons, then Cancel and Confirm. `perguntar` and `responder` open it, await its
 * result code and map `Accepted`, `respostaNao` and `primeiraEscolha`+i to answers. On the
 * kept-open path (`_perguntarEManter`), Confirm marks the dialog busy and emits `confirmado`
 * instead of closing, so the caller runs its write while the dialog stays up. While busy, Escape,
 * Enter, closing and the choices are refused. `_encerrar` closes the dialog at the end, and
 * `_mostrarSemResposta` re-enables it with a warning when the outcome is unknown; any later close
 * that is not a confirmation asks first.
 */
#include "widgets/confirm_dialog.h"

#include "services/api_exception.h"
#include "theme/app_theme.h"
#include "theme/style_names.h"
#include "widgets/await_dialog.h"
#include "widgets/busy_button.h"
#include "widgets/growing_text.h"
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
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace {

// A write named with its article as a title: "a exclusao da categoria" as "Exclusao da categoria".
QString comoTitulo(QString oQue) {
    // Only a leading "o " or "a " is removed: "a exclusao da categoria" becomes "Exclusao da
    // categoria"; an empty text stays empty.
    if (oQue.startsWith(QLatin1String("o ")) || oQue.startsWith(QLatin1String("a "))) oQue.remove(0, 2);
    if (!oQue.isEmpty()) oQue[0] = oQue[0].toUpper();
    return oQue;
}

} // namespace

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
    QLabel *mensagem = ThemeKit::label(QString(), Style::TextStyle::BodyMedium, Style::Tone::Secondary, this);
    mensagem->setObjectName(QStringLiteral("confirmMessage"));
    _pergunta = new GrowingText(mensagem, {}, this);
    _pergunta->setText(pergunta.mensagem);
    // Its lines wrap from the start at the width the dialog will give them.
    const int lados = layout->contentsMargins().left() + layout->contentsMargins().right();
    // The wrap width is clamped to the dialog's limits less its side margins: with margins of 24
    // and a hint of 500, the clamp to 332..472 gives 472.
    _pergunta->resize(
        std::clamp(mensagem->sizeHint().width(), minimumWidth() - lados, maximumWidth() - lados), 0);
    layout->addWidget(_pergunta);

    // Its own answers, each a whole line of its own, before the two that every question has.
    for (int i = 0; i < pergunta.escolhas.size(); ++i) {
        auto *escolha = new QPushButton(pergunta.escolhas.at(i), this);
        escolha->setObjectName(QStringLiteral("confirmChoice"));
        Style::set(escolha, Style::Variant::Outlined);
        ThemeKit::dialogButton(escolha);
        layout->addWidget(escolha);
        _escolhas.append(escolha);
        connect(escolha, &QPushButton::clicked, this, [this, i] {
            // Each choice closes with its own code, `primeiraEscolha` + i, and does nothing while
            // busy.
            if (!_ocupado) done(primeiraEscolha + i);
        });
    }
    // Read in the order they stand: the choices, then the two.
    QWidget *anterior = nullptr;
    for (QPushButton *escolha : std::as_const(_escolhas)) {
        if (anterior) setTabOrder(anterior, escolha);
        anterior = escolha;
    }
    // The tab order is set only when there are choices; otherwise the layout order stands.
    if (anterior) {
        setTabOrder(anterior, _cancelar);
        setTabOrder(_cancelar, _confirmar);
    }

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

    // Goes through `done`, so after an unknown outcome even Cancel asks before closing.
    connect(_cancelar, &QPushButton::clicked, this, [this] { done(respostaNao); });
    connect(_confirmar, &QPushButton::clicked, this, [this] {
        if (_ocupado) return;
        // Without the keep flag Confirm simply accepts; with it the dialog stays, busy, and the
        // caller is told through `confirmado`.
        if (!_manterAoConfirmar) {
            accept();
            return;
        }
        _setOcupado(true);
        emit confirmado();
    });
}

ConfirmDialog::SemResposta ConfirmDialog::semResposta(QString oQue, bool feminino,
                                                      std::function<bool()> aindaIncerta) {
    SemResposta s{std::move(oQue), feminino, {}};
    // The bool predicate becomes the optional form: true gives an empty text, which `_incerta`
    // reads as "use the failure's own text"; no predicate, or false, gives no doubt.
    s.incerta = [aindaIncerta = std::move(aindaIncerta)]() -> std::optional<QString> {
        if (!aindaIncerta || !aindaIncerta()) return std::nullopt;
        return QString();
    };
    return s;
}

ConfirmDialog::Pergunta ConfirmDialog::fecharSemVerificar(const QString &titulo, const QString &oQue,
                                                          bool feminino) {
    // The title and the message name the write that could not be confirmed, in the gender
    // `feminino` picks, and the confirming answer is in the danger tone.
    return {QStringLiteral("%1 nao %2")
                .arg(titulo, feminino ? QStringLiteral("confirmada") : QStringLiteral("confirmado")),
            QStringLiteral("Nao foi possivel confirmar se %1 foi %2. Fechar sem verificar?")
                .arg(oQue, feminino ? QStringLiteral("registrada") : QStringLiteral("registrado")),
            QStringLiteral("Fechar"), Tom::Perigo, QStringLiteral("Voltar")};
}

QPushButton *ConfirmDialog::botaoConfirmar() const {
    return _confirmar;
}

void ConfirmDialog::_setOcupado(bool ocupado) {
    _ocupado = ocupado;
    // While busy, Confirm shows its spinner and Cancel is disabled.
    _confirmar->setBusy(ocupado);
    _cancelar->setEnabled(!ocupado);
}

void ConfirmDialog::reject() {
    // Escape, the window's close button: the operation runs on and its answer closes the question.
    if (_ocupado) return;
    QDialog::reject();
}

void ConfirmDialog::done(int resultado) {
    // A write that may stand on the server is not left behind without a word, as a request dialog asks.
    if (_semResposta && !_ocupado && resultado != QDialog::Accepted) {
        _perguntarAntesDeFechar(resultado);
        return;
    }
    QDialog::done(resultado);
}

QCoro::Task<> ConfirmDialog::_perguntarAntesDeFechar(int resultado) {
    // A second close attempt while the question is already up asks nothing more.
    if (_perguntando) co_return;
    _perguntando = true;
    QPointer<ConfirmDialog> self(this);
    Pergunta pergunta = fecharSemVerificar(comoTitulo(_oQue), _oQue, _feminino);
    const std::optional<bool> sim = co_await perguntar(this, std::move(pergunta));
    // The dialog may be destroyed while the question is open, so no member is touched after that.
    if (!self) co_return;
    _perguntando = false;
    // Only a clear yes closes; calling `QDialog::done` directly keeps this close from asking
    // again. A no or a dismissed question leaves the dialog open.
    if (sim == true) QDialog::done(resultado);
}

void ConfirmDialog::keyPressEvent(QKeyEvent *event) {
    const int key = event->key();
    // While busy, Enter and Escape are swallowed so that they neither confirm again nor close.
    if (_ocupado && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ConfirmDialog::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // Only shows started by the application refit the height; shows sent by the window system do
    // not.
    if (event->spontaneous()) return;
    // As tall as the question needs at the width the dialog has, within the screen, over its opener.
    const int altura = height();
    _pergunta->fitWindow(altura, altura);
    // Re-centred over its opener only when fitting changed the height.
    if (height() != altura) adjustPosition(parentWidget());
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
    // The dialog is not deleted on close, so it can still be read after its answer. `deleteLater`
    // follows, guarded in case its parent already deleted it.
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    const int resposta = co_await awaitDialog(dialog);
    if (dialog) dialog->deleteLater();
    // `Accepted` maps to true and `respostaNao` to false; any other code (Escape, a choice) gives
    // no answer.
    if (resposta == QDialog::Accepted) co_return true;
    if (resposta == respostaNao) co_return false;
    co_return std::nullopt;
}

QCoro::Task<ConfirmDialog::Resposta> ConfirmDialog::responder(QWidget *parent, Pergunta pergunta) {
    // Counted before the dialog runs, so the range check below does not depend on the dialog still
    // existing.
    const int escolhas = int(pergunta.escolhas.size());
    QPointer<ConfirmDialog> dialog = new ConfirmDialog(pergunta, parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    const int resposta = co_await awaitDialog(dialog);
    if (dialog) dialog->deleteLater();
    Resposta out;
    if (resposta == QDialog::Accepted) out.sim = true;
    if (resposta == respostaNao) out.sim = false;
    // A code of `primeiraEscolha` + 1 gives choice 1, with `sim` left empty.
    if (resposta >= primeiraEscolha && resposta < primeiraEscolha + escolhas)
        out.escolha = resposta - primeiraEscolha;
    co_return out;
}

QCoro::Task<QPointer<ConfirmDialog>> ConfirmDialog::_perguntarEManter(QWidget *parent, Pergunta pergunta) {
    QPointer<ConfirmDialog> dialog = new ConfirmDialog(pergunta, parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    // Makes Confirm emit `confirmado` instead of accepting, so the dialog survives the write.
    dialog->_manterAoConfirmar = true;
    dialog->open();
    // On yes the caller receives the open, busy dialog to close later through `_encerrar`;
    // otherwise it receives a null pointer.
    if (co_await _esperarSim(dialog)) co_return dialog;
    co_return QPointer<ConfirmDialog>();
}

QCoro::Task<bool> ConfirmDialog::_esperarSim(QPointer<ConfirmDialog> dialog) {
    if (!dialog) co_return false;
    auto resposta = std::make_unique<DialogAnswer>(dialog);
    // A `confirmado` signal is turned into an `Accepted` answer on the same object that gives the
    // dialog's other answers.
    connect(dialog, &ConfirmDialog::confirmado, resposta.get(),
            [r = resposta.get()] { r->answer(QDialog::Accepted); });
    const int respondida = co_await qCoro(resposta.get(), &DialogAnswer::answered);
    if (respondida == QDialog::Accepted && dialog) co_return true;
    // Any other answer, or a dialog gone meanwhile, ends in false and the dialog is deleted later.
    if (dialog) dialog->deleteLater();
    co_return false;
}

std::optional<QString> ConfirmDialog::_incerta(std::exception_ptr falha, const SemResposta &semResposta) {
    QString textoDaFalha;
    if (falha) {
        try {
            std::rethrow_exception(falha);
        } catch (const std::exception &e) {
            // An error whose outcome is unknown returns its text at once, whatever `semResposta`
            // holds. Any other `std::exception` only keeps its text for the fallback, and a
            // non-standard exception leaves it empty.
            if (outcomeUnknown(e)) return failureText(e);
            textoDaFalha = failureText(e);
        } catch (...) {
        }
    }
    if (!semResposta.incerta) return std::nullopt;
    const std::optional<QString> incerta = semResposta.incerta();
    if (!incerta) return std::nullopt;
    // An empty text from the predicate falls back to the failure's text; otherwise the predicate's
    // own text is shown.
    return incerta->isEmpty() ? textoDaFalha : *incerta;
}

void ConfirmDialog::_mostrarSemResposta(const SemResposta &semResposta, const QString &falha) {
    _semResposta = true;
    _oQue = semResposta.oQue;
    _feminino = semResposta.feminino;
    // Clearing busy re-enables Cancel and lets Confirm be pressed again.
    _setOcupado(false);
    // The warning box is built once and reused on later unknown outcomes.
    if (!_aviso) {
        QLabel *linha = ThemeKit::label(QString(), Style::TextStyle::BodyMedium, Style::Tone::Danger, this);
        linha->setObjectName(QStringLiteral("lostAnswerLine"));
        _aviso = new GrowingText(linha, {}, this);
        _aviso->setObjectName(QStringLiteral("lostAnswerBox"));
        _aviso->hide();
        _aviso->resize(_pergunta->width(), 0);
        // Above the buttons, under the question it answers.
        auto *coluna = static_cast<QVBoxLayout *>(layout());
        // Inserted just before the last layout item, the button row, so it sits between the
        // question and the buttons.
        coluna->insertWidget(coluna->count() - 1, _aviso);
    }
    QStringList linhas{QStringLiteral("Nao foi possivel confirmar se %1 foi %2.")
                           .arg(semResposta.oQue, semResposta.feminino ? QStringLiteral("registrada")
                                                                       : QStringLiteral("registrado"))};
    if (!falha.isEmpty()) linhas << falha;
    linhas << QStringLiteral(
        "Ao confirmar de novo, o servidor sera consultado antes de qualquer novo envio.");
    _aviso->showText(linhas.join(u'\n'));
    // Focus on Confirm, so Enter tries again.
    _confirmar->setFocus();
}

void ConfirmDialog::_encerrar(QPointer<ConfirmDialog> dialog) {
    if (!dialog) return;
    // Busy is cleared before accepting, so the spinner stops and Cancel is enabled again.
    dialog->_setOcupado(false);
    dialog->accept();
    dialog->deleteLater();
}
