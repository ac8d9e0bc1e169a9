#pragma once

#include "widgets/placeholder_screen.h"
#include <functional>
class AppContext;

class DashboardScreen : public PlaceholderScreen {
    Q_OBJECT
public:
    // Quick actions navigate through the frame's menu selection.
    DashboardScreen(AppContext &context, std::function<void(int)> onNavigate, QWidget *parent = nullptr)
        : PlaceholderScreen(QStringLiteral("Dashboard"), parent)
        , _onNavigate(std::move(onNavigate)) {
        Q_UNUSED(context);
    }

private:
    std::function<void(int)> _onNavigate;
};
