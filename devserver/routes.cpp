#include "routes.h"

void registerAllRoutes(DevServer &server)
{
    registerCoreRoutes(server);
    registerAuthRoutes(server);
    registerConfigRoutes(server);
}

void prepareSeed(DevServer &server)
{
    prepareUserPasswords(server);
}
