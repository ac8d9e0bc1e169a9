/*
 * Builds small widgets and sets style sheets on single widgets, with colours passed in by the
 * caller. Alpha shades are written through rgba, and each sheet is filled in with chained
 * QString::arg calls. Each factory sets the fixed properties and then calls the matching tint
 * function, so the same look can be applied again later in a new colour (iconBadge with tintBadge,
 * chip with tintChip). Every tint call replaces the widget's whole style sheet, so when two are
 * applied to one widget only the last one holds.
 */
#include "widgets/theme_kit.h"

#include "theme/app_theme.h"
#include "widgets/icon_label.h"
#include "widgets/icons.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace ThemeKit {

// Forwards only. Every translucent fill and outline in this file goes through it, so they all
// share one format.
QString rgba(const QColor &color, double alpha) {
    return AppTheme::cssColor(color, alpha);
}

QLabel *label(const QString &text, Style::TextStyle textStyle, QWidget *parent) {
    auto *l = new QLabel(text, parent);
    Style::set(l, textStyle);
    return l;
}

// Builds on the first overload, so the tone is set after the text style.
QLabel *label(const QString &text, Style::TextStyle textStyle, Style::Tone tone, QWidget *parent) {
    QLabel *l = label(text, textStyle, parent);
    Style::set(l, tone);
    return l;
}

// color.name() gives "#rrggbb", so any alpha in the colour is dropped. The call also wipes any box
// set earlier by tintedText.
void tint(QLabel *label, const QColor &color, bool bold) {
    label->setStyleSheet(bold ? QStringLiteral("color: %1; font-weight: 700;").arg(color.name())
                              : QStringLiteral("color: %1;").arg(color.name()));
}

// The "#name" selector keeps the rule on the box itself, so the box must have an object name. A
// multi-argument arg fills the lowest markers (%1 to %3) first, and the last arg fills %4. For
// example, fill 0.1 and outline 0.4 give a 10% background and a 40% border.
void tintBox(QWidget *box, const QColor &color, int radius, double fill, double outline) {
    box->setStyleSheet(QStringLiteral("#%1 { background: %2; border: 1px solid %3; border-radius: %4px; }")
                           .arg(box->objectName(), rgba(color, fill), rgba(color, outline))
                           .arg(radius));
}

// Each chained arg fills the lowest marker still left, so the order of the calls must follow %1 to
// %5. The fill goes through name(), so its alpha is dropped.
void outlineBox(QWidget *box, const QColor &fill, const QColor &outline, int outlineWidth, int radius) {
    box->setStyleSheet(QStringLiteral("#%1 { background: %2; border: %3px solid %4; border-radius: %5px; }")
                           .arg(box->objectName(), fill.name())
                           .arg(outlineWidth)
                           .arg(outline.name())
                           .arg(radius));
}

void tintedText(QLabel *label, const std::optional<QColor> &color) {
    // With no colour, the sheet becomes a transparent background alone: border, padding, colour
    // and bold are all gone.
    if (!color) {
        label->setStyleSheet(QStringLiteral("background: transparent;"));
        return;
    }
    // The fill is at 12% and the border at 50% of the same colour. The text uses the colour at
    // full strength.
    label->setStyleSheet(QStringLiteral("background: %1; color: %2; border: 1px solid %3; border-radius: 6px;"
                                        " font-weight: 600; padding: 6px;")
                             .arg(rgba(*color, 0.12), color->name(), rgba(*color, 0.5)));
}

QLabel *iconBadge(const QString &icon, const QColor &color, int iconSize, QWidget *parent) {
    auto *label = new QLabel(parent);
    label->setPixmap(Icons::pixmap(icon, color, iconSize));
    label->setAlignment(Qt::AlignCenter);
    // The square adds 8 px on each side of the icon, so a 24 px icon sits in a 40×40 label.
    const int box = iconSize + 16;
    label->setFixedSize(box, box);
    // The tint is left to tintBadge, so a later recolour gives exactly the same square.
    tintBadge(label, color);
    return label;
}

void tintBadge(QLabel *badge, const QColor &color) {
    badge->setStyleSheet(QStringLiteral("background: %1; border-radius: 8px;").arg(rgba(color, 0.15)));
}

QLabel *chip(const QString &text, const QColor &color, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    tintChip(label, color, Style::TextStyle::LabelMedium, 600);
    // The Maximum width policy keeps the chip at its text's width instead of stretching in a
    // layout.
    label->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    return label;
}

void tintChip(QLabel *chip, const QColor &color, Style::TextStyle size, int weight) {
    // The text style becomes a pixel size through AppTheme::pixelSize. The weight is written as a
    // CSS number, for example 600.
    chip->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 4px; padding: 2px 8px;"
                                       " font-size: %3px; font-weight: %4;")
                            .arg(rgba(color, 0.15), color.name())
                            .arg(AppTheme::pixelSize(size))
                            .arg(weight));
}

QLabel *keyBadge(const QString &key, const QColor &color, QWidget *parent) {
    auto *badge = new QLabel(key, parent);
    // The object name scopes the rule below to this badge alone. %1 is used twice, so the text and
    // the border share one colour.
    badge->setObjectName(QStringLiteral("teclaBadge"));
    badge->setAlignment(Qt::AlignCenter);
    badge->setFixedSize(48, 26);
    badge->setStyleSheet(QStringLiteral("QLabel#teclaBadge { color: %1; background: %2; border: 1px solid %1;"
                                        " border-radius: 5px; font-weight: 700; font-size: %3px; }")
                             .arg(color.name(), rgba(color, 0.14))
                             .arg(AppTheme::pixelSize(Style::TextStyle::Caption)));
    return badge;
}

QFrame *divider(QWidget *parent) {
    // The application style sheet draws horizontal lines in the border colour.
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    // No sheet is set here, and the height is fixed to one pixel so that layouts cannot stretch
    // the line.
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
    // The stretch of 1 gives the title all the width left, and the icon keeps its own size.
    layout->addWidget(text, 1);
    return row;
}

QLabel *fieldLabel(const QString &text, QWidget *field, QWidget *parent) {
    QLabel *l = label(text, Style::TextStyle::BodyMedium, Style::Tone::Secondary, parent);
    // As the buddy, the field takes the focus when the label's mnemonic is pressed.
    l->setBuddy(field);
    field->setAccessibleName(text);
    return l;
}

QPushButton *actionButton(const QString &icon, const QString &text, Style::Variant variant, QWidget *parent) {
    // The icon colour comes from the variant through AppTheme::onVariant, at 18 px.
    auto *button = new QPushButton(Icons::icon(icon, AppTheme::onVariant(variant), 18), text, parent);
    Style::set(button, variant);
    button->setAccessibleName(text);
    return button;
}

QToolButton *iconButton(const QString &icon, const QString &text, QWidget *parent) {
    auto *button = new QToolButton(parent);
    button->setIcon(Icons::icon(icon, AppTheme::textSecondary(), 22));
    // The icon size is set to the 22 px the icon was drawn at, so it is not scaled.
    button->setIconSize(QSize(22, 22));
    button->setToolTip(text);
    button->setAccessibleName(text);
    button->setAutoRaise(true);
    return button;
}

void dialogButton(QPushButton *button) {
    // Both flags are cleared. Inside a QDialog, autoDefault alone would make the button the
    // default once it takes the focus.
    button->setAutoDefault(false);
    button->setDefault(false);
    button->setAccessibleName(button->text());
}

} // namespace ThemeKit
