#pragma once

#include "widgets/placeholder_screen.h"
class AppContext;

class EstoqueScreen : public PlaceholderScreen {
    Q_OBJECT
public:
    explicit EstoqueScreen(AppContext &context, QWidget *parent = nullptr)
        : PlaceholderScreen(QStringLiteral("Estoque"), parent) {
        Q_UNUSED(context);
    }
};
