/*
 * Draws the two movement-type buttons and builds the manual stock-movement dialog on top of
 * RequestDialog. The constructor lays out the fields and, once the event loop has run, fills the
 * product combo from ProdutosProvider. refusal checks the product and quantity and shows its
 * messages under those fields. draft reads every choice, and send passes that draft to
 * EstoqueProvider. lookUp asks the provider to verify the movement and offers similar movements to
 * settle on. _tipo stays in step with the two auto-exclusive buttons through setTipo, and
 * _oferecidos follows the combo's item order, which draft relies on.
 */
#include "screens/estoque/movimento_dialog.h"

#include "helpers/failure_text.h"
#include "helpers/money.h"
#include "models/produto.h"
#include "providers/estoque_provider.h"
#include "providers/produtos_provider.h"
#include "theme/app_theme.h"
#include "widgets/accessible_choice.h"
#include "widgets/busy_button.h"
#include "widgets/icons.h"
#include "widgets/still_shown.h"
#include "widgets/theme_kit.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace estoque_screen {

TipoButton::TipoButton(const QString &rotulo, const QString &icone, std::function<QColor()> cor,
                       QWidget *parent)
    : QAbstractButton(parent)
    , _icone(icone)
    , _cor(std::move(cor)) {
    setText(rotulo);
    setAccessibleName(rotulo);
    setCheckable(true);
    // Both buttons have the dialog as parent, so checking one unchecks the other.
    setAutoExclusive(true);
    AccessibleChoice::enable(this);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // Matches the 44-pixel height that sizeHint reports.
    setMinimumHeight(44);
}

QSize TipoButton::sizeHint() const {
    QFont bold = font();
    bold.setWeight(QFont::DemiBold);
    // Measured in semi-bold, the wider selected state, so the hint does not change with selection.
    // The extra 64 holds the 20-pixel icon, the 8-pixel gap and padding: text 50 px wide gives a
    // hint of 114x44.
    return {QFontMetrics(bold).horizontalAdvance(text()) + 64, 44};
}

void TipoButton::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool selecionado = isChecked();
    const QColor cor = selecionado ? _cor() : AppTheme::textMuted();
    QColor fundo = selecionado ? _cor() : AppTheme::surfaceAlt();
    // The selected fill is the type colour at 15% opacity, so the label and border in full colour
    // stand out on it.
    if (selecionado) fundo.setAlphaF(0.15f);
    const qreal borda = selecionado ? 2 : 1;
    p.setPen(QPen(selecionado ? _cor() : AppTheme::border(), borda));
    p.setBrush(fundo);
    // Inset by half the pen width so the stroke stays inside the widget. A 2-pixel border moves
    // each edge in by 1.
    p.drawRoundedRect(QRectF(rect()).adjusted(borda / 2, borda / 2, -borda / 2, -borda / 2), 8, 8);

    QFont fonte = font();
    fonte.setWeight(selecionado ? QFont::DemiBold : QFont::Normal);
    // Icon, gap and label are centred as one block. At a width of 200 with largura 80, x is 60,
    // the icon starts at 60 and the text at 88.
    const int largura = 20 + 8 + QFontMetrics(fonte).horizontalAdvance(text());
    const int x = (width() - largura) / 2;
    p.drawPixmap(x, (height() - 20) / 2, Icons::pixmap(_icone, cor, 20));
    p.setFont(fonte);
    p.setPen(cor);
    p.drawText(QRect(x + 28, 0, width() - x - 28, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    // The dotted focus ring sits 3 px inside the edge, within the border.
    if (hasFocus()) {
        p.setPen(QPen(AppTheme::primaryColor(), 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(3, 3, -3, -3), 6, 6);
    }
}

} // namespace estoque_screen

using estoque_screen::TipoButton;

namespace {

// Stays hidden until mostrarMensagem gives it text.
QLabel *mensagemDeCampo(QWidget *parent) {
    QLabel *label = ThemeKit::label(QString(), Style::TextStyle::BodySmall, Style::Tone::Danger, parent);
    label->hide();
    return label;
}

// An empty optional hides the label, clears its text and removes the field's error style.
void mostrarMensagem(QLabel *label, QWidget *campo, const std::optional<QString> &texto) {
    label->setText(texto.value_or(QString()));
    label->setVisible(texto.has_value());
    Style::setError(campo, texto.has_value());
}

} // namespace

const QList<std::pair<QString, QString>> &MovimentoDialog::ocorrencias() {
    // Built once and returned by reference. The codes become item data in the combo, and draft
    // reads them back.
    static const QList<std::pair<QString, QString>> lista{
        {QStringLiteral("ajuste"), QStringLiteral("Ajuste")},
        {QStringLiteral("devolucao"), QStringLiteral("Devolucao")},
        {QStringLiteral("consignacao"), QStringLiteral("Consignacao")},
        {QStringLiteral("cadastro"), QStringLiteral("Cadastro")},
    };
    return lista;
}

MovimentoDialog::MovimentoDialog(EstoqueProvider &estoque, ProdutosProvider &produtos, QWidget *parent)
    : RequestDialog(parent)
    , _estoque(estoque)
    , _produtosProvider(produtos) {
    setWindowTitle(QStringLiteral("Movimentar Estoque"));
    setLostAnswerRecord({QStringLiteral("a movimentacao"), QStringLiteral("Movimentacao"), true});
    setFixedWidth(460);
    // The user can neither cancel nor close the dialog while the movement is being recorded.
    setClosing(Closing::NotWhileBusy);
    QVBoxLayout *layout = DialogKit::column(this);
    layout->addWidget(ThemeKit::titleRow(QStringLiteral("swap_vert"), &AppTheme::primaryColor,
                                         QStringLiteral("Movimentar Estoque"), this));
    layout->addSpacing(4);

    auto *tipos = new QHBoxLayout;
    tipos->setSpacing(12);
    _entrada =
        new TipoButton(QStringLiteral("Entrada"), QStringLiteral("arrow_downward"), &AppTheme::success, this);
    _saida = new TipoButton(QStringLiteral("Saida"), QStringLiteral("arrow_upward"), &AppTheme::danger, this);
    tipos->addWidget(_entrada, 1);
    tipos->addWidget(_saida, 1);
    layout->addLayout(tipos);
    connect(_entrada, &TipoButton::clicked, this, [this] { setTipo(QStringLiteral("entrada")); });
    connect(_saida, &TipoButton::clicked, this, [this] { setTipo(QStringLiteral("saida")); });
    // _tipo starts as "entrada", so Entrada is the button shown checked.
    setTipo(_tipo);

    _produto = new QComboBox(this);
    // Keeps the combo about 20 characters wide. Long descriptions are elided in the popup list.
    _produto->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    _produto->setMinimumContentsLength(20);
    _produto->view()->setTextElideMode(Qt::ElideRight);
    _produto->setPlaceholderText(QStringLiteral("Selecione o produto"));
    DialogKit::addField(layout, QStringLiteral("Produto *"), _produto);
    _produtoErro = mensagemDeCampo(this);
    layout->addWidget(_produtoErro);

    _ocorrencia = new QComboBox(this);
    for (const auto &[codigo, rotulo] : ocorrencias())
        _ocorrencia->addItem(rotulo, codigo);
    DialogKit::addField(layout, QStringLiteral("Ocorrencia"), _ocorrencia);

    _quantidade = new QLineEdit(this);
    _quantidade->setValidator(
        new CurrencyInputFormatter(CurrencyInputFormatter::kCasasQuantidade, _quantidade));
    DialogKit::addField(layout, QStringLiteral("Quantidade *"), _quantidade);
    _quantidadeErro = mensagemDeCampo(this);
    layout->addWidget(_quantidadeErro);

    _observacoes = new QPlainTextEdit(this);
    _observacoes->setTabChangesFocus(true);
    // Three text lines plus 18 px for margins and frame.
    _observacoes->setFixedHeight(_observacoes->fontMetrics().lineSpacing() * 3 + 18);
    DialogKit::addField(layout, QStringLiteral("Observacoes"), _observacoes);
    layout->addSpacing(8);

    layout->addLayout(buttonRow({.confirm = QStringLiteral("Registrar"), .busyText = QString()}));
    // Enter in the quantity field submits directly.
    connect(_quantidade, &QLineEdit::returnPressed, this, [this] { submit(); });

    // After the first frame.
    QTimer::singleShot(0, this, [this] { _carregarProdutos(); });
}

void MovimentoDialog::setTipo(const QString &tipo) {
    _tipo = tipo;
    _entrada->setChecked(tipo == QLatin1String("entrada"));
    // Any value other than "entrada" checks Saida. _tipo keeps the string as given, and draft
    // sends it.
    _saida->setChecked(tipo != QLatin1String("entrada"));
}

const QList<Produto> &MovimentoDialog::produtos() const {
    return _oferecidos;
}

QString MovimentoDialog::mensagem(const QString &campo) const {
    const QLabel *label = campo == QLatin1String("produto") ? _produtoErro : _quantidadeErro;
    // isVisibleTo(this) rather than isVisible, so a message counts even while the dialog itself is
    // not on screen.
    return label->isVisibleTo(this) ? label->text() : QString();
}

QCoro::Task<> MovimentoDialog::_carregarProdutos() {
    // The dialog may be destroyed during the await. The guard catches that, and the provider is
    // reached through a reference taken before the wait.
    QPointer<MovimentoDialog> self(this);
    ProdutosProvider &provider = _produtosProvider;
    co_await provider.carregarProdutos();
    // A failed load leaves the provider's list as it was; that list is offered.
    if (!self) co_return;
    _oferecidos = provider.produtos();
    // The chosen product's id survives the rebuild. findData gives -1 when that product is no
    // longer offered, which leaves the placeholder showing.
    const QVariant escolhido = _produto->currentData();
    _produto->clear();
    for (const Produto &p : _oferecidos)
        _produto->addItem(p.descricao, p.id);
    _produto->setCurrentIndex(escolhido.isValid() ? _produto->findData(escolhido) : -1);
}

std::optional<QString> MovimentoDialog::refusal() {
    std::optional<QString> produto;
    // Index -1 is the placeholder, meaning no product chosen.
    if (_produto->currentIndex() < 0) produto = QStringLiteral("Selecione um produto");
    std::optional<QString> quantidade;
    const QString texto = _quantidade->text().trimmed();
    if (texto.isEmpty()) {
        quantidade = QStringLiteral("Informe a quantidade");
    } else if (const std::optional<double> valor = parseBrDouble(texto); !valor || *valor <= 0) {
        quantidade = QStringLiteral("Quantidade deve ser positiva");
    }
    // Both fields are updated on every call, so a corrected field loses its old message.
    mostrarMensagem(_produtoErro, _produto, produto);
    mostrarMensagem(_quantidadeErro, _quantidade, quantidade);
    // The messages stand under their fields; nothing else is shown.
    if (produto || quantidade) return QString();
    return std::nullopt;
}

MovimentoEstoqueDraft MovimentoDialog::draft() const {
    // The combo was filled from _oferecidos in order, so the same index finds the description.
    // QList::value gives a default Produto when the index is -1.
    return {.produtoId = _produto->currentData().toLongLong(),
            .tipo = _tipo,
            .ocorrencia = _ocorrencia->currentData().toString(),
            .quantidade = parseBrDoubleOrZero(_quantidade->text().trimmed()),
            .observacoes = _observacoes->toPlainText(),
            .produtoDescricao = _oferecidos.value(_produto->currentIndex()).descricao};
}

QCoro::Task<RequestDialog::Outcome> MovimentoDialog::send() {
    // Read before the wait, together with the provider reference, because the dialog may be gone
    // when the wait ends.
    MovimentoEstoqueDraft movimento = draft();
    EstoqueProvider &estoque = _estoque;
    try {
        co_await estoque.registrarMovimento(std::move(movimento));
    } catch (const std::exception &e) {
        // The provider decides whether the failure leaves the movement unknown, to be looked up
        // later, or plainly not recorded.
        if (estoque.movimentoIncerto()) co_return Outcome::unknown(failureText(e));
        co_return Outcome::failure(QStringLiteral("Erro: ") + failureText(e));
    }
    co_return Outcome::success();
}

QCoro::Task<RequestDialog::LookUp> MovimentoDialog::lookUp() {
    EstoqueProvider &estoque = _estoque;
    // A failed search reaches the base, which says so and keeps the movement unknown.
    const ResultadoVerificacao resultado = co_await estoque.verificarMovimento();
    LookUp achado{resultado, Outcome::success(), QString()};
    achado.lookAlikes = estoque.movimentosParecidos();
    // The settle function captures the provider and the found result, never the dialog, so it
    // works after the dialog is gone.
    achado.settle = [&estoque, found = achado.found](RegistroParecido escolhido) {
        return settledAs(estoque.escolherMovimentoParecido(escolhido.chave), found);
    };
    co_return achado;
}
