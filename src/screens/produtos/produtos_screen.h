#pragma once

#include "widgets/placeholder_screen.h"
class AppContext;

class ProdutosScreen : public PlaceholderScreen {
    Q_OBJECT
public:
    explicit ProdutosScreen(AppContext &context, QWidget *parent = nullptr)
        : PlaceholderScreen(QStringLiteral("Produtos"), parent) {
        Q_UNUSED(context);
    }
};
