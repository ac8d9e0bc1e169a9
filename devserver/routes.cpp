#include "routes.h"

void registerAllRoutes(DevServer &server) {
    registerCoreRoutes(server);
    registerAuthRoutes(server);
    registerConfigRoutes(server);
    registerCaixaRoutes(server);
    registerProdutoRoutes(server);
    registerProdutoLoteRoutes(server);
    registerEstoqueRoutes(server);
    registerVendaRoutes(server);
    registerRelatorioRoutes(server);
    registerClienteRoutes(server);
    registerServicoRoutes(server);
    registerOrdemServicoRoutes(server);
    registerDevolucaoRoutes(server);
}

void prepareSeed(DevServer &server) {
    prepareUserPasswords(server);
}
