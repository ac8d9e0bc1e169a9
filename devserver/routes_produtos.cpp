#include "dev_server.h"
#include "routes.h"

// Product look-ups of the checkout: the list with its text search and filters, and one product by barcode
// or by the internal code that scale labels carry. The generic collection routes (core) keep the rest.
namespace {

const QString kProdutos = QStringLiteral("produtos");

bool ativo(const QJsonObject &produto) {
    const QJsonValue value = produto.value(QStringLiteral("ativo"));
    return value.isUndefined() || value.toBool() || value.toInt() == 1;
}

// Among several matches an active product wins, then the lowest id (the store keeps ids in order).
DevResponse primeiro(const QList<QJsonObject> &encontrados) {
    for (const QJsonObject &p : encontrados)
        if (ativo(p)) return DevResponse::data(p);
    if (!encontrados.isEmpty()) return DevResponse::data(encontrados.first());
    return DevResponse::error(404, QStringLiteral("Produto nao encontrado"));
}

bool soDigitos(const QString &text) {
    if (text.isEmpty()) return false;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

// A label's five digits ("00123") match the internal code "123" as well as "00123".
bool mesmoCodigoInterno(const QString &guardado, const QString &pedido) {
    if (guardado == pedido) return true;
    if (!soDigitos(guardado) || !soDigitos(pedido)) return false;
    const auto semZeros = [](const QString &s) {
        qsizetype i = 0;
        while (i + 1 < s.size() && s.at(i) == QLatin1Char('0'))
            ++i;
        return s.mid(i);
    };
    return semZeros(guardado) == semZeros(pedido);
}

DevResponse listar(DevServer &s, const DevRequest &r) {
    static const QStringList busca = {QStringLiteral("descricao"), QStringLiteral("codigo_barras"),
                                      QStringLiteral("codigo_interno")};
    const auto [rows, total] = s.store().list(kProdutos, r.urlQuery(), busca);
    return DevResponse::list(rows, total);
}

DevResponse porBarcode(DevServer &s, const DevRequest &r) {
    const QString codigo = r.args.value(0);
    return primeiro(s.store().find(kProdutos, [&](const QJsonObject &p) {
        return p.value(QStringLiteral("codigo_barras")).toString() == codigo;
    }));
}

DevResponse porCodigoInterno(DevServer &s, const DevRequest &r) {
    const QString codigo = r.args.value(0);
    return primeiro(s.store().find(kProdutos, [&](const QJsonObject &p) {
        return mesmoCodigoInterno(p.value(QStringLiteral("codigo_interno")).toString(), codigo);
    }));
}

} // namespace

void registerProdutoRoutes(DevServer &server) {
    server.route(QStringLiteral("GET"), QStringLiteral("/api/produtos"), listar);
    server.route(QStringLiteral("GET"), QStringLiteral("/api/produtos/barcode/:code"), porBarcode);
    server.route(QStringLiteral("GET"), QStringLiteral("/api/produtos/interno/:code"), porCodigoInterno);
}
