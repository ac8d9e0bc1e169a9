/*
 * Shows the cart's lines from PdvProvider in a RecordTableModel, drawn by a CartView that paints
 * the theme's logo behind the rows and a LinhaDelegate that shades the rows and draws the remove
 * icon. The provider's per-line signals insert, replace or remove one record each, and linesReset
 * reloads the whole list. A theme change refreshes the cells and reloads the logo, from a local
 * file or through ImageCache for http(s) paths. A click in the last column goes to
 * _tentarRemoverItem, which removes the line directly for the "admin" role and otherwise only
 * after AdminAuthDialog approves. A label over the viewport reports an empty cart.
 */
#include "screens/pdv/widgets/pdv_cart_table.h"

#include "helpers/formatting.h"
#include "providers/auth_provider.h"
#include "providers/pdv_provider.h"
#include "providers/theme_provider.h"
#include "screens/pdv/pdv_dialog_kit.h"
#include "screens/pdv/widgets/pdv_style.h"
#include "services/image_cache.h"
#include "theme/app_theme.h"
#include "widgets/admin_auth_dialog.h"
#include "widgets/icons.h"
#include "widgets/record_table_model.h"
#include "widgets/still_shown.h"

#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The order of these columns must match PdvCartTable::Coluna, since the delegate, the header
// widths and the click handler all address columns by those enum values.
QList<RecordColumn<CartItem>> colunas() {
    return {
        {.header = QStringLiteral("PRODUTO"), .text = [](const CartItem &i) { return i.descricao; }},
        {.header = QStringLiteral("QTD"),
         .text = [](const CartItem &i) { return i.quantidadeFormatada(); },
         .alignment = Qt::AlignCenter},
        {.header = QStringLiteral("PRECO"),
         .text =
             [](const CartItem &i) {
                 // A fractional item's price carries its pricing unit after a slash; other items
                 // show the bare amount.
                 QString texto = formatMoney(i.precoUnitario());
                 if (i.isFracionario()) texto += QLatin1Char('/') + i.unidadePreco();
                 return texto;
             },
         .alignment = Qt::AlignRight | Qt::AlignVCenter,
         .foreground = [](const CartItem &i) { return i.isAtacado() ? AppTheme::accent() : QColor(); },
         .font = [](const CartItem &i) { return i.isAtacado() ? demiBoldFont() : QFont(); },
         .toolTip =
             [](const CartItem &i) {
                 // Dereferences qtdMinimaAtacado whenever isAtacado() is true, so a wholesale item
                 // is expected to carry its minimum quantity.
                 return i.isAtacado() ? QStringLiteral("Preço atacado (%1+ un)").arg(*i.qtdMinimaAtacado)
                                      : QString();
             }},
        {.header = QStringLiteral("TOTAL"),
         .text = [](const CartItem &i) { return formatMoney(i.total().amount()); },
         .alignment = Qt::AlignRight | Qt::AlignVCenter,
         .foreground = [](const CartItem &) { return AppTheme::success(); },
         .font = [](const CartItem &) { return demiBoldFont(); }},
        {.header = QString(),
         .text = [](const CartItem &) { return QString(); },
         .toolTip = [](const CartItem &) { return QStringLiteral("Remover item"); },
         .accessibleHeader = QStringLiteral("Acoes")},
    };
}

// Row shades (the last line tinted with the primary colour, the others alternating) and the remove icon.
// The shades are light enough for the logo behind them to show through.
class LinhaDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The background is chosen by row, and the last row wins over alternation. With three rows,
    // row 2 gets the primary tint at 0.18, row 1 the faint 0.04 shade, and row 0 nothing. With two
    // rows, row 1 is both odd and last and gets the primary tint.
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
        const int linhas = index.model()->rowCount();
        QColor fundo;
        if (index.row() == linhas - 1) {
            fundo = AppTheme::primaryColor();
            fundo.setAlphaF(0.18);
        } else if (index.row() % 2 == 1) {
            fundo = AppTheme::textPrimary();
            fundo.setAlphaF(0.04);
        }
        if (fundo.isValid()) p->fillRect(option.rect, fundo);
        // The remove column returns before the base paint, so it shows only the 20 px icon centred
        // in the cell and never text or focus marks.
        if (index.column() == PdvCartTable::ColunaRemover) {
            const int lado = 20;
            const QRect r(option.rect.center().x() - lado / 2 + 1, option.rect.center().y() - lado / 2 + 1,
                          lado, lado);
            p->drawPixmap(r, Icons::pixmap(QStringLiteral("close"), AppTheme::danger(), lado));
            return;
        }
        QStyleOptionViewItem opcao = option;
        // No selection colour: the cart is read, not selected.
        opcao.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        // The narrow quantity column keeps only 2 px of padding so its formatted figure fits the
        // fixed 80 px width.
        const int margem = index.column() == PdvCartTable::ColunaQuantidade ? 2 : 10;
        opcao.rect.adjust(margem, 0, -margem, 0);
        QStyledItemDelegate::paint(p, opcao, index);
    }
};

// The cart's view, with the watermark drawn before the lines.
class CartView : public QTableView {
public:
    CartView(const ThemeProvider &theme, const QImage &watermark, QWidget *parent)
        : QTableView(parent)
        , _theme(theme)
        , _watermark(watermark) {}

protected:
    // The logo is painted before the table so the rows draw over it. It is scaled to fit 300×300
    // with its aspect kept (a 600×400 logo becomes 300×200) and centred in the viewport.
    void paintEvent(QPaintEvent *event) override {
        if (!_watermark.isNull() && _theme.showWatermark()) {
            QPainter p(viewport());
            p.setOpacity(_theme.watermarkOpacity());
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            const QSize tamanho = _watermark.size().scaled(300, 300, Qt::KeepAspectRatio);
            const QRect area = viewport()->rect();
            const QRect alvo(area.center().x() - tamanho.width() / 2,
                             area.center().y() - tamanho.height() / 2, tamanho.width(), tamanho.height());
            p.drawImage(alvo, _watermark);
        }
        QTableView::paintEvent(event);
    }

private:
    const ThemeProvider &_theme;
    // Refers to the owning table's _watermark, so a newly loaded logo shows on the next repaint
    // without telling the view.
    const QImage &_watermark;
};

} // namespace

PdvCartTable::PdvCartTable(PdvProvider &provider, ThemeProvider &theme, AuthProvider &auth,
                           ImageCache &imagens, QWidget *parent)
    : QWidget(parent)
    , _provider(provider)
    , _theme(theme)
    , _auth(auth)
    , _imagens(imagens) {
    setObjectName(QStringLiteral("pdvCartTable"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    _model = new RecordTableModel<CartItem>(colunas(), this);
    // _watermark is passed by reference here, before any logo is loaded; _seguirTema fills it
    // later.
    _view = new CartView(_theme, _watermark, this);
    _view->setObjectName(QStringLiteral("pdvCarrinho"));
    _view->setAccessibleName(QStringLiteral("Carrinho"));
    _view->setModel(_model);
    _view->setItemDelegate(new LinhaDelegate(_view));
    _view->setFont(pdvMonoFont(AppTheme::checkoutLinePixels));
    _view->setShowGrid(false);
    _view->setWordWrap(false);
    _view->setTextElideMode(Qt::ElideRight);
    // No selection and no editing: the only interaction is the click on the remove column handled
    // below.
    _view->setSelectionMode(QAbstractItemView::NoSelection);
    _view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The code field keeps the keyboard.
    _view->setFocusPolicy(Qt::NoFocus);
    _view->setMouseTracking(true);
    _view->verticalHeader()->hide();
    _view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    _view->verticalHeader()->setDefaultSectionSize(40);
    QHeaderView *cabecalho = _view->horizontalHeader();
    cabecalho->setObjectName(QStringLiteral("pdvCarrinhoCabecalho"));
    // Only the product column stretches; quantity, price, total and remove keep fixed widths of
    // 80, 120, 120 and 40 px.
    cabecalho->setSectionResizeMode(ColunaProduto, QHeaderView::Stretch);
    for (const auto &[coluna, largura] : {std::pair{ColunaQuantidade, 80}, std::pair{ColunaPreco, 120},
                                          std::pair{ColunaTotal, 120}, std::pair{ColunaRemover, 40}}) {
        cabecalho->setSectionResizeMode(coluna, QHeaderView::Fixed);
        cabecalho->resizeSection(coluna, largura);
    }
    cabecalho->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    cabecalho->setHighlightSections(false);
    // On the screen's background, its headings underlined in the primary colour.
    Style::set(_view, Style::Surface::Page);
    layout->addWidget(_view);

    // The label is a child of the viewport and ignores the mouse, so clicks still reach the table.
    // The viewport's resize events keep it covering the whole area.
    _vazio = new QLabel(QStringLiteral("Nenhum item adicionado"), _view->viewport());
    _vazio->setObjectName(QStringLiteral("carrinhoVazio"));
    _vazio->setAlignment(Qt::AlignCenter);
    _vazio->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont f = _vazio->font();
    f.setPixelSize(AppTheme::pixelSize(Style::TextStyle::TitleLarge));
    _vazio->setFont(f);
    _view->viewport()->installEventFilter(this);
    Style::set(_vazio, Style::Tone::Muted);

    connect(_view, &QTableView::clicked, this, [this](const QModelIndex &index) {
        if (index.column() == ColunaRemover) _tentarRemoverItem(index.row());
    });

    // Row by row: a new line, a changed quantity, a removed line; the whole list only when it was replaced.
    const auto repintar = [this] { _view->viewport()->update(); };
    connect(&_provider, &PdvProvider::lineInserted, this, [this, repintar](int i) {
        _model->insertRecord(i, _provider.item(i));
        _view->scrollTo(_model->index(i, 0));
        repintar(); // the line that was last loses its tint
    });
    connect(&_provider, &PdvProvider::lineChanged, this,
            [this](int i) { _model->replaceRecord(i, _provider.item(i)); });
    // After a removal the new last row gains the tint and rows below shift parity, so the whole
    // viewport is repainted.
    connect(&_provider, &PdvProvider::lineRemoved, this, [this, repintar](int i) {
        _model->removeRecord(i);
        repintar();
    });
    connect(&_provider, &PdvProvider::linesReset, this, [this] { _model->setRows(_provider.itens()); });
    connect(_model, &QAbstractItemModel::rowsInserted, this, &PdvCartTable::_atualizarVazio);
    connect(_model, &QAbstractItemModel::rowsRemoved, this, &PdvCartTable::_atualizarVazio);
    connect(&_theme, &ThemeProvider::changed, this, &PdvCartTable::_seguirTema);

    // Loads what the provider already holds, because the per-line signals only report later
    // changes.
    _model->setRows(_provider.itens());
    _atualizarVazio();
    // At start _watermarkCaminho is empty, so a theme without a logo only triggers a repaint here.
    _seguirTema();
}

PdvCartTable::~PdvCartTable() = default;

bool PdvCartTable::mostraVazio() const {
    // isHidden reflects the label's own flag, so the answer holds even while the table itself is
    // not on screen.
    return !_vazio->isHidden();
}

bool PdvCartTable::eventFilter(QObject *watched, QEvent *event) {
    if (watched == _view->viewport() && event->type() == QEvent::Resize)
        _vazio->setGeometry(_view->viewport()->rect());
    return QWidget::eventFilter(watched, event);
}

void PdvCartTable::_atualizarVazio() {
    _vazio->setVisible(_model->rowCount() == 0);
    // The geometry is reset here too, because the label may become visible before any viewport
    // resize has sized it.
    _vazio->setGeometry(_view->viewport()->rect());
}

void PdvCartTable::_seguirTema() {
    // Cell colours and fonts come from AppTheme when the model is asked, so every cell is
    // refreshed for the new theme.
    _model->refreshAll();
    const QString caminho = _theme.logoPath().value_or(QString());
    // Same logo: only opacity or the show flag can have changed, which a repaint covers.
    if (caminho == _watermarkCaminho) {
        _view->viewport()->update();
        return;
    }
    _watermarkCaminho = caminho;
    // The old image is dropped first so a previous logo never shows while the new one loads or
    // fails.
    _watermark = QImage();
    _view->viewport()->update();
    if (caminho.isEmpty()) return;
    if (caminho.startsWith(QLatin1String("http://")) || caminho.startsWith(QLatin1String("https://"))) {
        _carregarWatermark(caminho);
        return;
    }
    // A local file; a missing or unreadable one draws nothing.
    if (QFile::exists(caminho)) _watermark.load(caminho);
}

// Runs without being awaited by its caller. The path is a by-value parameter, so the coroutine
// holds its own copy across the await. A widget destroyed meanwhile, a failed load, or a path
// replaced by a later theme change (A then B, with A answering last) all discard the image.
QCoro::Task<> PdvCartTable::_carregarWatermark(QString caminho) {
    QPointer self(this);
    ImageCache *imagens = &_imagens;
    const std::optional<QImage> imagem = co_await imagens->imagem(caminho);
    if (!self || !imagem || _watermarkCaminho != caminho) co_return;
    _watermark = *imagem;
    _view->viewport()->update();
}

// The row index is taken at the click. An administrator removes at once; anyone else must pass
// AdminAuthDialog, and the removal happens only if the dialog approves and the table is still
// shown.
QCoro::Task<> PdvCartTable::_tentarRemoverItem(int index) {
    if (pdv::recusarEmDuvida(this, _provider)) co_return;
    if (_auth.papelUsuario() == QLatin1String("admin")) {
        _provider.removerItem(index);
        co_return;
    }
    QPointer<PdvCartTable> self(this);
    // The provider is taken as a local reference, and self is checked after the await before
    // anything of the widget is used.
    PdvProvider &provider = _provider;
    AdminAuthDialog::Verificacao verificar = provider.verificacaoAdmin();
    const bool autorizado = co_await AdminAuthDialog::autorizar(std::move(verificar), this);
    if (!autorizado || !stillShown(self)) co_return;
    // When removerItem reports failure, pdv::recusarEmDuvida is called again and its result is not
    // used here.
    if (!provider.removerItem(index)) pdv::recusarEmDuvida(this, provider);
}
