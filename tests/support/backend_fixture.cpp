#include "backend_fixture.h"

BackendFixture::BackendFixture(const std::function<void(DevServer &)> &prepararBackend) {
    if (prepararBackend) prepararBackend(backend.server());
    saveServerUrl(backend.url());
}

ApiFixture::ApiFixture(const std::function<void(DevServer &)> &prepararBackend)
    : BackendFixture(prepararBackend)
    , client(std::make_unique<ApiClient>()) {
    try {
        awaitTask(client->get(QStringLiteral("/api/health")));
    } catch (const std::exception &) {
        // A backend prepared to refuse: the test sees it on its own requests.
    }
    knowServerWallClock(server(), *client);
    server().clearLog();
}
