#include "screens/pdv/pdv_screen.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

#include "theme/app_theme.h"
#include "widgets/brand_row.h"
#include "widgets/icons.h"

PdvScreen::PdvScreen(AppContext &context, std::function<void()> onExit, QWidget *parent)
    : QWidget(parent)
    , _context(context)
    , _onExit(std::move(onExit)) {
    setObjectName(QStringLiteral("pdvScreen"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#pdvScreen { background: %1; }"
                                 "#pdvHeader { background: %2; border-bottom: 1px solid %3; }"
                                 "#pdvTitle { color: %4; font-size: 18px; font-weight: 600; }"
                                 "#pdvMenu { border: none; border-radius: 6px; padding: 6px; }"
                                 "#pdvMenu:hover { background: %6; }"
                                 "#pdvNote { color: %5; font-size: 14px; }")
                      .arg(AppTheme::background().name(), AppTheme::surface().name(),
                           AppTheme::border().name(), AppTheme::textPrimary().name(),
                           AppTheme::textSecondary().name(), AppTheme::surfaceAlt().name()));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *header = new QFrame(this);
    header->setObjectName(QStringLiteral("pdvHeader"));
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(12, 8, 16, 8);
    auto *menu = new QToolButton(header);
    menu->setObjectName(QStringLiteral("pdvMenu"));
    menu->setIcon(Icons::icon(QStringLiteral("menu"), AppTheme::textPrimary(), 24));
    menu->setIconSize(QSize(24, 24));
    menu->setToolTip(QStringLiteral("Menu"));
    menu->setAccessibleName(QStringLiteral("Menu"));
    menu->setCursor(Qt::PointingHandCursor);
    auto *tile = new BrandTile(32, header);
    auto *title = new QLabel(QStringLiteral("PDV - Frente de Caixa"), header);
    title->setObjectName(QStringLiteral("pdvTitle"));
    headerLayout->addWidget(menu);
    headerLayout->addSpacing(6);
    headerLayout->addWidget(tile);
    headerLayout->addWidget(title);
    headerLayout->addStretch(1);
    layout->addWidget(header);

    auto *note = new QLabel(QStringLiteral("A frente de caixa ainda nao esta disponivel nesta versao.\n"
                                           "Pressione Esc para voltar ao menu."),
                            this);
    note->setObjectName(QStringLiteral("pdvNote"));
    note->setAlignment(Qt::AlignCenter);
    layout->addWidget(note, 1);

    connect(menu, &QToolButton::clicked, this, [this]() { _onExit(); });
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, [this]() { _onExit(); });
    setFocusPolicy(Qt::StrongFocus);
}
