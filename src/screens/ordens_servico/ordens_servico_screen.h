#pragma once

#include "widgets/placeholder_screen.h"
class AppContext;

class OrdensServicoScreen : public PlaceholderScreen {
    Q_OBJECT
public:
    explicit OrdensServicoScreen(AppContext &context, QWidget *parent = nullptr)
        : PlaceholderScreen(QStringLiteral("Ordens de Servico"), parent) {
        Q_UNUSED(context);
    }
};
