/*
 * Serves the customer endpoints of the development server from the store collection "clientes".
 * Create and update both pass the body through lerCliente, which keeps the known fields, validates
 * them, rejects a duplicate document and, on create, fills defaults. Only then do the handlers
 * write to the store. Listing sorts the store's answer by folded name before paging. Deletion asks
 * temHistorico, which also counts returns ("devolucoes"), whether to inactivate or remove.
 */
#include "dev_server.h"
#include "listing.h"
#include "routes.h"

#include <algorithm>
#include <cmath>
#include <variant>

// Customers. A deletion only deactivates a customer that has history (sales, service orders, store credit,
// consignments or receivables name it); the rest are removed.
namespace routes_clientes {

// Store collection that every handler in this namespace reads and writes.
const QString kClientes = QStringLiteral("clientes");

// What a customer record keeps of a write; other keys are ignored, as the server does.
const QStringList kCampos = {QStringLiteral("nome"),
                             QStringLiteral("tipo_pessoa"),
                             QStringLiteral("cpf_cnpj"),
                             QStringLiteral("inscricao_estadual"),
                             QStringLiteral("telefone"),
                             QStringLiteral("email"),
                             QStringLiteral("cep"),
                             QStringLiteral("endereco"),
                             QStringLiteral("numero"),
                             QStringLiteral("bairro"),
                             QStringLiteral("cidade"),
                             QStringLiteral("estado"),
                             QStringLiteral("limite_credito"),
                             QStringLiteral("outros_dados"),
                             QStringLiteral("is_vendedora"),
                             QStringLiteral("ativo")};

// Shared 404 for get, update, inactivate and delete when the id is not in the store.
DevResponse naoEncontrado() {
    return DevResponse::error(404, QStringLiteral("Cliente nao encontrado"));
}

// The accepted fields of a write, or the error that refuses it. `novo` requires the name.
std::variant<QJsonObject, DevResponse> lerCliente(DevServer &s, const QJsonObject &body, bool novo,
                                                  qint64 proprioId) {
    // Only keys present in the body are copied, so on update a field that is not sent is not part
    // of what is written.
    QJsonObject campos;
    for (const QString &campo : kCampos)
        if (body.contains(campo)) campos.insert(campo, body.value(campo));

    // The name is required on create but checked on update only when sent. For example, a PUT with
    // {"nome": "  "} gets 400, while a PUT without "nome" passes this check.
    if (novo || campos.contains(QStringLiteral("nome"))) {
        const QJsonValue nome = campos.value(QStringLiteral("nome"));
        if (!nome.isString() || nome.toString().trimmed().isEmpty())
            return DevResponse::error(400, QStringLiteral("Nome e obrigatorio"));
    }
    // A sent tipo_pessoa must be exactly "F" or "J". A null or a number converts to an empty
    // string and is refused. When it is absent on create, it defaults to "F".
    if (const QJsonValue tipo = campos.value(QStringLiteral("tipo_pessoa")); !tipo.isUndefined()) {
        if (tipo.toString() != QLatin1String("F") && tipo.toString() != QLatin1String("J"))
            return DevResponse::error(400, QStringLiteral("Tipo de pessoa deve ser F ou J"));
    } else if (novo) {
        campos.insert(QStringLiteral("tipo_pessoa"), QStringLiteral("F"));
    }
    // Null is accepted as "no limit given"; otherwise it must be a finite number of at least 0.
    // For example, -5 or the string "100" gets 400, and a new customer without it gets 0.
    if (const QJsonValue limite = campos.value(QStringLiteral("limite_credito")); !limite.isUndefined()) {
        if (!limite.isNull() &&
            (!limite.isDouble() || !std::isfinite(limite.toDouble()) || limite.toDouble() < 0))
            return DevResponse::error(400, QStringLiteral("Limite de credito invalido"));
    } else if (novo) {
        campos.insert(QStringLiteral("limite_credito"), 0);
    }
    // The document is compared trimmed but otherwise exactly, so "123.456" and "123456" do not
    // collide. An empty or unsent document skips the duplicate check entirely.
    const QString documento = campos.value(QStringLiteral("cpf_cnpj")).toString().trimmed();
    if (!documento.isEmpty()) {
        // Scans every customer; proprioId keeps an update from colliding with its own record, and
        // create passes 0.
        const auto mesmos = s.store().find(kClientes, [&](const QJsonObject &c) {
            return c.value(QStringLiteral("id")).toInteger() != proprioId &&
                   c.value(QStringLiteral("cpf_cnpj")).toString().trimmed() == documento;
        });
        if (!mesmos.isEmpty()) return DevResponse::error(409, QStringLiteral("CPF/CNPJ ja cadastrado"));
    }
    // Defaults apply only to new records, so an update never resets ativo or is_vendedora.
    if (novo) {
        if (!campos.contains(QStringLiteral("ativo"))) campos.insert(QStringLiteral("ativo"), 1);
        if (!campos.contains(QStringLiteral("is_vendedora")))
            campos.insert(QStringLiteral("is_vendedora"), 0);
    }
    return campos;
}

// True as soon as one of these collections has a record whose cliente_id equals id; later
// collections are not scanned.
bool temHistorico(DevServer &s, qint64 id) {
    for (const char *colecao :
         {"vendas", "ordens_servico", "crediario_parcelas", "consignacoes", "contas_receber", "devolucoes"}) {
        const auto achados = s.store().find(QLatin1String(colecao), [id](const QJsonObject &r) {
            return r.value(QStringLiteral("cliente_id")).toInteger() == id;
        });
        if (!achados.isEmpty()) return true;
    }
    return false;
}

// Ordered by name, then filtered ("ativo", "is_vendedora", any other field), searched and paged by
// "limit"/"offset".
DevResponse listar(DevServer &s, const DevRequest &r) {
    const QUrlQuery query = r.urlQuery();
    QList<QJsonObject> rows = objectsOf(s.store().list(kClientes, withoutPaging(query)).first);
    // A stable sort keeps the store's order among customers whose folded names are equal.
    std::stable_sort(rows.begin(), rows.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return folded(a.value(QStringLiteral("nome")).toString()) <
               folded(b.value(QStringLiteral("nome")).toString());
    });
    // The total passed is the count before paging, so a client can compute pages from it.
    return DevResponse::list(pageOf(rows, query), rows.size());
}

DevResponse obter(DevServer &s, const DevRequest &r) {
    const auto cliente = s.store().get(kClientes, r.argId());
    return cliente ? DevResponse::data(*cliente) : naoEncontrado();
}

DevResponse criar(DevServer &s, const DevRequest &r) {
    auto lido = lerCliente(s, r.json(), true, 0);
    if (auto *erro = std::get_if<DevResponse>(&lido)) return *erro;
    return DevResponse::data(s.store().create(kClientes, std::get<QJsonObject>(lido)), 201);
}

DevResponse atualizar(DevServer &s, const DevRequest &r) {
    // Existence is checked first so an unknown id answers 404 rather than a validation or
    // duplicate error.
    if (!s.store().get(kClientes, r.argId())) return naoEncontrado();
    auto lido = lerCliente(s, r.json(), false, r.argId());
    if (auto *erro = std::get_if<DevResponse>(&lido)) return *erro;
    // The record was found just above, so the handler dereferences the store's update result
    // directly.
    return DevResponse::data(*s.store().update(kClientes, r.argId(), std::get<QJsonObject>(lido)));
}

DevResponse inativar(DevServer &s, const DevRequest &r) {
    // Inactivation ignores history and only sets ativo to 0. An empty result from update means the
    // id is unknown.
    const auto cliente = s.store().update(kClientes, r.argId(), QJsonObject{{QStringLiteral("ativo"), 0}});
    return cliente ? DevResponse::data(*cliente) : naoEncontrado();
}

DevResponse excluir(DevServer &s, const DevRequest &r) {
    if (!s.store().get(kClientes, r.argId())) return naoEncontrado();
    // A customer with history is kept and only inactivated, so records that name it still resolve.
    if (temHistorico(s, r.argId())) {
        s.store().update(kClientes, r.argId(), QJsonObject{{QStringLiteral("ativo"), 0}});
        return DevResponse::data(QJsonObject{
            {QStringLiteral("message"), QStringLiteral("Cliente possui historico e foi inativado")},
            {QStringLiteral("inativado"), true}});
    }
    // Without history the record is removed; "inativado" tells the client which branch ran.
    s.store().remove(kClientes, r.argId());
    return DevResponse::data(QJsonObject{{QStringLiteral("message"), QStringLiteral("Cliente excluido")},
                                         {QStringLiteral("inativado"), false}});
}

} // namespace routes_clientes

void registerClienteRoutes(DevServer &server) {
    using namespace routes_clientes;
    const QString path = QStringLiteral("/api/clientes");
    const QString one = path + QStringLiteral("/:id");
    // The collection path takes listing and creation; the ":id" path takes the per-record verbs.
    server.route(QStringLiteral("GET"), path, listar);
    server.route(QStringLiteral("GET"), one, obter);
    server.route(QStringLiteral("POST"), path, criar);
    server.route(QStringLiteral("PUT"), one, atualizar);
    // Inactivation has its own sub-path, so it does not clash with PUT on the same id.
    server.route(QStringLiteral("PATCH"), one + QStringLiteral("/inativar"), inativar);
    server.route(QStringLiteral("DELETE"), one, excluir);
}
