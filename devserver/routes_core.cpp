#include "dev_server.h"
#include "routes.h"

// Plain collections and the issuer; areas with behaviour of their own (products and categories among them)
// keep their routes in files of their own.
void registerCoreRoutes(DevServer &server) {
    server.addCollection(QStringLiteral("/api/fornecedores"), QStringLiteral("fornecedores"));

    server.route(QStringLiteral("GET"), QStringLiteral("/api/emitente"),
                 [](DevServer &s, const DevRequest &) {
                     return DevResponse::data(s.store().singleton(QStringLiteral("emitente")));
                 });
    server.route(QStringLiteral("PUT"), QStringLiteral("/api/emitente"),
                 [](DevServer &s, const DevRequest &r) {
                     QJsonObject emitente = s.store().singleton(QStringLiteral("emitente"));
                     const QJsonObject changes = r.json();
                     for (auto it = changes.begin(); it != changes.end(); ++it)
                         emitente.insert(it.key(), it.value());
                     s.store().setSingleton(QStringLiteral("emitente"), emitente);
                     return DevResponse::data(emitente);
                 });
}
