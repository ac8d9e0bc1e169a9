#pragma once

#include <QObject>

#include <chrono>
#include <memory>
#include <typeindex>
#include <unordered_map>

class ApiClient;
class AuthService;
class CredentialStore;
class AuthProvider;
class PrintService;
class ScaleService;
class ThemeProvider;
enum class SessionRestore;

// The shared objects every screen reads. The client (at the server address saved in the local settings)
// and the session objects exist from the start (the saved session restored at once unless the constructor
// says otherwise) and the theme at once; every other provider is created with the client on first request
// and then lives as long as the context. A test builds a fresh context against its own backend.
class AppContext : public QObject {
    Q_OBJECT
public:
    // The session token is kept in the operating system's credential store.
    explicit AppContext(QObject *parent = nullptr);
    // The program's: the saved session is restored when `restore` says (see AuthProvider).
    explicit AppContext(SessionRestore restore, QObject *parent = nullptr);
    // With another credential store (tests keep the token in memory).
    explicit AppContext(std::unique_ptr<CredentialStore> credentials, QObject *parent = nullptr);
    // With a shorter wait for the store when restoring the session (tests of a store that hangs).
    AppContext(std::unique_ptr<CredentialStore> credentials, std::chrono::milliseconds storeWait,
               QObject *parent = nullptr);
    AppContext(std::unique_ptr<CredentialStore> credentials, std::chrono::milliseconds storeWait,
               SessionRestore restore, QObject *parent = nullptr);
    ~AppContext() override;

    ApiClient &api() const { return *_api; }
    AuthService &authService() const { return *_authService; }
    AuthProvider &auth() const { return *_authProvider; }
    ThemeProvider &theme() const { return *_theme; }
    // The checkout's one scale, created on first use.
    ScaleService &scale();
    // Where documents are printed.
    PrintService &printService() const { return *_printService; }

    // One of the area providers (PdvProvider ... BackupProvider), created on first request.
    template <typename T> T &provider() {
        auto it = _providers.find(std::type_index(typeid(T)));
        if (it == _providers.end())
            it = _providers.emplace(std::type_index(typeid(T)), new T(_api, this)).first;
        return *static_cast<T *>(it->second);
    }

    template <typename T> bool hasProvider() const {
        return _providers.count(std::type_index(typeid(T))) != 0;
    }

private:
    ApiClient *_api;
    AuthService *_authService;
    AuthProvider *_authProvider;
    ThemeProvider *_theme;
    ScaleService *_scale = nullptr;
    std::unique_ptr<PrintService> _printService;
    std::unordered_map<std::type_index, QObject *> _providers;
};
