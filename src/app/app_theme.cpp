/*
 * Turns one on/off dark flag and one primary colour into everything the toolkit needs to draw:
 * colour tokens, a palette, a style sheet and a font. Mode-dependent tokens choose between a fixed
 * dark and a fixed light value through `pick`. Accent and primaryDark come from scaling the
 * primary colour's HSL lightness, through toHsl and fromHsl. palette() and styleSheet() read the
 * tokens again on every call, so each result reflects `isDark` and `_primaryColor` as they stand
 * at that moment. darkTheme bundles both with a font, and the hex helpers convert between text and
 * QRgb.
 */
#include "app/app_theme.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>

namespace {

// Hue, saturation and lightness are fractions or degrees, but alpha keeps the raw 0 to 255 channel
// value, so fromHsl can hand it back unchanged.
struct Hsl {
    double alpha;
    double hue;        // degrees, 0 to 360
    double saturation; // 0 to 1
    double lightness;  // 0 to 1
};

// Standard RGB to HSL conversion. Example for 0xFF1565C0: channels 0.082, 0.396 and 0.753, so blue
// is the maximum and delta is 0.671. That gives hue 60 × ((0.082 − 0.396) / 0.671 + 4) ≈ 212,
// lightness ≈ 0.418 and saturation ≈ 0.671 / 0.835 ≈ 0.80.
Hsl toHsl(QRgb color) {
    const double red = qRed(color) / 255.0;
    const double green = qGreen(color) / 255.0;
    const double blue = qBlue(color) / 255.0;
    const double max = std::max({red, green, blue});
    const double min = std::min({red, green, blue});
    const double delta = max - min;

    double hue = 0.0;
    // Grey, black and white have no defined hue, so 0 is used; saturation then works out to 0 and
    // the hue is never read.
    if (max == 0.0 || delta == 0.0) {
        hue = 0.0;
    } else if (max == red) {
        // fmod keeps the sign of its argument, so green below blue gives a negative hue. For
        // example, −0.5 becomes −30, which is wrapped to 330.
        hue = 60.0 * std::fmod((green - blue) / delta, 6.0);
        if (hue < 0.0) hue += 360.0;
    } else if (max == green) {
        hue = 60.0 * ((blue - red) / delta + 2.0);
    } else {
        hue = 60.0 * ((red - green) / delta + 4.0);
    }
    const double lightness = (max + min) / 2.0;
    // White (lightness 1) would divide by zero, so it is caught here. Black (lightness 0) gives
    // 0/0, and the resulting NaN is turned into 0 on the return line.
    const double saturation =
        lightness == 1.0 ? 0.0 : std::clamp(delta / (1.0 - std::abs(2.0 * lightness - 1.0)), 0.0, 1.0);
    return {static_cast<double>(qAlpha(color)), hue, std::isnan(saturation) ? 0.0 : saturation, lightness};
}

// The inverse of toHsl. Chroma is the spread between the strongest and weakest channel.
// `secondary` is the middle channel's share within the 60° sector, and `match` lifts all three
// channels to the requested lightness.
QRgb fromHsl(const Hsl &hsl) {
    const double chroma = (1.0 - std::abs(2.0 * hsl.lightness - 1.0)) * hsl.saturation;
    const double h = hsl.hue / 60.0;
    const double secondary = chroma * (1.0 - std::abs(std::fmod(h, 2.0) - 1.0));
    const double match = hsl.lightness - chroma / 2.0;
    double r = 0, g = 0, b = 0;
    // Chooses which channels get chroma and secondary from the 60° sector the hue falls in. A hue
    // of 360 or more lands in the last sector.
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
    // Rounds each channel to the nearest integer and clamps it into 0 to 255, so floating-point
    // drift cannot wrap a channel.
    const auto channel = [match](double v) {
        return std::clamp(static_cast<int>(std::lround((v + match) * 255.0)), 0, 255);
    };
    return qRgba(channel(r), channel(g), channel(b), static_cast<int>(hsl.alpha));
}

// Multiplies lightness by `factor`, then caps it at `max` and at 0. Hue, saturation and alpha pass
// through unchanged. With the default primary colour (lightness ≈ 0.418), a factor of 1.15 gives ≈
// 0.480 and a factor of 0.55 gives ≈ 0.230.
QRgb scaleLightness(QRgb color, double factor, double max) {
    Hsl hsl = toHsl(color);
    hsl.lightness = std::clamp(hsl.lightness * factor, 0.0, max);
    return fromHsl(hsl);
}

// A small arrow drawn once per colour into a folder that lives as long as the program: style sheets take
// images only from files.
QString arrowImage(const QColor &color, bool up) {
    // Created on the first call and kept until the program exits, when QTemporaryDir removes the
    // folder and its images.
    static QTemporaryDir folder;
    // The file name holds the direction and all eight ARGB hex digits. A different colour
    // therefore gets its own file, and an image already written is never reused for another
    // colour.
    const QString path = folder.filePath(QStringLiteral("arrow-%1-%2.png")
                                             .arg(up ? QLatin1String("up") : QLatin1String("down"))
                                             .arg(color.rgba(), 8, 16, QLatin1Char('0')));
    // An image is drawn only when its file is not on disk yet. Later style sheets built with the
    // same colour reuse the file.
    if (!QFile::exists(path)) {
        // Drawn at 20×12, twice the 10×6 size the style sheet asks for.
        QImage image(20, 12, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        // Two triangles spanning the image with a one-pixel margin: the tip points down at (10,
        // 11) or up at (10, 1).
        const QPolygonF down{QPointF(1, 1), QPointF(19, 1), QPointF(10, 11)};
        const QPolygonF upward{QPointF(1, 11), QPointF(19, 11), QPointF(10, 1)};
        painter.drawPolygon(up ? upward : down);
        // The painter is ended before saving, so all drawing has reached the image when it is
        // written.
        painter.end();
        image.save(path);
    }
    return path;
}

// Reads `isDark` on each call, so every mode-dependent token below follows the flag at the moment
// it is asked for.
QColor pick(QRgb dark, QRgb light) {
    return QColor::fromRgba(AppTheme::isDark ? dark : light);
}

} // namespace

QColor AppTheme::primaryColor() {
    return QColor::fromRgba(_primaryColor);
}
QColor AppTheme::accent() {
    // Lighter by 15%, but never above lightness 0.85, so a light primary colour still yields a
    // visible hover shade instead of near-white.
    return QColor::fromRgba(scaleLightness(_primaryColor, 1.15, 0.85));
}
QColor AppTheme::primaryDark() {
    // Lightness times 0.55; the cap of 1.0 never applies since the factor is below 1.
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

// Accepts text with or without a '#', and with six or eight hex digits. Six digits get an opaque
// "FF" alpha in front: "#1565C0" becomes "FF1565C0", which is 0xFF1565C0. Empty text or any
// non-hex character answers nullopt.
std::optional<QRgb> AppTheme::_hexToColor(const QString &text) {
    QString hex = text;
    const qsizetype hash = hex.indexOf(QLatin1Char('#'));
    // Only the first '#' is removed; a second one fails the digit check below.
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

// Drops the alpha byte and writes six lowercase digits: 0xFF1565C0 becomes "#1565c0". Read back
// through _hexToColor, the result is always opaque.
QString AppTheme::_colorToHex(QRgb color) {
    return QLatin1Char('#') + QStringLiteral("%1").arg(color & 0xFFFFFF, 6, 16, QLatin1Char('0')).toLower();
}

// Writes the colour as a style-sheet rgba() with alpha as an integer from 0 to 255. For example,
// the hover tint becomes "rgba(21, 101, 192, 30)" for the default primary colour.
QString AppTheme::cssColor(const QColor &color) {
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

// Maps the tokens onto palette roles for widgets the style sheet does not cover. Input fields
// (Base) get surfaceAlt, while AlternateBase, buttons and tooltips get surface.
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
    // Only the text roles get a disabled colour; every other role keeps its value when disabled.
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, textMuted());
    return p;
}

// Builds the whole sheet from scratch on every call. Each token is read once up front, so a mode
// or primary-colour change shows up only after the sheet is rebuilt and applied again.
QString AppTheme::styleSheet() {
    const QString primary = cssColor(primaryColor());
    const QString accentC = cssColor(accent());
    const QString darkC = cssColor(primaryDark());
    const QString bg = cssColor(background());
    const QString surf = cssColor(surface());
    const QString alt = cssColor(surfaceAlt());
    const QString line = cssColor(border());
    const QString text = cssColor(textPrimary());
    const QString secondary = cssColor(textSecondary());
    const QString muted = cssColor(textMuted());
    const QString dangerC = cssColor(danger());
    const QString successC = cssColor(success());
    const QString warningC = cssColor(warning());
    // Primary colour at alpha 30 (about 12% opacity), used for hover and selection tints that must
    // let the text underneath stay readable.
    QColor hover = primaryColor();
    hover.setAlpha(30);
    const QString highlight = cssColor(hover);

    QString css;
    // Appends one "selector { body }" line. Later rules win over earlier ones of equal
    // specificity, so their order matters.
    const auto rule = [&css](const QString &selector, const QString &body) {
        css += selector + QStringLiteral(" { ") + body + QStringLiteral(" }\n");
    };

    rule(QStringLiteral("QWidget"), QStringLiteral("color: %1;").arg(text));
    rule(QStringLiteral("QDialog, QMessageBox"), QStringLiteral("background: %1;").arg(surf));

    // Cards and dividers.
    rule(QStringLiteral("QFrame[card=\"true\"]"),
         QStringLiteral("background: %1; border: 1px solid %2; border-radius: 6px;").arg(surf, line));
    rule(QStringLiteral("QFrame[card=\"true\"] QLabel"),
         QStringLiteral("background: transparent; border: none;"));
    // frameShape 4 and 5 are QFrame's horizontal and vertical lines; they are drawn as one-pixel
    // strokes in the border colour.
    rule(QStringLiteral("QFrame[frameShape=\"4\"], QFrame[frameShape=\"5\"]"),
         QStringLiteral("color: %1; background: %1; border: none; max-height: 1px;").arg(line));

    // Buttons: filled in the primary colour by default.
    rule(QStringLiteral("QPushButton"),
         QStringLiteral("background: %1; color: white; border: none; border-radius: 6px; padding: 8px 16px;"
                        " font-size: 14px; font-weight: 600; min-height: 20px;")
             .arg(primary));
    // Hover lightens to the accent and pressed darkens to primaryDark, both derived from the same
    // primary colour.
    rule(QStringLiteral("QPushButton:hover"), QStringLiteral("background: %1;").arg(accentC));
    rule(QStringLiteral("QPushButton:pressed"), QStringLiteral("background: %1;").arg(darkC));
    rule(QStringLiteral("QPushButton:disabled"),
         QStringLiteral("background: %1; color: %2;").arg(line, muted));
    // Widgets opt into a variant through their `variant` property. Without it, a button keeps the
    // filled primary look above.
    rule(QStringLiteral("QPushButton[variant=\"outlined\"]"),
         QStringLiteral("background: transparent; color: %1; border: 1px solid %2;").arg(text, line));
    rule(QStringLiteral("QPushButton[variant=\"outlined\"]:hover"),
         QStringLiteral("background: %1;").arg(alt));
    rule(QStringLiteral("QPushButton[variant=\"outlined\"]:disabled"),
         QStringLiteral("background: transparent; color: %1;").arg(muted));
    rule(QStringLiteral("QPushButton[variant=\"text\"]"),
         QStringLiteral("background: transparent; color: %1; border: none; font-weight: 500;").arg(accentC));
    rule(QStringLiteral("QPushButton[variant=\"text\"]:hover"),
         QStringLiteral("background: %1;").arg(highlight));
    rule(QStringLiteral("QPushButton[variant=\"text\"]:disabled"),
         QStringLiteral("background: transparent; color: %1;").arg(muted));
    rule(QStringLiteral("QPushButton[variant=\"danger\"]"),
         QStringLiteral("background: %1; color: white;").arg(dangerC));
    rule(QStringLiteral("QPushButton[variant=\"danger\"]:disabled"),
         QStringLiteral("background: %1; color: %2;").arg(line, muted));
    rule(QStringLiteral("QPushButton[variant=\"success\"]"),
         QStringLiteral("background: %1; color: white;").arg(successC));
    // lighter(110) raises the success colour's brightness by 10% for hover.
    rule(QStringLiteral("QPushButton[variant=\"success\"]:hover"),
         QStringLiteral("background: %1;").arg(cssColor(success().lighter(110))));
    rule(QStringLiteral("QPushButton[variant=\"success\"]:disabled"),
         QStringLiteral("background: %1; color: %2;").arg(line, muted));
    rule(QStringLiteral("QToolButton"),
         QStringLiteral("color: %1; background: transparent; border: none; border-radius: 6px; padding: 4px;")
             .arg(secondary));
    rule(QStringLiteral("QToolButton:hover"), QStringLiteral("background: %1;").arg(alt));

    // Text inputs: filled, outlined, the primary colour with focus and danger on an error.
    const QString inputs = QStringLiteral("QLineEdit, QTextEdit, QPlainTextEdit, QSpinBox, QDoubleSpinBox, "
                                          "QComboBox, QDateEdit, QDateTimeEdit");
    rule(inputs, QStringLiteral(
                     "background: %1; color: %2; border: 1px solid %3; border-radius: 6px; padding: 7px 10px;"
                     " selection-background-color: %4; selection-color: white; font-size: 14px;")
                     .arg(alt, text, line, primary));
    // A suffix after a comma-separated selector would apply only to the last selector, so it is
    // appended to each one. For example, ":focus" gives "QLineEdit:focus, QTextEdit:focus, …".
    const auto each = [&inputs](const QString &suffix) {
        QStringList parts = inputs.split(QStringLiteral(", "));
        for (QString &p : parts)
            p += suffix;
        return parts.join(QStringLiteral(", "));
    };
    // The border grows by one pixel on focus, and the padding shrinks by one (7/10 to 6/9), so the
    // text does not move.
    rule(each(QStringLiteral(":focus")),
         QStringLiteral("border: 2px solid %1; padding: 6px 9px;").arg(primary));
    rule(each(QStringLiteral("[error=\"true\"]")), QStringLiteral("border: 1px solid %1;").arg(dangerC));
    // Keeps the danger colour on a focused field in error, which would otherwise take the primary
    // focus border from the rule above.
    rule(each(QStringLiteral("[error=\"true\"]:focus")),
         QStringLiteral("border: 2px solid %1;").arg(dangerC));
    rule(each(QStringLiteral(":disabled")), QStringLiteral("color: %1;").arg(muted));
    // A style sheet on these inputs hides the style's own arrows: small images in the secondary text colour.
    rule(QStringLiteral("QComboBox::drop-down, QDateEdit::drop-down, QDateTimeEdit::drop-down"),
         QStringLiteral(
             "border: none; width: 24px; subcontrol-origin: padding; subcontrol-position: center right;"));
    // Writes the arrow images to disk during style-sheet building if a file for this colour is not
    // there yet.
    rule(QStringLiteral("QComboBox::down-arrow, QDateEdit::down-arrow, QDateTimeEdit::down-arrow, "
                        "QSpinBox::down-arrow, QDoubleSpinBox::down-arrow"),
         QStringLiteral("image: url(%1); width: 10px; height: 6px;").arg(arrowImage(textSecondary(), false)));
    rule(QStringLiteral("QSpinBox::up-arrow, QDoubleSpinBox::up-arrow"),
         QStringLiteral("image: url(%1); width: 10px; height: 6px;").arg(arrowImage(textSecondary(), true)));
    rule(QStringLiteral("QSpinBox::up-button, QSpinBox::down-button, QDoubleSpinBox::up-button, "
                        "QDoubleSpinBox::down-button"),
         QStringLiteral("border: none; background: transparent; width: 20px;"));
    rule(QStringLiteral("QComboBox QAbstractItemView"),
         QStringLiteral(
             "background: %1; border: 1px solid %2; selection-background-color: %3; selection-color: %4;")
             .arg(surf, line, highlight, text));

    // Text tones and the text scale.
    const QList<std::pair<const char *, QString>> tones = {
        {"secondary", secondary}, {"muted", muted},      {"accent", accentC},  {"primary", primary},
        {"danger", dangerC},      {"success", successC}, {"warning", warningC}};
    // One rule per tone, for example QLabel[tone="muted"] { color: … }.
    for (const auto &[name, colour] : tones)
        rule(QStringLiteral("QLabel[tone=\"%1\"]").arg(QLatin1String(name)),
             QStringLiteral("color: %1;").arg(colour));
    // Font size in pixels, weight and whether the style also takes the secondary text colour,
    // matched through a label's `textStyle` property.
    const struct {
        const char *name;
        int size;
        int weight;
        bool secondaryText;
    } scale[] = {
        {"displayLarge", 32, 700, false},   {"displayMedium", 28, 700, false},
        {"displaySmall", 24, 700, false},   {"headlineLarge", 22, 700, false},
        {"headlineMedium", 20, 700, false}, {"headlineSmall", 18, 600, false},
        {"titleLarge", 18, 600, false},     {"titleMedium", 16, 600, false},
        {"titleSmall", 14, 600, false},     {"bodyLarge", 16, 400, false},
        {"bodyMedium", 14, 400, false},     {"bodySmall", 12, 400, true},
        {"labelLarge", 14, 600, false},     {"labelMedium", 12, 500, true},
        {"labelSmall", 11, 500, true},
    };
    // For example, bodySmall becomes "font-size: 12px; font-weight: 400; color: <secondary>;".
    for (const auto &s : scale) {
        QString body = QStringLiteral("font-size: %1px; font-weight: %2;").arg(s.size).arg(s.weight);
        if (s.secondaryText) body += QStringLiteral(" color: %1;").arg(secondary);
        rule(QStringLiteral("QLabel[textStyle=\"%1\"]").arg(QLatin1String(s.name)), body);
    }

    // Tables, lists and tabs.
    rule(QStringLiteral("QTableView, QTreeView, QListView"),
         QStringLiteral(
             "background: %1; alternate-background-color: %1; color: %2; border: 1px solid %3;"
             " gridline-color: %3; selection-background-color: %4; selection-color: %2; font-size: 14px;")
             .arg(surf, text, line, highlight));
    // Headers sit on the page background, set apart from the surface-coloured cells by a bottom
    // border.
    rule(QStringLiteral("QHeaderView::section"),
         QStringLiteral("background: %1; color: %2; font-size: 12px; font-weight: 600; border: none;"
                        " border-bottom: 1px solid %3; padding: 8px;")
             .arg(bg, secondary, line));
    rule(QStringLiteral("QTableCornerButton::section"),
         QStringLiteral("background: %1; border: none;").arg(bg));
    rule(QStringLiteral("QTabWidget::pane"), QStringLiteral("border: none;"));
    // Every tab carries a transparent two-pixel underline, so the selected tab's coloured
    // underline does not change its height.
    rule(QStringLiteral("QTabBar::tab"),
         QStringLiteral("background: transparent; color: %1; padding: 8px 16px; border: none;"
                        " border-bottom: 2px solid transparent;")
             .arg(secondary));
    rule(QStringLiteral("QTabBar::tab:selected"),
         QStringLiteral("color: %1; border-bottom: 2px solid %1;").arg(primary));

    // Menus, tooltips, progress and scroll bars.
    rule(QStringLiteral("QMenu"),
         QStringLiteral("background: %1; border: 1px solid %2; padding: 4px;").arg(surf, line));
    rule(QStringLiteral("QMenu::item"), QStringLiteral("padding: 6px 16px; border-radius: 4px;"));
    rule(QStringLiteral("QMenu::item:selected"), QStringLiteral("background: %1;").arg(highlight));
    rule(QStringLiteral("QToolTip"),
         QStringLiteral("background: %1; color: %2; border: 1px solid %3; font-size: 12px; padding: 4px;")
             .arg(surf, text, line));
    // A four-pixel bar; transparent text hides the percentage label.
    rule(QStringLiteral("QProgressBar"),
         QStringLiteral(
             "background: %1; border: none; border-radius: 2px; max-height: 4px; color: transparent;")
             .arg(line));
    rule(QStringLiteral("QProgressBar::chunk"),
         QStringLiteral("background: %1; border-radius: 2px;").arg(primary));
    rule(QStringLiteral("QScrollArea"), QStringLiteral("background: transparent; border: none;"));
    // Makes the scroll area's viewport and the content widget inside it transparent, so the page
    // background shows through.
    rule(QStringLiteral("QScrollArea > QWidget > QWidget"), QStringLiteral("background: transparent;"));
    rule(QStringLiteral("QScrollBar:vertical"),
         QStringLiteral("background: transparent; width: 6px; margin: 0;"));
    rule(QStringLiteral("QScrollBar:horizontal"),
         QStringLiteral("background: transparent; height: 6px; margin: 0;"));
    rule(QStringLiteral("QScrollBar::handle"),
         QStringLiteral("background: %1; border-radius: 3px; min-height: 24px; min-width: 24px;").arg(line));
    // Zero size removes the scroll bars' step arrows, leaving only the handle.
    rule(QStringLiteral("QScrollBar::add-line, QScrollBar::sub-line"),
         QStringLiteral("width: 0; height: 0;"));
    rule(QStringLiteral("QScrollBar::add-page, QScrollBar::sub-page"),
         QStringLiteral("background: transparent;"));

    // Date pickers: a primary header with white text.
    rule(QStringLiteral("QCalendarWidget QWidget#qt_calendar_navigationbar"),
         QStringLiteral("background: %1;").arg(primary));
    rule(QStringLiteral("QCalendarWidget QToolButton"),
         QStringLiteral("color: white; background: transparent;"));
    rule(QStringLiteral("QCalendarWidget QAbstractItemView"),
         QStringLiteral("background: %1; color: %2; selection-background-color: %3; selection-color: white;")
             .arg(surf, text, primary));
    rule(QStringLiteral("QCalendarWidget QAbstractItemView:disabled"),
         QStringLiteral("color: %1;").arg(muted));

    // The complete sheet, one rule a line.
    return css;
}

// Despite its name, the palette and sheet come from the current `isDark` and primary colour, so
// light mode yields a light theme. The font is Segoe UI at 14 pixels.
ToolkitTheme AppTheme::darkTheme() {
    ToolkitTheme theme;
    theme.palette = palette();
    theme.styleSheet = styleSheet();
    theme.font = QFont(QStringLiteral("Segoe UI"));
    theme.font.setPixelSize(14);
    return theme;
}
