/*
 * Gathers every area's route registration into one call and every area's seed preparation into
 * another. Each calls its areas in the fixed order shown.
 */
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
    registerCompraRoutes(server);
    registerServicoRoutes(server);
    registerOrdemServicoRoutes(server);
    registerDevolucaoRoutes(server);
    registerConsignacaoRoutes(server);
    registerFinanceiroRoutes(server);
}

void prepareSeed(DevServer &server) {
    // Passwords are hashed before the financial seed is prepared.
    prepareUserPasswords(server);
    prepareFinanceiroSeed(server);
}
