/*
 * Builds and owns the shared services in one fixed order. Every constructor chains down to the
 * last one, which fills in anything not given: the operating system's keychain store,
 * AuthService's default store wait and SessionRestore::AtOnce. The client, auth service, auth
 * provider, theme and, later, the scale are QObject children of the context, while the print
 * service is held by a unique_ptr. Each object is handed the one built just before it, so the
 * initializer list must keep the member order of the header.
 */
#include "context/app_context.h"

#include "printing/print_service.h"
#include "providers/auth_provider.h"
#include "providers/theme_provider.h"
#include "services/api_client.h"
#include "services/auth_service.h"
#include "services/credential_store.h"
#include "services/scale_service.h"

AppContext::AppContext(QObject *parent)
    : AppContext(std::make_unique<KeychainCredentialStore>(), parent) {}

AppContext::AppContext(SessionRestore restore, QObject *parent)
    : AppContext(std::make_unique<KeychainCredentialStore>(), AuthService::defaultStoreWait, restore,
                 parent) {}

AppContext::AppContext(std::unique_ptr<CredentialStore> credentials, QObject *parent)
    : AppContext(std::move(credentials), AuthService::defaultStoreWait, parent) {}

AppContext::AppContext(std::unique_ptr<CredentialStore> credentials, std::chrono::milliseconds storeWait,
                       QObject *parent)
    : AppContext(std::move(credentials), storeWait, SessionRestore::AtOnce, parent) {}

AppContext::AppContext(std::unique_ptr<CredentialStore> credentials, std::chrono::milliseconds storeWait,
                       SessionRestore restore, QObject *parent)
    : QObject(parent)
    // The first child, so the first destroyed: it ends its requests while every provider still stands.
    , _api(new ApiClient(this))
    , _authService(new AuthService(_api, std::move(credentials), storeWait, this))
    , _authProvider(new AuthProvider(_authService, restore, this))
    , _theme(new ThemeProvider(this))
    , _printService(std::make_unique<PrintService>()) {
    // From here on every 401 answer signs the current user out, whatever the request was.
    _api->setOnUnauthorized([auth = _authProvider]() { auth->logout(); });
}

// Defined here, where PrintService is a complete type, so the unique_ptr can delete it; the print
// service goes before the QObject children are deleted.
AppContext::~AppContext() = default;

ScaleService &AppContext::scale() {
    if (!_scale) _scale = new ScaleService(ScaleService::systemPortNames, this);
    return *_scale;
}
