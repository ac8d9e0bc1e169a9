#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QRgb>
#include <QString>

#include <optional>

// The whole toolkit look for one mode and primary colour: a Fusion palette, one application style sheet
// and the application font.
struct ToolkitTheme {
    QPalette palette;
    QString styleSheet;
    QFont font;
};

// The colour tokens every screen paints with. Mode-dependent tokens follow `isDark`; the primary colour
// and its derived shades follow `_primaryColor`. Only ThemeProvider writes them.
//
// Widgets pick up the look through the style sheet by the dynamic properties of theme/style_names.h, set
// before they are shown (Style::set): cards, button variants, inputs in error, label tones and the text
// scale. A plain QPushButton is filled in the primary colour with white text.
class AppTheme {
public:
    AppTheme() = delete;

    static inline bool isDark = true;
    static inline QRgb _primaryColor = 0xFF1565C0;

    static QColor primaryColor();
    // The primary colour with its HSL lightness times 1.15, at most 0.85.
    static QColor accent();
    // The primary colour with its HSL lightness times 0.55.
    static QColor primaryDark();

    static QColor background();
    static QColor surface();
    static QColor surfaceAlt();
    static QColor border();
    static QColor textPrimary();
    static QColor textSecondary();
    static QColor textMuted();

    static QColor danger() { return QColor::fromRgba(0xFFEF4444); }
    static QColor success() { return QColor::fromRgba(0xFF22C55E); }
    static QColor warning() { return QColor::fromRgba(0xFFF59E0B); }

    // A new toolkit look for the current dark flag and primary colour (used for both modes).
    static ToolkitTheme darkTheme();
    static QPalette palette();
    static QString styleSheet();

    // A colour as a style-sheet value, alpha included.
    static QString cssColor(const QColor &color);

    // The stored colour text: the first "#" dropped, six digits made opaque, read as hexadecimal and
    // kept to its lowest 32 bits (alpha, red, green, blue). None when the text is not hexadecimal.
    static std::optional<QRgb> _hexToColor(const QString &text);
    // "#" and the red, green and blue as six lower-case digits; the alpha is dropped.
    static QString _colorToHex(QRgb color);
};
