#pragma once

#include "widgets/placeholder_screen.h"
class AppContext;

class ConfiguracoesScreen : public PlaceholderScreen {
    Q_OBJECT
public:
    explicit ConfiguracoesScreen(AppContext &context, QWidget *parent = nullptr)
        : PlaceholderScreen(QStringLiteral("Configuracoes"), parent) {
        Q_UNUSED(context);
    }
};
