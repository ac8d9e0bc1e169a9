/*
 * Builds two modal dialogs of the checkout. The quantity dialog prefills the line's quantity and
 * restricts the field by unit: decimal input for fractional units, digits only otherwise. On
 * confirm it stores a quantity only when the text parses above zero, and it closes with accept
 * either way. The shortcuts dialog lists fixed key rows and two quick-action buttons. Each button
 * records its action before accepting, so the caller reads acao() once the dialog closes.
 */
#include "screens/pdv/pdv_dialogs.h"

#include "helpers/money.h"
#include "theme/app_theme.h"
#include "widgets/icon_label.h"
#include "widgets/request_dialog.h"
#include "widgets/theme_kit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

// ---------------------------------------------------------------- quantity

QString QuantidadeDialog::rotuloPara(const CartItem &item) {
    // Weighed items are tested first, so an item that is both weighed and fractional gets the
    // weight label.
    const QString un = item.unidade.toLower();
    if (item.isPesado()) return QStringLiteral("Peso (%1)").arg(un);
    if (item.isFracionario()) return QStringLiteral("Quantidade (%1)").arg(un);
    return QStringLiteral("Quantidade");
}

QString QuantidadeDialog::textoInicial(const CartItem &item) {
    // Fixed notation with the item's own decimals; for example, 1.5 with three decimals gives
    // 1.500.
    return QString::number(item.quantidade, 'f', item.casasDecimais());
}

QuantidadeDialog::QuantidadeDialog(const CartItem &item, QWidget *parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("Alterar Quantidade"));
    setModal(true);
    setFixedWidth(380);
    QVBoxLayout *layout = DialogKit::column(this, 12);
    layout->addWidget(
        ThemeKit::label(QStringLiteral("Alterar Quantidade"), Style::TextStyle::HeadlineSmall, this));
    auto *descricao = ThemeKit::label(QString(), Style::TextStyle::BodyMedium, Style::Tone::Secondary, this);
    descricao->setObjectName(QStringLiteral("quantidadeDescricao"));
    // A description wider than 330 pixels is cut with an ellipsis, and the tooltip keeps the full
    // text.
    descricao->setText(descricao->fontMetrics().elidedText(item.descricao, Qt::ElideRight, 330));
    descricao->setToolTip(item.descricao);
    layout->addWidget(descricao);

    _campo = new QLineEdit(textoInicial(item), this);
    _campo->setObjectName(QStringLiteral("quantidadeCampo"));
    QFont grande = _campo->font();
    grande.setPixelSize(AppTheme::pixelSize(Style::TextStyle::HeadlineMedium));
    _campo->setFont(grande);
    _campo->setMinimumHeight(42);
    // Fractional units go through CurrencyInputFormatter with kCasasQuantidade places. Whole units
    // accept digits only, so no sign or separator can be typed.
    if (item.isFracionario())
        _campo->setValidator(new CurrencyInputFormatter(CurrencyInputFormatter::kCasasQuantidade, _campo));
    else
        _campo->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), _campo));
    auto *linha = new QHBoxLayout;
    linha->setSpacing(8);
    linha->addWidget(_campo, 1);
    if (item.isFracionario()) {
        auto *sufixo = ThemeKit::label(item.unidade.toLower(), Style::TextStyle::TitleMedium,
                                       Style::Tone::Secondary, this);
        sufixo->setObjectName(QStringLiteral("quantidadeSufixo"));
        linha->addWidget(sufixo);
    }
    layout->addWidget(ThemeKit::fieldLabel(rotuloPara(item), _campo, this));
    layout->addLayout(linha);

    auto *botoes = new QHBoxLayout;
    auto *cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    Style::set(cancelar, Style::Variant::Outlined);
    auto *confirmar = new QPushButton(QStringLiteral("Confirmar"), this);
    for (QPushButton *b : {cancelar, confirmar})
        ThemeKit::dialogButton(b);
    botoes->addStretch(1);
    botoes->addWidget(cancelar);
    botoes->addWidget(confirmar);
    layout->addLayout(botoes);

    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(confirmar, &QPushButton::clicked, this, &QuantidadeDialog::_confirmar);
    // Pressing Enter in the field confirms, just like the button.
    connect(_campo, &QLineEdit::returnPressed, this, &QuantidadeDialog::_confirmar);
    // Focusing the field and selecting its text lets the cashier type the new quantity over the
    // old one at once.
    _campo->setFocus(Qt::OtherFocusReason);
    _campo->selectAll();
}

void QuantidadeDialog::_confirmar() {
    // A blank, unreadable, zero or negative entry changes nothing; the dialog closes all the same.
    const std::optional<double> valor = parseBrDouble(_campo->text().trimmed());
    // Because the dialog accepts even without a value, the caller must check quantidade() rather
    // than the dialog's result code.
    if (valor && *valor > 0) _quantidade = valor;
    accept();
}

// ---------------------------------------------------------------- keyboard help

QList<ShortcutHelpRow> AtalhosDialog::linhas() {
    // Rows are listed in key order and F10 has no row. Only F9 and F12 carry their own colour; the
    // others take the primary colour in the constructor.
    return {
        {QStringLiteral("F1"), QStringLiteral("Exibir atalhos de teclado"), std::nullopt},
        {QStringLiteral("F2"), QStringLiteral("Alterar quantidade do item"), std::nullopt},
        {QStringLiteral("F3"), QStringLiteral("Consultar preco"), std::nullopt},
        {QStringLiteral("F4"), QStringLiteral("Balanca (peso serial)"), std::nullopt},
        {QStringLiteral("F5"), QStringLiteral("Abrir gaveta de dinheiro"), std::nullopt},
        {QStringLiteral("F6"), QStringLiteral("Troca / Devolucao"), std::nullopt},
        {QStringLiteral("F7"), QStringLiteral("Salvar como orcamento"), std::nullopt},
        {QStringLiteral("F8"), QStringLiteral("Escolher orcamento"), std::nullopt},
        {QStringLiteral("F9"), QStringLiteral("Finalizar venda"), AppTheme::success()},
        {QStringLiteral("F11"), QStringLiteral("Informar vendedor"), std::nullopt},
        {QStringLiteral("F12"), QStringLiteral("Cancelar venda"), AppTheme::danger()},
    };
}

AtalhosDialog::AtalhosDialog(QWidget *parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("Atalhos de Teclado"));
    setModal(true);
    setFixedWidth(460);
    QVBoxLayout *layout = DialogKit::column(this, 10);
    layout->addLayout(
        DialogKit::headerRow(this, QStringLiteral("keyboard"), QStringLiteral("Atalhos de Teclado")));
    layout->addWidget(ThemeKit::divider(this));

    for (const ShortcutHelpRow &linha : linhas()) {
        const QColor cor = linha.cor.value_or(AppTheme::primaryColor());
        auto *row = new QHBoxLayout;
        row->setSpacing(12);
        row->addWidget(ThemeKit::keyBadge(linha.tecla, cor, this));
        // A stretch factor of 1 lets the description take the width the badge leaves free.
        row->addWidget(ThemeKit::label(linha.descricao, Style::TextStyle::BodyMedium, this), 1);
        layout->addLayout(row);
    }

    layout->addWidget(ThemeKit::divider(this));
    layout->addWidget(ThemeKit::label(QStringLiteral("Acoes rapidas"), Style::TextStyle::TitleSmall, this));
    auto *acoes = new QHBoxLayout;
    auto *desconto = ThemeKit::actionButton(QStringLiteral("percent"), QStringLiteral("Desconto"),
                                            Style::Variant::Outlined, this);
    auto *gaveta = ThemeKit::actionButton(QStringLiteral("point_of_sale"), QStringLiteral("Gaveta"),
                                          Style::Variant::Outlined, this);
    for (QPushButton *b : {desconto, gaveta}) {
        ThemeKit::dialogButton(b);
        // Both buttons share the row equally.
        acoes->addWidget(b, 1);
    }
    layout->addLayout(acoes);

    auto *dica = new QHBoxLayout;
    dica->setSpacing(8);
    // Aligning the icon to the top keeps it beside the first line when the tip wraps.
    dica->addWidget(new IconLabel(QStringLiteral("laptop"), 18, &AppTheme::textMuted, this), 0, Qt::AlignTop);
    auto *texto = ThemeKit::label(
        QStringLiteral("Em notebooks, pode ser necessario pressionar a tecla Fn junto com as teclas F1-F12."),
        Style::TextStyle::BodySmall, Style::Tone::Muted, this);
    texto->setWordWrap(true);
    dica->addWidget(texto, 1);
    layout->addLayout(dica);

    // Each quick action stores its choice and then accepts; closing the dialog any other way
    // leaves Nenhuma.
    connect(desconto, &QPushButton::clicked, this, [this] {
        _acao = AcaoRapida::Desconto;
        accept();
    });
    connect(gaveta, &QPushButton::clicked, this, [this] {
        _acao = AcaoRapida::Gaveta;
        accept();
    });
}
