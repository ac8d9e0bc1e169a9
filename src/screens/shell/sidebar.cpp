/*
 * Builds the menu column of the signed-in frame: a brand strip, a scrollable list of the entries
 * the user's rights allow, grouped by section, and a user block with a sign-out button. Each entry
 * is a SidebarMenuItem that paints itself and fades its background and outline for 150 ms whenever
 * selection or hover changes. Sidebar rebuilds all its content when the session or the theme
 * changes, keeps the scroll position across the rebuild, and deletes the old content later.
 * setSelectedIndex only moves the marks, and every entry's click calls the same onSelected
 * callback with that entry's number.
 */
#include "screens/shell/sidebar.h"

#include <QEnterEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include "context/app_context.h"
#include "providers/auth_provider.h"
#include "providers/theme_provider.h"
#include "screens/shell/screen_registry.h"
#include "theme/app_theme.h"
#include "widgets/brand_row.h"
#include "widgets/icons.h"

namespace {

// The colour is taken by value, so the caller's copy keeps its alpha.
QColor withAlpha(QColor color, qreal alpha) {
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

// Linear blend of each channel, alpha included: t = 0 gives a and t = 1 gives b; at t = 0.5, alpha
// going from 0 to 0.30 shows 0.15.
QColor mix(const QColor &a, const QColor &b, qreal t) {
    return QColor::fromRgbF(static_cast<float>(a.redF() + (b.redF() - a.redF()) * t),
                            static_cast<float>(a.greenF() + (b.greenF() - a.greenF()) * t),
                            static_cast<float>(a.blueF() + (b.blueF() - a.blueF()) * t),
                            static_cast<float>(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

// A transparent version of a colour, so that fading in and out does not pass through black.
QColor clearOf(const QColor &color) {
    return withAlpha(color, 0.0);
}

// A label that cuts its text with an ellipsis when it is too long for its width.
class ElidedLabel : public QLabel {
public:
    // Keeps the full text for the tooltip, the accessible name and every later elision.
    ElidedLabel(const QString &text, QWidget *parent)
        : QLabel(parent)
        , _full(text) {
        setAccessibleName(text);
        setToolTip(text);
        setMinimumWidth(10);
        // Ignored width lets the layout make the label narrower than its text, down to 10 px,
        // which is what gives resizeEvent something to elide.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setText(text);
    }

protected:
    void resizeEvent(QResizeEvent *event) override {
        QLabel::resizeEvent(event);
        // Elides from the stored full text each time, so widening the label again brings back
        // characters that were cut before.
        setText(fontMetrics().elidedText(_full, Qt::ElideRight, width()));
    }

private:
    QString _full;
};

} // namespace

// ---------------------------------------------------------------- SidebarMenuItem

SidebarMenuItem::SidebarMenuItem(const QString &icon, const QString &label, int index, bool selected,
                                 std::function<void(int)> onSelected, QWidget *parent)
    : QAbstractButton(parent)
    , _icon(icon)
    , _label(label)
    , _index(index)
    , _selected(selected)
    , _onSelected(std::move(onSelected))
    , _animation(new QVariantAnimation(this)) {
    setText(label);
    setAccessibleName(label);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
    // Starting at the target look means the first paint shows the final colours with no fade.
    _shown = _target();
    _from = _shown;
    _animation->setDuration(150);
    _animation->setStartValue(0.0);
    _animation->setEndValue(1.0);
    // Each step blends from the look captured at start toward the target as computed now, so the
    // fade always ends exactly on the current state.
    connect(_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        const qreal t = value.toReal();
        const Look target = _target();
        _shown.background = mix(_from.background, target.background, t);
        _shown.outline = mix(_from.outline, target.outline, t);
        update();
    });
    // Clicks report only this entry's number; the callback decides what selecting it means.
    connect(this, &QAbstractButton::clicked, this, [this]() {
        if (_onSelected) _onSelected(_index);
    });
}

// Selection outranks hover. Selected: primary at 15% fill with a 30% outline; hovered: the hover
// colour with a transparent outline; otherwise both are transparent.
SidebarMenuItem::Look SidebarMenuItem::_target() const {
    const QColor primary = AppTheme::primaryColor();
    if (_selected) return {withAlpha(primary, 0.15), withAlpha(primary, 0.30)};
    if (_hovered) return {AppTheme::menuHover(), clearOf(primary)};
    return {clearOf(AppTheme::menuHover()), clearOf(primary)};
}

// Restarting from what is on screen, not from the previous target, lets a hover that ends mid-fade
// turn back smoothly without a jump.
void SidebarMenuItem::_animate() {
    _animation->stop();
    _from = _shown;
    _animation->start();
}

void SidebarMenuItem::setSelected(bool selected) {
    // An unchanged state starts no animation.
    if (selected == _selected) return;
    _selected = selected;
    _animate();
}

void SidebarMenuItem::enterEvent(QEnterEvent *event) {
    QAbstractButton::enterEvent(event);
    _hovered = true;
    _animate();
}

void SidebarMenuItem::leaveEvent(QEvent *event) {
    QAbstractButton::leaveEvent(event);
    _hovered = false;
    _animate();
}

// 256 by 42 px: the sidebar's 280 px less 24.
QSize SidebarMenuItem::sizeHint() const {
    return {Sidebar::width - 24, 42};
}

void SidebarMenuItem::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Insetting by half a pixel puts the 1 px pen on pixel centres, so the antialiased edge stays
    // sharp.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(box, 8, 8);
    painter.fillPath(path, _shown.background);
    // The outline is skipped while it is fully transparent, in idle and hover alike.
    if (_shown.outline.alpha() > 0) {
        painter.setPen(QPen(_shown.outline, 1.0));
        painter.drawPath(path);
    }
    // The dashed ring shows keyboard focus only, since the focus policy is TabFocus; it is drawn
    // over the outline.
    if (hasFocus()) {
        painter.setPen(QPen(withAlpha(AppTheme::accent(), 0.6), 1.0, Qt::DashLine));
        painter.drawPath(path);
    }

    const QColor iconColor = _selected ? AppTheme::accent() : AppTheme::textSecondary();
    const QColor textColor = _selected ? AppTheme::textPrimary() : AppTheme::textSecondary();
    const int iconSize = 20;
    // The icon sits 14 px from the left and is centred vertically: at height 42 it starts at y =
    // 11.
    painter.drawPixmap(14, (height() - iconSize) / 2, Icons::pixmap(_icon, iconColor, iconSize));

    QFont font = this->font();
    font.setPixelSize(AppTheme::pixelSize(Style::TextStyle::BodyMedium));
    font.setWeight(_selected ? QFont::DemiBold : QFont::Normal);
    painter.setFont(font);
    painter.setPen(textColor);
    // Text starts at 14 + 20 + 12 = 46 px and leaves 10 px on the right; at width 256 that gives
    // 200 px, and the label is elided to fit them.
    const QRect textRect(14 + iconSize + 12, 0, width() - (14 + iconSize + 12) - 10, height());
    painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
                     QFontMetrics(font).elidedText(_label, Qt::ElideRight, textRect.width()));
}

// ---------------------------------------------------------------- Sidebar

Sidebar::Sidebar(AppContext &context, int selectedIndex, std::function<void(int)> onSelected, QWidget *parent)
    : QWidget(parent)
    , _context(context)
    , _selectedIndex(selectedIndex)
    , _onSelected(std::move(onSelected)) {
    setObjectName(QStringLiteral("sidebar"));
    // Fixed at 280 px, so the frame's screen takes all the remaining width.
    setFixedWidth(width);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Rights decide which entries appear and the theme decides every colour, so both signals
    // rebuild the whole content.
    connect(&_context.auth(), &AuthProvider::changed, this, &Sidebar::_build);
    connect(&_context.theme(), &ThemeProvider::changed, this, &Sidebar::_build);
    _build();
}

// The index is stored even before any content exists, so the next _build marks the right entry.
void Sidebar::setSelectedIndex(int index) {
    _selectedIndex = index;
    if (!_content) return;
    // Only the marks change: the entry whose click led here is still on the call stack.
    for (SidebarMenuItem *item : _content->findChildren<SidebarMenuItem *>())
        item->setSelected(item->index() == index && index != MenuIndex::pdv);
}

// The first build always runs, even with no session, because _content is still null then.
void Sidebar::_build() {
    // A sign-out replaces the whole frame; nothing here needs to follow it.
    if (_content && !_context.auth().isAuthenticated()) return;
    // A new look or new rights rebuild the menu where it was scrolled to, so that the entry in use (the
    // settings, low in the menu, after a change of look) stays in view.
    int rolagem = 0;
    // The previous scroll area is found by its object name, and its bar value is read before it
    // goes away.
    if (_content) {
        if (auto *anterior = _content->findChild<QScrollArea *>(QStringLiteral("sidebarScroll")))
            rolagem = anterior->verticalScrollBar()->value();
        // The entry or button that caused the rebuild may still be handling its event.
        layout()->removeWidget(_content);
        // Hiding and detaching take the old content off screen and out of this widget at once;
        // deleteLater frees it only after the current event has finished.
        _content->hide();
        _content->setParent(nullptr);
        _content->deleteLater();
    }
    const AuthProvider &auth = _context.auth();

    _content = new QFrame(this);
    _content->setObjectName(QStringLiteral("sidebarContent"));
    Style::set(_content, Style::Surface::Sidebar);
    auto *column = new QVBoxLayout(_content);
    column->setContentsMargins(0, 0, 1, 0);
    column->setSpacing(0);

    // Brand.
    auto *brand = new QFrame(_content);
    brand->setObjectName(QStringLiteral("sidebarBrand"));
    Style::set(brand, Style::Surface::RuleBelow);
    auto *brandRow = new QHBoxLayout(brand);
    brandRow->setContentsMargins(20, 18, 20, 18);
    brandRow->setSpacing(10);
    auto *tile = new BrandTile(36, brand);
    auto *name = new QLabel(
        QStringLiteral("Tarevo <span style=\"color:%1\">PDV</span>").arg(AppTheme::accent().name()), brand);
    name->setAccessibleName(QStringLiteral("Tarevo PDV"));
    name->setObjectName(QStringLiteral("sidebarBrandName"));
    Style::set(name, Style::TextStyle::HeadlineMedium);
    name->setTextFormat(Qt::RichText);
    brandRow->addWidget(tile);
    brandRow->addWidget(name, 1);
    column->addWidget(brand);

    // Entries.
    auto *scroll = new QScrollArea(_content);
    scroll->setObjectName(QStringLiteral("sidebarScroll"));
    scroll->setAccessibleName(QStringLiteral("Menu"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *menu = new QWidget(scroll);
    menu->setObjectName(QStringLiteral("sidebarMenu"));
    auto *entries = new QVBoxLayout(menu);
    entries->setContentsMargins(12, 12, 10, 12);
    entries->setSpacing(2);
    // Sections always appear in this fixed order; within each one, entries keep the registry's
    // order.
    for (const MenuSection section : {MenuSection::Principal, MenuSection::Modulos, MenuSection::Gestao}) {
        QList<const MenuEntry *> allowed;
        for (const ScreenEntry &entry : ScreenRegistry::entries())
            if (entry.menu.section == section && auth.temPermissaoMenu(entry.menu.index))
                allowed << &entry.menu;
        // A section in which the user may open nothing gets neither entries nor a header.
        if (allowed.isEmpty()) continue;
        // A section whose title is null lists its entries without a header or the extra spacing.
        if (const char *header = menuSectionTitle(section)) {
            entries->addSpacing(14);
            auto *label = new QLabel(QString::fromUtf8(header), menu);
            label->setObjectName(QStringLiteral("sidebarHeader"));
            Style::set(label, Style::TextStyle::Overline);
            Style::set(label, Style::Tone::Muted);
            label->setContentsMargins(14, 0, 0, 6);
            entries->addWidget(label);
        }
        for (const MenuEntry *entry : allowed) {
            // The checkout entry is never marked, even when it is the selected index.
            const bool selected = entry->index == _selectedIndex && entry->index != MenuIndex::pdv;
            // Every entry receives its own copy of the same callback.
            entries->addWidget(new SidebarMenuItem(QLatin1String(entry->icon),
                                                   QString::fromUtf8(entry->label), entry->index, selected,
                                                   _onSelected, menu));
        }
    }
    // The stretch keeps the entries at the top when they are fewer than the height allows.
    entries->addStretch(1);
    scroll->setWidget(menu);
    column->addWidget(scroll, 1);
    // Nothing is restored when the old menu sat at the top, since a new bar already starts at 0.
    if (rolagem > 0) {
        // The range comes once the new menu is laid out.
        QScrollBar *barra = scroll->verticalScrollBar();
        // The single-shot connection sets the value once, on the first range change, and then
        // disconnects. QScrollBar clamps the value to the new range, so a menu that shrank with
        // fewer rights stops at its end.
        connect(
            barra, &QScrollBar::rangeChanged, barra, [barra, rolagem](int, int) { barra->setValue(rolagem); },
            Qt::SingleShotConnection);
    }

    // User block.
    auto *user = new QFrame(_content);
    user->setObjectName(QStringLiteral("sidebarUser"));
    Style::set(user, Style::Surface::RuleAbove);
    auto *userRow = new QHBoxLayout(user);
    userRow->setContentsMargins(16, 14, 12, 14);
    userRow->setSpacing(10);
    const QString nome = auth.nomeUsuario();
    // The avatar shows the first letter of the name in upper case, or "O" when the name is empty.
    auto *avatar = new QLabel(nome.isEmpty() ? QStringLiteral("O") : nome.left(1).toUpper(), user);
    avatar->setObjectName(QStringLiteral("sidebarAvatar"));
    Style::set(avatar, Style::Surface::Avatar);
    avatar->setAlignment(Qt::AlignCenter);
    avatar->setFixedSize(AppTheme::avatarSize, AppTheme::avatarSize);
    auto *texts = new QVBoxLayout();
    texts->setSpacing(0);
    auto *userName = new ElidedLabel(nome, user);
    userName->setObjectName(QStringLiteral("sidebarUserName"));
    Style::set(userName, Style::TextStyle::TitleSmall);
    auto *role = new QLabel(auth.papelUsuario(), user);
    role->setObjectName(QStringLiteral("sidebarUserRole"));
    Style::set(role, Style::TextStyle::BodySmall);
    texts->addWidget(userName);
    texts->addWidget(role);
    auto *logout = new QToolButton(user);
    logout->setObjectName(QStringLiteral("sidebarLogout"));
    Style::set(logout, Style::Variant::Icon);
    logout->setIcon(Icons::icon(QStringLiteral("logout"), AppTheme::textSecondary(), 20));
    logout->setIconSize(QSize(20, 20));
    logout->setToolTip(QStringLiteral("Sair"));
    logout->setAccessibleName(QStringLiteral("Sair"));
    logout->setCursor(Qt::PointingHandCursor);
    // Logging out emits AuthProvider::changed; _build then returns early, because the frame above
    // replaces the whole menu.
    connect(logout, &QToolButton::clicked, this, [this]() { _context.auth().logout(); });
    userRow->addWidget(avatar);
    userRow->addLayout(texts, 1);
    userRow->addWidget(logout);
    column->addWidget(user);

    // Added to the sidebar's own layout, which the old content has already left.
    layout()->addWidget(_content);
}
