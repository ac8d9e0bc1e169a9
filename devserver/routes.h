#pragma once

#include <QJsonObject>
#include <QString>

class DevServer;

// Each area of the server keeps its routes in routes_<area>.cpp and is listed in routes.cpp.
void registerAllRoutes(DevServer &server);
// Derived data a seed needs after loading (hashed passwords and the like).
void prepareSeed(DevServer &server);

void registerCoreRoutes(DevServer &server);
void registerAuthRoutes(DevServer &server);
void registerConfigRoutes(DevServer &server);

// Users' passwords are kept only as a salted PBKDF2 hash ("senha_hash", "senha_salt"): set one with
// setUserPassword (it also drops a plain "senha"), check one with userPasswordMatches, and strip both with
// withoutSecrets before a user record leaves the server.
void setUserPassword(QJsonObject &user, const QString &password);
bool userPasswordMatches(const QJsonObject &user, const QString &password);
QJsonObject withoutSecrets(QJsonObject user);
// Hashes the seeded users' passwords; the first administrator without one gets the build's default.
void prepareUserPasswords(DevServer &server);
