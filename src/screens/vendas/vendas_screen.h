#pragma once

#include "widgets/placeholder_screen.h"
class AppContext;

class VendasScreen : public PlaceholderScreen {
    Q_OBJECT
public:
    explicit VendasScreen(AppContext &context, QWidget *parent = nullptr)
        : PlaceholderScreen(QStringLiteral("Vendas"), parent) {
        Q_UNUSED(context);
    }
};
