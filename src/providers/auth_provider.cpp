#include "providers/auth_provider.h"

AuthProvider::AuthProvider(AuthService *service, QObject *parent)
    : QObject(parent)
    , _service(service)
{
}

QCoro::Task<> AuthProvider::logout()
{
    _isAuthenticated = false;
    emit changed();
    co_return;
}
