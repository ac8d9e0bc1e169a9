#pragma once

#include <QJsonObject>

#include <functional>
#include <memory>

#include "backend_fixture.h"
#include "context/app_context.h"

// A fresh shared context against its own stand-in backend: the local settings in a temporary folder, the
// backend's address saved there, and the session kept by an in-memory credential store. An area's fixture
// derives from it and adds only its own seeds and look-ups; a test class makes one per test function:
//
//   std::unique_ptr<ContextFixture> f;       // init(): f = std::make_unique<ContextFixture>();
//   QVERIFY(f->signInAs({{"papel", "admin"}}));
//   awaitTask(f->provider<CaixasProvider>().carregarCaixas());
//
// What a test (or a derived fixture's own members) built over the context goes before it; the context goes
// before the backend it talks to, and the settings last.
class ContextFixture : public BackendFixture {
public:
    // `prepararBackend` seeds or changes the backend before the context first talks to it. Its client knows
    // the wall clock of the times the server's records carry without a zone, as a till that has recorded
    // something there does (forgetServerWallClock undoes it).
    explicit ContextFixture(const std::function<void(DevServer &)> &prepararBackend = {});

    ApiClient &api() { return context->api(); }
    template <typename Provider> Provider &provider() { return context->provider<Provider>(); }
    // Adds `user` to the backend (a login of its own unless it names one) and signs it in; answers whether it
    // succeeded.
    bool signInAs(QJsonObject user);

    std::unique_ptr<AppContext> context;
};
