#include "models/usuario.h"

#include "helpers/json_readers.h"

#include <array>
#include <utility>

namespace {

// The seventeen permission flags in their one order.
const std::array<std::pair<const char *, bool Usuario::*>, 17> &permissionFields() {
    static const std::array<std::pair<const char *, bool Usuario::*>, 17> fields{{
        {"perm_pdv", &Usuario::permPdv},
        {"perm_produtos", &Usuario::permProdutos},
        {"perm_estoque", &Usuario::permEstoque},
        {"perm_vendas", &Usuario::permVendas},
        {"perm_compras", &Usuario::permCompras},
        {"perm_clientes", &Usuario::permClientes},
        {"perm_fornecedores", &Usuario::permFornecedores},
        {"perm_categorias", &Usuario::permCategorias},
        {"perm_caixa", &Usuario::permCaixa},
        {"perm_contas_receber", &Usuario::permContasReceber},
        {"perm_contas_pagar", &Usuario::permContasPagar},
        {"perm_crediario", &Usuario::permCrediario},
        {"perm_servicos", &Usuario::permServicos},
        {"perm_ordens_servico", &Usuario::permOrdensServico},
        {"perm_devolucoes", &Usuario::permDevolucoes},
        {"perm_consignacoes", &Usuario::permConsignacoes},
        {"perm_relatorios", &Usuario::permRelatorios},
    }};
    return fields;
}

} // namespace

bool Usuario::_parseBool(const QJsonValue &value) {
    return json::parseBool(value);
}

Usuario Usuario::fromJson(const QJsonObject &json) {
    Usuario u;
    u.id = json::readInt(json, QStringLiteral("id"));
    u.login = json::readText(json, QStringLiteral("login"));
    u.nome = json::readText(json, QStringLiteral("nome"));
    u.papel = json::readText(json, QStringLiteral("papel"), QStringLiteral("operador"));
    u.maxDesconto = json::readDouble(json, QStringLiteral("max_desconto"));
    for (const auto &[key, field] : permissionFields())
        u.*field = _parseBool(json.value(QLatin1String(key)));
    u.comissaoPercentual = json::readOptionalDouble(json, QStringLiteral("comissao_percentual"));
    u.ativo = _parseBool(json.value(QStringLiteral("ativo")));
    u.autoLogin = _parseBool(json.value(QStringLiteral("auto_login")));
    return u;
}

QJsonObject Usuario::toJson() const {
    QJsonObject o;
    o.insert(QStringLiteral("login"), login);
    o.insert(QStringLiteral("nome"), nome);
    o.insert(QStringLiteral("papel"), papel);
    o.insert(QStringLiteral("max_desconto"), maxDesconto);
    for (const auto &[key, field] : permissionFields())
        o.insert(QLatin1String(key), this->*field);
    o.insert(QStringLiteral("comissao_percentual"),
             comissaoPercentual ? QJsonValue(*comissaoPercentual) : QJsonValue(QJsonValue::Null));
    o.insert(QStringLiteral("ativo"), ativo);
    o.insert(QStringLiteral("auto_login"), autoLogin);
    return o;
}
