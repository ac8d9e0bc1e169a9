/*
 * Looks up prices without touching the cart. Pressing Enter, or typing more than one character,
 * runs _buscar. _buscar first tries the text as a barcode and falls back to a product search. The
 * results fill a read-only pick list, and _refresh switches between the spinner and that list
 * based on _busy and whether there are rows.
 */
#include "screens/pdv/consultar_preco_dialog.h"

#include "helpers/formatting.h"
#include "providers/pdv_provider.h"
#include "theme/app_theme.h"
#include "widgets/field_actions.h"
#include "widgets/icons.h"
#include "widgets/pick_list.h"
#include "widgets/request_dialog.h"
#include "widgets/spinner.h"
#include "widgets/still_shown.h"
#include "widgets/theme_kit.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace pdv {

ConsultarPrecoDialog::ConsultarPrecoDialog(PdvProvider &provider, QWidget *parent)
    : QDialog(parent)
    , _provider(provider) {
    setWindowTitle(QStringLiteral("Consultar Preco"));
    setFixedWidth(480);
    QVBoxLayout *layout = DialogKit::column(this, 12);
    layout->addLayout(
        DialogKit::headerRow(this, QStringLiteral("search"), QStringLiteral("Consultar Preco")));

    _campo = new QLineEdit(this);
    _campo->setPlaceholderText(QStringLiteral("Codigo de barras ou nome do produto"));
    _campo->setAccessibleName(_campo->placeholderText());
    FieldActions::add(_campo, Icons::icon(QStringLiteral("qr_code_scanner"), AppTheme::textSecondary(), 20),
                      QLineEdit::LeadingPosition, QStringLiteral("Codigo de barras"));
    layout->addWidget(_campo);

    _spinner = new Spinner(28, this);
    layout->addWidget(_spinner, 0, Qt::AlignHCenter);

    // A single-column model; the list's rows are drawn by the callback below, which reads each
    // record from it.
    _modelo = new RecordTableModel<Produto>(
        {{.header = QStringLiteral("Produto"), .text = [](const Produto &p) { return p.descricao; }}}, this);
    // Only a look-up: nothing to choose.
    _lista = new PickList(
        _modelo,
        [this](QHBoxLayout *linha, int i) {
            const Produto &p = _modelo->record(i);
            QWidget *row = linha->parentWidget();
            auto *textos = new QVBoxLayout;
            textos->setSpacing(2);
            textos->addWidget(ThemeKit::label(p.descricao, Style::TextStyle::BodyMedium, row));
            // The barcode line appears only when the product has a non-empty barcode.
            if (p.codigoBarras && !p.codigoBarras->isEmpty())
                textos->addWidget(
                    ThemeKit::label(*p.codigoBarras, Style::TextStyle::BodySmall, Style::Tone::Muted, row));
            linha->addLayout(textos, 1);
            auto *preco = ThemeKit::label(formatMoney(p.precoVenda), Style::TextStyle::TitleMedium,
                                          Style::Tone::Success, row);
            preco->setObjectName(QStringLiteral("preco"));
            linha->addWidget(preco);
        },
        this, PickList::Escolha::Nenhuma);
    _lista->setMargensDaLinha(QMargins(8, 6, 8, 6));
    _lista->setAltura(240, PickList::Janela::Ajustar);
    layout->addWidget(_lista);

    auto *dica = ThemeKit::label(
        QStringLiteral(
            "Somente consulta o preco. Para adicionar ao carrinho, use o campo de codigo de barras."),
        Style::TextStyle::BodySmall, Style::Tone::Muted, this);
    dica->setWordWrap(true);
    layout->addWidget(dica);

    connect(_campo, &QLineEdit::returnPressed, this, [this] { _buscar(_campo->text()); });
    connect(_campo, &QLineEdit::textChanged, this, [this](const QString &texto) {
        // A single character is not searched. Deleting down to one character or to nothing leaves
        // the last results showing, while Enter on an empty field clears them.
        if (texto.size() > 1) _buscar(texto);
    });
    _campo->setFocus();
    _refresh();
}

QCoro::Task<> ConsultarPrecoDialog::_buscar(QString texto) {
    const QString termo = texto.trimmed();
    // Every call takes the next number, empty ones included, so only the newest search may clear
    // the busy state.
    const quint64 busca = ++_ultimaBusca;
    if (termo.isEmpty()) {
        _modelo->clear();
        _busy = false;
        _refresh();
        co_return;
    }
    _busy = true;
    _refresh();

    QPointer<ConsultarPrecoDialog> self(this);
    QList<Produto> achados;
    // A barcode match wins outright. Only when it finds nothing does the text go to the product
    // search.
    const std::optional<Produto> produto = co_await _provider.buscarProdutoPorBarcode(termo);
    if (!stillShown(self)) co_return;
    if (produto) {
        achados = {*produto};
    } else {
        achados = co_await _provider.buscarProdutos(termo);
        if (!stillShown(self)) co_return;
    }
    // An answer belongs to the text it was asked for: a field changed meanwhile keeps what it shows.
    if (_campo->text().trimmed() == termo) _modelo->setRows(std::move(achados));
    // Suppose "ab" starts as search 1 and "abc" as search 2. When search 1 finishes, its rows are
    // not shown because the field no longer reads "ab", and the spinner stays on because the
    // counter is already 2.
    if (busca == _ultimaBusca) _busy = false;
    _refresh();
}

void ConsultarPrecoDialog::_refresh() {
    _spinner->setVisible(_busy);
    // The list is hidden while busy and whenever there are no rows, so a search with no results
    // shows neither a list nor a message.
    _lista->setVisible(!_busy && !_modelo->rows().isEmpty());
    // The list is resized to its rows only when it is not busy, which is when it can be visible.
    if (!_busy) _lista->ajustar();
}

} // namespace pdv
