#include "screens/login/login_screen.h"

LoginScreen::LoginScreen(AppContext &context, QWidget *parent)
    : QWidget(parent)
    , _context(context)
{
}
