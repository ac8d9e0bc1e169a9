#include "widgets/stat_card.h"

#include "theme/style_names.h"
#include "widgets/icons.h"
#include "widgets/theme_kit.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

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

void StatCard::_aplicarCor() {
    const QColor cor = _cor();
    if (cor == _corAplicada) return;
    _corAplicada = cor;
    _tile->setPixmap(Icons::pixmap(_icone, cor, kIconSize));
    _tile->setStyleSheet(
        QStringLiteral("background: %1; border-radius: 8px;").arg(ThemeKit::rgba(cor, 0.15)));
    _valor->setStyleSheet(QStringLiteral("color: %1; font-weight: 700;").arg(cor.name()));
}

void StatCard::changeEvent(QEvent *event) {
    // A new application look (theme, primary colour) reaches every widget as a style change.
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange) _aplicarCor();
    QFrame::changeEvent(event);
}
