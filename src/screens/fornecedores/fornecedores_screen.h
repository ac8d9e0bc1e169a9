#pragma once

#include "widgets/placeholder_screen.h"
class AppContext;

class FornecedoresScreen : public PlaceholderScreen {
    Q_OBJECT
public:
    explicit FornecedoresScreen(AppContext &context, QWidget *parent = nullptr)
        : PlaceholderScreen(QStringLiteral("Fornecedores"), parent) {
        Q_UNUSED(context);
    }
};
