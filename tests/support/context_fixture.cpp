/*
 * Seeds the backend before the context exists, keeps the session in memory, and hands sign-in to
 * the free signInAs helper.
 */
#include "context_fixture.h"

#include "memory_credential_store.h"

ContextFixture::ContextFixture(const std::function<void(DevServer &)> &prepararBackend)
    : BackendFixture(prepararBackend)
    , context(std::make_unique<AppContext>(std::make_unique<MemoryCredentialStore>())) {
    knowServerWallClock(server(), context->api());
}

bool ContextFixture::signInAs(QJsonObject user) {
    return ::signInAs(*context, server(), std::move(user));
}
