#pragma once

#include "widgets/placeholder_screen.h"
class AppContext;

class CategoriasScreen : public PlaceholderScreen {
    Q_OBJECT
public:
    explicit CategoriasScreen(AppContext &context, QWidget *parent = nullptr)
        : PlaceholderScreen(QStringLiteral("Categorias"), parent) {
        Q_UNUSED(context);
    }
};
