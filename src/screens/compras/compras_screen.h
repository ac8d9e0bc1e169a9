#pragma once

#include "widgets/placeholder_screen.h"
class AppContext;

class ComprasScreen : public PlaceholderScreen {
    Q_OBJECT
public:
    explicit ComprasScreen(AppContext &context, QWidget *parent = nullptr)
        : PlaceholderScreen(QStringLiteral("Compras"), parent) {
        Q_UNUSED(context);
    }
};
