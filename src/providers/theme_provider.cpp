#include "providers/theme_provider.h"

ThemeProvider::ThemeProvider(QObject *parent)
    : QObject(parent)
{
}

void ThemeProvider::carregarConfigs(const ConfiguracoesProvider &)
{
    emit changed();
}
