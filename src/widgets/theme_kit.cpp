#include "widgets/theme_kit.h"

#include "app/app_theme.h"
#include "widgets/icons.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPushButton>

namespace ThemeKit {

void applyPalette(QWidget *widget, const QColor &background)
{
    QPalette p = widget->palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::Window, background);
        p.setColor(group, QPalette::WindowText, AppTheme::textPrimary());
        p.setColor(group, QPalette::Base, AppTheme::surfaceAlt());
        p.setColor(group, QPalette::AlternateBase, AppTheme::surface());
        p.setColor(group, QPalette::Text, AppTheme::textPrimary());
        p.setColor(group, QPalette::Button, AppTheme::surfaceAlt());
        p.setColor(group, QPalette::ButtonText, AppTheme::textPrimary());
        p.setColor(group, QPalette::PlaceholderText, AppTheme::textMuted());
        p.setColor(group, QPalette::Highlight, AppTheme::primaryColor());
        p.setColor(group, QPalette::HighlightedText, Qt::white);
        p.setColor(group, QPalette::ToolTipBase, AppTheme::surface());
        p.setColor(group, QPalette::ToolTipText, AppTheme::textPrimary());
    }
    p.setColor(QPalette::Disabled, QPalette::Window, background);
    p.setColor(QPalette::Disabled, QPalette::Base, AppTheme::surfaceAlt());
    p.setColor(QPalette::Disabled, QPalette::Button, AppTheme::surfaceAlt());
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, AppTheme::textMuted());
    widget->setPalette(p);
    widget->setAutoFillBackground(true);
}

QString rgba(const QColor &color, double alpha)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(QString::number(alpha * color.alphaF(), 'f', 3));
}

void styleFilled(QPushButton *button, const QColor &background, const QColor &text)
{
    button->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 6px;"
                       " padding: 8px 16px; font-weight: 600; }"
                       "QPushButton:hover { background: %3; }"
                       "QPushButton:disabled { background: %4; color: %5; }")
            .arg(background.name(), text.name(), background.lighter(110).name(), rgba(background, 0.45),
                 rgba(text, 0.8)));
}

void styleOutlined(QPushButton *button)
{
    button->setStyleSheet(QStringLiteral("QPushButton { background: transparent; color: %1; border: 1px solid %2;"
                                         " border-radius: 6px; padding: 8px 16px; }"
                                         "QPushButton:hover { background: %3; }"
                                         "QPushButton:disabled { color: %4; border-color: %5; }")
                              .arg(AppTheme::textPrimary().name(), AppTheme::border().name(),
                                   rgba(AppTheme::textPrimary(), 0.06), AppTheme::textMuted().name(),
                                   rgba(AppTheme::border(), 0.6)));
}

QLabel *iconLabel(const QString &icon, const QColor &color, int size, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setPixmap(Icons::pixmap(icon, color, size));
    label->setFixedSize(size, size);
    label->setStyleSheet(QStringLiteral("background: transparent;"));
    return label;
}

QLabel *iconBadge(const QString &icon, const QColor &color, int iconSize, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setPixmap(Icons::pixmap(icon, color, iconSize));
    label->setAlignment(Qt::AlignCenter);
    const int box = iconSize + 16;
    label->setFixedSize(box, box);
    label->setStyleSheet(QStringLiteral("background: %1; border-radius: 8px;").arg(rgba(color, 0.15)));
    return label;
}

QLabel *chip(const QString &text, const QColor &color, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 4px; padding: 2px 8px;"
                                        " font-size: 12px; font-weight: 600;")
                             .arg(rgba(color, 0.15), color.name()));
    label->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    return label;
}

QFrame *divider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(AppTheme::border().name()));
    return line;
}

QLabel *label(const QString &text, const QColor &color, int pixelSize, bool bold, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    QString style = QStringLiteral("color: %1; background: transparent;").arg(color.name());
    if (pixelSize > 0)
        style += QStringLiteral(" font-size: %1px;").arg(pixelSize);
    if (bold)
        style += QStringLiteral(" font-weight: 600;");
    l->setStyleSheet(style);
    return l;
}

QWidget *titleRow(const QString &icon, const QColor &iconColor, const QString &title, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(iconLabel(icon, iconColor, 24, row));
    auto *text = label(title, AppTheme::textPrimary(), 18, true, row);
    text->setObjectName(QStringLiteral("dialogTitle"));
    layout->addWidget(text, 1);
    return row;
}

QLabel *fieldLabel(const QString &text, QWidget *field, QWidget *parent)
{
    QLabel *l = label(text, AppTheme::textSecondary(), 13, false, parent);
    l->setBuddy(field);
    field->setAccessibleName(text);
    return l;
}

void dialogButton(QPushButton *button)
{
    button->setAutoDefault(false);
    button->setDefault(false);
    button->setAccessibleName(button->text());
}

} // namespace ThemeKit
