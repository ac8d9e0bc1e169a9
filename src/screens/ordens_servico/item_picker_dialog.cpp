#include "screens/ordens_servico/item_picker_dialog.h"

#include "helpers/formatting.h"
#include "helpers/money.h"
#include "widgets/money_field.h"
#include "widgets/request_dialog.h"
#include "widgets/theme_kit.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

ItemPickerDialog::ItemPickerDialog(const QString &titulo, const QString &rotulo, QList<Opcao> opcoes,
                                   QWidget *parent)
    : QDialog(parent)
    , _opcoes(std::move(opcoes)) {
    setObjectName(QStringLiteral("itemPickerDialog"));
    setWindowTitle(titulo);
    setModal(true);
    setFixedWidth(460);

    QVBoxLayout *layout = DialogKit::column(this, 6);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->addWidget(ThemeKit::label(titulo, Style::TextStyle::TitleLarge, this));
    layout->addSpacing(10);

    _item = new QComboBox(this);
    _item->setPlaceholderText(QStringLiteral("Selecione"));
    for (const Opcao &o : _opcoes)
        _item->addItem(o.descricao + QStringLiteral(" - ") + formatMoney(o.preco), o.id);
    _item->setCurrentIndex(-1);
    DialogKit::addField(layout, rotulo, _item);
    layout->addSpacing(6);

    auto *valores = new QHBoxLayout;
    valores->setSpacing(16);
    auto *qtdColuna = new QVBoxLayout;
    qtdColuna->setSpacing(6);
    _qtd = DialogKit::addField(qtdColuna, QStringLiteral("Qtd"), new QLineEdit(QStringLiteral("1"), this));
    _qtd->setValidator(new CurrencyInputFormatter(CurrencyInputFormatter::kCasasQuantidade, _qtd));
    _qtd->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    auto *precoColuna = new QVBoxLayout;
    precoColuna->setSpacing(6);
    _preco = DialogKit::addMoneyField(precoColuna, QStringLiteral("Preco Unit."), this);
    _preco->setText(QString::number(_precoUnitario, 'f', 2));
    valores->addLayout(qtdColuna, 1);
    valores->addLayout(precoColuna, 1);
    layout->addLayout(valores);
    layout->addSpacing(16);

    auto *botoes = new QHBoxLayout;
    botoes->setSpacing(12);
    botoes->addStretch(1);
    auto *cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    Style::set(cancelar, Style::Variant::Outlined);
    ThemeKit::dialogButton(cancelar);
    _adicionar = new QPushButton(QStringLiteral("Adicionar"), this);
    ThemeKit::dialogButton(_adicionar);
    _adicionar->setEnabled(false);
    botoes->addWidget(cancelar);
    botoes->addWidget(_adicionar);
    layout->addLayout(botoes);

    connect(_item, &QComboBox::currentIndexChanged, this, &ItemPickerDialog::_escolher);
    connect(_qtd, &QLineEdit::textChanged, this,
            [this](const QString &texto) { _quantidade = parseBrDouble(texto).value_or(1.0); });
    connect(_preco, &QLineEdit::textChanged, this,
            [this](const QString &texto) { _precoUnitario = parseBrDoubleOrZero(texto); });
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(_adicionar, &QPushButton::clicked, this, [this] {
        if (_escolhido) accept();
    });
}

void ItemPickerDialog::_escolher(int index) {
    if (index < 0 || index >= _opcoes.size()) return;
    const Opcao &opcao = _opcoes.at(index);
    _escolhido = opcao.id;
    _precoUnitario = opcao.preco;
    // The price field shows the entry's price; the quantity keeps its text.
    const QSignalBlocker semEco(_preco);
    _preco->setText(QString::number(opcao.preco, 'f', 2));
    _adicionar->setEnabled(true);
}
