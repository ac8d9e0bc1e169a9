#include "screens/shell/app_shell.h"

AppShell::AppShell(AppContext &context, QWidget *parent)
    : QWidget(parent)
    , _context(context)
{
}
