#pragma once

#include "widgets/placeholder_screen.h"
class AppContext;

class DevolucoesScreen : public PlaceholderScreen {
    Q_OBJECT
public:
    explicit DevolucoesScreen(AppContext &context, QWidget *parent = nullptr)
        : PlaceholderScreen(QStringLiteral("Trocas e Devoluções"), parent) {
        Q_UNUSED(context);
    }
};
