/*
 * Draws the product list as a wrapping grid of cards and turns clicks and keys on them into
 * signals. The free functions compute columns, cell width, each card's rectangles and its texts;
 * the delegate paints with layoutDoCartao and the grid hit-tests with it, so painted areas and
 * clickable areas match. The delegate caches each card's still parts as a pixmap and paints the
 * low-stock badge and the outline over it every time. The grid resizes cells, runs the pulse only
 * while a low card is visible, and clears the cache whenever records or the theme change.
 */
#include "screens/produtos/produtos_grid.h"

#include "config/api_config.h"
#include "helpers/formatting.h"
#include "services/image_cache.h"
#include "theme/app_theme.h"
#include "widgets/icons.h"
#include "widgets/pill_badge.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTextLayout>
#include <QToolTip>
#include <QVariantAnimation>

#include <cmath>

namespace produtos_grid {

namespace {

// Inner margin of a card; it is also the gap between the thumbnail and the text, and the inset of
// the price row.
constexpr int kPad = 12;
// Side of the square the "more" menu icon is drawn in and clicked in.
constexpr int kMenu = 28;
// Distance in pixels from the end of the scroll range within which pertoDoFim is emitted.
constexpr int kPertoDoFim = 300;

} // namespace

int colunas(int largura) {
    // Rounding up means a column is added as soon as the width passes a multiple of larguraMaxima
    // + espaco, so a cell, which is width / columns - espaco, never gets wider than larguraMaxima.
    return std::max(1, int(std::ceil(double(largura) / (larguraMaxima + espaco))));
}

// The 120 floor can make the cells together wider than the view when it is very narrow.
int larguraDaCelula(int largura) {
    // Each grid cell carries the 16 pixels that separate it from the next one.
    return std::max(120, largura / colunas(largura) - espaco);
}

CartaoLayout layoutDoCartao(const QRect &celula, const Produto &produto) {
    CartaoLayout l;
    l.cartao = celula;
    const QRect dentro = celula.adjusted(kPad, kPad, -kPad, -kPad);
    // The menu square sits 8 px below the top and is pushed 6 px into the right padding, closer to
    // the edge than the text.
    l.menu = QRect(celula.right() - kPad - kMenu + 6, celula.top() + 8, kMenu, kMenu);
    int esquerda = dentro.left();
    // The thumbnail appears only for a non-empty picture path; the text then starts kPad to its
    // right, otherwise at the inner left edge.
    if (produto.imagemPath && !produto.imagemPath->isEmpty()) {
        l.miniatura = QRect(dentro.topLeft(), QSize(miniatura, miniatura));
        esquerda = l.miniatura.right() + 1 + kPad;
    }
    // The text column stops 6 px short of the menu and spans the whole inner height.
    l.texto = QRect(QPoint(esquerda, dentro.top()), QPoint(l.menu.left() - 6, dentro.bottom()));
    return l;
}

bool estoqueBaixo(const Produto &p) {
    // A combo is low when its availability is unknown or exactly zero; any other product follows
    // its own minimum-stock rule.
    if (p.isCombo) return !p.estoqueDisponivel || *p.estoqueDisponivel == 0.0;
    return p.abaixoDoMinimo();
}

std::optional<QString> marcaDeEstoque(const Produto &p) {
    // Only a combo with a known availability gets the "Est:" mark; every other card shows the OK
    // or Baixo badge instead.
    if (!p.isCombo || !p.estoqueDisponivel) return std::nullopt;
    return QStringLiteral("Est: ") + formatQuantidade(*p.estoqueDisponivel);
}

std::optional<QString> linhaDeAtacado(const Produto &p) {
    // Shown only for a wholesale price above 0; a missing minimum quantity is shown as 0.
    if (!p.precoAtacado || !(*p.precoAtacado > 0)) return std::nullopt;
    return QStringLiteral("Atacado: %1 (%2+ un)")
        .arg(formatMoney(*p.precoAtacado))
        .arg(p.qtdMinimaAtacado.value_or(0));
}

// Reads the card in the order it is drawn: tags, description, barcode, wholesale line, price and
// stock, with parts joined by ". " and tags by ", ".
QString textoAcessivel(const Produto &p) {
    QStringList partes;
    QStringList etiquetas;
    if (p.isCombo) etiquetas << QStringLiteral("COMBO");
    if (p.tamanho && !p.tamanho->isEmpty()) etiquetas << *p.tamanho;
    if (p.categoriaNome && !p.categoriaNome->isEmpty()) etiquetas << *p.categoriaNome;
    if (!etiquetas.isEmpty()) partes << etiquetas.join(QStringLiteral(", "));
    partes << p.descricao;
    if (p.codigoBarras && !p.codigoBarras->isEmpty()) partes << *p.codigoBarras;
    if (const auto atacado = linhaDeAtacado(p)) partes << *atacado;
    partes << formatMoney(p.precoVenda);
    if (const auto marca = marcaDeEstoque(p))
        partes << *marca + (estoqueBaixo(p) ? QStringLiteral(" (baixo)") : QString());
    else
        partes << (estoqueBaixo(p) ? QStringLiteral("Estoque: Baixo") : QStringLiteral("Estoque: OK"));
    return partes.join(QStringLiteral(". "));
}

QString descricaoAcessivel() {
    return QStringLiteral("Ações: Editar, Inativar, Excluir. Enter: Editar; tecla de menu ou Shift+F10: "
                          "lista de ações.");
}

QColor corDaCategoria(const QString &nome) {
    // The hue is the name's hash taken modulo 360, so a given name keeps one colour; lightness is
    // 170 on dark themes and 95 on light ones, to keep the text readable on each.
    const int matiz = int(qHash(nome) % 360);
    return QColor::fromHsl(matiz, 150, AppTheme::isDark() ? 170 : 95);
}

} // namespace produtos_grid

using namespace produtos_grid;

namespace {

// A tag of the card's first row; answers its right edge.
int desenharEtiqueta(QPainter &p, const QFont &base, int x, int y, int limite, const QString &texto,
                     const QColor &cor, qreal fundo) {
    QFont f = base;
    f.setPixelSize(AppTheme::tagPixels);
    f.setWeight(QFont::DemiBold);
    p.setFont(f);
    const QFontMetrics m = p.fontMetrics();
    // The 14 px covers the 7 px of padding drawn on each side of the text.
    const int natural = m.horizontalAdvance(texto) + 14;
    const int largura = std::min(natural, limite - x);
    // A tag that would be narrower than 24 px is skipped, and x comes back unchanged.
    if (largura < 24) return x;
    const QRect caixa(x, y, largura, 18);
    QColor c = cor;
    c.setAlphaF(float(fundo));
    QPainterPath path;
    path.addRoundedRect(QRectF(caixa), 4, 4);
    p.fillPath(path, c);
    p.setPen(cor);
    p.drawText(caixa.adjusted(7, 0, -7, 0), Qt::AlignVCenter | Qt::AlignLeft,
               largura < natural ? m.elidedText(texto, Qt::ElideRight, caixa.width() - 14) : texto);
    return caixa.right() + 6;
}

// Up to `linhas` lines of text in the width, the last one cut with an ellipsis; answers the height used.
int desenharLinhas(QPainter &p, const QRect &area, const QString &texto, int linhas) {
    const QFontMetrics m(p.font());
    // QTextLayout only finds where each line breaks at this width; the pieces are drawn afterwards
    // with drawText.
    QTextLayout layout(texto, p.font());
    layout.beginLayout();
    int y = area.top();
    QStringList partes;
    for (int i = 0; i < linhas; ++i) {
        QTextLine linha = layout.createLine();
        // Short text stops early, so fewer lines are drawn and less height is reported.
        if (!linha.isValid()) break;
        linha.setLineWidth(area.width());
        const bool ultima = i == linhas - 1;
        QString parte =
            ultima ? texto.mid(linha.textStart()) : texto.mid(linha.textStart(), linha.textLength());
        if (ultima) parte = m.elidedText(parte.simplified(), Qt::ElideRight, area.width());
        partes.append(parte.trimmed());
    }
    layout.endLayout();
    for (const QString &parte : partes) {
        p.drawText(QRect(area.left(), y, area.width(), m.height()), Qt::AlignLeft | Qt::AlignVCenter, parte);
        y += m.height();
    }
    // The height is the number of lines drawn times the font height.
    return y - area.top();
}

// There is no magnifier among the standard cursor shapes: the icon font's, outlined so it shows on any card.
QCursor cursorDeZoom() {
    // Built once, on the first call, and reused afterwards.
    static const QCursor cursor = [] {
        QPixmap pm(28, 28);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setFont(Icons::font(24));
        p.setPen(AppTheme::scrim());
        // The glyph is drawn four times, shifted one pixel each way in the scrim colour, to form
        // an outline before the glyph itself is drawn on top.
        for (const QPoint d : {QPoint(-1, 0), QPoint(1, 0), QPoint(0, -1), QPoint(0, 1)})
            p.drawText(pm.rect().translated(d), Qt::AlignCenter, QStringLiteral("zoom_in"));
        p.setPen(AppTheme::onPrimary());
        p.drawText(pm.rect(), Qt::AlignCenter, QStringLiteral("zoom_in"));
        p.end();
        return QCursor(pm, 11, 11);
    }();
    return cursor;
}

} // namespace

ProdutoCardDelegate::ProdutoCardDelegate(const ProdutosModel &model, ImageCache &imagens, QObject *parent)
    : QStyledItemDelegate(parent)
    , _model(model)
    , _imagens(imagens) {}

QString ProdutoCardDelegate::enderecoDaImagem(const QString &path) {
    return ApiConfig::uploadUrl(path);
}

QSize ProdutoCardDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const {
    // Every item gets the same size: the cell width last set on the delegate and the fixed card
    // height.
    return {_largura, alturaDoCartao};
}

void ProdutoCardDelegate::_desenharCartao(QPainter &p, const Produto &produto, const QFont &base,
                                          const std::optional<QPixmap> &foto) const {
    // Draws with the card at (0, 0); paint either draws into the cached pixmap or translates the
    // painter first.
    const CartaoLayout l = layoutDoCartao(QRect(0, 0, _largura, alturaDoCartao), produto);
    p.setRenderHint(QPainter::Antialiasing);

    // The card.
    QPainterPath moldura;
    // The half-pixel inset puts the 1 px border on pixel centres, fully inside the card.
    moldura.addRoundedRect(QRectF(l.cartao).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    p.fillPath(moldura, AppTheme::surface());
    p.setPen(QPen(AppTheme::border(), 1));
    p.drawPath(moldura);

    // The picture, cropped to fill its square, with the zoom mark.
    if (!l.miniatura.isEmpty() && foto) {
        QPainterPath recorte;
        recorte.addRoundedRect(QRectF(l.miniatura), 6, 6);
        // The clip is saved and restored so it does not cut the rest of the card.
        p.save();
        p.setClipPath(recorte);
        p.drawPixmap(l.miniatura, *foto);
        p.restore();
        // An 18 px zoom mark sits in the thumbnail's bottom-right corner.
        const QRect marca(l.miniatura.right() - 17, l.miniatura.bottom() - 17, 18, 18);
        QPainterPath fundo;
        fundo.addRoundedRect(QRectF(marca), 4, 4);
        QColor sombra = AppTheme::scrim();
        sombra.setAlpha(140);
        p.fillPath(fundo, sombra);
        p.setFont(Icons::font(14));
        p.setPen(AppTheme::onPrimary());
        p.drawText(marca, Qt::AlignCenter, QStringLiteral("zoom_in"));
    }

    // The menu.
    p.setFont(Icons::font(20));
    p.setPen(AppTheme::textSecondary());
    p.drawText(l.menu, Qt::AlignCenter, QStringLiteral("more_vert"));

    // The text column.
    const QRect t = l.texto;
    int y = t.top();
    {
        int x = t.left();
        const bool temTamanho = produto.tamanho && !produto.tamanho->isEmpty();
        const bool temCategoria = produto.categoriaNome && !produto.categoriaNome->isEmpty();
        // Tags run left to right, COMBO then size then category, each starting where the previous
        // one ended; category is last, so its right edge is not kept.
        if (produto.isCombo)
            x = desenharEtiqueta(p, base, x, y, t.right(), QStringLiteral("COMBO"), AppTheme::accent(), 0.15);
        if (temTamanho)
            x = desenharEtiqueta(p, base, x, y, t.right(), *produto.tamanho, AppTheme::primaryColor(), 0.12);
        if (temCategoria)
            desenharEtiqueta(p, base, x, y, t.right(), *produto.categoriaNome,
                             corDaCategoria(*produto.categoriaNome), 0.15);
        // The tag row takes 24 px only when at least one tag was drawn.
        if (produto.isCombo || temTamanho || temCategoria) y += 24;
    }
    QFont descricao = base;
    descricao.setPixelSize(AppTheme::pixelSize(Style::TextStyle::BodyMedium));
    descricao.setWeight(QFont::DemiBold);
    p.setFont(descricao);
    p.setPen(AppTheme::textPrimary());
    // The description takes at most two lines within 40 px, and the barcode starts 2 px below what
    // was used.
    y += desenharLinhas(p, QRect(t.left(), y, t.width(), 40), produto.descricao, 2) + 2;
    if (produto.codigoBarras && !produto.codigoBarras->isEmpty()) {
        QFont mono(QStringLiteral("Consolas"));
        mono.setStyleHint(QFont::Monospace);
        mono.setPixelSize(AppTheme::pixelSize(Style::TextStyle::BodySmall));
        p.setFont(mono);
        p.setPen(AppTheme::textMuted());
        p.drawText(QRect(t.left(), y, t.width(), 16), Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetrics(mono).elidedText(*produto.codigoBarras, Qt::ElideRight, t.width()));
    }

    // From the bottom: the price row, and the wholesale line above it.
    const int rodape = l.cartao.bottom() - kPad - 22;
    QFont preco = base;
    preco.setPixelSize(AppTheme::pixelSize(Style::TextStyle::TitleMedium));
    preco.setBold(true);
    p.setFont(preco);
    p.setPen(AppTheme::success());
    const QRect linhaDoPreco(l.cartao.left() + kPad, rodape, l.cartao.width() - 2 * kPad, 22);
    p.drawText(linhaDoPreco, Qt::AlignLeft | Qt::AlignVCenter, formatMoney(produto.precoVenda));
    const bool baixo = estoqueBaixo(produto);
    // A combo with known availability shows "Est:" at the right of the price, in the danger colour
    // when low; otherwise only the OK badge is cached here.
    if (const auto marca = marcaDeEstoque(produto)) {
        QFont f = base;
        f.setPixelSize(AppTheme::pixelSize(Style::TextStyle::BodySmall));
        f.setWeight(QFont::DemiBold);
        p.setFont(f);
        p.setPen(baixo ? AppTheme::danger() : AppTheme::textSecondary());
        p.drawText(linhaDoPreco, Qt::AlignRight | Qt::AlignVCenter, *marca);
    } else if (!baixo) {
        // A low one pulses: it is drawn anew every time, over the kept card.
        PillBadge::desenhar(p, areaDoSelo(l, QStringLiteral("OK"), base), QStringLiteral("OK"),
                            AppTheme::success(), 1.0, base);
    }
    // The wholesale line sits 18 px above the price row.
    if (const auto atacado = linhaDeAtacado(produto)) {
        QFont f = base;
        f.setPixelSize(AppTheme::pixelSize(Style::TextStyle::BodySmall));
        p.setFont(f);
        p.setPen(AppTheme::accent());
        p.drawText(QRect(l.cartao.left() + kPad, rodape - 18, l.cartao.width() - 2 * kPad, 16),
                   Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetrics(f).elidedText(*atacado, Qt::ElideRight, l.cartao.width() - 2 * kPad));
    }
}

QRect ProdutoCardDelegate::areaDoSelo(const CartaoLayout &l, const QString &texto, const QFont &base) {
    const QRect linhaDoPreco(l.cartao.left() + kPad, l.cartao.bottom() - kPad - 22,
                             l.cartao.width() - 2 * kPad, 22);
    const QSize tamanho = PillBadge::tamanho(texto, base);
    // The badge is right-aligned in the price row and centred on it vertically.
    return QRect(
        QPoint(linhaDoPreco.right() - tamanho.width() + 1, linhaDoPreco.center().y() - tamanho.height() / 2),
        tamanho);
}

void ProdutoCardDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                const QModelIndex &index) const {
    // Rows past the model's count are not painted.
    if (index.row() >= _model.rowCount()) return;
    const Produto &produto = _model.record(index.row());
    const QPoint origem = option.rect.topLeft();
    const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;

    // The card's still parts are drawn once and kept; only the hover outline and a pulsing badge are drawn
    // every time.
    std::optional<QPixmap> foto;
    if (produto.imagemPath && !produto.imagemPath->isEmpty())
        foto = _imagens.miniatura(enderecoDaImagem(*produto.imagemPath), qRound(miniatura * dpr));
    const QString chave =
        QStringLiteral("%1:%2:%3:%4").arg(produto.id).arg(_largura).arg(dpr).arg(foto ? 1 : 0);
    QPixmap *cartao = _cartoes.object(chave);
    if (!cartao) {
        cartao = new QPixmap(QSize(_largura, alturaDoCartao) * dpr);
        cartao->setDevicePixelRatio(dpr);
        // Opaque, on the grid's own background: showing it is a plain copy, no blending.
        cartao->fill(AppTheme::background());
        QPainter p(cartao);
        _desenharCartao(p, produto, option.font, foto);
        p.end();
        // The cost is in KiB at 4 bytes per pixel: a 600×320 pixmap costs 600*320*4/1024 = 750.
        _cartoes.insert(chave, cartao, int(cartao->width() * cartao->height() * 4 / 1024));
        // QCache deletes an object costlier than its whole capacity at insertion, so the key is
        // checked instead of using the pointer.
        if (!_cartoes.contains(chave)) {
            // Larger than the whole cache: drawn straight away instead.
            painter->save();
            painter->translate(origem);
            _desenharCartao(*painter, produto, option.font, foto);
            painter->restore();
            cartao = nullptr;
        }
    }
    if (cartao) painter->drawPixmap(origem, *cartao);

    // The layout is recomputed at the card's place in the view for what is drawn over the pixmap.
    const CartaoLayout l = layoutDoCartao(QRect(origem, QSize(_largura, alturaDoCartao)), produto);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The Baixo badge is drawn at the pulse's current opacity, only on cards without the "Est:"
    // mark.
    if (estoqueBaixo(produto) && !marcaDeEstoque(produto))
        PillBadge::desenhar(*painter, areaDoSelo(l, QStringLiteral("Baixo"), option.font),
                            QStringLiteral("Baixo"), AppTheme::danger(), _pulso, option.font);
    // The hovered card and the focused one both get the accent outline.
    if (index.row() == _hover || (option.state & QStyle::State_HasFocus)) {
        QPainterPath moldura;
        moldura.addRoundedRect(QRectF(l.cartao).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        painter->setPen(QPen(AppTheme::accent(), 1));
        painter->drawPath(moldura);
    }
    painter->restore();
}

void ProdutoCardDelegate::esquecerCartoes() {
    // Every kept card is dropped, and each is drawn again at its next paint.
    _cartoes.clear();
}

bool ProdutoCardDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view,
                                    const QStyleOptionViewItem &option, const QModelIndex &index) {
    if (index.row() < _model.rowCount()) {
        const CartaoLayout l = layoutDoCartao(QRect(option.rect.topLeft(), QSize(_largura, alturaDoCartao)),
                                              _model.record(index.row()));
        // Only the menu area has its own tooltip; anywhere else the default handling applies.
        if (l.menu.contains(event->pos())) {
            QToolTip::showText(event->globalPos(), QStringLiteral("Acoes"), view);
            return true;
        }
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

// ---------------------------------------------------------------- the grid

ProdutosGrid::ProdutosGrid(ProdutosModel &model, ImageCache &imagens, QWidget *parent)
    : QListView(parent)
    , _model(model)
    , _imagens(imagens)
    , _delegate(new ProdutoCardDelegate(model, imagens, this))
    , _pulso(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("produtosGrid"));
    setAccessibleName(QStringLiteral("Produtos"));
    setModel(&_model);
    setItemDelegate(_delegate);
    // A left-to-right list that wraps lays the items out as a grid; with uniform sizes, the view
    // does not measure each item.
    setViewMode(QListView::ListMode);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(true);
    setMovement(QListView::Static);
    // Nothing is ever selected: cards are marked only by the hover and focus outline.
    setSelectionMode(QAbstractItemView::NoSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // No horizontal scrolling: the columns always fit the width.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    // An opaque background: nothing behind the grid needs painting again when it scrolls.
    Style::set(this, Style::Surface::Page);
    verticalScrollBar()->setSingleStep(24);

    // The value loops forever from 0 to 2 * pulseMs, and PillBadge turns it into the badge's
    // opacity.
    _pulso->setStartValue(0);
    _pulso->setEndValue(2 * PillBadge::pulseMs);
    _pulso->setDuration(2 * PillBadge::pulseMs);
    _pulso->setLoopCount(-1);
    connect(_pulso, &QVariantAnimation::valueChanged, this, [this](const QVariant &valor) {
        _delegate->setOpacidadeDoPulso(PillBadge::opacidadeDoPulso(valor.toInt()));
        // Only the low cards in view are painted again.
        for (const int row : _linhasVisiveis())
            if (estoqueBaixo(_model.record(row))) viewport()->update(visualRect(_model.index(row, 0)));
    });

    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int valor) {
        // Emitted on every scroll change within the last kPertoDoFim pixels, so a receiver may get
        // it several times in a row.
        if (valor >= verticalScrollBar()->maximum() - kPertoDoFim) emit pertoDoFim();
    });
    // A thumbnail arriving repaints the whole viewport; paint then finds the picture and uses a
    // new cache key.
    connect(&_imagens, &ImageCache::miniaturaPronta, viewport(), qOverload<>(&QWidget::update));
    // Inserted or removed rows can bring low cards into view or take them away.
    for (const auto sinal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(&_model, sinal, this, &ProdutosGrid::_atualizarPulso);
    // A record that changed is drawn anew (any kept drawing may be its old look).
    connect(&_model, &QAbstractItemModel::dataChanged, this, [this] {
        _delegate->esquecerCartoes();
        _atualizarPulso();
    });
    connect(&_model, &QAbstractItemModel::modelReset, this, [this] {
        _delegate->esquecerCartoes();
        _atualizarPulso();
    });
    _ajustarGrade();
}

produtos_grid::CartaoLayout ProdutosGrid::cartao(int row) const {
    const QRect vr = visualRect(_model.index(row, 0));
    // The card width comes from the current usable width, the same width the delegate draws with.
    return layoutDoCartao(QRect(vr.topLeft(), QSize(larguraDaCelula(_larguraUtil()), alturaDoCartao)),
                          _model.record(row));
}

bool ProdutosGrid::pulsando() const {
    return _pulso->state() == QAbstractAnimation::Running;
}

QList<int> ProdutosGrid::_linhasVisiveis() const {
    QList<int> linhas;
    const int total = _model.rowCount();
    if (total == 0 || !isVisible()) return linhas;
    const int porLinha = colunas(_larguraUtil());
    // The first candidate row is estimated from the scroll offset: for instance, an offset of two
    // and a half rows with 4 columns starts at row 2 * 4 = 8, clamped to the model.
    const int primeira = std::clamp(verticalOffset() / (alturaDoCartao + espaco) * porLinha, 0, total - 1);
    const QRect area = viewport()->rect();
    for (int row = primeira; row < total; ++row) {
        const QRect vr = visualRect(_model.index(row, 0));
        // Rows are laid out in order, so the first card starting below the viewport ends the
        // search.
        if (vr.top() > area.bottom()) break;
        if (vr.intersects(area)) linhas.append(row);
    }
    return linhas;
}

void ProdutosGrid::_atualizarPulso() {
    bool algumBaixo = false;
    for (const int row : _linhasVisiveis())
        if (estoqueBaixo(_model.record(row))) {
            algumBaixo = true;
            break;
        }
    // The animation is only started when stopped, so it never jumps back to its start.
    if (algumBaixo && _pulso->state() != QAbstractAnimation::Running) _pulso->start();
    if (!algumBaixo && _pulso->state() == QAbstractAnimation::Running) {
        _pulso->stop();
        // Resetting to full opacity keeps a badge painted before the next start from appearing
        // half faded.
        _delegate->setOpacidadeDoPulso(1.0);
    }
}

int ProdutosGrid::_larguraUtil() const {
    // The width the list lays its items out in: room for the scroll bar is always kept, so that its coming
    // and going never changes the columns; and one pixel less, as a row that ends exactly at the edge wraps.
    return std::max(1, maximumViewportSize().width() - verticalScrollBar()->sizeHint().width() - 1);
}

void ProdutosGrid::_ajustarGrade() {
    const int largura = _larguraUtil();
    const int celula = larguraDaCelula(largura);
    _delegate->setLarguraDaCelula(celula);
    // Each grid step adds espaco both across and down, giving the gap between cards.
    setGridSize(QSize(celula + espaco, alturaDoCartao + espaco));
}

void ProdutosGrid::changeEvent(QEvent *event) {
    // A new theme: every card is drawn again in its colours.
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange)
        _delegate->esquecerCartoes();
    QListView::changeEvent(event);
}

void ProdutosGrid::resizeEvent(QResizeEvent *event) {
    // The base class resizes first; the grid is then rebuilt and the pulse re-checked, as the
    // visible rows may have changed.
    QListView::resizeEvent(event);
    _ajustarGrade();
    _atualizarPulso();
}

bool ProdutosGrid::viewportEvent(QEvent *event) {
    // The scroll bar appearing or going narrows or widens the viewport without resizing the view.
    if (event->type() == QEvent::Resize) _ajustarGrade();
    return QListView::viewportEvent(event);
}

void ProdutosGrid::scrollContentsBy(int dx, int dy) {
    QListView::scrollContentsBy(dx, dy);
    // Scrolling changes which cards are visible, and so whether the pulse has to run.
    _atualizarPulso();
}

void ProdutosGrid::mouseMoveEvent(QMouseEvent *event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    const int row = index.isValid() ? index.row() : -1;
    // The zoom cursor shows over the thumbnail, the hand over the card, and the arrow elsewhere,
    // including the gap around a card in its cell.
    QCursor forma(Qt::ArrowCursor);
    if (row >= 0) {
        const CartaoLayout l = cartao(row);
        if (l.miniatura.contains(event->position().toPoint()))
            forma = cursorDeZoom();
        else if (l.cartao.contains(event->position().toPoint()))
            forma = QCursor(Qt::PointingHandCursor);
    }
    viewport()->setCursor(forma);
    // Only the card that lost the hover and the one that gained it are repainted; the old row is
    // checked first because it may no longer exist.
    if (row != _hover) {
        if (_hover >= 0 && _hover < _model.rowCount())
            viewport()->update(visualRect(_model.index(_hover, 0)));
        _hover = row;
        _delegate->setHover(row);
        if (row >= 0) viewport()->update(visualRect(index));
    }
    QListView::mouseMoveEvent(event);
}

void ProdutosGrid::leaveEvent(QEvent *event) {
    if (_hover >= 0 && _hover < _model.rowCount()) viewport()->update(visualRect(_model.index(_hover, 0)));
    _hover = -1;
    _delegate->setHover(-1);
    QListView::leaveEvent(event);
}

void ProdutosGrid::mouseReleaseEvent(QMouseEvent *event) {
    // Only left releases are handled here; a release outside any item does nothing.
    if (event->button() != Qt::LeftButton) return QListView::mouseReleaseEvent(event);
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    if (!index.isValid()) return;
    const CartaoLayout l = cartao(index.row());
    // The thumbnail and the menu are tested before the rest of the card, so they win over editing;
    // the menu pops up at its button's bottom-left corner.
    if (l.miniatura.contains(pos))
        emit ampliar(index.row());
    else if (l.menu.contains(pos))
        emit menu(index.row(), viewport()->mapToGlobal(l.menu.bottomLeft()));
    else if (l.cartao.contains(pos))
        emit editar(index.row());
}

void ProdutosGrid::keyPressEvent(QKeyEvent *event) {
    const QModelIndex atual = currentIndex();
    // Enter or Return edits the current card instead of passing the key on.
    if (atual.isValid() && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        emit editar(atual.row());
        return;
    }
    // Shift+F10 counts only with Shift alone held.
    const bool lista = event->key() == Qt::Key_Menu ||
                       (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier);
    if (atual.isValid() && lista) {
        emit menu(atual.row(), viewport()->mapToGlobal(cartao(atual.row()).menu.bottomLeft()));
        return;
    }
    QListView::keyPressEvent(event);
}

void ProdutosGrid::contextMenuEvent(QContextMenuEvent *event) {
    // A mouse request uses the card under the pointer; a keyboard request uses the current card.
    QModelIndex index = event->reason() == QContextMenuEvent::Mouse ? indexAt(event->pos()) : currentIndex();
    if (!index.isValid()) return;
    emit menu(index.row(), viewport()->mapToGlobal(cartao(index.row()).menu.bottomLeft()));
}
