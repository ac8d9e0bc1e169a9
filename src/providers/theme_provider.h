#pragma once

#include <QColor>
#include <QCoroTask>
#include <QObject>
#include <QString>

#include <optional>

#include "theme/app_theme.h"

class ConfiguracoesProvider;

// The look chosen in the settings: mode, primary colour, logo and the checkout's watermark. It reads and
// writes them through the configuration provider each call receives. Its toolkit look, once applied to the
// application, is the look AppTheme's tokens follow.
class ThemeProvider : public QObject {
    Q_OBJECT
public:
    explicit ThemeProvider(QObject *parent = nullptr);

    bool isDark() const { return _isDark; }
    QColor primaryColor() const { return QColor::fromRgba(_primaryColor); }
    const std::optional<QString> &logoPath() const { return _logoPath; }
    bool showWatermark() const { return _showWatermark; }
    double watermarkOpacity() const { return _watermarkOpacity; }

    // The toolkit look of the chosen mode and colour.
    ToolkitTheme theme() const;

    // Applies the loaded configuration and notifies once. A stored colour that is not hexadecimal leaves
    // every value as it was and notifies nothing.
    void carregarConfigs(const ConfiguracoesProvider &configuracoes);

    // Each setter changes the value, notifies, then saves its key; a failed save reaches the caller and
    // the changed value stays in force.
    QCoro::Task<> toggleTheme(ConfiguracoesProvider &configuracoes);
    QCoro::Task<> setPrimaryColor(QColor color, ConfiguracoesProvider &configuracoes);
    QCoro::Task<> setLogoPath(std::optional<QString> path, ConfiguracoesProvider &configuracoes);
    QCoro::Task<> setShowWatermark(bool show, ConfiguracoesProvider &configuracoes);
    QCoro::Task<> setWatermarkOpacity(double opacity, ConfiguracoesProvider &configuracoes);

    static constexpr double minWatermarkOpacity = 0.01;
    static constexpr double maxWatermarkOpacity = 0.15;
    static constexpr double defaultWatermarkOpacity = 0.05;

signals:
    void changed();

private:
    bool _isDark = true;
    QRgb _primaryColor = 0xFF1565C0;
    std::optional<QString> _logoPath;
    bool _showWatermark = true;
    double _watermarkOpacity = defaultWatermarkOpacity;
};
