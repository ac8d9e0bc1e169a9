#include "widgets/theme_kit.h"

#include "theme/app_theme.h"
#include "widgets/icon_label.h"
#include "widgets/icons.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace ThemeKit {

QString rgba(const QColor &color, double alpha) {
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(QString::number(alpha * color.alphaF(), 'f', 3));
}

QLabel *label(const QString &text, Style::TextStyle textStyle, QWidget *parent) {
    auto *l = new QLabel(text, parent);
    Style::set(l, textStyle);
    return l;
}

QLabel *label(const QString &text, Style::TextStyle textStyle, Style::Tone tone, QWidget *parent) {
    QLabel *l = label(text, textStyle, parent);
    Style::set(l, tone);
    return l;
}

void tint(QLabel *label, const QColor &color) {
    label->setStyleSheet(QStringLiteral("color: %1;").arg(color.name()));
}

void tintBox(QWidget *box, const QColor &color, int radius, double fill, double outline) {
    box->setStyleSheet(QStringLiteral("#%1 { background: %2; border: 1px solid %3; border-radius: %4px; }")
                           .arg(box->objectName(), rgba(color, fill), rgba(color, outline))
                           .arg(radius));
}

QLabel *iconBadge(const QString &icon, const QColor &color, int iconSize, QWidget *parent) {
    auto *label = new QLabel(parent);
    label->setPixmap(Icons::pixmap(icon, color, iconSize));
    label->setAlignment(Qt::AlignCenter);
    const int box = iconSize + 16;
    label->setFixedSize(box, box);
    label->setStyleSheet(QStringLiteral("background: %1; border-radius: 8px;").arg(rgba(color, 0.15)));
    return label;
}

QLabel *chip(const QString &text, const QColor &color, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 4px; padding: 2px 8px;"
                                        " font-size: 12px; font-weight: 600;")
                             .arg(rgba(color, 0.15), color.name()));
    label->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    return label;
}

QFrame *divider(QWidget *parent) {
    // The application style sheet draws horizontal lines in the border colour.
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFixedHeight(1);
    return line;
}

QWidget *titleRow(const QString &icon, std::function<QColor()> iconColor, const QString &title,
                  QWidget *parent) {
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(new IconLabel(icon, 24, std::move(iconColor), row));
    QLabel *text = label(title, Style::TextStyle::TitleLarge, row);
    text->setObjectName(QStringLiteral("dialogTitle"));
    layout->addWidget(text, 1);
    return row;
}

QLabel *fieldLabel(const QString &text, QWidget *field, QWidget *parent) {
    QLabel *l = label(text, Style::TextStyle::BodyMedium, Style::Tone::Secondary, parent);
    l->setBuddy(field);
    field->setAccessibleName(text);
    return l;
}

QPushButton *actionButton(const QString &icon, const QString &text, Style::Variant variant, QWidget *parent) {
    const bool filled = variant != Style::Variant::Outlined && variant != Style::Variant::Text;
    auto *button = new QPushButton(
        Icons::icon(icon, filled ? QColor(Qt::white) : AppTheme::textPrimary(), 18), text, parent);
    Style::set(button, variant);
    button->setAccessibleName(text);
    return button;
}

void dialogButton(QPushButton *button) {
    button->setAutoDefault(false);
    button->setDefault(false);
    button->setAccessibleName(button->text());
}

} // namespace ThemeKit
