/*
 * Runs the sale screen's side panel: the code field, a failure line, the total, discount and item
 * count, the last product's photo and four command buttons. A code submitted with Enter becomes a
 * Scan in a queue, holding its id, raw text and the edit count at that moment. _procurar looks it
 * up asynchronously, and _aplicarScansProntos applies finished scans strictly in entry order, only
 * while the provider is neither recording nor in doubt. Scans whose id is at or below
 * _descartadosAte belong to a finished sale and are dropped. Typing separately drives a
 * search-as-you-type list that floats under the field. _atualizar follows the provider to refresh
 * the figures, the button states and the photo.
 */
#include "screens/pdv/widgets/pdv_control_panel.h"

#include "config/api_config.h"
#include "helpers/formatting.h"
#include "providers/pdv_provider.h"
#include "screens/pdv/pdv_dialog_kit.h"
#include "screens/pdv/widgets/pdv_style.h"
#include "services/barcode_scale_parser.h"
#include "services/image_cache.h"
#include "theme/app_theme.h"
#include "widgets/field_actions.h"
#include "widgets/icons.h"
#include "widgets/record_table_model.h"

#include <QAbstractButton>
#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

// The height of one result row, used both by the delegate's sizeHint and by the list height in
// _posicionarLista.
constexpr int kAlturaLinha = 64;
// Caps the floating list: 3 results give 3×64+4 = 196 px, while 5 would give 324 and are held to
// 260 with scrolling.
constexpr int kAlturaMaximaLista = 260;

// A stock figure as its shortest decimal text, always with a decimal part (5 reads 5.0).
QString textoEstoque(double valor) {
    // Figures already in exponent form, or infinite or NaN, are left as they are, because
    // appending ".0" would garble them. 2.5 stays "2.5".
    QString texto = QString::number(valor, 'g', QLocale::FloatingPointShortest);
    if (!texto.contains(QLatin1Char('.')) && !texto.contains(QLatin1Char('e')) &&
        !texto.contains(QLatin1String("inf")) && !texto.contains(QLatin1String("nan")))
        texto += QStringLiteral(".0");
    return texto;
}

// One of the panel's four commands: the key in a chip tinted with the button's colour, the icon and the
// label; the fill and outline come up over 150 ms while the pointer is over it.
class ShortcutButton : public QAbstractButton {
public:
    // The colour tints the key chip, the icon and the hover fill. With an empty key, as for
    // "Informar Cliente", no chip is drawn.
    ShortcutButton(const QString &label, const QString &tecla, QColor cor, const QString &icone,
                   QWidget *parent)
        : QAbstractButton(parent)
        , _tecla(tecla)
        , _cor(std::move(cor))
        , _icone(icone) {
        setText(label);
        setAccessibleName(label);
        setCursor(Qt::PointingHandCursor);
        // The code field keeps the keyboard; the keys themselves belong to the sale screen.
        setFocusPolicy(Qt::NoFocus);
        setMinimumHeight(46);
        // WA_Hover makes Qt deliver the hover enter and leave events that drive the animation.
        setAttribute(Qt::WA_Hover);
        _animacao.setDuration(150);
        _animacao.setStartValue(0.0);
        _animacao.setEndValue(1.0);
        // Each animation step repaints, so paintEvent reads the current value from 0 to 1 as the
        // highlight strength.
        connect(&_animacao, &QVariantAnimation::valueChanged, this, [this] { update(); });
    }

    const QString &tecla() const { return _tecla; }

protected:
    // Entering while enabled runs the animation forward; leaving, or entering while disabled, runs
    // it backward. It is started only when idle, because a running animation simply continues from
    // its current point in the new direction. Disabling resets it to 0, so a button enabled later
    // does not come back highlighted.
    bool event(QEvent *e) override {
        if (e->type() == QEvent::HoverEnter || e->type() == QEvent::HoverLeave) {
            const bool sobre = e->type() == QEvent::HoverEnter && isEnabled();
            _animacao.setDirection(sobre ? QAbstractAnimation::Forward : QAbstractAnimation::Backward);
            if (_animacao.state() != QAbstractAnimation::Running) _animacao.start();
        } else if (e->type() == QEvent::EnabledChange && !isEnabled()) {
            _animacao.stop();
            _animacao.setCurrentTime(0);
        }
        return QAbstractButton::event(e);
    }

    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // A disabled button is drawn in the muted colour with no highlight, whatever the animation
        // holds.
        const QColor cor = isEnabled() ? _cor : AppTheme::textMuted();
        const double t = isEnabled() ? _animacao.currentValue().toDouble() : 0.0;
        // The half-pixel inset puts the 1 px outline on whole pixels.
        const QRectF caixa = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QColor fundo = cor;
        fundo.setAlphaF(0.10 * t);
        QColor borda = AppTheme::border();
        // The outline blends from the theme's border colour to the button's colour by t. At t =
        // 0.5 each channel is halfway between them; the fill rises to at most 10% of the button
        // colour.
        borda = QColor::fromRgbF(borda.redF() + (cor.redF() - borda.redF()) * t,
                                 borda.greenF() + (cor.greenF() - borda.greenF()) * t,
                                 borda.blueF() + (cor.blueF() - borda.blueF()) * t);
        QPainterPath caminho;
        caminho.addRoundedRect(caixa, 8, 8);
        // The opaque surface goes down first so the translucent tint shows over the panel's colour
        // rather than through to it.
        p.fillPath(caminho, AppTheme::surface());
        p.fillPath(caminho, fundo);
        p.setPen(QPen(borda, 1));
        p.drawPath(caminho);

        int x = 12;
        QFont fonte = font();
        if (!_tecla.isEmpty()) {
            QFont fonteTecla = fonte;
            fonteTecla.setPixelSize(AppTheme::pixelSize(Style::TextStyle::LabelSmall));
            fonteTecla.setBold(true);
            const QFontMetrics m(fonteTecla);
            // The chip is the key text's width plus 12 px, 20 px tall, and vertically centred. The
            // icon starts 10 px after it, or at x = 20 when there is no key.
            const QRect chip(x, (height() - 20) / 2, m.horizontalAdvance(_tecla) + 12, 20);
            QColor tinta = cor;
            tinta.setAlphaF(0.18);
            p.setPen(Qt::NoPen);
            p.setBrush(tinta);
            p.drawRoundedRect(chip, 4, 4);
            p.setPen(cor);
            p.setFont(fonteTecla);
            p.drawText(chip, Qt::AlignCenter, _tecla);
            x = chip.right() + 10;
        } else {
            x += 8;
        }
        p.drawPixmap(x, (height() - 18) / 2, Icons::pixmap(_icone, cor, 18));
        x += 18 + 10;
        fonte.setPixelSize(AppTheme::pixelSize(Style::TextStyle::BodyMedium));
        fonte.setWeight(QFont::DemiBold);
        p.setFont(fonte);
        p.setPen(isEnabled() ? AppTheme::textPrimary() : AppTheme::textMuted());
        // The label starts 28 px after the icon's left edge and is elided to the width left,
        // keeping an 8 px right margin.
        p.drawText(QRect(x, 0, width() - x - 8, height()), Qt::AlignVCenter | Qt::AlignLeft,
                   QFontMetrics(fonte).elidedText(text(), Qt::ElideRight, width() - x - 8));
    }

private:
    QString _tecla;
    QColor _cor;
    QString _icone;
    QVariantAnimation _animacao;
};

// A row of the search results: description, size and barcode on the left; price, wholesale price and stock
// on the right.
class ResultadoDelegate : public QStyledItemDelegate {
public:
    // Reads each Produto straight from the model by row, because the model's single column only
    // carries the description.
    ResultadoDelegate(const RecordTableModel<Produto> *modelo, QObject *parent)
        : QStyledItemDelegate(parent)
        , _modelo(modelo) {}

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override {
        // A fixed height that matches kAlturaLinha, as the list's uniform item sizes require.
        return QSize(option.rect.width(), kAlturaLinha);
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
        const Produto &produto = _modelo->record(index.row());
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const QRect r = option.rect;
        // A selected row gets a stronger tint (0.22) than one under the pointer (0.10); other rows
        // keep the list background.
        if (option.state & (QStyle::State_Selected | QStyle::State_MouseOver)) {
            QColor realce = AppTheme::primaryColor();
            realce.setAlphaF(option.state & QStyle::State_Selected ? 0.22 : 0.10);
            p->fillRect(r, realce);
        }
        p->setPen(AppTheme::border());
        p->drawLine(r.bottomLeft(), r.bottomRight());

        QFont base = option.font;
        QFont titulo = base;
        titulo.setPixelSize(AppTheme::pixelSize(Style::TextStyle::TitleSmall));
        titulo.setWeight(QFont::DemiBold);
        QFont pequeno = base;
        pequeno.setPixelSize(AppTheme::pixelSize(Style::TextStyle::BodySmall));

        // Right column first: it decides how much room the description has. Price, wholesale price (when
        // there is one) and stock, one under the other.
        const QString preco = formatMoney(produto.precoVenda);
        QString atacado;
        // The wholesale line appears only for a positive wholesale price, with the minimum
        // quantity appended when known.
        if (produto.precoAtacado && *produto.precoAtacado > 0) {
            atacado = QStringLiteral("Atac: ") + formatMoney(*produto.precoAtacado);
            if (produto.qtdMinimaAtacado) atacado += QStringLiteral(" (%1+)").arg(*produto.qtdMinimaAtacado);
        }
        const double estoque = produto.estoqueEfetivo();
        QString linhaEstoque = QStringLiteral("Est: ") + textoEstoque(estoque);
        if (produto.isCombo) linhaEstoque += QStringLiteral(" (combo)");
        const QFontMetrics mt(titulo);
        const QFontMetrics mp(pequeno);
        // The right column is as wide as its widest line, and the description gets whatever is
        // left of the row.
        const int larguraDireita = std::max(
            {mt.horizontalAdvance(preco), mp.horizontalAdvance(atacado), mp.horizontalAdvance(linhaEstoque)});
        const QRect direita(r.right() - 10 - larguraDireita, r.top() + 6, larguraDireita, r.height() - 12);
        p->setFont(titulo);
        p->setPen(AppTheme::success());
        p->drawText(direita, Qt::AlignRight | Qt::AlignTop, preco);
        p->setFont(pequeno);
        if (!atacado.isEmpty()) {
            p->setPen(AppTheme::accent());
            p->drawText(direita, Qt::AlignRight | Qt::AlignVCenter, atacado);
        }
        // Stock at or below zero is shown in the danger colour.
        p->setPen(estoque <= 0 ? AppTheme::danger() : AppTheme::textMuted());
        p->drawText(direita, Qt::AlignRight | Qt::AlignBottom, linhaEstoque);

        const int esquerdaFim = direita.left() - 10;
        int x = r.left() + 10;
        // Clamped at zero so a very wide right column leaves the description an empty rectangle
        // instead of a negative one.
        const QRect esquerda(x, r.top() + 8, std::max(0, esquerdaFim - x), r.height() - 16);
        QString tamanho = produto.tamanho.value_or(QString());
        int larguraChip = 0;
        // The size chip needs its text width plus 12 px of padding plus a 6 px gap, and the
        // description is elided to leave that room.
        if (!tamanho.isEmpty()) larguraChip = QFontMetrics(pequeno).horizontalAdvance(tamanho) + 12 + 6;
        p->setFont(titulo);
        p->setPen(AppTheme::textPrimary());
        const QString descricao = QFontMetrics(titulo).elidedText(
            produto.descricao, Qt::ElideRight, std::max(0, esquerda.width() - larguraChip));
        p->drawText(esquerda, Qt::AlignLeft | Qt::AlignTop, descricao);
        if (!tamanho.isEmpty()) {
            // The chip follows the elided description, not the full one, so it sits right after
            // the visible text.
            const int cx = esquerda.left() + QFontMetrics(titulo).horizontalAdvance(descricao) + 6;
            const QRect chip(cx, esquerda.top() + 1, larguraChip - 6, 18);
            QColor fundo = AppTheme::primaryColor();
            fundo.setAlphaF(0.18);
            p->setPen(Qt::NoPen);
            p->setBrush(fundo);
            p->drawRoundedRect(chip, 4, 4);
            p->setFont(pequeno);
            p->setPen(AppTheme::primaryColor());
            p->drawText(chip, Qt::AlignCenter, tamanho);
        }
        if (produto.codigoBarras && !produto.codigoBarras->isEmpty()) {
            p->setFont(pequeno);
            p->setPen(AppTheme::textSecondary());
            p->drawText(esquerda, Qt::AlignLeft | Qt::AlignBottom, *produto.codigoBarras);
        }
        // save and restore keep the pen, font and brush changes from leaking into the next row
        // painted with the same painter.
        p->restore();
    }

private:
    const RecordTableModel<Produto> *_modelo;
};

// Builds a label with a pixel size, a weight and a style tone, parented to the given widget.
QLabel *rotulo(const QString &texto, int pixels, QFont::Weight peso, Style::Tone tom, QWidget *parent) {
    auto *l = new QLabel(texto, parent);
    QFont f = l->font();
    f.setPixelSize(pixels);
    f.setWeight(peso);
    l->setFont(f);
    Style::set(l, tom);
    return l;
}

} // namespace

PdvControlPanel::PdvControlPanel(PdvProvider &provider, ImageCache &imagens, Acoes acoes, QWidget *parent)
    : QWidget(parent)
    , _provider(provider)
    , _imagens(imagens)
    , _acoes(std::move(acoes)) {
    setObjectName(QStringLiteral("pdvControlPanel"));
    setAttribute(Qt::WA_StyledBackground);
    Style::set(this, Style::Surface::SidePanel);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);

    _campo = new QLineEdit(this);
    _campo->setObjectName(QStringLiteral("campoCodigo"));
    _campo->setPlaceholderText(QStringLiteral("Codigo de barras ou busca"));
    _campo->setAccessibleName(QStringLiteral("Codigo de barras ou busca"));
    _campo->setAlignment(Qt::AlignCenter);
    _campo->setFont(pdvMonoFont(AppTheme::pixelSize(Style::TextStyle::HeadlineSmall)));
    _campo->setMinimumHeight(48);
    FieldActions::add(_campo, Icons::icon(QStringLiteral("qr_code_scanner"), AppTheme::textSecondary(), 22),
                      QLineEdit::LeadingPosition, QStringLiteral("Codigo de barras"));
    _campo->installEventFilter(this);
    layout->addWidget(_campo);

    _falhaLabel = rotulo(QString(), AppTheme::pixelSize(Style::TextStyle::Caption), QFont::Normal,
                         Style::Tone::Danger, this);
    _falhaLabel->setObjectName(QStringLiteral("falhaBusca"));
    _falhaLabel->setWordWrap(true);
    // Caps the failure line at two lines, so a long message wraps once and is then cut instead of
    // pushing the panel down.
    _falhaLabel->setMaximumHeight(_falhaLabel->fontMetrics().lineSpacing() * 2 + 2);
    _falhaLabel->hide();
    layout->addWidget(_falhaLabel);

    // The total.
    auto *totalBox = new QFrame(this);
    totalBox->setObjectName(QStringLiteral("totalBox"));
    Style::set(totalBox, Style::Surface::Figure);
    auto *totalLayout = new QVBoxLayout(totalBox);
    totalLayout->setContentsMargins(16, 12, 16, 12);
    totalLayout->setSpacing(2);
    auto *totalTitulo = rotulo(QStringLiteral("TOTAL"), AppTheme::pixelSize(Style::TextStyle::Caption),
                               QFont::DemiBold, Style::Tone::Secondary, totalBox);
    _total = rotulo(QString(), AppTheme::checkoutTotalPixels, QFont::Bold, Style::Tone::Success, totalBox);
    _total->setObjectName(QStringLiteral("totalValor"));
    // pdvMonoFont replaces the font rotulo set, so bold is applied again just below.
    _total->setFont(pdvMonoFont(AppTheme::checkoutTotalPixels));
    {
        QFont f = _total->font();
        f.setBold(true);
        _total->setFont(f);
    }
    totalTitulo->setAlignment(Qt::AlignCenter);
    _total->setAlignment(Qt::AlignCenter);
    totalLayout->addWidget(totalTitulo);
    totalLayout->addWidget(_total);
    layout->addWidget(totalBox);

    _descontoBox = new QFrame(this);
    _descontoBox->setObjectName(QStringLiteral("descontoBox"));
    Style::set(_descontoBox, Style::Surface::DangerTint);
    auto *descontoLayout = new QHBoxLayout(_descontoBox);
    descontoLayout->setContentsMargins(12, 6, 12, 6);
    _desconto = rotulo(QString(), AppTheme::pixelSize(Style::TextStyle::TitleSmall), QFont::DemiBold,
                       Style::Tone::Danger, _descontoBox);
    _desconto->setObjectName(QStringLiteral("descontoValor"));
    _desconto->setAlignment(Qt::AlignCenter);
    descontoLayout->addWidget(_desconto);
    _descontoBox->hide();
    layout->addWidget(_descontoBox);

    _itens = rotulo(QString(), AppTheme::pixelSize(Style::TextStyle::Caption), QFont::Normal,
                    Style::Tone::Secondary, this);
    _itens->setObjectName(QStringLiteral("itensNoCarrinho"));
    _itens->setAlignment(Qt::AlignCenter);
    layout->addWidget(_itens);

    _foto = new QLabel(this);
    _foto->setObjectName(QStringLiteral("fotoProduto"));
    _foto->setAlignment(Qt::AlignCenter);
    _foto->setMinimumSize(1, 1);
    // With Ignored size policy and a 1×1 minimum, the picture never dictates the layout. The
    // stretch of 1 gives it whatever room the other widgets leave.
    _foto->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    layout->addWidget(_foto, 1);

    _finalizar = new ShortcutButton(QStringLiteral("Finalizar"), QStringLiteral("F9"), AppTheme::success(),
                                    QStringLiteral("check_circle"), this);
    _orcamento = new ShortcutButton(QStringLiteral("Salvar Orcamento"), QStringLiteral("F7"),
                                    AppTheme::primaryColor(), QStringLiteral("save"), this);
    _cliente = new ShortcutButton(QStringLiteral("Informar Cliente"), QString(), AppTheme::primaryColor(),
                                  QStringLiteral("person"), this);
    _cancelar = new ShortcutButton(QStringLiteral("Cancelar"), QStringLiteral("F12"), AppTheme::danger(),
                                   QStringLiteral("cancel"), this);
    // Each button is paired with a pointer to its std::function in _acoes. The pointer stays valid
    // because _acoes is a member of this panel, which outlives its buttons.
    const std::pair<QAbstractButton *, std::function<void()> *> botoes[] = {{_finalizar, &_acoes.finalizar},
                                                                            {_orcamento, &_acoes.orcamento},
                                                                            {_cliente, &_acoes.cliente},
                                                                            {_cancelar, &_acoes.cancelar}};
    for (const auto &[botao, acao] : botoes) {
        layout->addWidget(botao);
        connect(botao, &QAbstractButton::clicked, this, [this, acao] {
            // The buttons act like their keys: nothing while a sale or quote is being recorded.
            if (*acao && !_provider.isLoading()) (*acao)();
        });
    }

    // The results open over the panel, just below the field.
    _modelo = new RecordTableModel<Produto>(
        {{.header = QStringLiteral("Produto"), .text = [](const Produto &p) { return p.descricao; }}}, this);
    // The list is a child of the panel but stays out of the layout, so it floats over the widgets
    // below the field at the place _posicionarLista sets.
    _lista = new QListView(this);
    _lista->setObjectName(QStringLiteral("resultadosBusca"));
    _lista->setAccessibleName(QStringLiteral("Resultados da busca"));
    _lista->setModel(_modelo);
    _lista->setItemDelegate(new ResultadoDelegate(_modelo, _lista));
    _lista->setUniformItemSizes(true);
    _lista->setMouseTracking(true);
    _lista->setSelectionMode(QAbstractItemView::SingleSelection);
    _lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _lista->setFrameShape(QFrame::NoFrame);
    Style::set(_lista, Style::Surface::Popup);
    _lista->installEventFilter(this);
    _lista->hide();
    connect(_lista, &QListView::clicked, this, [this](const QModelIndex &index) { _escolher(index.row()); });

    // textEdited fires only for the user's own edits, not for clear() or setText(). _edicoes
    // therefore tells a reader's retyped code apart from the code left in the field.
    connect(_campo, &QLineEdit::textEdited, this, [this] { ++_edicoes; });
    // textChanged fires for every change, including the panel's own clear(), which then closes the
    // list through the short-text branch.
    connect(_campo, &QLineEdit::textChanged, this, [this](const QString &texto) { _onSearchChanged(texto); });
    connect(_campo, &QLineEdit::returnPressed, this, [this] { _onBarcodeSubmitted(_campo->text()); });
    connect(&_provider, &PdvProvider::changed, this, &PdvControlPanel::_atualizar);
    // When the cart is reset, every scan up to the last one entered before the recording began, or
    // up to the newest one if none was pending, is marked for dropping.
    connect(&_provider, &PdvProvider::linesReset, this,
            [this] { _descartadosAte = _ultimoAntesDaGravacao.value_or(_ultimoScan); });
    _atualizar();
}

PdvControlPanel::~PdvControlPanel() = default;

// ---------------------------------------------------------------- entering a code

QCoro::Task<> PdvControlPanel::_onBarcodeSubmitted(QString texto) {
    // The trimmed code is used for the look-up, while the raw text is kept to compare with the
    // field later.
    const QString codigo = texto.trimmed();
    if (codigo.isEmpty()) co_return;
    // The code stays in the field, ready for Enter once the sale in doubt is settled; its search as typed
    // shows no list over the line that says why.
    if (pdv::recusarEmDuvida(this, _provider)) {
        // Remembers the refused text with its edit count, so the search as typed for the same text
        // is not shown either.
        _codigoRecusado = {texto, _edicoes};
        _fecharResultados();
        _campo->selectAll();
        co_return;
    }
    // Enter pressed again on the same untouched code while its look-up runs: one scan, not two lines.
    for (const Scan &s : _scans)
        if (s.texto == texto && s.edicao == _edicoes) co_return;
    Scan scan;
    scan.id = ++_ultimoScan;
    scan.texto = texto;
    scan.edicao = _edicoes;
    _scans.push_back(scan);
    // The reader's next code replaces this one instead of joining it.
    _campo->selectAll();

    QPointer self(this);
    PdvProvider *provider = &_provider;
    const quint64 id = scan.id;
    // The scan's id is copied before the await, because _scans may change and the panel may be
    // gone when the look-up ends.
    Achado achado = co_await _procurar(provider, codigo);
    if (!self) co_return;
    for (Scan &s : _scans) {
        if (s.id == id) {
            s.achado = std::move(achado);
            break;
        }
    }
    // Applying happens here and not inline, so a scan that finished early waits for earlier ones
    // still running.
    _aplicarScansProntos();
}

// The look-ups of one code: a scale label by its internal code (and nothing else), else the barcode, else the
// search. Touches nothing of the panel, which may be gone when it ends.
QCoro::Task<PdvControlPanel::Achado> PdvControlPanel::_procurar(PdvProvider *provider, QString codigo) {
    // The Achado's tipo is left as constructed when nothing is found; only a failure text is set
    // in that case.
    Achado achado;
    if (const std::optional<BarcodeScaleResult> rotulo = BarcodeScaleParser::parse(codigo)) {
        const std::optional<Produto> produto =
            co_await provider->buscarProdutoPorCodigoInterno(rotulo->codigoProduto);
        if (produto) {
            achado.tipo = Achado::Tipo::Adicionar;
            // The scale label supplies the quantity for this product, so weighed items enter with
            // the label's amount.
            achado.quantidade = rotulo->quantidadePara(*produto);
            achado.produto = produto;
        } else {
            achado.falha =
                QStringLiteral("Produto com codigo interno %1 nao encontrado.").arg(rotulo->codigoProduto);
        }
        co_return achado;
    }
    // A barcode hit keeps the Achado's default quantity.
    if (const std::optional<Produto> produto = co_await provider->buscarProdutoPorBarcode(codigo)) {
        achado.tipo = Achado::Tipo::Adicionar;
        achado.produto = produto;
        co_return achado;
    }
    QList<Produto> produtos = co_await provider->buscarProdutos(codigo);
    // A search with exactly one hit is added directly and clears any earlier failure. Several hits
    // become a list to choose from, and none reports the provider's error.
    if (produtos.size() == 1) {
        achado.tipo = Achado::Tipo::Adicionar;
        achado.produto = produtos.first();
        achado.limparFalha = true;
    } else if (produtos.size() > 1) {
        achado.tipo = Achado::Tipo::Varios;
        achado.varios = std::move(produtos);
    } else {
        achado.falha = provider->error();
    }
    co_return achado;
}

// True only when nothing was typed since the scan and the field still holds its text.
bool PdvControlPanel::_campoIntacto(const Scan &scan) const {
    return _edicoes == scan.edicao && _campo->text() == scan.texto;
}

bool PdvControlPanel::_scansRetidos() const {
    // The recording empties the cart when it ends; what was scanned meanwhile lands after that. An answer
    // that never came leaves the cart in doubt until its search: they land once it is settled.
    return _provider.isLoading() || _provider.carrinhoEmDuvida();
}

// Stops at the first scan still looking up, to keep entry order. With scans 1, 2 and 3 where 2
// finished first, nothing lands until 1 is done, then 1 and 2 land while 3 waits.
void PdvControlPanel::_aplicarScansProntos() {
    if (_scansRetidos()) return;
    bool aplicou = false;
    while (!_scans.empty() && _scans.front().achado) {
        const Scan scan = std::move(_scans.front());
        _scans.pop_front();
        aplicou = true;
        // Entered for a sale that has since been cancelled or recorded: it must not open the next one.
        if (scan.id <= _descartadosAte) continue;
        _aplicar(scan);
    }
    // scansAplicados is emitted only when this pass handled at least one scan and left the queue
    // empty.
    if (aplicou && _scans.empty()) emit scansAplicados();
}

void PdvControlPanel::_aplicar(const Scan &scan) {
    const Achado &achado = *scan.achado;
    switch (achado.tipo) {
    case Achado::Tipo::Adicionar:
        _provider.adicionarProduto(*achado.produto, achado.quantidade);
        // The field is cleared only if untouched, so a code the cashier has started typing
        // meanwhile is not wiped.
        if (_campoIntacto(scan)) {
            _campo->clear();
            _fecharResultados();
        }
        if (achado.limparFalha) _setFalha(std::nullopt);
        break;
    case Achado::Tipo::Varios:
        // Only while the field still shows what found them; the cashier picks one.
        if (_campoIntacto(scan)) {
            _mostrarResultados(achado.varios);
            _setFalha(std::nullopt);
        }
        break;
    case Achado::Tipo::Nenhum:
        // _setFalha treats an empty text as no failure.
        _setFalha(achado.falha);
        break;
    }
}

// ---------------------------------------------------------------- search as you type

QCoro::Task<> PdvControlPanel::_onSearchChanged(QString texto) {
    // Zero or one character neither searches nor shows an error; it closes any open list.
    if (texto.size() <= 1) {
        _fecharResultados();
        _setFalha(std::nullopt);
        co_return;
    }
    QPointer self(this);
    PdvProvider *provider = &_provider;
    QList<Produto> produtos = co_await provider->buscarProdutos(texto);
    if (!self) co_return;
    // An answer for a text the field no longer holds is dropped (a slow answer for "78" after "789").
    if (_campo->text() != texto) co_return;
    // A code already entered lands by itself, or was refused; its list would only flash.
    for (const Scan &s : _scans)
        if (s.texto == texto && _edicoes == s.edicao) co_return;
    // A code refused while the sale was in doubt is not offered as a list either, for the same
    // text and edit count.
    if (_codigoRecusado == std::pair{texto, _edicoes}) co_return;
    const bool vazia = produtos.isEmpty();
    _mostrarResultados(std::move(produtos));
    // The provider's error is shown only when the search returned nothing; a non-empty list clears
    // the failure line.
    _setFalha(vazia ? provider->error() : std::nullopt);
}

void PdvControlPanel::_mostrarResultados(QList<Produto> produtos) {
    // _resultados keeps the rows in the same order as the model, so a view row is an index into it
    // in _escolher.
    _resultados = std::move(produtos);
    _modelo->setRows(_resultados);
    _resultadosVisiveis = !_resultados.isEmpty();
    if (_resultadosVisiveis) {
        _posicionarLista();
        _lista->show();
        _lista->raise();
        _lista->scrollToTop();
    } else {
        _lista->hide();
    }
}

void PdvControlPanel::_fecharResultados() {
    _resultadosVisiveis = false;
    _lista->hide();
}

void PdvControlPanel::_escolher(int linha) {
    // Rejects -1, which comes from an Enter with no current row, and any stale row beyond the
    // list.
    if (linha < 0 || linha >= _resultados.size()) return;
    if (pdv::recusarEmDuvida(this, _provider)) return;
    const Produto produto = _resultados.at(linha);
    // A product picked from the list always enters with quantity 1, and focus returns to the field
    // for the next code.
    _provider.adicionarProduto(produto, 1.0);
    _campo->clear();
    _fecharResultados();
    _campo->setFocus(Qt::OtherFocusReason);
}

void PdvControlPanel::_setFalha(std::optional<QString> falha) {
    // An empty message is stored as none, so the label hides instead of showing a blank line.
    if (falha && falha->isEmpty()) falha.reset();
    _falha = std::move(falha);
    _falhaLabel->setText(_falha.value_or(QString()));
    _falhaLabel->setVisible(_falha.has_value());
    _posicionarLista();
}

void PdvControlPanel::_posicionarLista() {
    const QRect campo = _campo->geometry();
    const int linhas = int(_resultados.size());
    // The height follows the row count up to kAlturaMaximaLista. With no rows it is 4 px, but the
    // list is hidden then.
    const int altura = std::min(kAlturaMaximaLista, linhas * kAlturaLinha + 4);
    // Placed 4 px below the field and exactly as wide, in the panel's coordinates.
    _lista->setGeometry(campo.left(), campo.bottom() + 4, campo.width(), std::max(0, altura));
}

void PdvControlPanel::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    _posicionarLista();
    // The photo is rescaled to the new box but never enlarged past the picture's own size.
    if (!_fotoImagem.isNull()) {
        const QSize caixa = _foto->size();
        _foto->setPixmap(QPixmap::fromImage(_fotoImagem.scaled(
            caixa.boundedTo(_fotoImagem.size()), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    }
}

bool PdvControlPanel::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    const auto *tecla = static_cast<QKeyEvent *>(event);
    // The results are picked with the keyboard too: Down from the field, Enter on a row, Up back.
    if (watched == _campo && tecla->key() == Qt::Key_Down && _resultadosVisiveis) {
        _lista->setFocus(Qt::OtherFocusReason);
        _lista->setCurrentIndex(_modelo->index(0, 0));
        return true;
    }
    if (watched == _lista) {
        const int linha = _lista->currentIndex().row();
        if (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) {
            _escolher(linha);
            return true;
        }
        // Up on the first row, or with no current row, returns to the field; other keys fall
        // through to the list's own handling.
        if (tecla->key() == Qt::Key_Up && linha <= 0) {
            _campo->setFocus(Qt::OtherFocusReason);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------- what follows the cart

void PdvControlPanel::_atualizar() {
    const bool retidos = _scansRetidos();
    // At the start of a hold, the newest scan id is frozen, so the linesReset handler knows which
    // scans came before the recording.
    if (retidos && !_ultimoAntesDaGravacao) {
        _ultimoAntesDaGravacao = _ultimoScan;
    } else if (!retidos && _ultimoAntesDaGravacao) {
        _ultimoAntesDaGravacao.reset();
        // When the hold ends, the mark is cleared and the scans that waited are applied.
        _aplicarScansProntos();
    }
    _total->setText(formatMoney(_provider.total()));
    const double desconto = _provider.descontoValor();
    _descontoBox->setVisible(desconto > 0);
    _desconto->setText(QStringLiteral("Desconto: -") + formatMoney(desconto));
    const qint64 itens = _provider.totalItens();
    _itens->setText(QStringLiteral("%1 %2 no carrinho")
                        .arg(itens)
                        .arg(itens == 1 ? QStringLiteral("item") : QStringLiteral("itens")));
    const bool temItens = !_provider.isEmpty();
    const bool livre = !_provider.isLoading();
    // Finalize, quote and cancel need items, a free provider and a set action. The customer button
    // needs only the latter two, so it works on an empty cart.
    _finalizar->setEnabled(temItens && livre && _acoes.finalizar);
    _orcamento->setEnabled(temItens && livre && _acoes.orcamento);
    _cancelar->setEnabled(temItens && livre && _acoes.cancelar);
    _cliente->setEnabled(livre && _acoes.cliente);

    const auto &ultimo = _provider.ultimoProduto();
    const QString caminho = ultimo && ultimo->imagemPath ? *ultimo->imagemPath : QString();
    // The photo reloads only when the last product's picture path changes. The old picture is
    // cleared first, so a product without a picture shows none.
    if (caminho != _fotoCaminho) {
        _fotoCaminho = caminho;
        _fotoImagem = QImage();
        _foto->clear();
        if (!caminho.isEmpty()) _carregarFoto(caminho);
    }
}

QCoro::Task<> PdvControlPanel::_carregarFoto(QString caminho) {
    QPointer self(this);
    ImageCache *imagens = &_imagens;
    // The stored path is turned into an upload URL before ImageCache is asked.
    const std::optional<QImage> imagem = co_await imagens->imagem(ApiConfig::uploadUrl(caminho));
    // A picture that fails to load shows nothing; one for a product no longer the last is dropped.
    if (!self || !imagem || _fotoCaminho != caminho) co_return;
    _fotoImagem = *imagem;
    const QSize caixa = _foto->size();
    // Scaled to fit the label with its aspect kept, never larger than the picture itself.
    // resizeEvent repeats this when the box changes.
    _foto->setPixmap(QPixmap::fromImage(_fotoImagem.scaled(caixa.boundedTo(_fotoImagem.size()),
                                                           Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}
