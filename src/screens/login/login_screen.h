#pragma once

#include <QWidget>

class AppContext;

// The sign-in screen.
class LoginScreen : public QWidget
{
    Q_OBJECT
public:
    explicit LoginScreen(AppContext &context, QWidget *parent = nullptr);

private:
    AppContext &_context;
};
