#include "app/app_context.h"

#include "providers/auth_provider.h"
#include "providers/theme_provider.h"
#include "services/api_client.h"
#include "services/auth_service.h"

AppContext::AppContext(QObject *parent)
    : QObject(parent)
    , _api(new ApiClient(this))
    , _authService(new AuthService(_api, this))
    , _authProvider(new AuthProvider(_authService, this))
    , _theme(new ThemeProvider(this))
{
    // From here on every 401 answer signs the current user out, whatever the request was.
    _api->setOnUnauthorized([auth = _authProvider]() { auth->logout(); });
}

AppContext::~AppContext() = default;
