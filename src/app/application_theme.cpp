#include "app/application_theme.h"

#include <QApplication>

#include "providers/theme_provider.h"
#include "theme/app_style.h"

void applyApplicationTheme(ThemeProvider &provider) {
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!app) return;
    // Once: with a style sheet in place the application's style is a wrapper whose name tells nothing.
    static bool styled = false;
    if (!styled) {
        QApplication::setStyle(new AppStyle);
        styled = true;
    }
    const ToolkitTheme theme = provider.theme();
    QApplication::setFont(theme.font);
    QApplication::setPalette(theme.palette);
    app->setStyleSheet(theme.styleSheet);
}
