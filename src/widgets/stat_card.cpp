#include "widgets/stat_card.h"

#include "theme/style_names.h"
#include "widgets/icons.h"
#include "widgets/theme_kit.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kIconSize = 22;

} // namespace

StatCard::StatCard(const QString &titulo, const QString &icone, std::function<QColor()> cor, QWidget *parent)
    : QFrame(parent)
    , _icone(icone)
    , _cor(std::move(cor))
    , _tile(new QLabel(this))
    , _valor(new QLabel(QStringLiteral("0"), this))
    , _titulo(ThemeKit::label(titulo, Style::TextStyle::BodySmall, Style::Tone::Muted, this)) {
    setObjectName(QStringLiteral("statCard"));
    Style::setCard(this);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    _tile->setAlignment(Qt::AlignCenter);
    _tile->setFixedSize(kIconSize + 18, kIconSize + 18);
    Style::set(_valor, Style::TextStyle::HeadlineSmall);
    _valor->setObjectName(QStringLiteral("statValor"));
    _titulo->setObjectName(QStringLiteral("statTitulo"));

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(14);
    layout->addWidget(_tile);
    auto *textos = new QVBoxLayout;
    textos->setObjectName(QStringLiteral("statTextos"));
    textos->setSpacing(0);
    textos->addWidget(_valor);
    textos->addWidget(_titulo);
    layout->addLayout(textos, 1);
    setAccessibleName(titulo);
    _aplicarCor();
}

void StatCard::setValor(const QString &valor) {
    _valor->setText(valor);
    setAccessibleDescription(valor);
}

QString StatCard::valor() const {
    return _valor->text();
}

QString StatCard::titulo() const {
    return _titulo->text();
}

void StatCard::setSubtitulo(const QString &subtitulo) {
    _subtituloTexto = subtitulo;
    if (!_subtitulo) {
        _subtitulo = ThemeKit::label(QString(), Style::TextStyle::LabelSmall, Style::Tone::Muted, this);
        _subtitulo->setObjectName(QStringLiteral("statSubtitulo"));
        // The card's width decides, never the text's.
        _subtitulo->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        _subtitulo->setMinimumWidth(0);
        if (auto *textos = findChild<QVBoxLayout *>(QStringLiteral("statTextos")))
            textos->addWidget(_subtitulo);
    }
    _subtitulo->setToolTip(subtitulo);
    _cortarSubtitulo();
}

void StatCard::_cortarSubtitulo() {
    if (!_subtitulo) return;
    const int largura = std::max(0, _titulo->width());
    _subtitulo->setText(largura > 0
                            ? _subtitulo->fontMetrics().elidedText(_subtituloTexto, Qt::ElideRight, largura)
                            : _subtituloTexto);
}

void StatCard::resizeEvent(QResizeEvent *event) {
    QFrame::resizeEvent(event);
    _cortarSubtitulo();
}

void StatCard::_aplicarCor() {
    const QColor cor = _cor();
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
