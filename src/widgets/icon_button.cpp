/*
 * Sets up an auto-raised tool button with a 22-pixel icon, coloured once when made, its text
 * serving as tooltip and accessible name.
 */
#include "widgets/icon_button.h"

#include "theme/app_theme.h"
#include "widgets/icons.h"

IconButton::IconButton(const QString &icone, const QString &texto, QWidget *parent)
    : QToolButton(parent) {
    setIcon(Icons::icon(icone, AppTheme::textSecondary(), 22));
    setIconSize(QSize(22, 22));
    setToolTip(texto);
    setAccessibleName(texto);
    setAutoRaise(true);
}
