#pragma once

#include "widgets/placeholder_screen.h"
class AppContext;

class ClientesScreen : public PlaceholderScreen {
    Q_OBJECT
public:
    explicit ClientesScreen(AppContext &context, QWidget *parent = nullptr)
        : PlaceholderScreen(QStringLiteral("Clientes"), parent) {
        Q_UNUSED(context);
    }
};
