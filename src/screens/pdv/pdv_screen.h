#pragma once

#include <QWidget>

#include <functional>

class AppContext;

// The checkout, shown alone and full screen. Until the sale screen lands it only offers its way back:
// Esc or the header's menu button run the exit callback.
class PdvScreen : public QWidget {
    Q_OBJECT
public:
    PdvScreen(AppContext &context, std::function<void()> onExit, QWidget *parent = nullptr);

private:
    AppContext &_context;
    std::function<void()> _onExit;
};
