/*
 * Sizes and paints a checkable pill-shaped button, and groups such buttons into an exclusive set
 * that reports a chosen value. The size comes from the text in the DemiBold weight, plus an
 * optional icon and fixed padding. paintEvent reads the theme colours on each paint.
 * FilterChipGroup connects each chip's clicked() and toggled() so that a click or an assistive
 * toggle emits chosen(). The chip's _clicando flag, set in nextCheckState(), tells those two
 * apart. The group's _selecionando flag keeps select() silent.
 */
#include "widgets/filter_chip.h"

#include "theme/app_theme.h"
#include "widgets/accessible_choice.h"
#include "widgets/icons.h"

#include <QBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kPadH = 14;
constexpr int kHeight = 32;
constexpr int kIconSize = 16;
constexpr int kIconGap = 6;

} // namespace

FilterChip::FilterChip(const QString &texto, QWidget *parent)
    : FilterChip(QString(), texto, parent) {}

FilterChip::FilterChip(const QString &icone, const QString &texto, QWidget *parent)
    : QAbstractButton(parent)
    , _icone(icone) {
    setText(texto);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(texto);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    AccessibleChoice::enable(this);
}

void FilterChip::setCor(std::function<QColor()> cor) {
    _cor = std::move(cor);
    update();
}

QSize FilterChip::sizeHint() const {
    // Measured in the selected chip's heavier weight, so that selecting it neither clips nor moves it.
    QFont f = font();
    f.setWeight(QFont::DemiBold);
    const int texto = QFontMetrics(f).horizontalAdvance(text());
    const int icone = _icone.isEmpty() ? 0 : kIconSize + kIconGap;
    // For example, a text 60 pixels wide with an icon gives 60 + (16 + 6) + 2 × 14 = 110 by 32.
    return {texto + icone + 2 * kPadH, kHeight};
}

void FilterChip::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool selected = isChecked();
    const QColor accent = _cor ? _cor() : AppTheme::accent();
    QColor fundo = selected ? accent : AppTheme::surface();
    // The selected fill is the accent at 15% opacity, so the chip is tinted rather than filled
    // solid.
    if (selected) fundo.setAlphaF(0.15f);
    QColor borda = selected ? accent : AppTheme::border();
    // Hover or focus changes only an unselected chip's border; a selected chip keeps the accent
    // border.
    if (!selected && (_hover || hasFocus())) borda = AppTheme::textMuted();
    const QColor texto = !isEnabled() ? AppTheme::textMuted() : selected ? accent : AppTheme::textSecondary();

    // Inset by half a pixel so the 1-pixel pen lies on whole pixels inside the widget instead of
    // being cut at its edge.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    // A radius of half the height turns both ends into full semicircles.
    path.addRoundedRect(box, box.height() / 2, box.height() / 2);
    painter.fillPath(path, fundo);
    painter.setPen(QPen(borda, 1));
    painter.drawPath(path);

    QFont f = font();
    f.setWeight(selected ? QFont::DemiBold : QFont::Medium);
    painter.setFont(f);
    int x = kPadH;
    if (!_icone.isEmpty()) {
        painter.drawPixmap(x, (height() - kIconSize) / 2, Icons::pixmap(_icone, texto, kIconSize));
        x += kIconSize + kIconGap;
    }
    painter.setPen(texto);
    // The text box ends kPadH − 2 pixels from the right edge. That gives two pixels of slack
    // beyond the padding that sizeHint reserved.
    painter.drawText(QRect(x, 0, width() - x - kPadH + 2, height()), Qt::AlignVCenter | Qt::AlignLeft,
                     text());
}

void FilterChip::nextCheckState() {
    // Set before the base class flips the state. The toggled() emitted during that flip therefore
    // already sees it, and the group's toggled handler stays quiet. The clicked handler clears it
    // afterwards.
    _clicando = true;
    QAbstractButton::nextCheckState();
}

void FilterChip::enterEvent(QEnterEvent *event) {
    _hover = true;
    update();
    QAbstractButton::enterEvent(event);
}

void FilterChip::leaveEvent(QEvent *event) {
    _hover = false;
    update();
    QAbstractButton::leaveEvent(event);
}

FilterChipGroup::FilterChipGroup(QObject *parent)
    : QButtonGroup(parent) {
    setExclusive(true);
}

FilterChip *FilterChipGroup::addChip(const QString &rotulo, const QString &valor, QLayout *row,
                                     QWidget *owner, std::function<QColor()> cor) {
    auto *chip = new FilterChip(rotulo, owner);
    // Only a non-empty colour function replaces the accent default.
    if (cor) chip->setCor(std::move(cor));
    // Kept as a dynamic property so select() can match chips by value.
    chip->setProperty("valor", valor);
    addButton(chip);
    row->addWidget(chip);
    // A click emits toggled() before clicked(). This handler clears the flag and emits chosen()
    // even when the chip was already checked.
    connect(chip, &FilterChip::clicked, this, [this, chip, valor] {
        chip->setClicando(false);
        emit chosen(valor);
    });
    connect(chip, &FilterChip::toggled, this, [this, chip, valor](bool marcado) {
        // Emits only for a check that neither select() nor a click caused, such as an assistive
        // toggle action. The previous chip being unchecked emits nothing.
        if (marcado && !_selecionando && !chip->clicando()) emit chosen(valor);
    });
    return chip;
}

void FilterChipGroup::select(const QString &valor) {
    // An exclusive group never lets its checked button go: it is released for the change.
    _selecionando = true;
    // With the group non-exclusive, every chip can be unchecked when no chip carries the value.
    // _selecionando keeps the toggled handlers from emitting chosen() meanwhile.
    setExclusive(false);
    for (QAbstractButton *chip : buttons())
        chip->setChecked(chip->property("valor").toString() == valor);
    setExclusive(true);
    _selecionando = false;
}
