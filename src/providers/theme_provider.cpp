/*
 * Holds the look settings as plain members. carregarConfigs fills them from the configuration
 * provider, and each setter changes one of them. Every setter emits changed() before its save is
 * awaited, so the screen follows at once and a failed save leaves the new value in force. Opacity
 * passes through clampOpacity on both paths, so any value read or set is pulled into 0.01 to 0.15.
 */
#include "providers/theme_provider.h"

#include <algorithm>
#include <cmath>

#include "providers/configuracoes_provider.h"

namespace {

// Example: 0.2 becomes 0.15 and 0.001 becomes 0.01.
double clampOpacity(double value) {
    return std::clamp(value, ThemeProvider::minWatermarkOpacity, ThemeProvider::maxWatermarkOpacity);
}

} // namespace

ThemeProvider::ThemeProvider(QObject *parent)
    : QObject(parent) {}

ToolkitTheme ThemeProvider::theme() const {
    // Built anew on each call from the current mode and colour.
    return AppTheme::toolkitTheme({_isDark, _primaryColor});
}

void ThemeProvider::carregarConfigs(const ConfiguracoesProvider &configuracoes) {
    const QString modo = configuracoes.getConfig(QStringLiteral("tema_modo"), QStringLiteral("dark"));
    const QString cor =
        configuracoes.getConfig(QStringLiteral("tema_cor_primaria"), QStringLiteral("#1565c0"));
    const QString logo = configuracoes.getConfig(QStringLiteral("logo_path"), QString());
    const QString watermark =
        configuracoes.getConfig(QStringLiteral("pdv_mostrar_watermark"), QStringLiteral("1"));
    const QString opacidade =
        configuracoes.getConfig(QStringLiteral("pdv_watermark_opacidade"), QStringLiteral("0.05"));

    // All or nothing: a colour that cannot be read keeps the previous look whole.
    const std::optional<QRgb> color = AppTheme::_hexToColor(cor);
    // Returning before any assignment is what keeps every value, and no signal is emitted.
    if (!color) return;

    bool parsed = false;
    const double opacity = opacidade.toDouble(&parsed);

    // Any mode other than exactly "light", an unknown word included, counts as dark.
    _isDark = modo != QLatin1String("light");
    _primaryColor = *color;
    _logoPath = logo.isEmpty() ? std::nullopt : std::optional<QString>(logo);
    // Only exactly "1" shows the watermark; any other stored text hides it.
    _showWatermark = watermark == QLatin1String("1");
    // Text that does not parse, or an infinite or NaN value, falls back to 0.05; a parsed value is
    // clamped, so "0.5" becomes 0.15.
    _watermarkOpacity = parsed && std::isfinite(opacity) ? clampOpacity(opacity) : defaultWatermarkOpacity;

    emit changed();
}

QCoro::Task<> ThemeProvider::toggleTheme(ConfiguracoesProvider &configuracoes) {
    _isDark = !_isDark;
    emit changed();
    co_await configuracoes.salvarConfig(QStringLiteral("tema_modo"),
                                        _isDark ? QStringLiteral("dark") : QStringLiteral("light"));
}

QCoro::Task<> ThemeProvider::setPrimaryColor(QColor color, ConfiguracoesProvider &configuracoes) {
    _primaryColor = color.rgba();
    emit changed();
    co_await configuracoes.salvarConfig(QStringLiteral("tema_cor_primaria"),
                                        AppTheme::_colorToHex(_primaryColor));
}

QCoro::Task<> ThemeProvider::setLogoPath(std::optional<QString> path, ConfiguracoesProvider &configuracoes) {
    _logoPath = path;
    emit changed();
    // No logo is saved as an empty text, which carregarConfigs reads back as none.
    co_await configuracoes.salvarConfig(QStringLiteral("logo_path"), path.value_or(QString()));
}

QCoro::Task<> ThemeProvider::setShowWatermark(bool show, ConfiguracoesProvider &configuracoes) {
    _showWatermark = show;
    emit changed();
    co_await configuracoes.salvarConfig(QStringLiteral("pdv_mostrar_watermark"),
                                        show ? QStringLiteral("1") : QStringLiteral("0"));
}

QCoro::Task<> ThemeProvider::setWatermarkOpacity(double opacity, ConfiguracoesProvider &configuracoes) {
    // The clamped value is what is kept and saved: 0.3 is stored as "0.15".
    _watermarkOpacity = clampOpacity(opacity);
    emit changed();
    // Numbers stored on the server are written with a point, whatever the display locale.
    co_await configuracoes.salvarConfig(QStringLiteral("pdv_watermark_opacidade"),
                                        QString::number(_watermarkOpacity, 'f', 2));
}
