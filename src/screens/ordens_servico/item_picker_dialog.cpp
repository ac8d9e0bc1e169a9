#include "screens/ordens_servico/item_picker_dialog.h"

#include "helpers/formatting.h"
#include "helpers/money.h"
#include "widgets/choice_row.h"
#include "widgets/money_field.h"
#include "widgets/request_dialog.h"
#include "widgets/search_picker.h"
#include "widgets/theme_kit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// How an entry reads: its description, " - " and its price.
QString rotuloDe(const ItemPickerDialog::Opcao &opcao) {
    return opcao.descricao + QStringLiteral(" - ") + formatMoney(opcao.preco);
}

} // namespace

ItemPickerDialog::ItemPickerDialog(const QString &titulo, const QString &rotulo, const QString &dica,
                                   Busca busca, QList<Opcao> primeiras, QWidget *parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("itemPickerDialog"));
    setWindowTitle(titulo);
    setModal(true);
    setFixedWidth(460);

    QVBoxLayout *layout = DialogKit::column(this, 6);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->addWidget(ThemeKit::label(titulo, Style::TextStyle::TitleLarge, this));
    layout->addSpacing(10);

    // Typed blanks ask for the first entries, as nothing typed does.
    _opcoes = new SearchPickerModel<Opcao>(rotuloDe, std::move(busca), {.minimo = 0, .aparar = true});
    _item = new SearchPicker(
        _opcoes,
        [](QHBoxLayout *linha, const Opcao &opcao) {
            PickList::preencher(linha, {.titulo = rotuloDe(opcao)});
        },
        {.dica = dica, .carregando = SearchPicker::Carregando::AoLado}, this);
    _item->lista()->setAltura(240, PickList::Janela::Ajustar);
    _item->lista()->setMarcada([this](int i) { return _escolhido == _opcoes->record(i).id; });
    _opcoes->setRows(std::move(primeiras));
    layout->addWidget(ThemeKit::fieldLabel(rotulo, _item->campo(), this));
    layout->addWidget(_item);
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

    connect(_item, &SearchPicker::escolhida, this, [this](int i) { _escolher(_opcoes->record(i)); });
    connect(_qtd, &QLineEdit::textChanged, this,
            [this](const QString &texto) { _quantidade = parseBrDouble(texto).value_or(1.0); });
    connect(_preco, &QLineEdit::textChanged, this,
            [this](const QString &texto) { _precoUnitario = parseBrDoubleOrZero(texto); });
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(_adicionar, &QPushButton::clicked, this, [this] {
        if (_escolhido) accept();
    });
    _item->setFocus();
}

void ItemPickerDialog::_escolher(const Opcao &opcao) {
    _escolhido = opcao.id;
    _precoUnitario = opcao.preco;
    // The price field shows the entry's price; the quantity keeps its text.
    const QSignalBlocker semEco(_preco);
    _preco->setText(QString::number(opcao.preco, 'f', 2));
    _adicionar->setEnabled(true);
    _marcar();
}

void ItemPickerDialog::_marcar() {
    // The rows there are change their look only: the one chosen keeps the keyboard.
    const QList<QWidget *> linhas = _item->lista()->linhas();
    for (int i = 0; i < linhas.size(); ++i)
        if (auto *linha = qobject_cast<ChoiceRow *>(linhas.at(i)))
            linha->setMarked(_escolhido == _opcoes->record(i).id);
}
