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
inline constexpr char surfaceProperty[] = "surface";
inline constexpr char selectedProperty[] = "selected";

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
    Caption,      // 13 px: notes under fields, messages in small dialogs
    Overline,     // small capitals-like section headers, spaced out
    ColumnHeader, // the headings of hand-laid tables, as the table views' own headers
};

// The text colours of labels. OnPrimary is the text over the primary colour (white).
enum class Tone { Secondary, Muted, Accent, Primary, Danger, Success, Warning, OnPrimary };

// Controls: push buttons are filled in the primary colour unless another variant is set. Each value names
// the control it is meant for.
enum class Variant {
    Filled,
    Outlined,
    Text,
    Danger,
    Success,
    Warning,   // push button filled in amber
    Prominent, // push button, the one call to action of a screen: stays filled (dimmed) while busy
    Option, // push button of a choice: outlined; selected (setSelected), tinted and outlined in the primary
            // colour
    Chip,   // checkable push button shaped as a pill
    Row,    // push button as a row of a result list: flat, a rule below, tinted on hover
    Field,  // push button drawn as an input (a date to pick)
    Tile,   // checkable tool button with its icon over its text (payment methods)
    Icon,   // tool button with only an icon, with room around it
    Menu,   // tool button that opens a menu: its icon says so, no arrow
    OnPrimary, // tool button over the primary colour
    Overlay,   // round tool button over a picture
    Large,     // line edit with large text (an amount)
    Tall,      // line edit with more room inside (sign-in)
    List,      // header view of a list table: headings start where the cells' texts do
};

// What a frame, label, view or plain widget paints behind its content.
enum class Surface {
    Page,         // the window's background, no outline; a table on it has underlined headings
    Sidebar,      // the surface colour with a rule on the right
    SidePanel,    // the alternate surface with a rule on the left
    RuleBelow,    // only a rule below
    RuleAbove,    // only a rule above
    Field,        // filled and outlined as an input
    FieldOutline, // outlined as an input, not filled
    Outline,      // outlined, rounder
    Sunken,       // filled as an input, rounder
    Figure,       // a card around a large figure
    Info,         // a light tint of the accent colour
    DangerTint,   // a light tint of the danger colour, outlined in it
    Popup,        // a list floating over a screen, outlined in the primary colour
    Code,         // a text to copy (an address): monospace on a light tint of the accent colour
    Notice,       // a message on a dark overlay
    SuccessDisc,  // a round mark in the success colour
    Avatar,       // a person's initial, white on the success colour, round
    Bare,         // no outline (a view inside a card)
    MenuEntry,    // an entry of a menu, tinted on hover and with the keyboard
    Choice,       // a row to choose from, tinted on hover; selected, tinted in the primary colour
    Divided,      // an item view whose items have a rule below, or a row to choose from with a rule below
    Snack,        // a message at the bottom of the window, coloured by its tone
};

inline constexpr TextStyle allTextStyles[] = {
    TextStyle::DisplayLarge,   TextStyle::DisplayMedium, TextStyle::DisplaySmall, TextStyle::HeadlineLarge,
    TextStyle::HeadlineMedium, TextStyle::HeadlineSmall, TextStyle::TitleLarge,   TextStyle::TitleMedium,
    TextStyle::TitleSmall,     TextStyle::BodyLarge,     TextStyle::BodyMedium,   TextStyle::BodySmall,
    TextStyle::LabelLarge,     TextStyle::LabelMedium,   TextStyle::LabelSmall,   TextStyle::Caption,
    TextStyle::Overline,       TextStyle::ColumnHeader,
};
inline constexpr Tone allTones[] = {Tone::Secondary, Tone::Muted,   Tone::Accent,  Tone::Primary,
                                    Tone::Danger,    Tone::Success, Tone::Warning, Tone::OnPrimary};
inline constexpr Variant allVariants[] = {
    Variant::Outlined,  Variant::Text,   Variant::Danger, Variant::Success,   Variant::Warning,
    Variant::Prominent, Variant::Option, Variant::Chip,   Variant::Row,       Variant::Field,
    Variant::Tile,      Variant::Icon,   Variant::Menu,   Variant::OnPrimary, Variant::Overlay,
    Variant::Large,     Variant::Tall,   Variant::List,
};
inline constexpr Surface allSurfaces[] = {
    Surface::Page,        Surface::Sidebar,      Surface::SidePanel, Surface::RuleBelow, Surface::RuleAbove,
    Surface::Field,       Surface::FieldOutline, Surface::Outline,   Surface::Sunken,    Surface::Figure,
    Surface::Info,        Surface::DangerTint,   Surface::Popup,     Surface::Code,      Surface::Notice,
    Surface::SuccessDisc, Surface::Avatar,       Surface::Bare,      Surface::MenuEntry, Surface::Choice,
    Surface::Divided,     Surface::Snack,
};

// The value as the style sheet's selectors spell it ("titleMedium", "danger"); empty for Variant::Filled,
// which is no property at all.
QLatin1String name(TextStyle style);
QLatin1String name(Tone tone);
QLatin1String name(Variant variant);
QLatin1String name(Surface surface);

// Sets the property; a widget already polished (shown) is polished again with its descendants, so the change
// shows at once.
void set(QWidget *widget, TextStyle style);
void set(QWidget *widget, Tone tone);
void set(QWidget *widget, Variant variant);
void set(QWidget *widget, Surface surface);
// Back to the plain text colour (or, for a surface coloured by its tone, the neutral look).
void clearTone(QWidget *widget);
// A frame drawn as a card: surface, outline, rounded corners.
void setCard(QWidget *widget, bool card = true);
// An input outlined in the danger colour.
void setError(QWidget *widget, bool error);
// A row (Surface::Choice) or an option (Variant::Option) shown chosen. A property rather than the checked
// state: the change restyles the widget at once, its size included.
void setSelected(QWidget *widget, bool selected);

} // namespace Style
