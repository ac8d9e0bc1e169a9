/*
 * Builds the dialog that adds one service or product to an order. A SearchPickerModel fed by the
 * caller's Busca supplies the entries, and quantity and unit-price fields refine the pick.
 * Choosing an entry in _escolher stores its id and price, copies the price into the price field
 * without an echo, enables "Adicionar" and re-marks the list rows. Edits to the two fields keep
 * _quantidade and _precoUnitario in step. send() picks the provider call by item kind and closes
 * on every answer except an uncertain one, which lookUp() checks later.
 */
#include "screens/ordens_servico/item_picker_dialog.h"

#include "helpers/formatting.h"
#include "helpers/money.h"
#include "providers/ordens_servico_provider.h"
#include "widgets/busy_button.h"
#include "widgets/choice_row.h"
#include "widgets/money_field.h"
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
    // For example, the description "Filtro" with price 25.0 reads "Filtro - " followed by
    // formatMoney(25.0).
    return opcao.descricao + QStringLiteral(" - ") + formatMoney(opcao.preco);
}

} // namespace

ItemPickerDialog::ItemPickerDialog(const QString &titulo, const QString &rotulo, const QString &dica,
                                   Busca busca, QList<Opcao> primeiras, OrdensServicoProvider &ordens,
                                   qint64 ordemId, OsItemDraft::Tipo tipo, QWidget *parent)
    : RequestDialog(parent)
    , _ordens(ordens)
    , _ordemId(ordemId)
    , _tipo(tipo) {
    setObjectName(QStringLiteral("itemPickerDialog"));
    setWindowTitle(titulo);
    // The details reload once the picker closes: not before the item it sends has its answer.
    setClosing(Closing::NotWhileBusy);
    setLostAnswerRecord({QStringLiteral("o item"), QStringLiteral("Item")});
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
            // Each row shows the same text as rotuloDe, so the list and the search text agree.
            PickList::preencher(linha, {.titulo = rotuloDe(opcao)});
        },
        {.dica = dica, .carregando = SearchPicker::Carregando::AoLado}, this);
    _item->lista()->setAltura(240, PickList::Janela::Ajustar);
    // A row is marked when its record id equals _escolhido; before any choice the optional is
    // empty and no row matches.
    _item->lista()->setMarcada([this](int i) { return _escolhido == _opcoes->record(i).id; });
    // The entries the empty text found show at once, with no search round-trip.
    _opcoes->setRows(std::move(primeiras));
    layout->addWidget(ThemeKit::fieldLabel(rotulo, _item->campo(), this));
    layout->addWidget(_item);
    layout->addSpacing(6);

    auto *valores = new QHBoxLayout;
    valores->setSpacing(16);
    auto *qtdColuna = new QVBoxLayout;
    qtdColuna->setSpacing(6);
    _qtd = DialogKit::addField(qtdColuna, QStringLiteral("Qtd"), new QLineEdit(QStringLiteral("1"), this));
    // The validator allows the quantity's decimal places (kCasasQuantidade), not money's.
    _qtd->setValidator(new CurrencyInputFormatter(CurrencyInputFormatter::kCasasQuantidade, _qtd));
    _qtd->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    auto *precoColuna = new QVBoxLayout;
    precoColuna->setSpacing(6);
    _preco = DialogKit::addMoneyField(precoColuna, QStringLiteral("Preco Unit."), this);
    // _precoUnitario is still 0.0 here, so the field starts as "0.00".
    _preco->setText(QString::number(_precoUnitario, 'f', 2));
    valores->addLayout(qtdColuna, 1);
    valores->addLayout(precoColuna, 1);
    layout->addLayout(valores);
    layout->addSpacing(16);

    layout->addLayout(buttonRow({.confirm = QStringLiteral("Adicionar")}));
    // Stays disabled until _escolher runs.
    confirmButton()->setEnabled(false);

    // The picker reports a row index, which resolves to its record in the model.
    connect(_item, &SearchPicker::escolhida, this, [this](int i) { _escolher(_opcoes->record(i)); });
    connect(_qtd, &QLineEdit::textChanged, this,
            [this](const QString &texto) { _quantidade = parseBrDouble(texto).value_or(1.0); });
    connect(_preco, &QLineEdit::textChanged, this,
            [this](const QString &texto) { _precoUnitario = parseBrDoubleOrZero(texto); });
    _item->setFocus();
}

// Returning empty text refuses with no message; nullopt lets the send go ahead.
std::optional<QString> ItemPickerDialog::refusal() {
    if (!_escolhido) return QString(); // "Adicionar" is not even enabled
    return std::nullopt;
}

QCoro::Task<RequestDialog::Outcome> ItemPickerDialog::send() {
    // This is set before the await, so it holds even when the answer is lost or uncertain.
    _enviou = true;
    OrdensServicoProvider &ordens = _ordens;
    // refusal() has already stopped any send with no entry chosen, so _escolhido holds a value
    // here.
    const OsItemDraft item{.id = *_escolhido, .quantidade = _quantidade, .precoUnitario = _precoUnitario};
    // Tipo::Servico goes to adicionarItemServico, and every other kind goes to
    // adicionarItemProduto.
    QCoro::Task<OsEscrita> envio = _tipo == OsItemDraft::Tipo::Servico
                                       ? ordens.adicionarItemServico(_ordemId, item)
                                       : ordens.adicionarItemProduto(_ordemId, item);
    const OsEscrita escrita = co_await std::move(envio);
    if (escrita.incerta) co_return Outcome::unknown(ordens.error().value_or(QString()));
    // A refusal closes the picker too: the details show the order as the server keeps it, and the list
    // behind them the failure.
    co_return Outcome::success();
}

QCoro::Task<RequestDialog::LookUp> ItemPickerDialog::lookUp() {
    OrdensServicoProvider &ordens = _ordens;
    const ResultadoVerificacao resultado = co_await ordens.verificarItem();
    // An item found in the order counts as plain success, the same as a send that was answered.
    co_return LookUp{resultado, Outcome::success(), ordens.error().value_or(QString())};
}

void ItemPickerDialog::_escolher(const Opcao &opcao) {
    _escolhido = opcao.id;
    _precoUnitario = opcao.preco;
    // The price field shows the entry's price; the quantity keeps its text.
    const QSignalBlocker semEco(_preco);
    _preco->setText(QString::number(opcao.preco, 'f', 2));
    // Choosing an entry is the only thing that enables confirming.
    confirmButton()->setEnabled(true);
    _marcar();
}

void ItemPickerDialog::_marcar() {
    // The rows there are change their look only: the one chosen keeps the keyboard.
    const QList<QWidget *> linhas = _item->lista()->linhas();
    // Row i stands for model record i; a row that is not a ChoiceRow is skipped.
    for (int i = 0; i < linhas.size(); ++i)
        if (auto *linha = qobject_cast<ChoiceRow *>(linhas.at(i)))
            linha->setMarked(_escolhido == _opcoes->record(i).id);
}
