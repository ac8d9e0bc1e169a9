#include "app/app_theme.h"

// Provisional values; the theme work fills in the real tokens and derived shades.
QColor AppTheme::primaryColor() { return QColor::fromRgba(_primaryColor); }
QColor AppTheme::accent() { return primaryColor().lighter(115); }
QColor AppTheme::primaryDark() { return primaryColor().darker(180); }
QColor AppTheme::background() { return isDark ? QColor::fromRgba(0xFF0D1117) : QColor::fromRgba(0xFFF5F6FA); }
QColor AppTheme::surface() { return isDark ? QColor::fromRgba(0xFF161B22) : QColor::fromRgba(0xFFFFFFFF); }
QColor AppTheme::surfaceAlt() { return surface(); }
QColor AppTheme::border() { return isDark ? QColor(0x30, 0x36, 0x3d) : QColor(0xd0, 0xd7, 0xde); }
QColor AppTheme::textPrimary() { return isDark ? Qt::white : Qt::black; }
QColor AppTheme::textSecondary() { return Qt::gray; }
QColor AppTheme::textMuted() { return Qt::gray; }
