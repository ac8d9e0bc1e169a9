#pragma once

#include <QLatin1String>

class QWidget;

// The dynamic properties the application style sheet reads, and their values. Widgets are styled through
// these names only, and the style sheet is generated from the same names, so a misspelt one does not compile.
//   Style::set(button, Style::Variant::Outlined);
//   Style::set(label, Style::TextStyle::TitleMedium);
//   Style::set(label, Style::Tone::Danger); // also on a widget already shown
namespace Style {

// Property names, as the style sheet's selectors spell them.
inline constexpr char textStyleProperty[] = "textStyle";
inline constexpr char toneProperty[] = "tone";
inline constexpr char variantProperty[] = "variant";
inline constexpr char cardProperty[] = "card";
inline constexpr char errorProperty[] = "error";

// The text scale of labels.
enum class TextStyle {
    DisplayLarge,
    DisplayMedium,
    DisplaySmall,
    HeadlineLarge,
    HeadlineMedium,
    HeadlineSmall,
    TitleLarge,
    TitleMedium,
    TitleSmall,
    BodyLarge,
    BodyMedium,
    BodySmall,
    LabelLarge,
    LabelMedium,
    LabelSmall,
};

// The text colours of labels.
enum class Tone { Secondary, Muted, Accent, Primary, Danger, Success, Warning };

// Buttons: filled in the primary colour unless another variant is set.
enum class Variant { Filled, Outlined, Text, Danger, Success };

inline constexpr TextStyle allTextStyles[] = {
    TextStyle::DisplayLarge,   TextStyle::DisplayMedium, TextStyle::DisplaySmall, TextStyle::HeadlineLarge,
    TextStyle::HeadlineMedium, TextStyle::HeadlineSmall, TextStyle::TitleLarge,   TextStyle::TitleMedium,
    TextStyle::TitleSmall,     TextStyle::BodyLarge,     TextStyle::BodyMedium,   TextStyle::BodySmall,
    TextStyle::LabelLarge,     TextStyle::LabelMedium,   TextStyle::LabelSmall,
};
inline constexpr Tone allTones[] = {Tone::Secondary, Tone::Muted,   Tone::Accent, Tone::Primary,
                                    Tone::Danger,    Tone::Success, Tone::Warning};

// The value as the style sheet's selectors spell it ("titleMedium", "danger"); empty for Variant::Filled,
// which is no property at all.
QLatin1String name(TextStyle style);
QLatin1String name(Tone tone);
QLatin1String name(Variant variant);

// Sets the property; a widget already polished (shown) is polished again, so the change shows at once.
void set(QWidget *widget, TextStyle style);
void set(QWidget *widget, Tone tone);
void set(QWidget *widget, Variant variant);
// A frame drawn as a card: surface, outline, rounded corners.
void setCard(QWidget *widget, bool card = true);
// An input outlined in the danger colour.
void setError(QWidget *widget, bool error);

} // namespace Style
