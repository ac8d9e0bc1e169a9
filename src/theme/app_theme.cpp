#include "theme/app_theme.h"

#include <algorithm>
#include <cmath>

namespace {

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
    if (max == 0.0 || delta == 0.0) {
        hue = 0.0;
    } else if (max == red) {
        hue = 60.0 * std::fmod((green - blue) / delta, 6.0);
        if (hue < 0.0) hue += 360.0;
    } else if (max == green) {
        hue = 60.0 * ((blue - red) / delta + 2.0);
    } else {
        hue = 60.0 * ((red - green) / delta + 4.0);
    }
    const double lightness = (max + min) / 2.0;
    const double saturation =
        lightness == 1.0 ? 0.0 : std::clamp(delta / (1.0 - std::abs(2.0 * lightness - 1.0)), 0.0, 1.0);
    return {static_cast<double>(qAlpha(color)), hue, std::isnan(saturation) ? 0.0 : saturation, lightness};
}

QRgb fromHsl(const Hsl &hsl) {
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
    const auto channel = [match](double v) {
        return std::clamp(static_cast<int>(std::lround((v + match) * 255.0)), 0, 255);
    };
    return qRgba(channel(r), channel(g), channel(b), static_cast<int>(hsl.alpha));
}

QRgb scaleLightness(QRgb color, double factor, double max) {
    Hsl hsl = toHsl(color);
    hsl.lightness = std::clamp(hsl.lightness * factor, 0.0, max);
    return fromHsl(hsl);
}

QColor pick(QRgb dark, QRgb light) {
    return QColor::fromRgba(AppTheme::isDark ? dark : light);
}

} // namespace

QColor AppTheme::primaryColor() {
    return QColor::fromRgba(_primaryColor);
}
QColor AppTheme::accent() {
    return QColor::fromRgba(scaleLightness(_primaryColor, 1.15, 0.85));
}
QColor AppTheme::primaryDark() {
    return QColor::fromRgba(scaleLightness(_primaryColor, 0.55, 1.0));
}

QColor AppTheme::background() {
    return pick(0xFF0D1117, 0xFFF5F6FA);
}
QColor AppTheme::surface() {
    return pick(0xFF161B22, 0xFFFFFFFF);
}
QColor AppTheme::surfaceAlt() {
    return pick(0xFF222D3D, 0xFFF1F5F9);
}
QColor AppTheme::border() {
    return pick(0xFF30363D, 0xFFE2E8F0);
}
QColor AppTheme::textPrimary() {
    return pick(0xFFE6EDF3, 0xFF1A1A2E);
}
QColor AppTheme::textSecondary() {
    return pick(0xFF8B949E, 0xFF64748B);
}
QColor AppTheme::textMuted() {
    return pick(0xFF6E7681, 0xFF94A3B8);
}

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
    const uint value = hex.right(8).toUInt(&ok, 16);
    if (!ok) return std::nullopt;
    return static_cast<QRgb>(value);
}

QString AppTheme::_colorToHex(QRgb color) {
    return QLatin1Char('#') + QStringLiteral("%1").arg(color & 0xFFFFFF, 6, 16, QLatin1Char('0')).toLower();
}

QString AppTheme::cssColor(const QColor &color) {
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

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

QString AppTheme::cssColor(const QColor &color, double alpha) {
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(QString::number(alpha * color.alphaF(), 'f', 3));
}

QPalette AppTheme::palette() {
    QPalette p;
    const QColor white(Qt::white);
    p.setColor(QPalette::Window, background());
    p.setColor(QPalette::WindowText, textPrimary());
    p.setColor(QPalette::Base, surfaceAlt());
    p.setColor(QPalette::AlternateBase, surface());
    p.setColor(QPalette::Text, textPrimary());
    p.setColor(QPalette::PlaceholderText, textSecondary());
    p.setColor(QPalette::Button, surface());
    p.setColor(QPalette::ButtonText, textPrimary());
    p.setColor(QPalette::BrightText, white);
    p.setColor(QPalette::Highlight, primaryColor());
    p.setColor(QPalette::HighlightedText, white);
    p.setColor(QPalette::ToolTipBase, surface());
    p.setColor(QPalette::ToolTipText, textPrimary());
    p.setColor(QPalette::Link, accent());
    p.setColor(QPalette::LinkVisited, accent());
    p.setColor(QPalette::Light, surfaceAlt());
    p.setColor(QPalette::Midlight, surfaceAlt());
    p.setColor(QPalette::Mid, border());
    p.setColor(QPalette::Dark, border());
    p.setColor(QPalette::Shadow, background());
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, textMuted());
    return p;
}

ToolkitTheme AppTheme::darkTheme() {
    ToolkitTheme theme;
    theme.palette = palette();
    theme.styleSheet = styleSheet();
    theme.font = QFont(QStringLiteral("Segoe UI"));
    theme.font.setPixelSize(14);
    return theme;
}
