#include "screens/pdv/consultar_preco_dialog.h"

#include "helpers/formatting.h"
#include "providers/pdv_provider.h"
#include "screens/pdv/pdv_dialog_kit.h"
#include "theme/app_theme.h"
#include "widgets/icons.h"
#include "widgets/request_dialog.h"
#include "widgets/spinner.h"
#include "widgets/still_shown.h"
#include "widgets/theme_kit.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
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
    _campo->addAction(Icons::icon(QStringLiteral("qr_code_scanner"), AppTheme::textSecondary(), 20),
                      QLineEdit::LeadingPosition);
    layout->addWidget(_campo);

    _spinner = new Spinner(28, this);
    layout->addWidget(_spinner, 0, Qt::AlignHCenter);

    _lista = new QScrollArea(this);
    _lista->setWidgetResizable(true);
    // The controls inside take the keyboard, not the area around them.
    _lista->setFocusPolicy(Qt::NoFocus);
    _lista->setFrameShape(QFrame::NoFrame);
    _lista->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *conteudo = new QWidget(_lista);
    _linhas = new QVBoxLayout(conteudo);
    _linhas->setContentsMargins(0, 0, 0, 0);
    _linhas->setSpacing(2);
    _lista->setWidget(conteudo);
    layout->addWidget(_lista);

    auto *dica = ThemeKit::label(
        QStringLiteral(
            "Somente consulta o preco. Para adicionar ao carrinho, use o campo de codigo de barras."),
        Style::TextStyle::BodySmall, Style::Tone::Muted, this);
    dica->setWordWrap(true);
    layout->addWidget(dica);

    connect(_campo, &QLineEdit::returnPressed, this, [this] { _buscar(_campo->text()); });
    connect(_campo, &QLineEdit::textChanged, this, [this](const QString &texto) {
        if (texto.size() > 1) _buscar(texto);
    });
    _campo->setFocus();
    _refresh();
}

QCoro::Task<> ConsultarPrecoDialog::_buscar(QString texto) {
    const QString termo = texto.trimmed();
    const quint64 busca = ++_ultimaBusca;
    if (termo.isEmpty()) {
        _results.clear();
        _busy = false;
        _refresh();
        co_return;
    }
    _busy = true;
    _refresh();

    QPointer<ConsultarPrecoDialog> self(this);
    QList<Produto> achados;
    const std::optional<Produto> produto = co_await _provider.buscarProdutoPorBarcode(termo);
    if (!stillShown(self)) co_return;
    if (produto) {
        achados = {*produto};
    } else {
        achados = co_await _provider.buscarProdutos(termo);
        if (!stillShown(self)) co_return;
    }
    // An answer belongs to the text it was asked for: a field changed meanwhile keeps what it shows.
    if (_campo->text().trimmed() == termo) _results = std::move(achados);
    if (busca == _ultimaBusca) _busy = false;
    _refresh();
}

void ConsultarPrecoDialog::_refresh() {
    _spinner->setVisible(_busy);
    _lista->setVisible(!_busy && !_results.isEmpty());
    clearLayout(_linhas);
    if (_busy) return;
    QWidget *conteudo = _lista->widget();
    for (const Produto &p : std::as_const(_results)) {
        auto *linha = new QWidget(conteudo);
        linha->setAccessibleName(p.descricao);
        auto *row = new QHBoxLayout(linha);
        row->setContentsMargins(8, 6, 8, 6);
        auto *textos = new QVBoxLayout;
        textos->setSpacing(2);
        textos->addWidget(ThemeKit::label(p.descricao, Style::TextStyle::BodyMedium, linha));
        if (p.codigoBarras && !p.codigoBarras->isEmpty())
            textos->addWidget(
                ThemeKit::label(*p.codigoBarras, Style::TextStyle::BodySmall, Style::Tone::Muted, linha));
        row->addLayout(textos, 1);
        auto *preco = ThemeKit::label(formatMoney(p.precoVenda), Style::TextStyle::TitleMedium,
                                      Style::Tone::Success, linha);
        preco->setObjectName(QStringLiteral("preco"));
        row->addWidget(preco);
        _linhas->addWidget(linha);
    }
    _linhas->addStretch(1);
    showAdded(conteudo);
    fitToContent(_lista, 240);
}

} // namespace pdv
