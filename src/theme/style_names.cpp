/*
 * Maps the style enums to the names that the style sheet's property selectors match, and stores
 * them as dynamic properties on widgets. Every setter goes through apply. apply does nothing when
 * the value is unchanged. When the widget is already polished, apply also re-polishes it and its
 * polished descendants, so the sheet reads the new value. A widget that is not yet polished needs
 * only the property, which its first polish reads. The Filled variant and clearTone store an
 * invalid QVariant, which removes the dynamic property.
 */
#include "theme/style_names.h"

#include <QStyle>
#include <QVariant>
#include <QWidget>

namespace Style {

namespace {

// Unpolishing and then polishing makes the style re-evaluate the sheet's rules for the widget;
// update() schedules the repaint with the new rules.
void repolish(QWidget *widget) {
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

void apply(QWidget *widget, const char *property, const QVariant &value) {
    // A missing property reads as an invalid QVariant, so clearing a tone that was never set
    // returns here without re-polishing.
    if (widget->property(property) == value) return;
    widget->setProperty(property, value);
    // Style sheets read dynamic properties only when a widget is polished; rules for the widget's
    // descendants ("[tone=...] QLabel") are read when those are polished.
    if (widget->testAttribute(Qt::WA_WState_Polished)) {
        repolish(widget);
        // findChildren searches recursively, so grandchildren are re-polished too. A child that
        // has not been polished yet is skipped, because its own first polish will read the
        // ancestor's new property.
        for (QWidget *child : widget->findChildren<QWidget *>())
            if (child->testAttribute(Qt::WA_WState_Polished)) repolish(child);
    }
}

} // namespace

// The name is the property's value as the sheet's selectors spell it, so renaming one here without
// changing the sheet leaves its widgets unstyled. A value outside the enum falls through to an
// empty name.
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
    case TextStyle::Caption:
        return QLatin1String("caption");
    case TextStyle::Overline:
        return QLatin1String("overline");
    case TextStyle::ColumnHeader:
        return QLatin1String("columnHeader");
    }
    return {};
}

// The tone names share one namespace with the other enums' names, such as danger and onPrimary;
// the property each is stored under keeps them apart.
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
    case Tone::OnPrimary:
        return QLatin1String("onPrimary");
    }
    return {};
}

QLatin1String name(Variant variant) {
    switch (variant) {
    case Variant::Filled:
        // Filled has no name: set() below removes the variant property instead, so the widget
        // falls back to the sheet's plain push-button rules.
        return {};
    case Variant::Outlined:
        return QLatin1String("outlined");
    case Variant::Text:
        return QLatin1String("text");
    case Variant::Danger:
        return QLatin1String("danger");
    case Variant::Success:
        return QLatin1String("success");
    case Variant::Warning:
        return QLatin1String("warning");
    case Variant::Prominent:
        return QLatin1String("prominent");
    case Variant::Option:
        return QLatin1String("option");
    case Variant::Chip:
        return QLatin1String("chip");
    case Variant::Row:
        return QLatin1String("row");
    case Variant::Field:
        return QLatin1String("field");
    case Variant::Tile:
        return QLatin1String("tile");
    case Variant::Icon:
        return QLatin1String("icon");
    case Variant::Menu:
        return QLatin1String("menu");
    case Variant::OnPrimary:
        return QLatin1String("onPrimary");
    case Variant::Overlay:
        return QLatin1String("overlay");
    case Variant::Large:
        return QLatin1String("large");
    case Variant::Tall:
        return QLatin1String("tall");
    case Variant::List:
        return QLatin1String("list");
    }
    return {};
}

QLatin1String name(Surface surface) {
    switch (surface) {
    case Surface::Page:
        return QLatin1String("page");
    case Surface::Sidebar:
        return QLatin1String("sidebar");
    case Surface::SidePanel:
        return QLatin1String("sidePanel");
    case Surface::RuleBelow:
        return QLatin1String("ruleBelow");
    case Surface::RuleAbove:
        return QLatin1String("ruleAbove");
    case Surface::Field:
        return QLatin1String("field");
    case Surface::FieldOutline:
        return QLatin1String("fieldOutline");
    case Surface::Outline:
        return QLatin1String("outline");
    case Surface::Sunken:
        return QLatin1String("sunken");
    case Surface::Figure:
        return QLatin1String("figure");
    case Surface::Info:
        return QLatin1String("info");
    case Surface::DangerTint:
        return QLatin1String("dangerTint");
    case Surface::Popup:
        return QLatin1String("popup");
    case Surface::Code:
        return QLatin1String("code");
    case Surface::Notice:
        return QLatin1String("notice");
    case Surface::SuccessDisc:
        return QLatin1String("successDisc");
    case Surface::Avatar:
        return QLatin1String("avatar");
    case Surface::Bare:
        return QLatin1String("bare");
    case Surface::MenuEntry:
        return QLatin1String("menuEntry");
    case Surface::Choice:
        return QLatin1String("choice");
    case Surface::Divided:
        return QLatin1String("divided");
    case Surface::Snack:
        return QLatin1String("snack");
    }
    return {};
}

void set(QWidget *widget, TextStyle style) {
    apply(widget, textStyleProperty, QString(name(style)));
}

void set(QWidget *widget, Tone tone) {
    apply(widget, toneProperty, QString(name(tone)));
}

void clearTone(QWidget *widget) {
    apply(widget, toneProperty, QVariant());
}

void set(QWidget *widget, Variant variant) {
    // Switching a button from, for example, Danger back to Filled removes the property rather than
    // storing an empty string.
    apply(widget, variantProperty,
          variant == Variant::Filled ? QVariant() : QVariant(QString(name(variant))));
}

void set(QWidget *widget, Surface surface) {
    apply(widget, surfaceProperty, QString(name(surface)));
}

void setCard(QWidget *widget, bool card) {
    // The flag is stored as a bool, so false stays set as false rather than removing the property,
    // unlike the Filled variant and clearTone.
    apply(widget, cardProperty, card);
}

void setError(QWidget *widget, bool error) {
    apply(widget, errorProperty, error);
}

void setSelected(QWidget *widget, bool selected) {
    apply(widget, selectedProperty, selected);
}

} // namespace Style
