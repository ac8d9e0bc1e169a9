#pragma once

#include <span>

// The menu of the signed-in frame as data: each entry's number, label, icon, section and the right it
// needs. AuthProvider::temPermissaoMenu reads the rights; the sidebar and the screen registry
// (screens/shell/screen_registry.h, which joins each entry to the screen it opens) read the rest.

// The menu's numbers.
namespace MenuIndex {
inline constexpr int dashboard = 0;
inline constexpr int pdv = 1;
inline constexpr int produtos = 2;
inline constexpr int estoque = 3;
inline constexpr int vendas = 4;
inline constexpr int compras = 5;
inline constexpr int clientes = 6;
inline constexpr int fornecedores = 7;
inline constexpr int categorias = 8;
inline constexpr int caixas = 9;
inline constexpr int contasReceber = 10;
inline constexpr int contasPagar = 11;
inline constexpr int crediario = 12;
inline constexpr int servicos = 13;
inline constexpr int ordensServico = 14;
inline constexpr int devolucoes = 15;
inline constexpr int relatorios = 16;
inline constexpr int configuracoes = 17;
inline constexpr int consignacoes = 18;
} // namespace MenuIndex

// The groups of the menu, in the order shown.
enum class MenuSection { Principal, Modulos, Gestao };

// What an entry asks of a user whose role is neither "admin" (who opens every entry) nor "gerente" (who
// opens every entry but the administrators' own).
struct MenuRight {
    enum class Kind { Everyone, Flag, Administrator };
    Kind kind = Kind::Everyone;
    const char *flag = nullptr; // the user's flag, for Kind::Flag

    static constexpr MenuRight everyone() { return {Kind::Everyone}; }
    static constexpr MenuRight byFlag(const char *flag) { return {Kind::Flag, flag}; }
    static constexpr MenuRight administrator() { return {Kind::Administrator}; }
};

struct MenuEntry {
    int index;
    const char *label; // UTF-8
    const char *icon;  // a name of the icon font
    MenuSection section;
    MenuRight right;
};

// Every entry, in the order the menu shows them.
std::span<const MenuEntry> menuEntries();
// The entry of a number, or null.
const MenuEntry *menuEntry(int index);
// The header shown above a section's entries (UTF-8); null for a section shown without one.
const char *menuSectionTitle(MenuSection section);
