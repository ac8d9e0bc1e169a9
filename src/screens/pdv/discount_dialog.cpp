/*
 * Applies a discount to the whole sale in PdvProvider, as an amount or as a percentage. Two
 * checkable buttons switch _isPercentual, and _refresh redraws the subtotal, the chosen kind, the
 * R$ or % sign and whether Apply is enabled; it also runs on every provider change. _aplicar
 * parses the field, asks precisaAutorizacao whether the operator's maximum is exceeded, awaits the
 * authorisation callback when it is, and then applies the discount and accepts. _autorizando
 * blocks a second apply while that wait runs.
 */
#include "screens/pdv/discount_dialog.h"

#include "helpers/cents.h"
#include "helpers/formatting.h"
#include "helpers/money.h"
#include "providers/pdv_provider.h"
#include "theme/app_theme.h"
#include "widgets/accessible_choice.h"
#include "widgets/request_dialog.h"
#include "widgets/still_shown.h"
#include "widgets/theme_kit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// One of the two kinds of discount, tinted and outlined in the primary colour when chosen.
QPushButton *opcao(const QString &texto, QWidget *parent) {
    // Checkable and announced as one choice of many; which of the two is checked is set by
    // _refresh, not by the click itself.
    auto *button = new QPushButton(texto, parent);
    button->setCheckable(true);
    AccessibleChoice::enable(button, AccessibleChoice::Kind::OneOfMany);
    ThemeKit::dialogButton(button);
    Style::set(button, Style::Variant::Option);
    button->setMinimumHeight(44);
    return button;
}

} // namespace

DiscountDialog::DiscountDialog(PdvProvider &provider, Operador operador, Autorizacao autorizar,
                               QWidget *parent)
    : QDialog(parent)
    , _provider(provider)
    , _operador(std::move(operador))
    , _autorizar(std::move(autorizar)) {
    setWindowTitle(QStringLiteral("Aplicar Desconto"));
    setFixedWidth(420);
    QVBoxLayout *layout = DialogKit::column(this, 14);
    layout->addLayout(
        DialogKit::headerRow(this, QStringLiteral("percent"), QStringLiteral("Aplicar Desconto")));

    _subtotal = ThemeKit::label(QString(), Style::TextStyle::TitleMedium, Style::Tone::Secondary, this);
    _subtotal->setObjectName(QStringLiteral("subtotal"));
    _subtotal->setAlignment(Qt::AlignCenter);
    layout->addWidget(_subtotal);

    auto *tipos = new QHBoxLayout;
    tipos->setSpacing(12);
    _valor = opcao(QStringLiteral("R$ Valor"), this);
    _percentual = opcao(QStringLiteral("% Percentual"), this);
    tipos->addWidget(_valor, 1);
    tipos->addWidget(_percentual, 1);
    layout->addLayout(tipos);

    auto *campo = new QHBoxLayout;
    campo->setSpacing(8);
    _prefixo =
        ThemeKit::label(QStringLiteral("R$"), Style::TextStyle::HeadlineSmall, Style::Tone::Secondary, this);
    _sufixo =
        ThemeKit::label(QStringLiteral("%"), Style::TextStyle::HeadlineSmall, Style::Tone::Secondary, this);
    _controller = new QLineEdit(this);
    // CurrencyInputFormatter checks the text as it is typed, in both modes.
    _controller->setValidator(new CurrencyInputFormatter(_controller));
    _controller->setAlignment(Qt::AlignCenter);
    _controller->setAccessibleName(QStringLiteral("Valor do desconto"));
    QFont grande = _controller->font();
    grande.setPixelSize(AppTheme::pixelSize(Style::TextStyle::DisplaySmall));
    _controller->setFont(grande);
    Style::set(_controller, Style::Variant::Large);
    campo->addWidget(_prefixo);
    campo->addWidget(_controller, 1);
    campo->addWidget(_sufixo);
    layout->addLayout(campo);

    _aplicarBotao = new QPushButton(QStringLiteral("Aplicar Desconto"), this);
    ThemeKit::dialogButton(_aplicarBotao);
    _aplicarBotao->setMinimumHeight(44);
    layout->addWidget(_aplicarBotao);

    connect(_valor, &QPushButton::clicked, this, [this] { _setPercentual(false); });
    connect(_percentual, &QPushButton::clicked, this, [this] { _setPercentual(true); });
    // Enter and the button lead to the same coroutine; its _autorizando guard turns away a second
    // press while authorisation is pending.
    connect(_controller, &QLineEdit::returnPressed, this, [this] { _aplicar(); });
    connect(_aplicarBotao, &QPushButton::clicked, this, [this] { _aplicar(); });
    connect(&_provider, &PdvProvider::changed, this, &DiscountDialog::_refresh);
    _controller->setFocus();
    _refresh();
}

bool DiscountDialog::precisaAutorizacao(const Operador &operador, double subtotal, double valor,
                                        bool percentual) {
    // An administrator needs no authorisation, whatever the amount. A negative maximum counts as
    // 0, so any positive discount then needs authorisation.
    if (operador.papel == u"admin") return false;
    const double maximo = std::max(0.0, operador.maxDesconto);
    // Percentages to the hundredth of a point, amounts to the cent: typed values compare exactly.
    if (percentual) return Cents::of(valor) > Cents::of(maximo);
    // An amount is checked against that percent of the subtotal. Example: subtotal 200.00 with a
    // maximum of 10 gives 20.00, so 20.00 passes and 20.01 needs authorisation. As a percentage,
    // 10.5 against a maximum of 10 needs it.
    return Cents::of(valor) > Cents::of(subtotal * maximo / 100.0);
}

void DiscountDialog::_setPercentual(bool percentual) {
    _isPercentual = percentual;
    _refresh();
    _controller->setFocus();
}

void DiscountDialog::_refresh() {
    _subtotal->setText(QStringLiteral("Subtotal: ") + formatMoney(_provider.subtotal()));
    for (QPushButton *opcao : {_valor, _percentual}) {
        // The percentage button is chosen when _isPercentual is set, the amount button otherwise,
        // so exactly one is checked.
        const bool escolhida = (opcao == _percentual) == _isPercentual;
        opcao->setChecked(escolhida);
        Style::setSelected(opcao, escolhida);
    }
    _prefixo->setVisible(!_isPercentual);
    _sufixo->setVisible(_isPercentual);
    _controller->setPlaceholderText(_isPercentual ? QStringLiteral("0 %") : QStringLiteral("0,00"));
    _aplicarBotao->setEnabled(!_autorizando);
}

QCoro::Task<> DiscountDialog::_aplicar() {
    if (_autorizando) co_return;
    // Empty or unreadable text parses as 0, and the next check then does nothing.
    const double valor = parseBrDoubleOrZero(_controller->text());
    // The negated form also turns away a NaN, which fails every comparison.
    if (!(valor > 0)) co_return;
    // Taken before any wait, so switching the kind while authorisation is pending does not change
    // what is applied.
    const bool percentual = _isPercentual;
    if (precisaAutorizacao(_operador, _provider.subtotal(), valor, percentual)) {
        // The dialog may be closed or destroyed during the wait, so it is checked through a
        // QPointer afterwards.
        QPointer<DiscountDialog> self(this);
        _autorizando = true;
        _refresh();
        // With no authorisation callback, the answer counts as a refusal.
        const bool autorizado = _autorizar ? co_await _autorizar(this) : false;
        // When this check fails, the task ends without touching any member or the provider.
        if (!stillShown(self)) co_return;
        _autorizando = false;
        _refresh();
        if (!autorizado) co_return;
    }
    _provider.aplicarDesconto(valor, percentual);
    accept();
}
