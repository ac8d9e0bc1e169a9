#pragma once

#include "widgets/placeholder_screen.h"
class AppContext;

class ServicosScreen : public PlaceholderScreen {
    Q_OBJECT
public:
    explicit ServicosScreen(AppContext &context, QWidget *parent = nullptr)
        : PlaceholderScreen(QStringLiteral("Servicos"), parent) {
        Q_UNUSED(context);
    }
};
