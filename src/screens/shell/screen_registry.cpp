/*
 * Joins each menu entry from menuEntries() with the factory that builds its screen, and answers
 * lookups and screen creation by menu number. The joined table is built once, on first use, and
 * keeps the order of menuEntries(); kFactories is only searched by number, so its own order has no
 * effect. create() looks the number up and runs the factory it finds, or returns an empty
 * parentless widget when there is none.
 */
#include "screens/shell/screen_registry.h"

#include "screens/caixas/caixas_screen.h"
#include "screens/categorias/categorias_screen.h"
#include "screens/clientes/clientes_screen.h"
#include "screens/compras/compras_screen.h"
#include "screens/configuracoes/configuracoes_screen.h"
#include "screens/consignacoes/consignacoes_screen.h"
#include "screens/contas_pagar/contas_pagar_screen.h"
#include "screens/contas_receber/contas_receber_screen.h"
#include "screens/crediario/crediario_screen.h"
#include "screens/dashboard/dashboard_screen.h"
#include "screens/devolucoes/devolucoes_screen.h"
#include "screens/estoque/estoque_screen.h"
#include "screens/fornecedores/fornecedores_screen.h"
#include "screens/ordens_servico/ordens_servico_screen.h"
#include "screens/pdv/pdv_screen.h"
#include "screens/produtos/produtos_screen.h"
#include "screens/relatorios/relatorios_screen.h"
#include "screens/servicos/servicos_screen.h"
#include "screens/vendas/vendas_screen.h"

#include <QWidget>

#include <vector>

namespace {

// The screen a plain constructor (context, parent) makes.
template <typename S> QWidget *plain(const ScreenArgs &args) {
    // Only the context is passed: navigate and exit are dropped and no parent is given, so the
    // frame reparents the screen itself.
    return new S(args.context);
}

// One row per menu entry: its number and the factory of its screen.
struct FactoryRow {
    int index;
    ScreenFactory create;
};

// Only the dashboard (navigate) and the checkout (exit) receive callbacks. If two rows carried the
// same number, the later row would win, because joined() keeps overwriting its match.
const FactoryRow kFactories[] = {
    {MenuIndex::dashboard,
     [](const ScreenArgs &a) -> QWidget * { return new DashboardScreen(a.context, a.navigate); }},
    {MenuIndex::pdv, [](const ScreenArgs &a) -> QWidget * { return new PdvScreen(a.context, a.exit); }},
    {MenuIndex::produtos, plain<ProdutosScreen>},
    {MenuIndex::estoque, plain<EstoqueScreen>},
    {MenuIndex::vendas, plain<VendasScreen>},
    {MenuIndex::compras, plain<ComprasScreen>},
    {MenuIndex::clientes, plain<ClientesScreen>},
    {MenuIndex::fornecedores, plain<FornecedoresScreen>},
    {MenuIndex::categorias, plain<CategoriasScreen>},
    {MenuIndex::caixas, plain<CaixasScreen>},
    {MenuIndex::contasReceber, plain<ContasReceberScreen>},
    {MenuIndex::contasPagar, plain<ContasPagarScreen>},
    {MenuIndex::crediario, plain<CrediarioScreen>},
    {MenuIndex::servicos, plain<ServicosScreen>},
    {MenuIndex::ordensServico, plain<OrdensServicoScreen>},
    {MenuIndex::devolucoes, plain<DevolucoesScreen>},
    {MenuIndex::consignacoes, plain<ConsignacoesScreen>},
    {MenuIndex::relatorios, plain<RelatoriosScreen>},
    {MenuIndex::configuracoes, plain<ConfiguracoesScreen>},
};

const std::vector<ScreenEntry> &joined() {
    // A function-local static, so the join runs once on the first call and every later call
    // returns the same vector.
    static const std::vector<ScreenEntry> rows = [] {
        std::vector<ScreenEntry> list;
        for (const MenuEntry &menu : menuEntries()) {
            ScreenFactory create = nullptr;
            for (const FactoryRow &row : kFactories)
                if (row.index == menu.index) create = row.create;
            // Q_ASSERT_X is compiled out in release builds; there the entry is still kept with a
            // null factory, and create() then yields an empty widget.
            Q_ASSERT_X(create, "ScreenRegistry", "a menu entry without a screen");
            list.push_back({menu, create});
        }
        return list;
    }();
    return rows;
}

} // namespace

namespace ScreenRegistry {

// The span views the static vector, so it stays valid for the rest of the program.
std::span<const ScreenEntry> entries() {
    return joined();
}

// Linear scan in menu order; the first entry with the number wins, and an unknown number gives
// null.
const ScreenEntry *entry(int index) {
    for (const ScreenEntry &e : joined())
        if (e.menu.index == index) return &e;
    return nullptr;
}

QWidget *create(int index, const ScreenArgs &args) {
    const ScreenEntry *e = entry(index);
    // The caller owns the result in both branches, including the fallback widget, which also has
    // no parent.
    return e && e->create ? e->create(args) : new QWidget();
}

} // namespace ScreenRegistry
