#pragma once

#include <QObject>

class ConfiguracoesProvider;

// The look chosen in the settings: mode, primary colour, logo and watermark.
class ThemeProvider : public QObject
{
    Q_OBJECT
public:
    explicit ThemeProvider(QObject *parent = nullptr);

    void carregarConfigs(const ConfiguracoesProvider &configuracoes);

signals:
    void changed();
};
