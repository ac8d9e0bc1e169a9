#include "routes.h"

void registerAllRoutes(DevServer &server)
{
    registerCoreRoutes(server);
    registerCaixaRoutes(server);
}

void prepareSeed(DevServer &server)
{
    (void)server;
}
