#pragma once

#include "widgets/placeholder_screen.h"
class AppContext;

class ConsignacoesScreen : public PlaceholderScreen {
    Q_OBJECT
public:
    explicit ConsignacoesScreen(AppContext &context, QWidget *parent = nullptr)
        : PlaceholderScreen(QStringLiteral("Consignações"), parent) {
        Q_UNUSED(context);
    }
};
