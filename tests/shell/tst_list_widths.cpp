#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QImage>
#include <QItemSelectionModel>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleOptionHeader>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QTimerEvent>
#include <QVBoxLayout>

#include <array>
#include <memory>

#include "app/application_theme.h"
#include "context/app_context.h"
#include "context_fixture.h"
#include "drawn_text.h"
#include "providers/auth_provider.h"
#include "providers/theme_provider.h"
#include "screens/financeiro/baixa_dialog.h"
#include "screens/shell/app_shell.h"
#include "screens/shell/sidebar.h"
#include "test_main.h"
#include "test_support.h"
#include "vendas_seed.h"
#include "widget_helpers.h"
#include "widgets/charts/payment_pie_chart.h"
#include "widgets/icon_actions_delegate.h"
#include "widgets/list_header.h"
#include "widgets/list_table.h"
#include "widgets/record_table_model.h"
#include "widgets/stat_card.h"

namespace tst_list_widths {

// The demo shop with the texts a real shop writes and a page of every list: names, descriptions and notes of
// fifty to seventy letters, amounts in the tens of thousands, every status side by side.
void lojaDeTextosLongos(DevServer &server) {
    DevStore &store = server.store();
    const QString hoje = QDate::currentDate().toString(Qt::ISODate);
    const auto dia = [](int dias) { return QDate::currentDate().addDays(dias).toString(Qt::ISODate); };
    const QString nomeLongo = QStringLiteral("Maria Aparecida dos Santos Oliveira Albuquerque");
    const QString empresaLonga = QStringLiteral("Distribuidora de Alimentos e Bebidas Vale do Paraíba Ltda");

    for (const QJsonValue &v : store.all(QStringLiteral("clientes")))
        store.update(
            QStringLiteral("clientes"), v[QStringLiteral("id")].toInteger(),
            {{"nome", nomeLongo + QStringLiteral(" ") + QString::number(v[QStringLiteral("id")].toInteger())},
             {"email", "maria.aparecida.albuquerque@armazemdocentro.com.br"},
             {"cidade", "São José dos Campos"},
             {"telefone", "(12) 98765-4321"}});
    for (const QJsonValue &v : store.all(QStringLiteral("fornecedores")))
        store.update(QStringLiteral("fornecedores"), v[QStringLiteral("id")].toInteger(),
                     {{"razao_social", empresaLonga},
                      {"nome_fantasia", "Vale do Paraíba Atacado e Distribuição"},
                      {"contato", "Roberto Carlos de Almeida Figueiredo"},
                      {"cidade", "São José dos Campos"}});
    for (const QJsonValue &v : store.all(QStringLiteral("produtos")))
        store.update(QStringLiteral("produtos"), v[QStringLiteral("id")].toInteger(),
                     {{"descricao", v[QStringLiteral("descricao")].toString() +
                                        QStringLiteral(" - embalagem econômica com doze unidades")}});
    for (const QJsonValue &v : store.all(QStringLiteral("usuarios")))
        store.update(QStringLiteral("usuarios"), v[QStringLiteral("id")].toInteger(),
                     {{"nome", QStringLiteral("Carla Regina Mendes Figueiredo")}});

    for (int i = 0; i < 30; ++i) {
        const QString status = i % 3 == 0 ? "pago" : i % 3 == 1 ? "pendente" : "cancelado";
        QJsonObject conta{{"descricao", "Reposição de estoque de produtos de limpeza e higiene - NF 004587"},
                          {"tipo", "boleto"},
                          {"valor", 12345.67},
                          {"data_vencimento", dia(i - 10)},
                          {"status", status}};
        QJsonObject pagar = conta;
        pagar.insert("fornecedor_id", 1);
        pagar.insert("fornecedor_nome", empresaLonga);
        QJsonObject receber = conta;
        receber.insert("cliente_id", 1);
        receber.insert("cliente_nome", nomeLongo);
        if (status == "pago") {
            pagar.insert("data_pagamento", hoje);
            pagar.insert("forma_pagamento", "cartao_credito");
            receber.insert("status", "recebido");
            receber.insert("data_recebimento", hoje);
            receber.insert("forma_recebimento", "cartao_credito");
        }
        store.create(QStringLiteral("contas_pagar"), pagar);
        store.create(QStringLiteral("contas_receber"), receber);
        store.create(QStringLiteral("crediario_parcelas"),
                     {{"venda_id", 12345},
                      {"venda_numero", "0012345"},
                      {"cliente_id", 1},
                      {"cliente_nome", nomeLongo},
                      {"numero_parcela", i % 12 + 1},
                      {"total_parcelas", 12},
                      {"valor", 12345.67},
                      {"data_vencimento", dia(i - 10)},
                      {"status", i % 2 ? "pendente" : "pago"},
                      {"data_pagamento", i % 2 ? QJsonValue() : QJsonValue(hoje)},
                      {"forma_pagamento", "cartao_debito"}});
        store.create(QStringLiteral("compras"),
                     {{"fornecedor_id", 1},
                      {"data_compra", hoje + "T09:15:00"},
                      {"forma_pagamento", "cartao_credito"},
                      {"chave_nfe", "35240512345678000190550010000045871000045871"},
                      {"valor_bruto", 12345.67},
                      {"valor_final", 12300.5},
                      {"itens", QJsonArray()}});
        store.create(
            QStringLiteral("servicos"),
            {{"descricao", "Manutenção preventiva completa de equipamentos de refrigeração comercial"},
             {"preco", 12345.6},
             {"comissao_fixa", 1234.56},
             {"ativo", i % 4 != 0}});
        store.create(QStringLiteral("ordens_servico"),
                     {{"numero", QStringLiteral("%1").arg(1000 + i, 6, 10, QLatin1Char('0'))},
                      {"cliente_id", 1},
                      {"cliente_nome", nomeLongo},
                      {"prestador_id", 1},
                      {"prestador_nome", "Carlos Eduardo Figueiredo de Souza"},
                      {"data_inicio", hoje + "T10:00:00"},
                      {"status", i % 2 ? "em_andamento" : "finalizada"},
                      {"subtotal", 12345.67},
                      {"total", 12345.67},
                      {"criado_em", hoje + "T10:00:00"}});
        store.create(QStringLiteral("categorias"),
                     {{"nome", "Produtos de limpeza, higiene pessoal e perfumaria para uso doméstico"},
                      {"ativo", i % 3 != 0}});
        store.create(QStringLiteral("devolucoes"),
                     {{"venda_numero", "0012345"},
                      {"tipo", i % 2 ? "troca" : "devolucao"},
                      {"cliente_nome", nomeLongo},
                      {"motivo", "Produto com defeito de fabricação na costura lateral"},
                      {"status", i % 2 ? "pendente" : "finalizada"},
                      {"forma_restituicao", "credito"},
                      {"valor_total", 12345.67},
                      {"data_devolucao", hoje + "T14:07:09"}});
        store.create(QStringLiteral("consignacoes"),
                     {{"numero", QStringLiteral("%1").arg(100 + i, 6, 10, QLatin1Char('0'))},
                      {"tipo", i % 2 ? "saida" : "entrada"},
                      {"status", QStringList{"aberta", "parcial", "fechada", "cancelada"}.at(i % 4)},
                      {"cliente_id", 1},
                      {"fornecedor_id", 1},
                      {"valor_total", 12345.67},
                      {"valor_acertado", 2345.67},
                      {"criado_em", hoje + "T09:00:00"},
                      {"itens", QJsonArray()},
                      {"acertos", QJsonArray()}});
        store.create(QStringLiteral("consignacao_vendas"),
                     {{"consignacao_id", 1},
                      {"produto_descricao", "Vestido longo de viscose estampado com alças reguláveis"},
                      {"codigo_interno", "7891000002100"},
                      {"quantidade_vendida", 1},
                      {"preco_unitario", 189.9},
                      {"data_venda", hoje},
                      {"observacao", "Garantia de trinta dias para defeitos de costura e tecido"},
                      {"vendedora_id", 3},
                      {"vendedora_nome", "Ana Beatriz Lima de Vasconcelos"},
                      {"cliente_final_nome", nomeLongo},
                      {"cliente_final_telefone", "(12) 98765-4321"}});
        for (int caixa = 1; caixa <= 3; ++caixa)
            store.create(QStringLiteral("caixa_movimentos"),
                         {{"caixa_id", caixa},
                          {"tipo", i % 2 ? "entrada" : "saida"},
                          {"valor", 12345.67},
                          {"descricao", "Pagamento ao fornecedor de material de limpeza e descartáveis"},
                          {"categoria", "manual"},
                          {"criado_em", hoje + "T11:40:00"}});
        store.create(
            QStringLiteral("estoque_movimentos"),
            {{"produto_id", 1},
             {"produto_descricao", "Sabão em pó concentrado para roupas brancas e coloridas 1,6 kg"},
             {"tipo", i % 2 ? "entrada" : "saida"},
             {"ocorrencia", "ajuste"},
             {"quantidade", 1234.5},
             {"criado_em", hoje + "T16:45:00"},
             {"observacoes", "Inventário do fim do mês: diferença encontrada na prateleira dos fundos"}});
    }
}

SidebarMenuItem *entrada(Sidebar *sidebar, const QString &rotulo) {
    for (SidebarMenuItem *item : sidebar->findChildren<SidebarMenuItem *>())
        if (item->label() == rotulo) return item;
    return nullptr;
}

// Chooses a tab or chip of the screen by its text.
bool escolherAba(QWidget *screen, const QString &aba) {
    for (QTabBar *barra : screen->findChildren<QTabBar *>())
        for (int i = 0; i < barra->count(); ++i)
            if (barra->isVisible() && barra->tabText(i) == aba) {
                barra->setCurrentIndex(i);
                return true;
            }
    if (QAbstractButton *botao = buttonNamed(screen, aba)) {
        botao->click();
        return true;
    }
    return false;
}

// The visible table of that name, or the only visible one when no name is given.
QTableView *tabelaVisivel(QWidget *screen, const QString &nome) {
    QTableView *achada = nullptr;
    for (QTableView *t : screen->findChildren<QTableView *>()) {
        if (!t->isVisible() || (!nome.isEmpty() && t->objectName() != nome)) continue;
        if (achada) return nullptr;
        achada = t;
    }
    return achada;
}

int colunaDe(QTableView *tabela, const QString &titulo) {
    for (int c = 0; c < tabela->model()->columnCount(); ++c)
        if (tabela->model()->headerData(c, Qt::Horizontal).toString() == titulo) return c;
    return -1;
}

// What the cells of a column need to show whole, as the view measures them.
int larguraDasCelulas(QTableView *tabela, int coluna) {
    const QAbstractItemView *vista = tabela;
    return vista->sizeHintForColumn(coluna);
}

// The view's scroll bar is set for the columns' widths: it scrolls sideways as far as the columns reach
// beyond the view, or a little further so that the last columns start at the kept column's edge.
bool rolagemPronta(QTableView *tabela) {
    const int alem = tabela->horizontalHeader()->length() - tabela->viewport()->width();
    const int maximo = tabela->horizontalScrollBar()->maximum();
    return alem > 0 ? maximo >= alem : maximo == 0;
}

// A heading too long for its column keeps this many of its first letters before the ellipsis.
constexpr int kLetrasDoTitulo = 4;

// The first heading that is not drawn within its section whole (whenever the room it has there holds it) or
// as its first letters and an ellipsis, or empty.
QString tituloCortado(QTableView *tabela, int desde = 0) {
    auto *cabecalho = qobject_cast<ListHeader *>(tabela->horizontalHeader());
    if (!cabecalho) return QStringLiteral("(not a list header)");
    for (int c = 0; c < cabecalho->count(); ++c) {
        if (cabecalho->isSectionHidden(c)) continue;
        const QRect secao(cabecalho->sectionViewportPosition(c), 0, cabecalho->sectionSize(c),
                          cabecalho->viewport()->height());
        // Scrolled sideways, the headings in view.
        if (secao.left() < desde || secao.right() >= cabecalho->viewport()->width()) continue;
        const QString titulo = tabela->model()->headerData(c, Qt::Horizontal).toString();
        const QList<DrawnLine> linhas = drawnLines(cabecalho->viewport(), secao);
        const QString mostrado = linhas.size() == 1 ? linhas.first().text : QString();
        const bool dentro = linhas.size() == 1 && linhas.first().left >= secao.left() &&
                            linhas.first().right <= secao.right() + 1;
        const bool reticente = mostrado.endsWith(QChar(0x2026)) && mostrado.size() > kLetrasDoTitulo &&
                               titulo.startsWith(mostrado.chopped(1));
        const bool cabe = QFontMetricsF(cabecalho->font()).horizontalAdvance(titulo) <=
                          cabecalho->headingRect(c, secao).width();
        if (!dentro || (cabe ? mostrado != titulo : !reticente))
            return QStringLiteral("%1 drawn as \"%2\"%3")
                .arg(titulo, mostrado, dentro ? QString() : QStringLiteral(" beyond its section"));
    }
    return {};
}

// The least a text column (the row's name, a free text) goes to as the list header lays it out: its minimum,
// or its cells whole where they need less, and never narrower than its heading's first four letters.
int menorLargura(QTableView *tabela, int coluna) {
    const QString titulo = tabela->model()->headerData(coluna, Qt::Horizontal).toString();
    const int corte = std::min(tabela->horizontalHeader()->fontMetrics().horizontalAdvance(titulo) + 9,
                               tabela->horizontalHeader()->fontMetrics().horizontalAdvance(
                                   titulo.left(kLetrasDoTitulo) + QChar(0x2026)) +
                                   9);
    const int minimo =
        tabela->model()->headerData(coluna, Qt::Horizontal, ColumnWidthRole).value<ColumnWidth>().minimum;
    return std::max(corte, std::min(minimo, std::max(larguraDasCelulas(tabela, coluna) + 2, corte)));
}

// The first broken promise of the list at this width, or empty: the columns that must stay whole (its
// values, status and actions) show their cells whole; the name of the row, when cut, is no narrower than any
// other text that is cut; every heading keeps its first letters. Where all that fits, nothing scrolls
// sideways and those columns and the name stand inside the view; where it does not, every text stands at its
// least but those of the last step, which take the room it leaves so that the list ends at the view's edge,
// and scrolled to the end the list still shows its first column at the left.
QString falhaDe(QTableView *tabela, const QString &nome, const QStringList &inteiras) {
    if (!tabela) return QStringLiteral("no table");
    const int vista = tabela->viewport()->width();
    QScrollBar *barra = tabela->horizontalScrollBar();
    const bool rola = barra->maximum() > 0;
    const auto larguras = [tabela] {
        QStringList colunas;
        for (int c = 0; c < tabela->model()->columnCount(); ++c)
            colunas << QStringLiteral("%1 %2/%3")
                           .arg(tabela->model()->headerData(c, Qt::Horizontal).toString())
                           .arg(tabela->columnWidth(c))
                           .arg(larguraDasCelulas(tabela, c));
        return colunas.join(QStringLiteral(", "));
    };
    // Laid out for the view's present width: the columns fill it.
    if (!rola && tabela->horizontalHeader()->length() != vista)
        return QStringLiteral("columns %1 wide in a view of %2")
            .arg(tabela->horizontalHeader()->length())
            .arg(vista);
    for (const QString &titulo : inteiras + QStringList{nome}) {
        const int c = colunaDe(tabela, titulo);
        if (c < 0) return QStringLiteral("no column %1").arg(titulo);
        const int x = tabela->columnViewportPosition(c);
        if (!rola && (x < 0 || x + tabela->columnWidth(c) > vista))
            return QStringLiteral("%1 at %2..%3 outside a view of %4")
                .arg(titulo)
                .arg(x)
                .arg(x + tabela->columnWidth(c))
                .arg(vista);
        if (titulo != nome && tabela->columnWidth(c) < larguraDasCelulas(tabela, c))
            return QStringLiteral("%1 is %2 wide for cells of %3")
                .arg(titulo)
                .arg(tabela->columnWidth(c))
                .arg(larguraDasCelulas(tabela, c));
    }
    if (rola) {
        // The last step: the columns that stand beside the kept one at the end of the scroll. They end at the
        // view's edge, and the texts of the step and the kept one take the room the step leaves beside its
        // values, no more: with them at their least, the column before the step would not fit in it. Every
        // other text gives way to its least before the list scrolls.
        const auto *cabecalho = tabela->horizontalHeader();
        QList<int> colunas;
        for (int v = 0; v < cabecalho->count(); ++v)
            if (!cabecalho->isSectionHidden(cabecalho->logicalIndex(v)))
                colunas << cabecalho->logicalIndex(v);
        const int fixa = tabela->columnWidth(colunas.first());
        const auto texto = [tabela](int c) {
            const auto tipo =
                tabela->model()->headerData(c, Qt::Horizontal, ColumnWidthRole).value<ColumnWidth>().kind;
            return tipo == ColumnWidth::Kind::GivesWay || tipo == ColumnWidth::Kind::Stretch;
        };
        QList<int> ultimoPasso;
        int antesDoPasso = -1;
        for (const int c : std::as_const(colunas).mid(1)) {
            if (cabecalho->sectionPosition(c) - barra->maximum() >= fixa)
                ultimoPasso << c;
            else
                antesDoPasso = c;
        }
        int passo = 0;
        int passoNoMenor = 0;
        for (const int c : std::as_const(ultimoPasso)) {
            passo += tabela->columnWidth(c);
            passoNoMenor += texto(c) ? std::min(tabela->columnWidth(c), menorLargura(tabela, c) + 2)
                                     : tabela->columnWidth(c);
        }
        if (passo != vista - fixa)
            return QStringLiteral(
                       "scrolled to the end, the columns beside the kept one (%1 wide) end at %2 in "
                       "a view of %3 (width/cells: %4)")
                .arg(fixa)
                .arg(fixa + passo)
                .arg(vista)
                .arg(larguras());
        const int fixaNoMenor =
            texto(colunas.first()) ? std::min(fixa, menorLargura(tabela, colunas.first()) + 2) : fixa;
        if (antesDoPasso >= 0 && fixaNoMenor + passoNoMenor + tabela->columnWidth(antesDoPasso) <= vista)
            return QStringLiteral(
                       "scrolls sideways by %1 px in a view of %2 while the texts of its last step "
                       "and the kept one could give way to %3 beside them (width/cells: %4)")
                .arg(barra->maximum())
                .arg(vista)
                .arg(tabela->model()->headerData(antesDoPasso, Qt::Horizontal).toString())
                .arg(larguras());
        for (int c = 0; c < tabela->model()->columnCount(); ++c) {
            if (tabela->isColumnHidden(c) || !texto(c) || ultimoPasso.contains(c) || c == colunas.first())
                continue;
            if (tabela->columnWidth(c) > menorLargura(tabela, c) + 2)
                return QStringLiteral(
                           "scrolls sideways by %1 px in a view of %2 while %3 could give way to %4 "
                           "(width/cells: %5)")
                    .arg(barra->maximum())
                    .arg(vista)
                    .arg(tabela->model()->headerData(c, Qt::Horizontal).toString())
                    .arg(menorLargura(tabela, c))
                    .arg(larguras());
        }
        // Scrolled to the end: the first column still names each row at the left, drawn as it is unscrolled
        // (but the line that marks its edge), and the headings in view keep their first letters.
        int primeira = 0;
        while (tabela->isColumnHidden(primeira))
            ++primeira;
        const QRect faixa(0, 0, tabela->columnWidth(primeira) - 1, tabela->viewport()->height());
        const QImage linhas = tabela->viewport()->grab(faixa).toImage();
        barra->setValue(barra->maximum());
        QCoreApplication::processEvents();
        const bool fora = tabela->visualRect(tabela->model()->index(0, primeira)).right() < 0;
        const bool igual = tabela->viewport()->grab(faixa).toImage() == linhas;
        const QString cortado =
            tituloCortado(tabela, qobject_cast<ListHeader *>(tabela->horizontalHeader())->frozenWidth());
        barra->setValue(0);
        QCoreApplication::processEvents();
        // (Where the column's own cells are still partly in view they show partly under it.)
        if (fora && !igual)
            return QStringLiteral("scrolled to the end, the first column is not drawn at the left");
        if (!cortado.isEmpty()) return QStringLiteral("scrolled to the end, heading %1 cut").arg(cortado);
    }
    const int c = colunaDe(tabela, nome);
    if (tabela->columnWidth(c) < larguraDasCelulas(tabela, c)) {
        for (int outra = 0; outra < tabela->model()->columnCount(); ++outra) {
            if (outra == c || tabela->isColumnHidden(outra)) continue;
            if (tabela->columnWidth(outra) < larguraDasCelulas(tabela, outra) &&
                tabela->columnWidth(outra) > tabela->columnWidth(c))
                return QStringLiteral("%1 is cut at %2 while %3 has %4")
                    .arg(nome)
                    .arg(tabela->columnWidth(c))
                    .arg(tabela->model()->headerData(outra, Qt::Horizontal).toString())
                    .arg(tabela->columnWidth(outra));
        }
    }
    if (const QString cortado = tituloCortado(tabela); !cortado.isEmpty())
        return QStringLiteral("heading %1 cut").arg(cortado);
    return {};
}

// The first cut text cell that does not end in an ellipsis, or empty. For every column of free text or of the
// row's name, the first row in view whose text needs more room than the column gives: what the cell draws
// stays within it, and unless it shows the text whole on several lines, one of its lines ends in "…" after
// the beginning of a line of the text.
QString cortadaSemReticencias(QTableView *tabela) {
    const QAbstractItemModel *modelo = tabela->model();
    for (int c = 0; c < modelo->columnCount(); ++c) {
        const auto largura = modelo->headerData(c, Qt::Horizontal, ColumnWidthRole).value<ColumnWidth>().kind;
        if (tabela->isColumnHidden(c) ||
            (largura != ColumnWidth::Kind::GivesWay && largura != ColumnWidth::Kind::Stretch))
            continue;
        for (int r = 0; r < modelo->rowCount(); ++r) {
            const QModelIndex celula = modelo->index(r, c);
            const QRect area = tabela->visualRect(celula);
            if (!tabela->viewport()->rect().contains(area)) break;
            // Clearly cut, not a pixel short of its room.
            if (tabela->sizeHintForIndex(celula).width() <= area.width() + 8) continue;
            const QStringList texto = celula.data().toString().split(QLatin1Char('\n'));
            const QList<DrawnLine> desenho = drawnLines(tabela->viewport(), area);
            QStringList linhas;
            bool dentro = true;
            for (const DrawnLine &l : desenho) {
                linhas << l.text;
                dentro = dentro && l.left >= area.left() && l.right <= area.right() + 1;
            }
            const bool inteira =
                linhas.join(QLatin1Char(' ')).simplified() == texto.join(QLatin1Char(' ')).simplified();
            const bool reticente = std::any_of(linhas.cbegin(), linhas.cend(), [&texto](const QString &l) {
                return l.endsWith(QChar(0x2026)) &&
                       std::any_of(texto.cbegin(), texto.cend(),
                                   [&l](const QString &linha) { return linha.startsWith(l.chopped(1)); });
            });
            if (!dentro || !(inteira || reticente))
                return QStringLiteral("%1 (row %2, %3 wide) drew \"%4\"%5 for \"%6\"")
                    .arg(modelo->headerData(c, Qt::Horizontal).toString())
                    .arg(r)
                    .arg(area.width())
                    .arg(linhas.join(QLatin1Char('|')),
                         dentro ? QString() : QStringLiteral(" beyond its cell"),
                         texto.join(QLatin1Char('|')));
            break;
        }
    }
    return {};
}

// The first column that stands partly under the kept first column of a list scrolled sideways, or empty:
// the first letters of a value hidden there make it read as another ("1.222.333-96").
QString colunaSobAFixa(QTableView *tabela) {
    const auto *cabecalho = qobject_cast<ListHeader *>(tabela->horizontalHeader());
    const int fixa = cabecalho ? cabecalho->frozenSection() : -1;
    if (fixa < 0) return {};
    const int borda = cabecalho->frozenWidth();
    for (int c = 0; c < tabela->model()->columnCount(); ++c) {
        if (c == fixa || tabela->isColumnHidden(c)) continue;
        const int x = tabela->columnViewportPosition(c);
        if (x < borda && x + tabela->columnWidth(c) > borda)
            return QStringLiteral(
                       "scrolled by %1, %2 at %3..%4 stands partly under the kept column (%5 wide)")
                .arg(tabela->horizontalScrollBar()->value())
                .arg(tabela->model()->headerData(c, Qt::Horizontal).toString())
                .arg(x)
                .arg(x + tabela->columnWidth(c))
                .arg(borda);
    }
    return {};
}

// A list of its own whose row actions stand cut at the view's right edge while it is scrolled to its start
// (the first button whole in view): a name, a short count, two documents, a free text and the actions, in a
// view as wide as needs be for that.
std::unique_ptr<QTableView> listaDeAcoesCortadas() {
    auto tabela = std::make_unique<QTableView>();
    using Linha = QStringList;
    const auto coluna = [](int c) { return [c](const Linha &l) { return l.value(c); }; };
    auto *modelo = new RecordTableModel<Linha>(
        {
            {.header = "Nome", .text = coluna(0), .width = ColumnWidth::stretch(120, 200)},
            {.header = "Qtd", .text = coluna(1), .width = ColumnWidth::fit()},
            {.header = "CPF/CNPJ", .text = coluna(2), .width = ColumnWidth::value(64)},
            {.header = "Telefone", .text = coluna(3), .width = ColumnWidth::value(64)},
            {.header = "Email", .text = coluna(4), .width = ColumnWidth::givesWay(56, 220)},
            {.header = "Acoes", .text = coluna(5), .width = ColumnWidth::fit()},
        },
        tabela.get());
    QList<Linha> linhas;
    for (int r = 0; r < 6; ++r)
        linhas.append({QStringLiteral("Maria Aparecida dos Santos %1").arg(r), QString::number(r + 1),
                       "12.345.678/0001-90", "(12) 98765-4321",
                       "maria.aparecida.albuquerque@armazemdocentro.com.br", QString()});
    modelo->setRows(linhas);
    tabela->setModel(modelo);
    ListTable::prepare(tabela.get(), 44);
    const auto cor = [] { return QColor(Qt::darkBlue); };
    tabela->setItemDelegateForColumn(
        5,
        new IconActionsDelegate(
            {{"edit", "Editar", cor}, {"block", "Inativar", cor}, {"delete", "Excluir", cor}}, tabela.get()));
    tabela->resize(900, 400);
    tabela->show();
    if (!QTest::qWaitForWindowExposed(tabela.get())) return nullptr;
    for (int largura = 900; largura > 300; largura -= 2) {
        tabela->resize(largura, 400);
        QCoreApplication::processEvents();
        const QRect celula = tabela->visualRect(modelo->index(0, 5));
        if (tabela->horizontalScrollBar()->maximum() > 0 && celula.right() >= tabela->viewport()->width() &&
            tabela->viewport()->rect().contains(IconActionsDelegate::areaDaAcao(celula, 0)))
            return tabela;
    }
    return nullptr;
}

// Runs now the view's own scroll to a pressed cell, which it makes a moment after the press (its timer of the
// double-click interval and 100 ms), when one is waiting.
void fazerORolarDaVista(QTableView *tabela) {
    const int intervalo = QApplication::doubleClickInterval() + 100;
    for (const QAbstractEventDispatcher::TimerInfo &t :
         QAbstractEventDispatcher::instance()->registeredTimers(tabela))
        if (t.interval == intervalo) {
            QTimerEvent evento(t.timerId);
            QCoreApplication::sendEvent(tabela, &evento);
        }
}

// The first card of the screen that does not draw its value, title and subtitle whole, or empty.
QString cartaoCortado(QWidget *screen) {
    for (StatCard *cartao : screen->findChildren<StatCard *>()) {
        if (!cartao->isVisible()) continue;
        QStringList desenhadas;
        for (QLabel *texto : cartao->findChildren<QLabel *>())
            if (texto->isVisible())
                for (const DrawnLine &l : drawnLines(texto, texto->rect()))
                    desenhadas << l.text;
        for (const QString &texto : {cartao->valor(), cartao->titulo(), cartao->subtitulo()})
            if (!texto.isEmpty() && !desenhadas.contains(texto))
                return QStringLiteral("the card %1 (%2 wide) drew %3 for %4")
                    .arg(cartao->titulo())
                    .arg(cartao->width())
                    .arg(desenhadas.join(QLatin1Char('|')), texto);
    }
    return {};
}

// The first search box of the screen that, empty, cuts its hint before the end of its first two words
// ("B…" for "Buscar por numero, cliente, pedido..."), or empty: what a box searches for shows in it.
QString dicaCortada(QWidget *screen) {
    for (QLineEdit *campo : screen->findChildren<QLineEdit *>()) {
        const QString dica = campo->placeholderText();
        if (!campo->isVisible() || !campo->text().isEmpty() || dica.isEmpty()) continue;
        QString desenhada;
        for (const DrawnLine &l : drawnLines(campo, campo->rect()))
            desenhada += l.text;
        const qsizetype inicio = dica.section(QLatin1Char(' '), 0, 1).size();
        const bool reticente = desenhada.endsWith(QChar(0x2026)) && dica.startsWith(desenhada.chopped(1)) &&
                               desenhada.size() > inicio;
        if (desenhada != dica && !reticente)
            return QStringLiteral("the box \"%1\" (%2 wide) drew \"%3\" for its hint \"%4\"")
                .arg(campo->accessibleName())
                .arg(campo->width())
                .arg(desenhada, dica);
    }
    return {};
}

// The first control of the screen (outside its lists) that does not stand whole in the window, or a part of
// the screen that scrolls sideways, or empty: its filters, cards and title's row fit beside the menu.
QString foraDaJanela(QWidget *screen) {
    const auto nome = [](QWidget *w) {
        return QStringLiteral("%1 \"%2\"")
            .arg(QString::fromLatin1(w->metaObject()->className()), w->accessibleName());
    };
    const auto emLista = [screen](QWidget *w) {
        for (QWidget *p = w->parentWidget(); p && p != screen; p = p->parentWidget())
            if (qobject_cast<QAbstractItemView *>(p)) return true;
        return false;
    };
    for (QAbstractScrollArea *area : screen->findChildren<QAbstractScrollArea *>()) {
        if (!area->isVisible() || qobject_cast<QAbstractItemView *>(area) || emLista(area)) continue;
        if (area->horizontalScrollBar()->maximum() > 0)
            return QStringLiteral("%1 scrolls sideways by %2 px")
                .arg(nome(area))
                .arg(area->horizontalScrollBar()->maximum());
    }
    for (QWidget *controle : screen->findChildren<QWidget *>()) {
        if (!controle->isVisible() || emLista(controle) ||
            !(qobject_cast<QAbstractButton *>(controle) || qobject_cast<QComboBox *>(controle) ||
              qobject_cast<QLineEdit *>(controle) || qobject_cast<QAbstractSpinBox *>(controle)))
            continue;
        // Not cut by anything it stands in, up to the screen, nor by the screen's edges.
        for (QWidget *dentro = controle->parentWidget(); dentro; dentro = dentro->parentWidget()) {
            const QRect onde(controle->mapTo(dentro, QPoint(0, 0)), controle->size());
            if (!dentro->rect().contains(onde))
                return QStringLiteral("%1 at %2,%3 (%4 wide) outside %5 (%6 wide)")
                    .arg(nome(controle))
                    .arg(onde.x())
                    .arg(onde.y())
                    .arg(onde.width())
                    .arg(nome(dentro))
                    .arg(dentro->width());
            if (dentro == screen) break;
        }
    }
    return {};
}

// Every list of the signed-in frame in a 1024- and a 1280-wide window, over a shop whose names and notes are
// long: a row's values in fixed form (documents, telephones, dates, amounts, codes), its status and its
// actions stay whole, and in view with what names the row wherever the texts can give way enough; the free
// texts give way first and the name last, each down to its minimum, cut cells end in an ellipsis, headings
// keep their first letters; where that is not enough the list scrolls sideways, its first column kept.
class TestListWidths : public QObject {
    Q_OBJECT

    std::unique_ptr<ContextFixture> f;
    std::unique_ptr<QWidget> _janela;
    AppShell *_shell = nullptr;

    // The screen of the menu entry, built anew in a window of this width (768 tall, as such a terminal's
    // screen), on that tab, with that text searched; null when something was missing.
    QWidget *mostrar(int janela, const QString &menu, const QString &aba, const QString &busca) {
        _janela->resize(janela, 768);
        // Through another entry, so that the screen is built again at this width.
        entrada(_shell->sidebar(), QStringLiteral("Dashboard"))->click();
        SidebarMenuItem *item = entrada(_shell->sidebar(), menu);
        if (!item) return nullptr;
        item->click();
        QWidget *screen = _shell->currentScreen();
        if (!screen) return nullptr;
        if (!aba.isEmpty())
            waitUntil([&] { return escolherAba(screen, aba); }, QStringLiteral("the tab ") + aba);
        if (!busca.isEmpty()) {
            QLineEdit *campo = nullptr;
            for (QLineEdit *c : screen->findChildren<QLineEdit *>())
                if (c->isVisible() && c->accessibleName() == QStringLiteral("Cliente final")) campo = c;
            if (!campo) return nullptr;
            QTest::keyClicks(campo, busca);
            QTest::keyClick(campo, Qt::Key_Return);
        }
        return screen;
    }

    // The list of the menu entry in a window of this width, laid out and scrolling sideways; null when
    // something was missing.
    QTableView *listaRolavel(int janela, const QString &menu, const QString &tabela) {
        QWidget *screen = mostrar(janela, menu, {}, {});
        if (!screen) return nullptr;
        QPointer<QTableView> lista;
        waitUntil([&] { return (lista = tabelaVisivel(screen, tabela)) && lista->model()->rowCount() >= 3; },
                  QStringLiteral("three rows of the list ") + menu);
        const auto *cabecalho = qobject_cast<ListHeader *>(lista->horizontalHeader());
        if (!cabecalho || !cabecalho->sharesWidth()) return nullptr;
        waitUntil([&] { return cabecalho->roomAround(0) >= 0 && rolagemPronta(lista); },
                  QStringLiteral("the columns of the list ") + menu + QStringLiteral(" laid out"));
        return lista->horizontalScrollBar()->maximum() > 0 ? lista.data() : nullptr;
    }

private slots:
    void initTestCase() {
        f = std::make_unique<ContextFixture>(lojaDeTextosLongos);
        // The program's look, as the root window applies it: the shop's own (the demo's is dark and blue).
        applyApplicationTheme(f->context->theme());
        connect(&f->context->theme(), &ThemeProvider::changed, this,
                [this] { applyApplicationTheme(f->context->theme()); });
        waitUntil([this] { return !f->context->auth().isLoading(); },
                  QStringLiteral("the session's restore"));
        QVERIFY(f->signInAs({{"papel", "admin"}, {"nome", "Administrador do Sistema Central"}}));
        // Sales of today, for the reports' list.
        for (int i = 0; i < 12; ++i)
            registrarVenda(f->api(), {{1, 3, 4123.45}},
                           {{"pagamentos",
                             QJsonArray{QJsonObject{{"forma_pagamento", "cartao_credito"}, {"valor", 6000.0}},
                                        QJsonObject{{"forma_pagamento", "pix"}, {"valor", 6370.35}}}}});
        _janela = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(_janela.get());
        layout->setContentsMargins(0, 0, 0, 0);
        _shell = new AppShell(*f->context, _janela.get());
        layout->addWidget(_shell);
        _janela->resize(1280, 800);
        _janela->show();
    }

    void cleanupTestCase() {
        _janela.reset();
        f.reset();
        qApp->setStyleSheet(QString());
    }

    // Every list screen in a 1024- and a 1280-wide window beside the menu: its cards show their values,
    // titles and subtitles whole (in two rows where one would cut them), and its title's row, filters and
    // other controls stand whole in the window, wrapping rather than scrolling sideways; a search box keeps
    // room to say what it searches.
    void cardsAndControlsStayWhole_data() {
        QTest::addColumn<int>("janela");
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("aba");
        QTest::addColumn<QString>("busca"); // typed in the "Cliente final" field, when given
        const QList<std::array<QString, 3>> telas = {
            {"Produtos", {}, {}},
            {"Estoque", "Posicao", {}},
            {"Estoque", "Historico", {}},
            {"Vendas", {}, {}},
            {"Compras", {}, {}},
            {"Clientes", {}, {}},
            {"Fornecedores", {}, {}},
            {"Categorias", {}, {}},
            {"Caixas", {}, {}},
            {"Contas a Receber", {}, {}},
            {"Contas a Pagar", {}, {}},
            {"Crediario", {}, {}},
            {"Servicos", {}, {}},
            {"Ordens de Servico", {}, {}},
            {QStringLiteral("Trocas e Devoluções"), {}, {}},
            {QStringLiteral("Consignações"), {}, {}},
            {QStringLiteral("Consignações"), "Garantia", "Maria"},
            {"Relatorios", {}, {}},
            {"Relatorios", "Produtos", {}},
            {"Configuracoes", "Usuarios", {}},
        };
        for (const int janela : {1024, 1280})
            for (const auto &[menu, aba, busca] : telas)
                QTest::addRow("%s%s%s at %d", qPrintable(menu), aba.isEmpty() ? "" : " > ", qPrintable(aba),
                              janela)
                    << janela << menu << aba << busca;
    }

    void cardsAndControlsStayWhole() {
        QFETCH(int, janela);
        QFETCH(QString, menu);
        QFETCH(QString, aba);
        QFETCH(QString, busca);
        QWidget *screen = mostrar(janela, menu, aba, busca);
        QVERIFY(screen);
        // Loaded: a list shows its rows.
        waitUntil(
            [&] {
                for (QAbstractItemView *v : screen->findChildren<QAbstractItemView *>())
                    if (v->isVisible() && v->model() && v->model()->rowCount() > 0) return true;
                return false;
            },
            QStringLiteral("the rows of ") + menu);
        QCoreApplication::processEvents();
        const QString cartao = cartaoCortado(screen);
        QVERIFY2(cartao.isEmpty(), qPrintable(cartao));
        const QString fora = foraDaJanela(screen);
        QVERIFY2(fora.isEmpty(), qPrintable(fora));
        const QString dica = dicaCortada(screen);
        QVERIFY2(dica.isEmpty(), qPrintable(dica));
    }

    // The payment of a payable with a long description and a supplier of a long name, over the list in a
    // 1024-wide window: every text of the dialog shows whole, on as many lines as it needs, within the
    // dialog, or ends in an ellipsis.
    void paymentDialogShowsItsTextsWhole_data() {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("tabela");
        QTest::addColumn<QString>("acao");
        QTest::newRow("payable") << QStringLiteral("Contas a Pagar") << QStringLiteral("contasTable")
                                 << QStringLiteral("Pagar");
        QTest::newRow("instalment") << QStringLiteral("Crediario") << QStringLiteral("parcelasTable")
                                    << QStringLiteral("Registrar Pagamento");
    }

    void paymentDialogShowsItsTextsWhole() {
        QFETCH(QString, menu);
        QFETCH(QString, tabela);
        QFETCH(QString, acao);
        QWidget *screen = mostrar(1024, menu, {}, {});
        QVERIFY(screen);
        QPointer<QTableView> lista;
        waitUntil([&] { return (lista = tabelaVisivel(screen, tabela)) && lista->model()->rowCount() >= 3; },
                  QStringLiteral("the rows of ") + menu);
        bool aberto = false;
        for (int linha = 0; linha < lista->model()->rowCount() && !aberto; ++linha)
            aberto = runRowAction(lista, linha, acao);
        QVERIFY(aberto);
        QPointer<BaixaDialog> d;
        waitUntil([&] { return (d = shownDialog<BaixaDialog>(screen)); },
                  QStringLiteral("the payment dialog"));
        QVERIFY(QTest::qWaitForWindowExposed(d));
        QCoreApplication::processEvents();
        QStringList falhas;
        for (QLabel *rotulo : d->findChildren<QLabel *>()) {
            if (!rotulo->isVisible() || rotulo->text().isEmpty() || !rotulo->pixmap().isNull()) continue;
            // The part of the label that shows, in its own coordinates.
            QRect parte = rotulo->rect();
            for (QWidget *p = rotulo->parentWidget(); p; p = p->parentWidget()) {
                parte &= QRect(rotulo->mapFrom(p, QPoint(0, 0)), p->size());
                if (p == d) break;
            }
            QStringList linhas;
            bool dentro = true;
            for (const DrawnLine &l : drawnLines(rotulo, rotulo->rect())) {
                linhas << l.text;
                dentro = dentro && l.left >= parte.left() && l.right <= parte.right() + 1 &&
                         l.bottom <= parte.bottom() + 1;
            }
            const QString texto = rotulo->text().simplified();
            const QString lido = linhas.join(QLatin1Char(' ')).simplified();
            const bool reticente = lido.endsWith(QChar(0x2026)) && texto.startsWith(lido.chopped(1));
            if (!dentro || (lido != texto && !reticente))
                falhas << QStringLiteral("\"%1\" drawn as \"%2\" in %3 px%4")
                              .arg(texto, linhas.join(QLatin1Char('|')))
                              .arg(parte.width())
                              .arg(dentro ? QString() : QStringLiteral(", beyond what shows of it"));
        }
        d->reject();
        QVERIFY2(falhas.isEmpty(), qPrintable(falhas.join(QLatin1Char('\n'))));
    }

    void keyColumnsStayWholeAndInView_data() {
        QTest::addColumn<int>("janela");
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("aba");
        QTest::addColumn<QString>("busca"); // typed in the "Cliente final" field, when given
        QTest::addColumn<QString>("tabela");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QStringList>("inteiras");
        QTest::addColumn<bool>("semRolar");
        struct Lista {
            const char *linha;
            QString menu, aba, busca, tabela, nome;
            QStringList inteiras;
            // Its texts give way enough at both widths: it never scrolls sideways.
            bool semRolar = false;
        };
        const QList<Lista> listas = {
            {"sales",
             "Vendas",
             {},
             {},
             "tabelaVendas",
             "Numero",
             {"Tipo", "Status", "Itens", "Total", "Data", "Acoes"}},
            {"purchases",
             "Compras",
             {},
             {},
             "comprasTable",
             "Fornecedor",
             {"Data", "Valor Bruto", "Valor Final", "Chave NF-e", "Acoes"}},
            {"customers",
             "Clientes",
             {},
             {},
             "clientesTable",
             "Nome",
             {"CPF/CNPJ", "Telefone", "Status", "Acoes"}},
            {"suppliers",
             "Fornecedores",
             {},
             {},
             "fornecedoresTable",
             "Razao Social",
             {"CNPJ", "Telefone", "Status", "Acoes"}},
            {"categories", "Categorias", {}, {}, "categoriasTabela", "Nome", {"ID", "Status", "Acoes"}},
            {"cash movements", "Caixas", {}, {}, "movimentosTable", "Descricao", {"Data", "Tipo", "Valor"}},
            {"receivables",
             "Contas a Receber",
             {},
             {},
             "contasTable",
             "Descricao",
             {"Vencimento", "Valor", "Status", "Recebimento", "Acoes"}},
            {"payables",
             "Contas a Pagar",
             {},
             {},
             "contasTable",
             "Descricao",
             {"Vencimento", "Valor", "Status", "Pagamento", "Acoes"}},
            {"store credit",
             "Crediario",
             {},
             {},
             "parcelasTable",
             "Cliente",
             {"Parcela", "Venda", "Vencimento", "Valor", "Status", "Pagamento", "Acoes"}},
            {"services",
             "Servicos",
             {},
             {},
             "servicosTable",
             "Descricao",
             {"ID", "Preco", "Comissao", "Status", "Acoes"}},
            {"service orders",
             "Ordens de Servico",
             {},
             {},
             "ordensTable",
             "Numero",
             {"Status", "Total", "Data", "Acoes"},
             true},
            {"returns",
             QStringLiteral("Trocas e Devoluções"),
             {},
             {},
             "tabelaDevolucoes",
             "ID",
             {"Venda", "Tipo", "Valor", QStringLiteral("Restituição"), "Status", "Data",
              QStringLiteral("Ações")}},
            {"consignments",
             QStringLiteral("Consignações"),
             {},
             {},
             "consignacoesTable",
             QStringLiteral("Número"),
             {"Tipo", "Itens", "Valor Total", "Acertado", "Status", "Data", QStringLiteral("Ações")}},
            {"warranty look-up",
             QStringLiteral("Consignações"),
             "Garantia",
             "Maria",
             "garantiaTable",
             "Produto",
             {"Data", QStringLiteral("Código"), "Qtd"}},
            {"stock position",
             "Estoque",
             "Posicao",
             {},
             {},
             "Produto",
             {"Est. Atual", QStringLiteral("Est. Mínimo"), "Status"}},
            {"stock history", "Estoque", "Historico", {}, {}, "Produto", {"Data", "Tipo", "Qtde"}},
            {"users",
             "Configuracoes",
             "Usuarios",
             {},
             "usuariosTable",
             "Nome",
             {"Login", "Papel", "Status", "Acoes"}},
            {"report of sales", "Relatorios", {}, {}, {}, "Numero", {"Status", "Total", "Data"}},
        };
        for (const int janela : {1024, 1280})
            for (const Lista &l : listas)
                QTest::addRow("%s at %d", l.linha, janela)
                    << janela << l.menu << l.aba << l.busca << l.tabela << l.nome << l.inteiras << l.semRolar;
    }

    void keyColumnsStayWholeAndInView() {
        QFETCH(int, janela);
        QFETCH(QString, menu);
        QFETCH(QString, aba);
        QFETCH(QString, busca);
        QFETCH(QString, tabela);
        QFETCH(QString, nome);
        QFETCH(QStringList, inteiras);
        QFETCH(bool, semRolar);
        QWidget *screen = mostrar(janela, menu, aba, busca);
        QVERIFY(screen);
        QPointer<QTableView> lista;
        waitUntil([&] { return (lista = tabelaVisivel(screen, tabela)) && lista->model()->rowCount() >= 3; },
                  QStringLiteral("three rows of the list ") + menu);
        // Laid out for these rows, and the view's scroll bar set for the columns' widths.
        const auto *cabecalho = qobject_cast<ListHeader *>(lista->horizontalHeader());
        QVERIFY(cabecalho && cabecalho->sharesWidth());
        waitUntil([&] { return cabecalho->roomAround(colunaDe(lista, nome)) >= 0 && rolagemPronta(lista); },
                  QStringLiteral("the columns of the list ") + menu + QStringLiteral(" laid out"));
        const QString falha = falhaDe(lista, nome, inteiras);
        QVERIFY2(falha.isEmpty(), qPrintable(falha));
        const QString semReticencias = cortadaSemReticencias(lista);
        QVERIFY2(semReticencias.isEmpty(), qPrintable(semReticencias));
        if (semRolar)
            QVERIFY2(lista->horizontalScrollBar()->maximum() == 0,
                     qPrintable(QStringLiteral("scrolls sideways by %1 px")
                                    .arg(lista->horizontalScrollBar()->maximum())));
    }

    // A list too wide for a 1024-wide window keeps its first column at the left as it scrolls sideways, and
    // no other column ever stands partly under it, whatever scrolls the list: a press on a row's actions (Qt
    // scrolls the pressed cell into view a moment later), each step of the scroll bar, its end. Scrolled down
    // as well, the kept column draws each row's own first cell beside it.
    void theKeptColumnCoversNoOther_data() {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("tabela");
        QTest::newRow("consignments")
            << QStringLiteral("Consignações") << QStringLiteral("consignacoesTable");
        QTest::newRow("returns") << QStringLiteral("Trocas e Devoluções")
                                 << QStringLiteral("tabelaDevolucoes");
        QTest::newRow("sales") << QStringLiteral("Vendas") << QStringLiteral("tabelaVendas");
    }

    void theKeptColumnCoversNoOther() {
        QFETCH(QString, menu);
        QFETCH(QString, tabela);
        QWidget *screen = mostrar(1024, menu, {}, {});
        QVERIFY(screen);
        QPointer<QTableView> lista;
        waitUntil([&] { return (lista = tabelaVisivel(screen, tabela)) && lista->model()->rowCount() >= 3; },
                  QStringLiteral("three rows of the list ") + menu);
        const auto *cabecalho = qobject_cast<ListHeader *>(lista->horizontalHeader());
        QVERIFY(cabecalho && cabecalho->sharesWidth());
        waitUntil([&] { return cabecalho->roomAround(0) >= 0 && rolagemPronta(lista); },
                  QStringLiteral("the columns of the list ") + menu + QStringLiteral(" laid out"));
        QScrollBar *barra = lista->horizontalScrollBar();
        QScrollBar *vertical = lista->verticalScrollBar();
        QVERIFY2(barra->maximum() > 0, "the list does not scroll sideways");
        QVERIFY2(vertical->maximum() > 0, "the list does not scroll down");

        // Scrolled down and to the end: the kept column shows the rows in view as the list draws them
        // unscrolled (but the line that marks its edge).
        vertical->setValue(vertical->maximum());
        QCoreApplication::processEvents();
        const QRect faixa(0, 0, lista->columnWidth(0) - 1, lista->viewport()->height());
        const QImage desenhada = lista->viewport()->grab(faixa).toImage();
        barra->setValue(barra->maximum());
        QCoreApplication::processEvents();
        QVERIFY2(lista->visualRect(lista->model()->index(0, 0)).right() < 0,
                 "scrolled to the end, the first column's own cells are still in view");
        QVERIFY2(lista->viewport()->grab(faixa).toImage() == desenhada,
                 "scrolled down and sideways, the kept column does not show the rows in view");
        barra->setValue(0);
        vertical->setValue(0);
        QCoreApplication::processEvents();

        // A press on the first row's cell that stands partly out of view at the right (beside the buttons,
        // where that is the row's actions).
        int cortada = -1;
        for (int c = 0; c < lista->model()->columnCount(); ++c) {
            const int x = lista->columnViewportPosition(c);
            if (!lista->isColumnHidden(c) && x < lista->viewport()->width() &&
                x + lista->columnWidth(c) > lista->viewport()->width())
                cortada = c;
        }
        QVERIFY2(cortada >= 0, "no column stands partly in view");
        const QRect celula = lista->visualRect(lista->model()->index(0, cortada));
        const QPoint ponto(celula.left() + 2, celula.center().y());
        QVERIFY(!IconActionsDelegate::areaDaAcao(celula, 0).contains(ponto));
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, ponto);
        waitUntil([&] { return barra->value() > 0; }, QStringLiteral("the pressed cell scrolled into view"));
        QString coberta = colunaSobAFixa(lista);
        QVERIFY2(coberta.isEmpty(), qPrintable(QStringLiteral("pressed: ") + coberta));
        QVERIFY(lista->viewport()->rect().contains(lista->visualRect(lista->model()->index(0, cortada))));

        // Each step of the scroll bar to its end and back.
        barra->setValue(0);
        for (const auto passo :
             {QAbstractSlider::SliderSingleStepAdd, QAbstractSlider::SliderSingleStepSub}) {
            for (int vezes = 0; vezes < 100; ++vezes) {
                const int antes = barra->value();
                barra->triggerAction(passo);
                QCoreApplication::processEvents();
                QVERIFY2((coberta = colunaSobAFixa(lista)).isEmpty(), qPrintable(coberta));
                if (barra->value() == antes) break;
            }
        }
        QCOMPARE(barra->value(), 0);
        barra->triggerAction(QAbstractSlider::SliderToMaximum);
        QCoreApplication::processEvents();
        QVERIFY2((coberta = colunaSobAFixa(lista)).isEmpty(), qPrintable(coberta));
        const int ultima = lista->model()->columnCount() - 1;
        QVERIFY(lista->viewport()->rect().contains(lista->visualRect(lista->model()->index(0, ultima))));
    }

    // A list scrolled sideways to its end in a 1024-wide window (and in another width where it scrolls): the
    // last step ends with the last column at the view's right edge, no column standing partly under the kept
    // one, and a chosen row's highlight runs to the edge.
    void theLastStepEndsAtTheViewsEdge_data() {
        QTest::addColumn<int>("janela");
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("tabela");
        QTest::newRow("customers") << 1024 << QStringLiteral("Clientes") << QStringLiteral("clientesTable");
        QTest::newRow("sales") << 1024 << QStringLiteral("Vendas") << QStringLiteral("tabelaVendas");
        QTest::newRow("sales at 1040") << 1040 << QStringLiteral("Vendas") << QStringLiteral("tabelaVendas");
        QTest::newRow("consignments")
            << 1024 << QStringLiteral("Consignações") << QStringLiteral("consignacoesTable");
        QTest::newRow("consignments at 1152")
            << 1152 << QStringLiteral("Consignações") << QStringLiteral("consignacoesTable");
        QTest::newRow("returns") << 1024 << QStringLiteral("Trocas e Devoluções")
                                 << QStringLiteral("tabelaDevolucoes");
        QTest::newRow("returns at 1088")
            << 1088 << QStringLiteral("Trocas e Devoluções") << QStringLiteral("tabelaDevolucoes");
    }

    void theLastStepEndsAtTheViewsEdge() {
        QFETCH(int, janela);
        QFETCH(QString, menu);
        QFETCH(QString, tabela);
        QTableView *lista = listaRolavel(janela, menu, tabela);
        QVERIFY(lista);
        QScrollBar *barra = lista->horizontalScrollBar();
        barra->triggerAction(QAbstractSlider::SliderToMaximum);
        QCoreApplication::processEvents();
        QCOMPARE(barra->value(), barra->maximum());
        int ultima = -1;
        for (int c = 0; c < lista->model()->columnCount(); ++c)
            if (!lista->isColumnHidden(c)) ultima = c;
        const int vista = lista->viewport()->width();
        QVERIFY2(lista->columnViewportPosition(ultima) + lista->columnWidth(ultima) == vista,
                 qPrintable(QStringLiteral("the last column ends at %1 in a view of %2")
                                .arg(lista->columnViewportPosition(ultima) + lista->columnWidth(ultima))
                                .arg(vista)));
        const QString coberta = colunaSobAFixa(lista);
        QVERIFY2(coberta.isEmpty(), qPrintable(coberta));

        // A chosen row: its band as drawn beside the kept column and at the view's right edge.
        const int linha = 1;
        lista->selectionModel()->select(lista->model()->index(linha, 0),
                                        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        QCoreApplication::processEvents();
        const auto *cabecalho = qobject_cast<ListHeader *>(lista->horizontalHeader());
        const QImage desenho = lista->viewport()->grab().toImage();
        const int y = lista->visualRect(lista->model()->index(linha, 0)).center().y();
        const QColor dentro = desenho.pixelColor(cabecalho->frozenWidth() + 1, y);
        const QColor borda = desenho.pixelColor(desenho.width() - 1, y);
        QVERIFY2(borda == dentro,
                 qPrintable(QStringLiteral("the chosen row is drawn %1 beside the kept column "
                                           "and %2 at the view's edge")
                                .arg(dentro.name(), borda.name())));
    }

    // A row's action run through each way a person has (a click on its button, Enter, the row's list of
    // actions by keys, the row chosen by its accessible action and the list's entry pressed by its own)
    // leaves a list scrolled sideways where it was, as does the row made current with the arrows before it:
    // the Clientes and Vendas lists at their start and at their end in a 1024-wide window, and a list whose
    // actions stand cut at the view's edge at the start.
    void aRowActionLeavesTheListWhereItIs_data() {
        QTest::addColumn<QString>("menu"); // empty: the list of cut actions
        QTest::addColumn<QString>("tabela");
        QTest::addColumn<QString>("jeito");
        QTest::addColumn<bool>("noFim");
        const QStringList jeitos{"mouse", "Enter", "list of actions", "accessibility"};
        const QList<std::array<QString, 3>> listas{
            {"customers", "Clientes", "clientesTable"},
            {"sales", "Vendas", "tabelaVendas"},
        };
        for (const auto &[linha, menu, tabela] : listas)
            for (const bool noFim : {false, true})
                for (const QString &jeito : jeitos) {
                    // At the start their actions stand beyond the view: no button to click.
                    if (jeito == QLatin1String("mouse") && !noFim) continue;
                    QTest::addRow("%s at the %s, %s", qPrintable(linha), noFim ? "end" : "start",
                                  qPrintable(jeito))
                        << menu << tabela << jeito << noFim;
                }
        for (const QString &jeito : jeitos)
            QTest::addRow("actions cut at the edge, %s", qPrintable(jeito))
                << QString() << QString() << jeito << false;
    }

    void aRowActionLeavesTheListWhereItIs() {
        QFETCH(QString, menu);
        QFETCH(QString, tabela);
        QFETCH(QString, jeito);
        QFETCH(bool, noFim);
        std::unique_ptr<QTableView> propria;
        QWidget *screen = nullptr;
        QTableView *lista = nullptr;
        if (menu.isEmpty()) {
            propria = listaDeAcoesCortadas();
            lista = propria.get();
        } else {
            lista = listaRolavel(1024, menu, tabela);
            screen = _shell->currentScreen();
        }
        QVERIFY(lista);
        int colunaDasAcoes = -1;
        for (int c = 0; c < lista->model()->columnCount(); ++c)
            if (qobject_cast<IconActionsDelegate *>(lista->itemDelegateForColumn(c))) colunaDasAcoes = c;
        auto *acoes = qobject_cast<IconActionsDelegate *>(lista->itemDelegateForColumn(colunaDasAcoes));
        QVERIFY(acoes);
        QSignalSpy acionadas(acoes, &IconActionsDelegate::acionada);
        QScrollBar *barra = lista->horizontalScrollBar();
        const int linha = 1;

        // The first row current, as the keyboard's focus leaves it, then the list scrolled.
        lista->setCurrentIndex(lista->model()->index(0, 0));
        barra->setValue(noFim ? barra->maximum() : 0);
        QCoreApplication::processEvents();
        const int onde = barra->value();
        if (jeito == QLatin1String("mouse")) {
            const QRect celula = lista->visualRect(lista->model()->index(linha, colunaDasAcoes));
            const QRect botao = IconActionsDelegate::areaDaAcao(celula, 0);
            QVERIFY2(lista->viewport()->rect().contains(botao), "the row's first action is not in view");
            QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, botao.center());
        } else {
            QTest::keyClick(lista, Qt::Key_Down);
            QCOMPARE(lista->currentIndex().row(), linha);
            QCOMPARE(barra->value(), onde);
            if (jeito == QLatin1String("Enter")) {
                QTest::keyClick(lista, Qt::Key_Return);
            } else {
                if (jeito == QLatin1String("accessibility")) {
                    QAccessibleInterface *celula =
                        QAccessible::queryAccessibleInterface(lista)->tableInterface()->cellAt(linha, 0);
                    QVERIFY(celula && celula->actionInterface());
                    celula->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
                    QVERIFY(lista->selectionModel()->isRowSelected(linha, {}));
                    QCOMPARE(barra->value(), onde);
                }
                QTest::keyClick(lista, Qt::Key_F10, Qt::ShiftModifier);
                QMenu *menuDeAcoes = nullptr;
                waitUntil(
                    [&] {
                        for (QMenu *m : lista->findChildren<QMenu *>(QStringLiteral("acoesDaLinha")))
                            if (m->isVisible()) menuDeAcoes = m;
                        return menuDeAcoes != nullptr;
                    },
                    QStringLiteral("the row's list of actions"));
                QCOMPARE(barra->value(), onde);
                if (jeito == QLatin1String("accessibility")) {
                    QAccessibleInterface *entrada =
                        QAccessible::queryAccessibleInterface(menuDeAcoes)->child(0);
                    QVERIFY(entrada && entrada->actionInterface());
                    entrada->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
                } else {
                    QTest::keyClick(menuDeAcoes, Qt::Key_Return);
                }
            }
        }
        waitUntil([&] { return !acionadas.isEmpty(); }, QStringLiteral("the row's action run"));
        QCOMPARE(acionadas.first().at(0).toInt(), linha);
        QCOMPARE(barra->value(), onde);
        // What the view would do a moment after a press (scroll the pressed cell into view), done now.
        fazerORolarDaVista(lista);
        QCOMPARE(barra->value(), onde);
        if (screen) {
            QDialog *aberto = nullptr;
            waitUntil([&] { return (aberto = shownDialog<QDialog>(screen)) != nullptr; },
                      QStringLiteral("the action's dialog"));
            aberto->reject();
            QTRY_VERIFY(!shownDialog<QDialog>(screen));
            QCOMPARE(barra->value(), onde);
        }
    }

    // The dashboard's payment legend beside the menu of a 1024- and a 1280-wide window, over sales paid by
    // credit and by debit card: each method's label shows whole (on two lines where one has no room), so
    // that the two cards stay told apart.
    void thePaymentLegendTellsTheMethodsApart_data() {
        QTest::addColumn<int>("janela");
        QTest::newRow("1024") << 1024;
        QTest::newRow("1280") << 1280;
    }

    void thePaymentLegendTellsTheMethodsApart() {
        QFETCH(int, janela);
        if (QTest::currentDataTag() == QByteArray("1024"))
            registrarVenda(f->api(), {{1, 1, 10.0}},
                           {{"pagamentos", QJsonArray{QJsonObject{{"forma_pagamento", "cartao_debito"},
                                                                  {"valor", 10.0}}}}});
        QWidget *screen = mostrar(janela, QStringLiteral("Produtos"), {}, {});
        QVERIFY(screen);
        entrada(_shell->sidebar(), QStringLiteral("Dashboard"))->click();
        PaymentPieChart *pizza = nullptr;
        waitUntil(
            [&] {
                pizza = _shell->currentScreen()->findChild<PaymentPieChart *>();
                return pizza && pizza->isVisible() && pizza->rotulosDaLegenda().contains("Cartao Debito");
            },
            QStringLiteral("the payment chart with a debit card's sales"));
        QCOMPARE(pizza->rotulosDaLegenda().count(QStringLiteral("Cartao Credito")), 1);
        QCoreApplication::processEvents();
        const QStringList rotulos = pizza->rotulosDaLegenda();
        const QStringList percentuais = pizza->percentuaisDaLegenda();
        for (int i = 0; i < rotulos.size(); ++i) {
            const QString nome = rotulos[i] + u' ' + percentuais[i];
            QWidget *linha = nullptr;
            for (QWidget *w : pizza->findChildren<QWidget *>())
                if (w->isVisible() && w->accessibleName() == nome) linha = w;
            QVERIFY2(linha, qPrintable(QStringLiteral("no legend line ") + nome));
            // The share, and the label's lines (the share may stand on the baseline of one of them).
            QStringList desenhadas;
            for (const DrawnLine &l : drawnLines(linha, linha->rect()))
                desenhadas << l.text;
            QString rotulo = desenhadas.join(u' ');
            QVERIFY2(rotulo.contains(percentuais[i]) &&
                         rotulo.remove(percentuais[i]).simplified() == rotulos[i],
                     qPrintable(QStringLiteral("the legend drew \"%1\" for %2 %3 in %4 px")
                                    .arg(desenhadas.join(u'|'), rotulos[i], percentuais[i])
                                    .arg(linha->width())));
        }
    }
};

TAREVO_TEST_MAIN(TestListWidths)

} // namespace tst_list_widths

#include "tst_list_widths.moc"
