#include "routes.h"

void registerAllRoutes(DevServer &server) {
    registerCoreRoutes(server);
    registerAuthRoutes(server);
    registerConfigRoutes(server);
    registerCaixaRoutes(server);
    registerProdutoRoutes(server);
    registerClienteRoutes(server);
    registerServicoRoutes(server);
    registerOrdemServicoRoutes(server);
}

void prepareSeed(DevServer &server) {
    prepareUserPasswords(server);
}
