#include "theme/style_names.h"

#include <QStyle>
#include <QVariant>
#include <QWidget>

namespace Style {

namespace {

void apply(QWidget *widget, const char *property, const QVariant &value) {
    if (widget->property(property) == value) return;
    widget->setProperty(property, value);
    // Style sheets read dynamic properties only when a widget is polished.
    if (widget->testAttribute(Qt::WA_WState_Polished)) {
        widget->style()->unpolish(widget);
        widget->style()->polish(widget);
        widget->update();
    }
}

} // namespace

QLatin1String name(TextStyle style) {
    switch (style) {
    case TextStyle::DisplayLarge:
        return QLatin1String("displayLarge");
    case TextStyle::DisplayMedium:
        return QLatin1String("displayMedium");
    case TextStyle::DisplaySmall:
        return QLatin1String("displaySmall");
    case TextStyle::HeadlineLarge:
        return QLatin1String("headlineLarge");
    case TextStyle::HeadlineMedium:
        return QLatin1String("headlineMedium");
    case TextStyle::HeadlineSmall:
        return QLatin1String("headlineSmall");
    case TextStyle::TitleLarge:
        return QLatin1String("titleLarge");
    case TextStyle::TitleMedium:
        return QLatin1String("titleMedium");
    case TextStyle::TitleSmall:
        return QLatin1String("titleSmall");
    case TextStyle::BodyLarge:
        return QLatin1String("bodyLarge");
    case TextStyle::BodyMedium:
        return QLatin1String("bodyMedium");
    case TextStyle::BodySmall:
        return QLatin1String("bodySmall");
    case TextStyle::LabelLarge:
        return QLatin1String("labelLarge");
    case TextStyle::LabelMedium:
        return QLatin1String("labelMedium");
    case TextStyle::LabelSmall:
        return QLatin1String("labelSmall");
    }
    return {};
}

QLatin1String name(Tone tone) {
    switch (tone) {
    case Tone::Secondary:
        return QLatin1String("secondary");
    case Tone::Muted:
        return QLatin1String("muted");
    case Tone::Accent:
        return QLatin1String("accent");
    case Tone::Primary:
        return QLatin1String("primary");
    case Tone::Danger:
        return QLatin1String("danger");
    case Tone::Success:
        return QLatin1String("success");
    case Tone::Warning:
        return QLatin1String("warning");
    }
    return {};
}

QLatin1String name(Variant variant) {
    switch (variant) {
    case Variant::Filled:
        return {};
    case Variant::Outlined:
        return QLatin1String("outlined");
    case Variant::Text:
        return QLatin1String("text");
    case Variant::Danger:
        return QLatin1String("danger");
    case Variant::Success:
        return QLatin1String("success");
    }
    return {};
}

void set(QWidget *widget, TextStyle style) {
    apply(widget, textStyleProperty, QString(name(style)));
}

void set(QWidget *widget, Tone tone) {
    apply(widget, toneProperty, QString(name(tone)));
}

void set(QWidget *widget, Variant variant) {
    apply(widget, variantProperty,
          variant == Variant::Filled ? QVariant() : QVariant(QString(name(variant))));
}

void setCard(QWidget *widget, bool card) {
    apply(widget, cardProperty, card);
}

void setError(QWidget *widget, bool error) {
    apply(widget, errorProperty, error);
}

} // namespace Style
