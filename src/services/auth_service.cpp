#include "services/auth_service.h"

AuthService::AuthService(ApiClient *api, QObject *parent)
    : QObject(parent)
    , _api(api)
{
}
