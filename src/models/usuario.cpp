/*
 * Maps users between the server's JSON and their struct, driven by one static table of the
 * seventeen permissions. Each row ties a server key to a member pointer, so fromJson and toJson
 * loop over the table instead of naming each flag. The user draft also follows this table's order.
 * Every flag is read through _parseBool. The commission is optional and is written as null when
 * missing.
 */
#include "models/usuario.h"

#include "helpers/json_readers.h"

const QList<Usuario::Permissao> &Usuario::permissoes() {
    // Built on the first call and kept for the program's life, so the returned reference stays
    // valid. A new permission needs a bool member and a row here. A row's position is also its
    // index in UsuarioDraft::permissoes. Only PDV and Clientes are ticked for a new user.
    static const QList<Permissao> lista{
        {QStringLiteral("perm_pdv"), QStringLiteral("PDV"), QStringLiteral("PDV"), QStringLiteral("PDV"),
         &Usuario::permPdv, true},
        {QStringLiteral("perm_produtos"), QStringLiteral("Produtos"), QStringLiteral("Prod"),
         QStringLiteral("Produtos"), &Usuario::permProdutos, false},
        {QStringLiteral("perm_estoque"), QStringLiteral("Estoque"), QStringLiteral("Est"),
         QStringLiteral("Estoque"), &Usuario::permEstoque, false},
        {QStringLiteral("perm_vendas"), QStringLiteral("Vendas"), QStringLiteral("Vend"),
         QStringLiteral("Vendas"), &Usuario::permVendas, false},
        {QStringLiteral("perm_compras"), QStringLiteral("Compras"), QStringLiteral("Comp"),
         QStringLiteral("Compras"), &Usuario::permCompras, false},
        {QStringLiteral("perm_clientes"), QStringLiteral("Clientes"), QStringLiteral("Cli"),
         QStringLiteral("Clientes"), &Usuario::permClientes, true},
        {QStringLiteral("perm_fornecedores"), QStringLiteral("Fornecedores"), QStringLiteral("Forn"),
         QStringLiteral("Fornecedores"), &Usuario::permFornecedores, false},
        {QStringLiteral("perm_categorias"), QStringLiteral("Categorias"), QStringLiteral("Cat"),
         QStringLiteral("Categorias"), &Usuario::permCategorias, false},
        {QStringLiteral("perm_caixa"), QStringLiteral("Caixas"), QStringLiteral("Cx"),
         QStringLiteral("Caixas"), &Usuario::permCaixa, false},
        {QStringLiteral("perm_contas_receber"), QStringLiteral("Contas a Receber"), QStringLiteral("CR"),
         QStringLiteral("Contas a Receber"), &Usuario::permContasReceber, false},
        {QStringLiteral("perm_contas_pagar"), QStringLiteral("Contas a Pagar"), QStringLiteral("CP"),
         QStringLiteral("Contas a Pagar"), &Usuario::permContasPagar, false},
        {QStringLiteral("perm_crediario"), QStringLiteral("Crediario"), QStringLiteral("Cred"),
         QStringLiteral("Crediario"), &Usuario::permCrediario, false},
        {QStringLiteral("perm_servicos"), QStringLiteral("Servicos"), QStringLiteral("Serv"),
         QStringLiteral("Servicos"), &Usuario::permServicos, false},
        {QStringLiteral("perm_ordens_servico"), QStringLiteral("Ordens de Servico"), QStringLiteral("OS"),
         QStringLiteral("Ordens de Servico"), &Usuario::permOrdensServico, false},
        {QStringLiteral("perm_devolucoes"), QStringLiteral("Trocas e Devolucoes"), QStringLiteral("Dev"),
         QStringLiteral("Devolucoes"), &Usuario::permDevolucoes, false},
        {QStringLiteral("perm_consignacoes"), QStringLiteral("Consignacoes"), QStringLiteral("Cons"),
         QStringLiteral("Consignacoes"), &Usuario::permConsignacoes, false},
        {QStringLiteral("perm_relatorios"), QStringLiteral("Relatorios"), QStringLiteral("Rel"),
         QStringLiteral("Relatorios"), &Usuario::permRelatorios, false},
    };
    return lista;
}

// Every flag of a user (the permissions, ativo and auto_login) is read through this one function,
// so all of them follow json::parseBool's rule.
bool Usuario::_parseBool(const QJsonValue &value) {
    return json::parseBool(value);
}

Usuario Usuario::fromJson(const QJsonObject &json) {
    Usuario u;
    u.id = json::readInt(json, QStringLiteral("id"));
    u.login = json::readText(json, QStringLiteral("login"));
    u.nome = json::readText(json, QStringLiteral("nome"));
    // A missing role reads as "operador", the struct's own default.
    u.papel = json::readText(json, QStringLiteral("papel"), QStringLiteral("operador"));
    u.maxDesconto = json::readDouble(json, QStringLiteral("max_desconto"));
    // u.*p.campo names the member the row points to, so each row sets its own flag on this user. A
    // key missing from the answer leaves that flag false.
    for (const Permissao &p : permissoes())
        u.*p.campo = _parseBool(json.value(p.chave));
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
    for (const Permissao &p : permissoes())
        o.insert(p.chave, this->*p.campo);
    // A missing commission is sent as an explicit null rather than left out, so the key is always
    // in the body.
    o.insert(QStringLiteral("comissao_percentual"),
             comissaoPercentual ? QJsonValue(*comissaoPercentual) : QJsonValue(QJsonValue::Null));
    o.insert(QStringLiteral("ativo"), ativo);
    o.insert(QStringLiteral("auto_login"), autoLogin);
    return o;
}
