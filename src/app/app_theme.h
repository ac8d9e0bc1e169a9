#pragma once

#include <QColor>
#include <QRgb>

// The colour tokens every screen paints with. Mode-dependent tokens follow `isDark`; the primary colour
// and its derived shades follow `_primaryColor`. Only ThemeProvider writes them.
class AppTheme
{
public:
    AppTheme() = delete;

    static inline bool isDark = true;

    static QColor primaryColor();
    static QColor accent();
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

    static inline QRgb _primaryColor = 0xFF1565C0;
};
