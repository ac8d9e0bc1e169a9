#include "routes.h"

void registerAllRoutes(DevServer &server)
{
    registerCoreRoutes(server);
}

void prepareSeed(DevServer &server)
{
    (void)server;
}
