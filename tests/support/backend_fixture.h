#pragma once

#include <functional>
#include <memory>

#include "services/api_client.h"
#include "test_support.h"

// The local settings in a temporary folder and a stand-in backend whose address is saved there: what every
// test that talks to the backend starts from. ApiFixture adds a client of its own, ContextFixture a whole
// context.
class BackendFixture {
public:
    // `prepararBackend` seeds or changes the backend before anything talks to it.
    explicit BackendFixture(const std::function<void(DevServer &)> &prepararBackend = {});

    DevServer &server() { return backend.server(); }

    TempSettings settings;
    TestBackend backend;
};

// One client against the stand-in, without a context, for a provider or a dialog tested on its own; a test
// class makes one per test function and builds what it tests over api():
//
//   std::unique_ptr<ApiFixture> f;    // init(): f = std::make_unique<ApiFixture>();
//   provider = std::make_unique<CaixasProvider>(&f->api());
//
// What a test built over the client goes before it (cleanup(): provider.reset(); f.reset();).
class ApiFixture : public BackendFixture {
public:
    // The client has heard from its server once, as a signed-in client has (the sign-in told it the
    // server's time), and knows the wall clock of the times its records carry without a zone, as a client
    // that has recorded something there does (forgetServerWallClock undoes it); the request is left out of
    // the server's log.
    explicit ApiFixture(const std::function<void(DevServer &)> &prepararBackend = {});

    ApiClient &api() { return *client; }

    // Made after the address was saved (a client reads it when it is created); a test may drop it early to
    // see what was left waiting on it.
    std::unique_ptr<ApiClient> client;
};
