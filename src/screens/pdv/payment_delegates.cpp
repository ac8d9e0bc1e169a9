/*
 * Builds the widgets of the payment dialog: the fixed list of methods, their tile buttons,
 * restyling for the chosen and enabled states, a row for each payment entry and the customer's
 * credit box. Labels come from rotuloOuCodigo over FormasPagamento::doCaixa(). metodoButton sets
 * no icon and no checked state, so marcarMetodo has to run after it and again whenever the choice
 * or availability changes.
 */
#include "screens/pdv/payment_delegates.h"

#include "helpers/formatting.h"
#include "models/formas_pagamento.h"
#include "theme/app_theme.h"
#include "widgets/accessible_choice.h"
#include "widgets/icon_label.h"
#include "widgets/icons.h"
#include "widgets/request_dialog.h"
#include "widgets/theme_kit.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace pagamento {

const QList<Metodo> &metodos() {
    // Built once on the first call; the order here is the order of the buttons.
    static const QList<Metodo> lista = {{kDinheiro, QStringLiteral("payments")},
                                        {kCartaoCredito, QStringLiteral("credit_card")},
                                        {kCartaoDebito, QStringLiteral("payment")},
                                        {kPix, QStringLiteral("qr_code_2")},
                                        {kCrediario, QStringLiteral("calendar_month")}};
    return lista;
}

QToolButton *metodoButton(const Metodo &metodo, QWidget *parent) {
    auto *button = new QToolButton(parent);
    // The object name carries the method code, so each button can be found by it.
    button->setObjectName(QStringLiteral("metodo_") + metodo.codigo);
    button->setText(FormasPagamento::rotuloOuCodigo(FormasPagamento::doCaixa(), metodo.codigo));
    button->setAccessibleName(FormasPagamento::rotuloOuCodigo(FormasPagamento::doCaixa(), metodo.codigo));
    button->setCheckable(true);
    // Marks the button for accessibility as one choice among several.
    AccessibleChoice::enable(button, AccessibleChoice::Kind::OneOfMany);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setIconSize(QSize(26, 26));
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setFixedHeight(76);
    button->setFocusPolicy(Qt::StrongFocus);
    Style::set(button, Style::Variant::Tile);
    return button;
}

void marcarMetodo(QToolButton *button, const Metodo &metodo, bool escolhido, bool habilitado) {
    button->setChecked(escolhido);
    button->setEnabled(habilitado);
    // The icon is redrawn on each call because its colour follows the state: accent when chosen,
    // the secondary text colour otherwise, and either one at 40% opacity when disabled.
    QColor cor = escolhido ? AppTheme::accent() : AppTheme::textSecondary();
    if (!habilitado) cor.setAlphaF(0.4);
    button->setIcon(Icons::icon(metodo.icone, cor, 26));
}

void marcarEscolha(QPushButton *button, bool escolhido) {
    button->setChecked(escolhido);
    // Checked state and variant are set together so the look matches the state: Filled when
    // chosen, Outlined otherwise.
    Style::set(button, escolhido ? Style::Variant::Filled : Style::Variant::Outlined);
}

QFrame *entradaRow(const Entrada &entrada, const std::function<void()> &remover, QWidget *parent) {
    auto *row = new QFrame(parent);
    row->setObjectName(QStringLiteral("entrada"));
    ThemeKit::tintBox(row, AppTheme::success(), 6, 0.08, 0.3);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(10, 6, 4, 6);
    layout->addWidget(new IconLabel(QStringLiteral("check_circle"), 18, &AppTheme::success, row));
    layout->addWidget(
        ThemeKit::label(FormasPagamento::rotuloOuCodigo(FormasPagamento::doCaixa(), entrada.forma),
                        Style::TextStyle::BodyMedium, row),
        1);
    layout->addWidget(
        ThemeKit::label(formatMoney(entrada.valor), Style::TextStyle::TitleSmall, Style::Tone::Success, row));
    QToolButton *cruz = DialogKit::closeButton(row);
    cruz->setIconSize(QSize(16, 16));
    cruz->setToolTip(QStringLiteral("Remover pagamento"));
    // The accessible name states the method, since the cross itself shows only an icon.
    cruz->setAccessibleName(QStringLiteral("Remover ") +
                            FormasPagamento::rotuloOuCodigo(FormasPagamento::doCaixa(), entrada.forma));
    // The row is the connection's context, so destroying the row ends the connection; connect
    // keeps its own copy of remover.
    QObject::connect(cruz, &QToolButton::clicked, row, remover);
    layout->addWidget(cruz);
    return row;
}

namespace {

// A small text in the plain text colour, of a given weight.
QLabel *pequeno(const QString &texto, QFont::Weight peso, QWidget *parent) {
    auto *label = new QLabel(texto, parent);
    QFont fonte = label->font();
    // Applies BodySmall's pixel size and the given weight to the label's own font.
    fonte.setPixelSize(AppTheme::pixelSize(Style::TextStyle::BodySmall));
    fonte.setWeight(peso);
    label->setFont(fonte);
    return label;
}

// "Limite de credito" ... "R$ 500,00": one line of the credit position.
QWidget *limiteRow(const QString &rotulo, double valor, std::optional<Style::Tone> tom, bool negrito,
                   QWidget *parent) {
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // Bold rows use DemiBold for the label and Bold for the amount; other rows use Normal and
    // Medium.
    auto *label = pequeno(rotulo, negrito ? QFont::DemiBold : QFont::Normal, row);
    auto *value = pequeno(formatMoney(valor), negrito ? QFont::Bold : QFont::Medium, row);
    value->setObjectName(QStringLiteral("valor"));
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Without a tone, no tone is set on the amount.
    if (tom) Style::set(value, *tom);
    layout->addWidget(label, 1);
    layout->addWidget(value);
    return row;
}

} // namespace

void mostrarLimite(const LimiteCrediario &limite, QWidget *box, QVBoxLayout *layout) {
    // A blocked customer gets only the red warning line and none of the amounts.
    if (limite.bloqueado) {
        ThemeKit::tintBox(box, AppTheme::danger(), 8, 0.12, 0.6);
        auto *row = new QHBoxLayout;
        row->addWidget(new IconLabel(QStringLiteral("block"), 20, &AppTheme::danger, box));
        auto *texto = ThemeKit::label(QStringLiteral("Cliente bloqueado - parcelas em atraso"),
                                      Style::TextStyle::TitleSmall, Style::Tone::Danger, box);
        texto->setObjectName(QStringLiteral("bloqueado"));
        row->addWidget(texto, 1);
        layout->addLayout(row);
        return;
    }
    // Disponivel is the only bold row, in the success tone, under the balance owed in the warning
    // tone.
    ThemeKit::tintBox(box, AppTheme::success(), 8, 0.10, 0.5);
    layout->addWidget(
        limiteRow(QStringLiteral("Limite de credito"), limite.limiteCredito, std::nullopt, false, box));
    layout->addWidget(
        limiteRow(QStringLiteral("Saldo devedor"), limite.saldoDevedor, Style::Tone::Warning, false, box));
    layout->addWidget(
        limiteRow(QStringLiteral("Disponivel"), limite.limiteDisponivel, Style::Tone::Success, true, box));
}

QLabel *heading(const QString &text, QWidget *parent) {
    return ThemeKit::label(text, Style::TextStyle::TitleSmall, parent);
}

} // namespace pagamento
