/*
 * Converts a quote into a sale: it shows the quote's number and total, a list of payment methods,
 * and a received-amount field that is visible only for cash. send() submits the conversion and
 * maps the provider's answer to success, unknown, found-otherwise or failure; lookUp() asks the
 * provider what became of a conversion whose answer was lost. Both are overrides that the
 * RequestDialog base calls.
 */
#include "screens/vendas/converter_orcamento_dialog.h"

#include "helpers/formatting.h"
#include "helpers/money.h"
#include "models/formas_pagamento.h"
#include "providers/vendas_provider.h"
#include "theme/app_theme.h"
#include "widgets/money_field.h"
#include "widgets/theme_kit.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

// Each item's data holds the code; its label comes from FormasPagamento, falling back to the code
// when no label is found.
const QStringList ConverterOrcamentoDialog::formas{
    QStringLiteral("dinheiro"), QStringLiteral("pix"), QStringLiteral("cartao_credito"),
    QStringLiteral("cartao_debito"), QStringLiteral("crediario")};

ConverterOrcamentoDialog::ConverterOrcamentoDialog(const Venda &orcamento, VendasProvider &provider,
                                                   QWidget *parent)
    : RequestDialog(parent)
    , _orcamento(orcamento)
    , _provider(provider) {
    setWindowTitle(QStringLiteral("Converter Orcamento em Venda"));
    setLostAnswerRecord({QStringLiteral("a conversao do orcamento"), QStringLiteral("Conversao"), true});
    setMinimumWidth(420);
    QVBoxLayout *layout = DialogKit::column(this, 14);
    layout->addWidget(
        ThemeKit::label(QStringLiteral("Converter Orcamento em Venda"), Style::TextStyle::TitleLarge, this));

    auto *quadro = new QFrame(this);
    Style::setCard(quadro);
    auto *quadroLayout = new QVBoxLayout(quadro);
    quadroLayout->setContentsMargins(14, 12, 14, 12);
    quadroLayout->setSpacing(4);
    quadroLayout->addWidget(ThemeKit::label(QStringLiteral("Orcamento #") + orcamento.numero,
                                            Style::TextStyle::TitleSmall, quadro));
    QLabel *total = ThemeKit::label(QStringLiteral("Total: ") + formatMoney(orcamento.total),
                                    Style::TextStyle::TitleMedium, Style::Tone::Success, quadro);
    total->setObjectName(QStringLiteral("totalOrcamento"));
    quadroLayout->addWidget(total);
    layout->addWidget(quadro);

    _forma = new QComboBox(this);
    for (const QString &codigo : formas)
        _forma->addItem(FormasPagamento::rotuloOuCodigo(FormasPagamento::daVenda(), codigo), codigo);
    DialogKit::addField(layout, QStringLiteral("Forma de Pagamento"), _forma);

    _linhaValor = new QWidget(this);
    auto *valorLayout = new QVBoxLayout(_linhaValor);
    valorLayout->setContentsMargins(0, 0, 0, 0);
    valorLayout->setSpacing(10);
    _valor = DialogKit::addMoneyField(valorLayout, QStringLiteral("Valor Recebido"), _linhaValor);
    // The field keeps a point, as the money filter writes it.
    _valor->setText(QString::number(orcamento.total, 'f', 2));
    layout->addWidget(_linhaValor);
    submitOnEnter(_valor);

    layout->addSpacing(4);
    layout->addLayout(buttonRow({.confirm = QStringLiteral("Converter em Venda"),
                                 .icon = QStringLiteral("swap_horiz"),
                                 .variant = Style::Variant::Success}));
    // The call made right after connecting matches the first item, cash, so the amount row starts
    // out visible.
    connect(_forma, &QComboBox::currentIndexChanged, this, &ConverterOrcamentoDialog::_mostrarValor);
    _mostrarValor();
}

QString ConverterOrcamentoDialog::formaEscolhida() const {
    // The item data, not the label shown, so the server receives the method code.
    return _forma->currentData().toString();
}

void ConverterOrcamentoDialog::_mostrarValor() {
    _linhaValor->setVisible(formaEscolhida() == QLatin1String("dinheiro"));
    // Shrinks the dialog when the row is hidden and grows it back when cash is chosen again.
    adjustSize();
}

QCoro::Task<RequestDialog::Outcome> ConverterOrcamentoDialog::send() {
    // The hidden field still counts: with another method the prefilled total travels, unless the user
    // changed it while cash was chosen.
    const double recebido = parseBrDouble(_valor->text()).value_or(_orcamento.total);
    // The provider and the id are copied into locals before the co_await, and the code after it
    // reads only these locals.
    VendasProvider &provider = _provider;
    const qint64 id = _orcamento.id;
    const VendaEscrita convertida = co_await provider.converterOrcamento(id, formaEscolhida(), recebido);
    // A true VendaEscrita means the server converted the quote.
    if (convertida) co_return convertido();
    // An uncertain result is checked first and reported as unknown, carrying the provider's error
    // or an empty text; only then are a conversion made otherwise and a plain failure considered.
    if (provider.conversaoIncerta(id)) co_return Outcome::unknown(provider.error().value_or(QString()));
    if (const std::optional<QString> outra = provider.conversaoOutra(id))
        co_return Outcome::foundOtherwise(*outra);
    // When the provider has no error text, the message ends in "desconhecido".
    co_return Outcome::failure(QStringLiteral("Erro ao converter: ") +
                               provider.error().value_or(QStringLiteral("desconhecido")));
}

RequestDialog::Outcome ConverterOrcamentoDialog::convertido() {
    return Outcome::success(QStringLiteral("Orcamento convertido em venda!"));
}

// Repackages the provider's check: its result, the same success outcome send() uses, its failure,
// and the other-outcome text, or an empty string when there is none.
QCoro::Task<RequestDialog::LookUp> ConverterOrcamentoDialog::lookUp() {
    VendasProvider &provider = _provider;
    const ApuracaoDaMudanca apuracao = co_await provider.verificarConversao(_orcamento.id);
    co_return LookUp{apuracao.resultado, convertido(), apuracao.falha, apuracao.outra.value_or(QString())};
}
