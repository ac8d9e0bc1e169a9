#include "routes.h"

void registerAllRoutes(DevServer &server) {
    registerCoreRoutes(server);
    registerAuthRoutes(server);
    registerConfigRoutes(server);
    registerCaixaRoutes(server);
    registerDevolucaoRoutes(server);
}

void prepareSeed(DevServer &server) {
    prepareUserPasswords(server);
}
