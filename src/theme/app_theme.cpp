/*
 * Builds the colour tokens of a look from its mode and primary colour, and reads the look back out
 * of the application palette. toHsl and fromHsl convert between RGB and HSL so that scaleLightness
 * can brighten or darken the primary for accent and primaryDark. The two background values also
 * serve as markers: current() treats a palette as one of ours only when its Window colour equals
 * one of them. palette() writes the tokens into palette roles, and toolkitTheme() bundles that
 * palette with the sheet and the font.
 */
#include "theme/app_theme.h"

#include <QGuiApplication>

#include <algorithm>
#include <cmath>

namespace {

// Alpha stays on qAlpha's 0 to 255 scale, so fromHsl hands it straight back to qRgba.
struct Hsl {
    double alpha;
    double hue;        // degrees, 0 to 360
    double saturation; // 0 to 1
    double lightness;  // 0 to 1
};

Hsl toHsl(QRgb color) {
    const double red = qRed(color) / 255.0;
    const double green = qGreen(color) / 255.0;
    const double blue = qBlue(color) / 255.0;
    const double max = std::max({red, green, blue});
    const double min = std::min({red, green, blue});
    const double delta = max - min;

    double hue = 0.0;
    // Greys, with all channels equal, have no hue; 0 is used.
    if (max == 0.0 || delta == 0.0) {
        hue = 0.0;
    } else if (max == red) {
        // fmod keeps the sign, so a red-led colour with more blue than green comes out negative.
        // For example, red 1, green 0 and blue 0.5 give delta 1 and fmod(-0.5, 6) = -0.5, so the
        // hue is -30, which becomes 330.
        hue = 60.0 * std::fmod((green - blue) / delta, 6.0);
        if (hue < 0.0) hue += 360.0;
    } else if (max == green) {
        hue = 60.0 * ((blue - red) / delta + 2.0);
    } else {
        hue = 60.0 * ((red - green) / delta + 4.0);
    }
    const double lightness = (max + min) / 2.0;
    // White (lightness 1) would divide by zero, hence the explicit 0. Black gives 0/0 = NaN, which
    // std::clamp passes through, and the isnan test below turns it into 0.
    const double saturation =
        lightness == 1.0 ? 0.0 : std::clamp(delta / (1.0 - std::abs(2.0 * lightness - 1.0)), 0.0, 1.0);
    return {static_cast<double>(qAlpha(color)), hue, std::isnan(saturation) ? 0.0 : saturation, lightness};
}

QRgb fromHsl(const Hsl &hsl) {
    // For hue 210, saturation 1 and lightness 0.5: chroma 1, h 3.5, secondary 1 - |1.5 - 1| = 0.5,
    // match 0. The 180 to 240 branch then gives green 0.5 and blue 1, which is (0, 128, 255) after
    // lround.
    const double chroma = (1.0 - std::abs(2.0 * hsl.lightness - 1.0)) * hsl.saturation;
    const double h = hsl.hue / 60.0;
    const double secondary = chroma * (1.0 - std::abs(std::fmod(h, 2.0) - 1.0));
    const double match = hsl.lightness - chroma / 2.0;
    double r = 0, g = 0, b = 0;
    if (hsl.hue < 60.0) {
        r = chroma, g = secondary;
    } else if (hsl.hue < 120.0) {
        r = secondary, g = chroma;
    } else if (hsl.hue < 180.0) {
        g = chroma, b = secondary;
    } else if (hsl.hue < 240.0) {
        g = secondary, b = chroma;
    } else if (hsl.hue < 300.0) {
        r = secondary, b = chroma;
    } else {
        r = chroma, b = secondary;
    }
    // Rounding can step just past the 0 to 255 range, so each channel is clamped.
    const auto channel = [match](double v) {
        return std::clamp(static_cast<int>(std::lround((v + match) * 255.0)), 0, 255);
    };
    return qRgba(channel(r), channel(g), channel(b), static_cast<int>(hsl.alpha));
}

// Only lightness changes; hue, saturation and alpha come back as they were. The result is capped
// at max, so for accent a lightness of 0.8 becomes 0.92 and is cut to 0.85.
QRgb scaleLightness(QRgb color, double factor, double max) {
    Hsl hsl = toHsl(color);
    hsl.lightness = std::clamp(hsl.lightness * factor, 0.0, max);
    return fromHsl(hsl);
}

// Besides being the backgrounds, these exact values are what current() recognises in a palette.
constexpr QRgb darkBackground = 0xFF0D1117;
constexpr QRgb lightBackground = 0xFFF5F6FA;

QColor pick(bool isDark, QRgb dark, QRgb light) {
    return QColor::fromRgba(isDark ? dark : light);
}

} // namespace

ThemeLook AppTheme::current() {
    // With no GUI application, for example a process running only a QCoreApplication, there is no
    // palette to read, so the default look is returned.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance())) return {};
    // Our palettes put the background in Window and the primary colour in Highlight; any other palette is
    // the toolkit's own, before a look was applied.
    const QPalette palette = QGuiApplication::palette();
    const QRgb window = palette.color(QPalette::Window).rgba();
    // Only palettes made by palette() below carry one of these Window values. A look read back
    // keeps Highlight as its primary, so it is recovered from the palette alone.
    if (window != darkBackground && window != lightBackground) return {};
    return {window == darkBackground, palette.color(QPalette::Highlight).rgba()};
}

QColor ThemeLook::accent() const {
    return QColor::fromRgba(scaleLightness(primary, 1.15, 0.85));
}
QColor ThemeLook::primaryDark() const {
    return QColor::fromRgba(scaleLightness(primary, 0.55, 1.0));
}

QColor ThemeLook::background() const {
    return pick(dark, darkBackground, lightBackground);
}
QColor ThemeLook::surface() const {
    return pick(dark, 0xFF161B22, 0xFFFFFFFF);
}
QColor ThemeLook::surfaceAlt() const {
    return pick(dark, 0xFF222D3D, 0xFFF1F5F9);
}
QColor ThemeLook::border() const {
    return pick(dark, 0xFF30363D, 0xFFE2E8F0);
}
QColor ThemeLook::textPrimary() const {
    return pick(dark, 0xFFE6EDF3, 0xFF1A1A2E);
}
QColor ThemeLook::textSecondary() const {
    return pick(dark, 0xFF8B949E, 0xFF64748B);
}
QColor ThemeLook::textMuted() const {
    return pick(dark, 0xFF6E7681, 0xFF94A3B8);
}

// Examples: "#1565c0" becomes "FF1565c0", which is opaque 0xFF1565C0. "abc" stays three digits and
// reads as 0x00000ABC, which is fully transparent. The "#" is removed before the six-digit test,
// so "#RRGGBB" is still made opaque. Only the first "#" is removed; a second one fails the digit
// check.
std::optional<QRgb> AppTheme::_hexToColor(const QString &text) {
    QString hex = text;
    const qsizetype hash = hex.indexOf(QLatin1Char('#'));
    if (hash >= 0) hex.remove(hash, 1);
    if (hex.size() == 6) hex.prepend(QLatin1String("FF"));
    if (hex.isEmpty()) return std::nullopt;
    for (const QChar c : hex) {
        const char16_t u = c.unicode();
        const bool digit = (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
        if (!digit) return std::nullopt;
    }
    // Only the lowest 32 bits count, so the last eight digits decide.
    bool ok = false;
    // For example, "123456789" keeps "23456789", so the value always fits in a uint.
    const uint value = hex.right(8).toUInt(&ok, 16);
    if (!ok) return std::nullopt;
    return static_cast<QRgb>(value);
}

QString AppTheme::_colorToHex(QRgb color) {
    // Masking to 24 bits drops the alpha, so 0x801565C0 becomes "#1565c0".
    return QLatin1Char('#') + QStringLiteral("%1").arg(color & 0xFFFFFF, 6, 16, QLatin1Char('0')).toLower();
}

QString AppTheme::cssColor(const QColor &color) {
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

// Every variant not listed here, such as outlined, text or chip, sits on a surface and takes the
// primary text colour.
QColor AppTheme::onVariant(Style::Variant variant) {
    switch (variant) {
    case Style::Variant::Filled:
    case Style::Variant::Danger:
    case Style::Variant::Success:
    case Style::Variant::Warning:
    case Style::Variant::Prominent:
        return onPrimary();
    default:
        return textPrimary();
    }
}

// The fraction is multiplied by the colour's own alpha and written with three decimals, so 0.5 on
// an opaque colour gives "0.500". The one-argument form instead writes the alpha as an integer
// from 0 to 255.
QString AppTheme::cssColor(const QColor &color, double alpha) {
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(QString::number(alpha * color.alphaF(), 'f', 3));
}

QPalette AppTheme::palette(const ThemeLook &look) {
    QPalette p;
    const QColor white(Qt::white);
    // Window and Highlight are what current() reads back, so they must stay the background and the
    // primary.
    p.setColor(QPalette::Window, look.background());
    p.setColor(QPalette::WindowText, look.textPrimary());
    p.setColor(QPalette::Base, look.surfaceAlt());
    p.setColor(QPalette::AlternateBase, look.surface());
    p.setColor(QPalette::Text, look.textPrimary());
    p.setColor(QPalette::PlaceholderText, look.textSecondary());
    p.setColor(QPalette::Button, look.surface());
    p.setColor(QPalette::ButtonText, look.textPrimary());
    p.setColor(QPalette::BrightText, white);
    p.setColor(QPalette::Highlight, look.primaryColor());
    p.setColor(QPalette::HighlightedText, white);
    p.setColor(QPalette::ToolTipBase, look.surface());
    p.setColor(QPalette::ToolTipText, look.textPrimary());
    p.setColor(QPalette::Link, look.accent());
    p.setColor(QPalette::LinkVisited, look.accent());
    p.setColor(QPalette::Light, look.surfaceAlt());
    p.setColor(QPalette::Midlight, look.surfaceAlt());
    p.setColor(QPalette::Mid, look.border());
    p.setColor(QPalette::Dark, look.border());
    p.setColor(QPalette::Shadow, look.background());
    // A disabled widget's text turns muted, while every other role keeps its active colour.
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, look.textMuted());
    return p;
}

ToolkitTheme AppTheme::toolkitTheme(const ThemeLook &look) {
    ToolkitTheme theme;
    theme.palette = palette(look);
    theme.styleSheet = styleSheet(look);
    theme.font = QFont(QStringLiteral("Segoe UI"));
    theme.font.setPixelSize(14);
    return theme;
}
