/*
 * Builds statistic cards in two arrangements and a row widget that puts them on a grid. A card
 * keeps its full value, title and subtitle apart from its labels' texts: _cortarTextos elides what
 * is shown to the title label's width, with the full text as tooltip when cut, while
 * larguraNatural measures the full strings. The colour comes from a callable asked again on style
 * and palette changes. StatCardRow takes the widest natural width and tries all cards in one row,
 * then half per row, then one per row, rebuilding the grid only when the count changes.
 */
#include "widgets/stat_card.h"

#include "theme/app_theme.h"
#include "theme/style_names.h"
#include "widgets/icons.h"
#include "widgets/theme_kit.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kIconSize = 22;
constexpr int kIconeEmpilhado = 20;
constexpr int kLarguraEmpilhado = 160;
constexpr int kEntreCartoes = 16;

} // namespace

StatCard::StatCard(const QString &titulo, const QString &icone, std::function<QColor()> cor, QWidget *parent,
                   Aspecto aspecto)
    : QFrame(parent)
    , _icone(icone)
    , _aspecto(aspecto)
    , _cor(std::move(cor))
    , _tile(new QLabel(this))
    , _valor(new QLabel(QStringLiteral("0"), this))
    , _titulo(ThemeKit::label(titulo, Style::TextStyle::BodySmall, Style::Tone::Muted, this))
    , _valorTexto(QStringLiteral("0"))
    , _tituloTexto(titulo) {
    setObjectName(QStringLiteral("statCard"));
    Style::setCard(this);
    _valor->setObjectName(QStringLiteral("statValor"));
    _titulo->setObjectName(QStringLiteral("statTitulo"));
    auto *textos = new QVBoxLayout;
    textos->setObjectName(QStringLiteral("statTextos"));

    if (aspecto == Aspecto::Empilhado) {
        // A stacked card keeps its height and grows only in width, never below kLarguraEmpilhado.
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        setMinimumWidth(kLarguraEmpilhado);
        Style::set(_valor, Style::TextStyle::DisplayMedium);
        textos->setContentsMargins(20, 20, 20, 20);
        textos->setSpacing(0);
        textos->addWidget(_tile);
        textos->addSpacing(8);
        textos->addWidget(_valor);
        textos->addSpacing(4);
        textos->addWidget(_titulo);
        setLayout(textos);
    } else {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        for (QLabel *texto : {_valor, _titulo}) {
            // An ignored horizontal policy lets these labels shrink below their text, so the
            // card's width decides and _cortarTextos elides.
            texto->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            texto->setMinimumWidth(0);
        }
        _tile->setAlignment(Qt::AlignCenter);
        // The tile is a 40 by 40 square around the 22-pixel icon.
        _tile->setFixedSize(kIconSize + 18, kIconSize + 18);
        Style::set(_valor, Style::TextStyle::HeadlineSmall);
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(16, 12, 16, 12);
        layout->setSpacing(14);
        layout->addWidget(_tile);
        textos->setSpacing(0);
        textos->addWidget(_valor);
        textos->addWidget(_titulo);
        layout->addLayout(textos, 1);
    }
    setAccessibleName(titulo);
    _aplicarCor();
}

void StatCard::setCor(std::function<QColor()> cor) {
    _cor = std::move(cor);
    // Resetting the applied colour keeps _aplicarCor from skipping when the new callable returns
    // the colour already applied.
    _corAplicada = QColor(1, 2, 3, 4); // no colour ever asked for: the next one is applied
    _aplicarCor();
}

void StatCard::setValor(const QString &valor) {
    _valorTexto = valor;
    _valor->setText(valor);
    setAccessibleDescription(valor);
    // Cutting starts again from the new full text; updateGeometry lets a row decide its columns
    // again, since the natural width may have changed.
    _cortarTextos();
    updateGeometry();
}

int StatCard::larguraNatural() const {
    // Polishing applies the style sheet's fonts first, so the widths measured match those drawn,
    // even before the card is shown.
    _valor->ensurePolished();
    _titulo->ensurePolished();
    int textos = std::max(_valor->fontMetrics().horizontalAdvance(_valorTexto),
                          _titulo->fontMetrics().horizontalAdvance(_tituloTexto));
    if (_subtitulo) {
        _subtitulo->ensurePolished();
        textos = std::max(textos, _subtitulo->fontMetrics().horizontalAdvance(_subtituloTexto));
    }
    const QMargins margens = layout()->contentsMargins();
    const int bordas = margens.left() + margens.right() + 2 * frameWidth();
    // With a frame width of 1, a value 30 wide and a title 90 wide: side by side 16+16+2, tile 40,
    // spacing 14 and 90 give 178; stacked 20+20+2 and 90 give 132, raised to 160.
    if (_aspecto == Aspecto::Empilhado) return std::max(kLarguraEmpilhado, bordas + textos);
    return bordas + _tile->width() + layout()->spacing() + textos;
}

QString StatCard::valor() const {
    return _valorTexto;
}

QString StatCard::titulo() const {
    return _tituloTexto;
}

void StatCard::setSubtitulo(const QString &subtitulo) {
    // The first call always counts as a change, even with an empty text, since the line is new.
    const bool mudou = !_subtitulo || subtitulo != _subtituloTexto;
    _subtituloTexto = subtitulo;
    if (!_subtitulo) {
        _subtitulo = ThemeKit::label(QString(), Style::TextStyle::LabelSmall, Style::Tone::Muted, this);
        _subtitulo->setObjectName(QStringLiteral("statSubtitulo"));
        // The card's width decides, never the text's.
        _subtitulo->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        _subtitulo->setMinimumWidth(0);
        // The text column is found by name, so the subtitle goes under the title in either
        // arrangement.
        if (auto *textos = findChild<QVBoxLayout *>(QStringLiteral("statTextos")))
            textos->addWidget(_subtitulo);
    }
    _cortarTextos();
    // A longer line may no longer fit its row of cards.
    if (mudou) updateGeometry();
}

void StatCard::_cortarTextos() {
    // Side by side, the card's width decides: a value, title or subtitle that does not fit ends in an
    // ellipsis (before the first layout every text stands whole).
    const int largura = std::max(0, _titulo->width());
    const auto cortar = [largura](QLabel *label, const QString &texto) {
        const QString cabe =
            largura > 0 ? label->fontMetrics().elidedText(texto, Qt::ElideRight, largura) : texto;
        label->setText(cabe);
        // The tooltip carries the full text only when it was cut, and is cleared otherwise.
        label->setToolTip(cabe == texto ? QString() : texto);
    };
    if (_subtitulo) cortar(_subtitulo, _subtituloTexto);
    // Stacked cards cut only the subtitle; their value and title always show whole.
    if (_aspecto == Aspecto::Empilhado) return;
    cortar(_valor, _valorTexto);
    cortar(_titulo, _tituloTexto);
}

void StatCard::resizeEvent(QResizeEvent *event) {
    QFrame::resizeEvent(event);
    _cortarTextos();
}

void StatCard::_aplicarCor() {
    // An empty callable gives an invalid colour: a stacked value then takes the normal text
    // colour.
    const QColor cor = _cor ? _cor() : QColor();
    if (_aspecto == Aspecto::Empilhado) {
        // The icon follows the muted text colour of the mode, the value its own colour or the text's.
        // (Asked again at every change of look: the mode's colours change under an unchanged request.)
        _corAplicada = cor;
        _tile->setPixmap(Icons::pixmap(_icone, AppTheme::textMuted(), kIconeEmpilhado));
        ThemeKit::tint(_valor, cor.isValid() ? cor : AppTheme::textPrimary());
        return;
    }
    // A side-by-side card paints the colour into its tile, badge and value, and skips all three
    // when the colour has not changed.
    if (cor == _corAplicada) return;
    _corAplicada = cor;
    _tile->setPixmap(Icons::pixmap(_icone, cor, kIconSize));
    ThemeKit::tintBadge(_tile, cor);
    ThemeKit::tint(_valor, cor, true);
}

void StatCard::changeEvent(QEvent *event) {
    // A new application look (theme, primary colour) reaches every widget as a style change.
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange) _aplicarCor();
    QFrame::changeEvent(event);
}

QWidget *StatCard::linha(QWidget *parent, const QList<StatCard *> &cards) {
    return new StatCardRow(cards, parent);
}

StatCardRow::StatCardRow(const QList<StatCard *> &cards, QWidget *parent)
    : QWidget(parent)
    , _grade(new QGridLayout(this))
    , _cartoes(cards) {
    _grade->setContentsMargins(0, 0, 0, 0);
    _grade->setSpacing(kEntreCartoes);
    for (StatCard *card : cards)
        card->setParent(this);
    _organizar();
}

bool StatCardRow::event(QEvent *event) {
    // A card whose value or subtitle changed asks for a new layout: a longer text may no longer fit its row.
    if (event->type() == QEvent::LayoutRequest) _organizar();
    return QWidget::event(event);
}

void StatCardRow::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    _organizar();
}

void StatCardRow::_organizar() {
    const int n = int(_cartoes.size());
    // With no cards there is nothing to measure, and the column count stays as it was.
    if (n == 0) return;
    int natural = 0;
    for (const StatCard *c : std::as_const(_cartoes))
        natural = std::max(natural, c->larguraNatural());
    const auto cabem = [&](int k) { return k * natural + (k - 1) * kEntreCartoes <= width(); };
    int colunas = n;
    // Four cards 200 wide in a row 700 wide: 848 does not fit, two columns need 416 and fit; at
    // 400 wide they go one per row. Five cards try 3 columns second.
    if (!cabem(colunas)) colunas = (n + 1) / 2;
    if (!cabem(colunas)) colunas = 1;
    // An unchanged count regrids nothing, so frequent resizes and layout requests cost only the
    // measuring.
    if (colunas == _colunas) return;
    _colunas = colunas;
    for (StatCard *c : std::as_const(_cartoes))
        _grade->removeWidget(c);
    for (int i = 0; i < n; ++i) {
        _grade->addWidget(_cartoes[i], i / colunas, i % colunas);
        // The columns in use share the width equally; each higher index up to n gets stretch 0,
        // clearing what a wider grid left.
        _grade->setColumnStretch(i, i < colunas ? 1 : 0);
    }
}
