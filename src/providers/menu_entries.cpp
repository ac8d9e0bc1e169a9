/*
 * Holds the menu as one constant table. menuEntries hands out the whole table in its shown order,
 * menuEntry finds a row by its number, and menuSectionTitle gives each section's header. A row's
 * position and its number differ: consignacoes (18) is placed before relatorios (16) and
 * configuracoes (17).
 */
#include "providers/menu_entries.h"

namespace {

using R = MenuRight;
using S = MenuSection;

// One row per entry, in the order shown. A new entry is a row here and its screen's row in the screen
// registry.
constexpr MenuEntry kMenu[] = {
    {MenuIndex::dashboard, "Dashboard", "dashboard", S::Principal, R::everyone()},
    {MenuIndex::pdv, "PDV - Frente de Caixa", "point_of_sale", S::Principal, R::byFlag("perm_pdv")},
    {MenuIndex::produtos, "Produtos", "inventory_2", S::Modulos, R::byFlag("perm_produtos")},
    {MenuIndex::estoque, "Estoque", "warehouse", S::Modulos, R::byFlag("perm_estoque")},
    {MenuIndex::vendas, "Vendas", "receipt_long", S::Modulos, R::byFlag("perm_vendas")},
    {MenuIndex::compras, "Compras", "shopping_cart", S::Modulos, R::byFlag("perm_compras")},
    {MenuIndex::clientes, "Clientes", "people", S::Modulos, R::byFlag("perm_clientes")},
    {MenuIndex::fornecedores, "Fornecedores", "local_shipping", S::Modulos, R::byFlag("perm_fornecedores")},
    {MenuIndex::categorias, "Categorias", "category", S::Modulos, R::byFlag("perm_categorias")},
    {MenuIndex::caixas, "Caixas", "account_balance_wallet", S::Modulos, R::byFlag("perm_caixa")},
    {MenuIndex::contasReceber, "Contas a Receber", "request_quote", S::Modulos,
     R::byFlag("perm_contas_receber")},
    {MenuIndex::contasPagar, "Contas a Pagar", "money_off", S::Modulos, R::byFlag("perm_contas_pagar")},
    {MenuIndex::crediario, "Crediario", "credit_score", S::Modulos, R::byFlag("perm_crediario")},
    {MenuIndex::servicos, "Servicos", "build", S::Modulos, R::byFlag("perm_servicos")},
    {MenuIndex::ordensServico, "Ordens de Servico", "assignment", S::Modulos,
     R::byFlag("perm_ordens_servico")},
    {MenuIndex::devolucoes, "Trocas e Devoluções", "swap_horiz", S::Modulos, R::byFlag("perm_devolucoes")},
    {MenuIndex::consignacoes, "Consignações", "swap_vert", S::Modulos, R::byFlag("perm_consignacoes")},
    {MenuIndex::relatorios, "Relatorios", "bar_chart", S::Gestao, R::byFlag("perm_relatorios")},
    {MenuIndex::configuracoes, "Configuracoes", "settings", S::Gestao, R::administrator()},
};

} // namespace

std::span<const MenuEntry> menuEntries() {
    return kMenu;
}

// This searches by the index field because positions do not match numbers. For example,
// menuEntry(18) returns the row at position 16, while kMenu[18] is configuracoes. With a repeated
// number, the first row wins, and an unknown number gives null.
const MenuEntry *menuEntry(int index) {
    for (const MenuEntry &entry : kMenu)
        if (entry.index == index) return &entry;
    return nullptr;
}

const char *menuSectionTitle(MenuSection section) {
    // Principal has no header, so its entries show directly under the top of the menu.
    switch (section) {
    case MenuSection::Principal:
        return nullptr;
    case MenuSection::Modulos:
        return "MÓDULOS";
    case MenuSection::Gestao:
        return "GESTAO";
    }
    // This is reached only for a value outside the three enumerators, for example one cast from an
    // int.
    return nullptr;
}
