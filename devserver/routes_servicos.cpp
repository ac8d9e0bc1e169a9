/*
 * CRUD handlers for services. Create and update both pass the body through lerServico, whose flag
 * tells a full new record from a partial change; the handlers then write whatever it returns.
 * Deletion first asks foiUsado whether any service-order line or sale line refers to the service,
 * and removes the service only when none does.
 */
#include "dev_server.h"
#include "listing.h"
#include "routes.h"

#include <algorithm>
#include <cmath>
#include <variant>

// The catalogue of services, paged by "page"/"per_page" with a "pagination" object. A deletion only
// deactivates a service that a service order or a sale used.
namespace routes_servicos {

const QString kServicos = QStringLiteral("servicos");

DevResponse naoEncontrado() {
    return DevResponse::error(404, QStringLiteral("Servico nao encontrado"));
}

// A finite JSON number of 0 or more; strings are refused even when they are numeric.
bool valorValido(const QJsonValue &v) {
    return v.isDouble() && std::isfinite(v.toDouble()) && v.toDouble() >= 0;
}

std::variant<QJsonObject, DevResponse> lerServico(const QJsonObject &body, bool novo) {
    // Only descricao, preco, comissao_fixa, outros_dados and ativo are read; every other body key
    // is dropped.
    QJsonObject campos;
    for (const char *campo : {"descricao", "preco", "comissao_fixa", "outros_dados", "ativo"})
        if (body.contains(QLatin1String(campo)))
            campos.insert(QLatin1String(campo), body.value(QLatin1String(campo)));
    // A new service needs both a description and a price; an update checks each one only when it
    // sends it.
    if (novo || campos.contains(QStringLiteral("descricao"))) {
        const QJsonValue descricao = campos.value(QStringLiteral("descricao"));
        // Blankness is judged after trimming, but the description is stored exactly as sent.
        if (!descricao.isString() || descricao.toString().trimmed().isEmpty())
            return DevResponse::error(400, QStringLiteral("Descricao e obrigatoria"));
    }
    if ((novo || campos.contains(QStringLiteral("preco"))) &&
        !valorValido(campos.value(QStringLiteral("preco"))))
        return DevResponse::error(400, QStringLiteral("Preco invalido"));
    // On create a missing commission becomes 0; on update it stays as stored.
    if (const QJsonValue comissao = campos.value(QStringLiteral("comissao_fixa")); !comissao.isUndefined()) {
        if (!valorValido(comissao)) return DevResponse::error(400, QStringLiteral("Comissao invalida"));
    } else if (novo) {
        campos.insert(QStringLiteral("comissao_fixa"), 0);
    }
    // ativo is stored as a bool: true or the number 1 give true, and anything else, including the
    // string "1", gives false. A new service sent without it is active.
    if (const QJsonValue ativo = campos.value(QStringLiteral("ativo")); !ativo.isUndefined())
        campos.insert(QStringLiteral("ativo"), ativo.toBool() || ativo.toInt() == 1);
    else if (novo)
        campos.insert(QStringLiteral("ativo"), true);
    return campos;
}

// Any sale counts, quotes and cancelled sales included, so a service that was ever put on a quote
// is only deactivated, never removed.
bool foiUsado(DevServer &s, qint64 id) {
    const auto naOrdem =
        s.store().find(QStringLiteral("ordens_servico_itens_servico"), [id](const QJsonObject &i) {
            return i.value(QStringLiteral("servico_id")).toInteger() == id;
        });
    if (!naOrdem.isEmpty()) return true;
    const auto naVenda = s.store().find(QStringLiteral("vendas"), [id](const QJsonObject &v) {
        for (const QJsonValue &item : v.value(QStringLiteral("itens")).toArray())
            if (item[QStringLiteral("servico_id")].toInteger() == id) return true;
        return false;
    });
    return !naVenda.isEmpty();
}

// Ordered by description; "ativo" and any other field filter, "busca" searches.
DevResponse listar(DevServer &s, const DevRequest &r) {
    const QUrlQuery query = r.urlQuery();
    // The store list is taken without paging so that the sort runs over every match; pageOf then
    // cuts the requested page, and pagination counts all matches.
    QList<QJsonObject> rows = objectsOf(s.store().list(kServicos, withoutPaging(query)).first);
    // Compares the folded() form of each description; equal ones keep the store's order.
    std::stable_sort(rows.begin(), rows.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return folded(a.value(QStringLiteral("descricao")).toString()) <
               folded(b.value(QStringLiteral("descricao")).toString());
    });
    return DevResponse::json(200,
                             QJsonObject{{QStringLiteral("data"), pageOf(rows, query)},
                                         {QStringLiteral("pagination"), paginationOf(rows.size(), query)}});
}

DevResponse obter(DevServer &s, const DevRequest &r) {
    const auto servico = s.store().get(kServicos, r.argId());
    return servico ? DevResponse::data(*servico) : naoEncontrado();
}

DevResponse criar(DevServer &s, const DevRequest &r) {
    auto lido = lerServico(r.json(), true);
    if (auto *erro = std::get_if<DevResponse>(&lido)) return *erro;
    return DevResponse::data(s.store().create(kServicos, std::get<QJsonObject>(lido)), 201);
}

DevResponse atualizar(DevServer &s, const DevRequest &r) {
    // Existence is checked first, so an unknown id gets 404 before the body is validated. The
    // store update receives only the fields the body sent.
    if (!s.store().get(kServicos, r.argId())) return naoEncontrado();
    auto lido = lerServico(r.json(), false);
    if (auto *erro = std::get_if<DevResponse>(&lido)) return *erro;
    return DevResponse::data(*s.store().update(kServicos, r.argId(), std::get<QJsonObject>(lido)));
}

DevResponse inativar(DevServer &s, const DevRequest &r) {
    // Sets ativo to false on an existing service; an empty result from the update answers 404.
    const auto servico =
        s.store().update(kServicos, r.argId(), QJsonObject{{QStringLiteral("ativo"), false}});
    return servico ? DevResponse::data(*servico) : naoEncontrado();
}

DevResponse excluir(DevServer &s, const DevRequest &r) {
    if (!s.store().get(kServicos, r.argId())) return naoEncontrado();
    // The reply is 200 in both cases, and "inativado" tells the caller which case happened.
    if (foiUsado(s, r.argId())) {
        s.store().update(kServicos, r.argId(), QJsonObject{{QStringLiteral("ativo"), false}});
        return DevResponse::data(QJsonObject{
            {QStringLiteral("message"), QStringLiteral("Servico possui historico e foi inativado")},
            {QStringLiteral("inativado"), true}});
    }
    s.store().remove(kServicos, r.argId());
    return DevResponse::data(QJsonObject{{QStringLiteral("message"), QStringLiteral("Servico excluido")},
                                         {QStringLiteral("inativado"), false}});
}

} // namespace routes_servicos

void registerServicoRoutes(DevServer &server) {
    using namespace routes_servicos;
    const QString path = QStringLiteral("/api/servicos");
    const QString one = path + QStringLiteral("/:id");
    server.route(QStringLiteral("GET"), path, listar);
    server.route(QStringLiteral("GET"), one, obter);
    server.route(QStringLiteral("POST"), path, criar);
    server.route(QStringLiteral("PUT"), one, atualizar);
    server.route(QStringLiteral("POST"), one + QStringLiteral("/inativar"), inativar);
    server.route(QStringLiteral("DELETE"), one, excluir);
}
