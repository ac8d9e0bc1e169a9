#include "models/usuario.h"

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

// Lenient readers: a null, a number sent as text or text that does not parse never stops the record.
double readNumber(const QJsonValue &value) {
    if (value.isDouble()) return value.toDouble();
    if (value.isString()) {
        bool ok = false;
        const double d = value.toString().toDouble(&ok);
        return ok ? d : 0.0;
    }
    return 0.0;
}

qint64 readInteger(const QJsonValue &value) {
    if (value.isDouble()) {
        const double d = value.toDouble();
        return d == static_cast<double>(static_cast<qint64>(d)) ? static_cast<qint64>(d) : 0;
    }
    if (value.isString()) return value.toString().trimmed().toLongLong();
    return 0;
}

QString readText(const QJsonValue &value, const QString &fallback) {
    if (value.isNull() || value.isUndefined()) return fallback;
    if (value.isString()) return value.toString();
    return value.toVariant().toString();
}

} // namespace

bool Usuario::_parseBool(const QJsonValue &value) {
    if (value.isBool()) return value.toBool();
    if (value.isDouble()) return value.toDouble() == 1.0;
    if (value.isString()) return value.toString() == QLatin1String("1");
    return false;
}

Usuario Usuario::fromJson(const QJsonObject &json) {
    Usuario u;
    u.id = readInteger(json.value(QStringLiteral("id")));
    u.login = readText(json.value(QStringLiteral("login")), QString());
    u.nome = readText(json.value(QStringLiteral("nome")), QString());
    u.papel = readText(json.value(QStringLiteral("papel")), QStringLiteral("operador"));
    u.maxDesconto = readNumber(json.value(QStringLiteral("max_desconto")));
    for (const auto &[key, field] : permissionFields())
        u.*field = _parseBool(json.value(QLatin1String(key)));
    const QJsonValue comissao = json.value(QStringLiteral("comissao_percentual"));
    if (!comissao.isNull() && !comissao.isUndefined()) u.comissaoPercentual = readNumber(comissao);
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
