#pragma once

#include "widgets/placeholder_screen.h"
class AppContext;

class ContasReceberScreen : public PlaceholderScreen {
    Q_OBJECT
public:
    explicit ContasReceberScreen(AppContext &context, QWidget *parent = nullptr)
        : PlaceholderScreen(QStringLiteral("Contas a Receber"), parent) {
        Q_UNUSED(context);
    }
};
