#include "screens/caixas/caixa_dialogs.h"

#include "helpers/formatting.h"
#include "helpers/money.h"
#include "providers/caixas_provider.h"
#include "screens/caixas/caixa_rules.h"
#include "services/api_exception.h"
#include "theme/app_theme.h"
#include "widgets/busy_button.h"
#include "widgets/icons.h"
#include "widgets/money_field.h"
#include "widgets/snack_bar.h"
#include "widgets/still_shown.h"
#include "widgets/theme_kit.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace caixas_screen {

namespace {

QVBoxLayout *dialogLayout(QDialog *dialog, int width) {
    dialog->setModal(true);
    dialog->setFixedWidth(width);
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(10);
    return layout;
}

QHBoxLayout *buttonRow(QPushButton *cancelar, QPushButton *confirmar) {
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    row->addStretch(1);
    row->addWidget(cancelar);
    row->addWidget(confirmar);
    ThemeKit::dialogButton(cancelar);
    ThemeKit::dialogButton(confirmar);
    return row;
}

QString erroOu(const CaixasProvider &provider, const QString &padrao) {
    const auto &erro = provider.error();
    return QStringLiteral("Erro: ") + (erro ? *erro : padrao);
}

} // namespace

// ------------------------------------------------------------------ opening

AbrirCaixaDialog::AbrirCaixaDialog(CaixasProvider &provider, qint64 caixaId, QString nome, QWidget *parent)
    : QDialog(parent)
    , _provider(provider)
    , _caixaId(caixaId)
    , _nome(std::move(nome)) {
    setWindowTitle(QStringLiteral("Abrir Caixa"));
    QVBoxLayout *layout = dialogLayout(this, 400);
    layout->addWidget(ThemeKit::titleRow(QStringLiteral("lock_open"), &AppTheme::success,
                                         QStringLiteral("Abrir Caixa - ") + _nome, this));
    auto *texto = ThemeKit::label(
        QStringLiteral("Informe o valor inicial (fundo de troco) que sera colocado no caixa."),
        Style::TextStyle::BodyMedium, Style::Tone::Secondary, this);
    texto->setWordWrap(true);
    layout->addWidget(texto);
    layout->addSpacing(6);
    _valor = new MoneyField(this);
    layout->addWidget(ThemeKit::fieldLabel(QStringLiteral("Valor Inicial (Fundo de Troco)"), _valor, this));
    layout->addWidget(_valor);
    layout->addSpacing(10);

    _cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    Style::set(_cancelar, Style::Variant::Outlined);
    _abrir = new BusyButton(QStringLiteral("Abrir Caixa"), this);
    _abrir->setIcon(Icons::icon(QStringLiteral("lock_open"), Qt::white, 18));
    _abrir->setBusyText(QStringLiteral("Abrindo..."));
    _abrir->setSpinnerColor(Qt::white);
    Style::set(_abrir, Style::Variant::Success);
    layout->addLayout(buttonRow(_cancelar, _abrir));

    connect(_cancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(_abrir, &QPushButton::clicked, this, [this] { _confirmar(); });
    connect(_valor, &MoneyField::submitted, this, [this] { _confirmar(); });
    _valor->setFocus();
}

void AbrirCaixaDialog::_setBusy(bool busy) {
    _busy = busy;
    _abrir->setBusy(busy);
    _cancelar->setEnabled(!busy);
}

QCoro::Task<> AbrirCaixaDialog::_confirmar() {
    if (_busy) co_return;
    const std::optional<double> valor = valorDigitado(_valor->text());
    if (!valor || *valor < 0) {
        SnackBar::show(this, QStringLiteral("Informe um valor valido"));
        co_return;
    }
    _setBusy(true);
    QPointer<AbrirCaixaDialog> self(this);
    try {
        const bool aberto = co_await _provider.abrirCaixa(_caixaId, *valor);
        if (!stillShown(self)) co_return;
        if (aberto) {
            SnackBar::show(this, QStringLiteral("Caixa \"%1\" aberto com sucesso").arg(_nome));
            _setBusy(false);
            accept();
            co_return;
        }
        SnackBar::show(this, erroOu(_provider, QStringLiteral("Falha ao abrir caixa")));
    } catch (const std::exception &e) {
        if (!stillShown(self)) co_return;
        SnackBar::show(this, QStringLiteral("Erro: ") + failureText(e));
    }
    _setBusy(false);
}

// ------------------------------------------------------------------ type switch

TipoOption::TipoOption(QString label, QColor color, QWidget *parent)
    : QWidget(parent)
    , _label(std::move(label))
    , _color(std::move(color))
    , _animation(new QVariantAnimation(this)) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(_label);
    setMinimumHeight(38);
    _animation->setDuration(200);
    connect(_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        _progress = value.toReal();
        update();
    });
}

QSize TipoOption::sizeHint() const {
    return {fontMetrics().horizontalAdvance(_label) + 40, 38};
}

void TipoOption::setChosen(bool chosen) {
    const qreal target = chosen ? 1.0 : 0.0;
    if (_animation->endValue().isValid() && qFuzzyCompare(_animation->endValue().toReal() + 1, target + 1))
        return;
    _animation->stop();
    if (!isVisible()) {
        _progress = target;
        _animation->setEndValue(target);
        update();
        return;
    }
    _animation->setStartValue(_progress);
    _animation->setEndValue(target);
    _animation->start();
}

void TipoOption::paintEvent(QPaintEvent *) {
    const auto mix = [this](const QColor &a, const QColor &b) {
        const qreal t = _progress;
        return QColor::fromRgbF(
            a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
            a.blueF() + (b.blueF() - a.blueF()) * t, a.alphaF() + (b.alphaF() - a.alphaF()) * t);
    };
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = _color;
    fill.setAlphaF(0.15f * float(_progress));
    const QColor border = mix(AppTheme::border(), _color);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setBrush(fill);
    p.setPen(QPen(border, _progress > 0.5 ? 1.5 : 1.0));
    p.drawRoundedRect(box, 6, 6);
    QFont f = font();
    f.setBold(_progress > 0.5);
    p.setFont(f);
    p.setPen(mix(AppTheme::textSecondary(), _color));
    p.drawText(rect(), Qt::AlignCenter, _label);
    if (hasFocus()) {
        p.setPen(QPen(AppTheme::primaryColor(), 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(box.adjusted(2, 2, -2, -2), 4, 4);
    }
}

void TipoOption::mouseReleaseEvent(QMouseEvent *event) {
    QWidget::mouseReleaseEvent(event);
    if (rect().contains(event->position().toPoint())) emit clicked();
}

void TipoOption::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Space) {
        emit clicked();
        return;
    }
    QWidget::keyPressEvent(event);
}

TipoToggle::TipoToggle(QString tipo, std::function<void(QString)> onChanged, QWidget *parent)
    : QWidget(parent)
    , _onChanged(std::move(onChanged))
    , _entrada(new TipoOption(QStringLiteral("Entrada"), AppTheme::success(), this))
    , _saida(new TipoOption(QStringLiteral("Saida"), AppTheme::danger(), this)) {
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(_entrada, 1);
    layout->addWidget(_saida, 1);
    connect(_entrada, &TipoOption::clicked, this, [this] {
        if (_onChanged) _onChanged(QStringLiteral("entrada"));
    });
    connect(_saida, &TipoOption::clicked, this, [this] {
        if (_onChanged) _onChanged(QStringLiteral("saida"));
    });
    setTipo(tipo);
}

void TipoToggle::setTipo(const QString &tipo) {
    _tipo = tipo;
    _entrada->setChosen(tipo == QLatin1String("entrada"));
    _saida->setChosen(tipo == QLatin1String("saida"));
}

// ------------------------------------------------------------------ entry or withdrawal

LancamentoDialog::LancamentoDialog(CaixasProvider &provider, qint64 caixaId, QWidget *parent)
    : QDialog(parent)
    , _provider(provider)
    , _caixaId(caixaId) {
    setWindowTitle(QStringLiteral("Novo Lancamento"));
    QVBoxLayout *layout = dialogLayout(this, 400);
    layout->addWidget(ThemeKit::titleRow(QStringLiteral("add_card"), &AppTheme::primaryColor,
                                         QStringLiteral("Novo Lancamento"), this));
    layout->addSpacing(6);

    auto *tipoRow = new QHBoxLayout;
    tipoRow->setSpacing(12);
    tipoRow->addWidget(ThemeKit::label(QStringLiteral("Tipo: "), Style::TextStyle::BodyMedium,
                                       Style::Tone::Secondary, this));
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

    _valor = new MoneyField(this);
    layout->addWidget(ThemeKit::fieldLabel(QStringLiteral("Valor"), _valor, this));
    layout->addWidget(_valor);
    _descricao = new QPlainTextEdit(this);
    _descricao->setTabChangesFocus(true);
    // Room for two lines.
    _descricao->setFixedHeight(_descricao->fontMetrics().lineSpacing() * 2 + 18);
    layout->addWidget(ThemeKit::fieldLabel(QStringLiteral("Descricao"), _descricao, this));
    layout->addWidget(_descricao);
    layout->addSpacing(10);

    _cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    Style::set(_cancelar, Style::Variant::Outlined);
    _confirmarButton = new BusyButton(QStringLiteral("Confirmar"), this);
    _confirmarButton->setBusyText(QString());
    _confirmarButton->setSpinnerColor(Qt::white);
    layout->addLayout(buttonRow(_cancelar, _confirmarButton));

    connect(_cancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(_confirmarButton, &QPushButton::clicked, this, [this] { _confirmar(); });
    _valor->setFocus();
}

void LancamentoDialog::_setBusy(bool busy) {
    _busy = busy;
    _confirmarButton->setBusy(busy);
    _cancelar->setEnabled(!busy);
}

QCoro::Task<> LancamentoDialog::_confirmar() {
    if (_busy) co_return;
    const std::optional<double> valor = parseBrDouble(_valor->text().trimmed());
    if (!valor || *valor <= 0) {
        SnackBar::show(this, QStringLiteral("Informe um valor valido"));
        co_return;
    }
    _setBusy(true);
    QPointer<LancamentoDialog> self(this);
    try {
        const bool ok =
            co_await _provider.lancamento(_caixaId, _tipo, *valor, _descricao->toPlainText().trimmed());
        if (!stillShown(self)) co_return;
        if (ok) {
            _setBusy(false);
            accept();
            co_return;
        }
        // The provider's error shows in the screen's movement area behind the dialog.
    } catch (const std::exception &e) {
        if (!stillShown(self)) co_return;
        SnackBar::show(this, QStringLiteral("Erro: ") + failureText(e));
    }
    _setBusy(false);
}

// ------------------------------------------------------------------ transfer

TransferenciaDialog::TransferenciaDialog(CaixasProvider &provider, qint64 caixaId, QWidget *parent)
    : QDialog(parent)
    , _provider(provider)
    , _origemId(caixaId) {
    setWindowTitle(QStringLiteral("Transferencia entre Caixas"));
    QVBoxLayout *layout = dialogLayout(this, 440);
    layout->addWidget(ThemeKit::titleRow(QStringLiteral("swap_horiz"), &AppTheme::primaryColor,
                                         QStringLiteral("Transferencia entre Caixas"), this));
    layout->addSpacing(6);

    _origem = new QComboBox(this);
    _origem->setPlaceholderText(QStringLiteral("Selecionar caixa"));
    layout->addWidget(ThemeKit::fieldLabel(QStringLiteral("Caixa de Origem"), _origem, this));
    layout->addWidget(_origem);
    _saldoOrigem = ThemeKit::label(QString(), Style::TextStyle::TitleSmall, Style::Tone::Success, this);
    layout->addWidget(_saldoOrigem);
    layout->addSpacing(4);

    _destino = new QComboBox(this);
    _destino->setPlaceholderText(QStringLiteral("Selecionar caixa"));
    layout->addWidget(ThemeKit::fieldLabel(QStringLiteral("Caixa de Destino"), _destino, this));
    layout->addWidget(_destino);
    layout->addSpacing(4);

    _valor = new MoneyField(this);
    layout->addWidget(ThemeKit::fieldLabel(QStringLiteral("Valor"), _valor, this));
    layout->addWidget(_valor);
    _descricao = new QLineEdit(this);
    layout->addWidget(ThemeKit::fieldLabel(QStringLiteral("Descricao (opcional)"), _descricao, this));
    layout->addWidget(_descricao);
    layout->addSpacing(10);

    _cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    Style::set(_cancelar, Style::Variant::Outlined);
    _transferir = new BusyButton(QStringLiteral("Transferir"), this);
    _transferir->setIcon(Icons::icon(QStringLiteral("swap_horiz"), Qt::white, 18));
    _transferir->setSpinnerColor(Qt::white);
    layout->addLayout(buttonRow(_cancelar, _transferir));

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
    connect(_cancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(_transferir, &QPushButton::clicked, this, [this] { _confirmar(); });
    connect(&_provider, &CaixasProvider::changed, this, &TransferenciaDialog::_rebuild);
    _rebuild();
    _valor->setFocus();
}

void TransferenciaDialog::_buildCaixaDropdown(QComboBox *combo, std::optional<qint64> leaveOut,
                                              std::optional<qint64> chosen) {
    const QSignalBlocker blocker(combo);
    combo->clear();
    for (const Caixa &c : _provider.caixas())
        if (!leaveOut || c.id != *leaveOut) combo->addItem(c.nome, c.id);
    combo->setCurrentIndex(chosen ? combo->findData(*chosen) : -1);
}

void TransferenciaDialog::_rebuild() {
    _buildCaixaDropdown(_origem, _destinoId, _origemId);
    _buildCaixaDropdown(_destino, _origemId, _destinoId);
    std::optional<Caixa> origem;
    for (const Caixa &c : _provider.caixas())
        if (c.id == _origemId) origem = c;
    _saldoOrigem->setVisible(origem.has_value());
    if (origem) _saldoOrigem->setText(QStringLiteral("Saldo: ") + formatMoney(origem->saldoAtual));
}

void TransferenciaDialog::_setBusy(bool busy) {
    _busy = busy;
    _transferir->setBusy(busy);
    _cancelar->setEnabled(!busy);
}

QCoro::Task<> TransferenciaDialog::_confirmar() {
    if (_busy) co_return;
    if (!_destinoId) {
        SnackBar::show(this, QStringLiteral("Selecione o caixa de destino"));
        co_return;
    }
    const std::optional<double> valor = parseBrDouble(_valor->text().trimmed());
    if (!valor || *valor <= 0) {
        SnackBar::show(this, QStringLiteral("Informe um valor valido"));
        co_return;
    }
    _setBusy(true);
    QPointer<TransferenciaDialog> self(this);
    try {
        const bool ok =
            co_await _provider.transferencia(_origemId, *_destinoId, *valor, _descricao->text().trimmed());
        if (!stillShown(self)) co_return;
        if (ok) {
            SnackBar::show(this, QStringLiteral("Transferencia realizada com sucesso"));
            _setBusy(false);
            accept();
            co_return;
        }
    } catch (const std::exception &e) {
        if (!stillShown(self)) co_return;
        SnackBar::show(this, QStringLiteral("Erro: ") + failureText(e));
    }
    _setBusy(false);
}

} // namespace caixas_screen
