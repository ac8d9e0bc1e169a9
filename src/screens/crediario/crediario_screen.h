#pragma once

#include "widgets/placeholder_screen.h"
class AppContext;

class CrediarioScreen : public PlaceholderScreen {
    Q_OBJECT
public:
    explicit CrediarioScreen(AppContext &context, QWidget *parent = nullptr)
        : PlaceholderScreen(QStringLiteral("Crediario"), parent) {
        Q_UNUSED(context);
    }
};
