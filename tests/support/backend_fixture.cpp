#include "backend_fixture.h"

BackendFixture::BackendFixture(const std::function<void(DevServer &)> &prepararBackend) {
    if (prepararBackend) prepararBackend(backend.server());
    saveServerUrl(backend.url());
}
