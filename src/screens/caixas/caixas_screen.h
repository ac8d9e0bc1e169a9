#pragma once

#include "widgets/placeholder_screen.h"

class AppContext;

// The cash registers screen (menu entry 9).
class CaixasScreen : public PlaceholderScreen
{
    Q_OBJECT
public:
    explicit CaixasScreen(AppContext &context, QWidget *parent = nullptr)
        : PlaceholderScreen(QStringLiteral("Caixas"), parent)
    {
        Q_UNUSED(context);
    }
};
