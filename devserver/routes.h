#pragma once

class DevServer;

// Each area of the server keeps its routes in routes_<area>.cpp and is listed in routes.cpp.
void registerAllRoutes(DevServer &server);
// Derived data a seed needs after loading (hashed passwords and the like).
void prepareSeed(DevServer &server);

void registerCoreRoutes(DevServer &server);
void registerConfigRoutes(DevServer &server);
