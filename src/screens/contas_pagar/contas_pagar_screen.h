#pragma once

#include "widgets/placeholder_screen.h"
class AppContext;

class ContasPagarScreen : public PlaceholderScreen {
    Q_OBJECT
public:
    explicit ContasPagarScreen(AppContext &context, QWidget *parent = nullptr)
        : PlaceholderScreen(QStringLiteral("Contas a Pagar"), parent) {
        Q_UNUSED(context);
    }
};
