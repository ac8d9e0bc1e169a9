#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QRgb>
#include <QString>

#include <optional>

#include "theme/style_names.h"

// The whole toolkit look for one mode and primary colour: a Fusion palette, one application style sheet
// and the application font.
struct ToolkitTheme {
    QPalette palette;
    QString styleSheet;
    QFont font;
};

// The two choices a look is made of, and the colour tokens that derive from them.
struct ThemeLook {
    bool dark = true;
    QRgb primary = 0xFF1565C0;
    bool operator==(const ThemeLook &) const = default;

    QColor primaryColor() const { return QColor::fromRgba(primary); }
    // The primary colour with its HSL lightness times 1.15, at most 0.85.
    QColor accent() const;
    // The primary colour with its HSL lightness times 0.55.
    QColor primaryDark() const;

    QColor background() const;
    QColor surface() const;
    QColor surfaceAlt() const;
    QColor border() const;
    QColor textPrimary() const;
    QColor textSecondary() const;
    QColor textMuted() const;
};

// The colour tokens every screen paints with, of the look in force. That look lives in the application's
// palette, which ThemeProvider's toolkit look sets: it is the only owner, so nothing here keeps a copy that
// could disagree with what the toolkit paints.
//
// Widgets pick up the look through the style sheet by the dynamic properties of theme/style_names.h, set
// before they are shown (Style::set): cards, button variants, inputs in error, label tones and the text
// scale. A plain QPushButton is filled in the primary colour with white text.
class AppTheme {
public:
    AppTheme() = delete;

    // The look of the application's palette; the house look (dark, blue) until a look of ours is applied.
    static ThemeLook current();
    static bool isDark() { return current().dark; }

    static QColor primaryColor() { return current().primaryColor(); }
    static QColor accent() { return current().accent(); }
    static QColor primaryDark() { return current().primaryDark(); }

    static QColor background() { return current().background(); }
    static QColor surface() { return current().surface(); }
    static QColor surfaceAlt() { return current().surfaceAlt(); }
    static QColor border() { return current().border(); }
    static QColor textPrimary() { return current().textPrimary(); }
    static QColor textSecondary() { return current().textSecondary(); }
    static QColor textMuted() { return current().textMuted(); }

    static QColor danger() { return QColor::fromRgba(0xFFEF4444); }
    static QColor success() { return QColor::fromRgba(0xFF22C55E); }
    static QColor warning() { return QColor::fromRgba(0xFFF59E0B); }
    // Text and icons over the primary colour and the filled colours (danger, success).
    static QColor onPrimary() { return QColor::fromRgba(0xFFFFFFFF); }
    // Text and icons on a push button of a variant: white on the filled ones.
    static QColor onVariant(Style::Variant variant);
    // Text over the warning amber.
    static QColor onWarning() { return QColor::fromRgba(0xFF1A1A1A); }
    // What darkens a picture or the window behind an overlay; used with an alpha.
    static QColor scrim() { return QColor::fromRgba(0xFF000000); }
    // A sidebar entry under the mouse, the same in both modes.
    static QColor menuHover() { return QColor::fromRgba(0xFF253347); }

    // The text scale: pixel size, CSS weight and whether the style is in the secondary colour. The style
    // sheet's text styles and text painted or sized in code read the same numbers.
    struct TextMetrics {
        int pixelSize;
        int weight;
        bool secondary;
    };
    static constexpr TextMetrics textMetrics(Style::TextStyle style);
    static constexpr int pixelSize(Style::TextStyle style) { return textMetrics(style).pixelSize; }
    // Sizes off the scale: the checkout's total and the scale's reading, the checkout's lines, a person's
    // initial in an avatar, and the smallest text, the tags painted on cards.
    static constexpr int checkoutTotalPixels = 34;
    static constexpr int scaleReadingPixels = 48;
    static constexpr int checkoutLinePixels = 15;
    static constexpr int avatarPixels = 15;
    static constexpr int tagPixels = 10;

    // Round marks: the style sheet rounds them by half their side.
    static constexpr int avatarSize = 36;
    static constexpr int successMarkSize = 72;
    static constexpr int overlayButtonSize = 40;
    // How far a list table's cells and headings keep their text from the column's edges.
    static constexpr int listCellInset = 12;

    // The toolkit look of a look: its palette (which carries the look for current()), sheet and font.
    static ToolkitTheme toolkitTheme(const ThemeLook &look);
    static QPalette palette(const ThemeLook &look = current());
    static QString styleSheet(const ThemeLook &look = current());

    // A colour as a style-sheet value, alpha included.
    static QString cssColor(const QColor &color);
    // A colour as a style-sheet value with its alpha times `alpha` (0 to 1).
    static QString cssColor(const QColor &color, double alpha);

    // The stored colour text: the first "#" dropped, six digits made opaque, read as hexadecimal and
    // kept to its lowest 32 bits (alpha, red, green, blue). None when the text is not hexadecimal.
    static std::optional<QRgb> _hexToColor(const QString &text);
    // "#" and the red, green and blue as six lower-case digits; the alpha is dropped.
    static QString _colorToHex(QRgb color);
};

constexpr AppTheme::TextMetrics AppTheme::textMetrics(Style::TextStyle style) {
    using Style::TextStyle;
    switch (style) {
    case TextStyle::DisplayLarge:
        return {32, 700, false};
    case TextStyle::DisplayMedium:
        return {28, 700, false};
    case TextStyle::DisplaySmall:
        return {24, 700, false};
    case TextStyle::HeadlineLarge:
        return {22, 700, false};
    case TextStyle::HeadlineMedium:
        return {20, 700, false};
    case TextStyle::HeadlineSmall:
        return {18, 600, false};
    case TextStyle::TitleLarge:
        return {18, 600, false};
    case TextStyle::TitleMedium:
        return {16, 600, false};
    case TextStyle::TitleSmall:
        return {14, 600, false};
    case TextStyle::BodyLarge:
        return {16, 400, false};
    case TextStyle::BodyMedium:
        return {14, 400, false};
    case TextStyle::BodySmall:
        return {12, 400, true};
    case TextStyle::LabelLarge:
        return {14, 600, false};
    case TextStyle::LabelMedium:
        return {12, 500, true};
    case TextStyle::LabelSmall:
        return {11, 500, true};
    case TextStyle::Caption:
        return {13, 400, false};
    case TextStyle::Overline:
        return {11, 600, false};
    case TextStyle::ColumnHeader:
        return {12, 600, true};
    }
    return {14, 400, false};
}
