#pragma once

#include "widgets/placeholder_screen.h"
class AppContext;

class RelatoriosScreen : public PlaceholderScreen {
    Q_OBJECT
public:
    explicit RelatoriosScreen(AppContext &context, QWidget *parent = nullptr)
        : PlaceholderScreen(QStringLiteral("Relatorios"), parent) {
        Q_UNUSED(context);
    }
};
