#include "routes.h"

void registerAllRoutes(DevServer &server)
{
    registerCoreRoutes(server);
    registerConfigRoutes(server);
}

void prepareSeed(DevServer &server)
{
    (void)server;
}
