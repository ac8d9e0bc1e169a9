/*
 * Drives ProdutosScreen against the in-process server of a ProdutosFixture and checks both what
 * the screen shows and which requests the server logged. Each test gets a fresh fixture from init.
 * Screen tests call abrir, which puts the screen in a 1280x800 window and waits for the first
 * listing, an idle provider and seven categories. They then act as a user would, through clicks,
 * keys, the scroll bar and card menus. Data-driven rows test the produtos_grid helpers on their
 * own, with no window. cleanup drops the window before the fixture, so the screen, built on the
 * fixture's context, is destroyed while that context still exists.
 */
#include <QComboBox>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>

#include "lost_answer.h"
#include "produtos_fixture.h"
#include "screens/produtos/impressao_lista.h"
#include "screens/produtos/produto_form_dialog.h"
#include "screens/produtos/produtos_grid.h"
#include "screens/produtos/produtos_lote.h"
#include "screens/produtos/produtos_screen.h"
#include "test_main.h"
#include "test_metatypes.h"
#include "widgets/confirm_dialog.h"
#include "widgets/list_body.h"
#include "widgets/picture_viewer.h"
#include "widgets/spinner.h"
#include "widgets/stat_card.h"

namespace tst_produtos_screen {

using namespace produtos_grid;

// The method name shared by route overrides and request-log lookups.
const QString GET = QStringLiteral("GET");

// Scans every StatCard under the widget and returns the value of the first one whose title
// matches. It returns "?" when none matches, so a missing card fails the comparison with a
// readable value instead of crashing.
QString valorDo(QWidget *tela, const QString &titulo) {
    for (StatCard *c : tela->findChildren<StatCard *>())
        if (c->titulo() == titulo) return c->valor();
    return QStringLiteral("?");
}

// Parses a JSON literal into a Produto. Malformed text gives a null QJsonDocument whose object()
// is empty, so every field then comes from Produto::fromJson's handling of absent keys.
Produto produto(const QString &json) {
    return Produto::fromJson(QJsonDocument::fromJson(json.toUtf8()).object());
}

// The product catalogue screen against the stand-in backend: 30 seeded products and 90 generated ones.
class TestProdutosScreen : public QObject {
    Q_OBJECT

    std::unique_ptr<ProdutosFixture> f;
    // Owns the screen through the layout; resetting it destroys the screen.
    std::unique_ptr<QWidget> janela;
    // A QPointer, so it reads null once the screen is deleted, whether by cleanup or by the
    // explicit delete in answerAfterTheScreenWentAwayShowsNothing.
    QPointer<ProdutosScreen> tela;

    // Call this after any server setup that the first listing must see, since showing the window
    // is what starts that load.
    void abrir() {
        janela = std::make_unique<QWidget>();
        // The grid's column count follows the available width; cardsFillTheRow resizes this window
        // again later.
        janela->resize(1280, 800);
        auto *layout = new QVBoxLayout(janela.get());
        tela = new ProdutosScreen(*f->context, janela.get());
        layout->addWidget(tela);
        janela->show();
        // The first load starts once the screen shows.
        QTRY_COMPARE(f->listagens().size(), 1);
        // Waiting until loading ends means the first page's 50 rows are in the grid before any
        // test reads them.
        QTRY_VERIFY(!f->provider().isLoading());
        // Categories arrive by their own request, so the filter combo only has its entries once
        // these seven are in.
        QTRY_COMPARE(f->provider().categorias().size(), 7);
    }
    QStackedWidget *corpo() { return tela->corpo(); }
    QString exibindo() { return tela->findChild<QLabel *>(QStringLiteral("produtosExibindo"))->text(); }
    // Null when the button is absent, which is how tests check that everything is loaded; a
    // static_cast of null stays null.
    QPushButton *carregarMais() {
        return static_cast<QPushButton *>(buttonNamed(tela, QStringLiteral("Carregar mais")));
    }
    // One round trip to the stand-in: whatever the client sent before has arrived once it ends.
    void barrier() { awaitTask(f->context->api().get(f->backend.url() + QStringLiteral("/api/health"))); }

    // "Novo Produto", as a user clicks it; the form it opens.
    QPointer<ProdutoFormDialog> novoProduto() {
        // The "Novo Produto" button, found by its label.
        QAbstractButton *novo = buttonNamed(tela, QStringLiteral("Novo Produto"));
        // QVERIFY returns from the enclosing function on failure, which must return void. Wrapping
        // it in a void lambda records the failure while this function can still return a value;
        // the null check below then returns early.
        [&] { QVERIFY(novo); }();
        if (!novo) return nullptr;
        QTest::mouseClick(novo, Qt::LeftButton);
        ProdutoFormDialog *form = nullptr;
        // If the form never shows before the timeout, form stays null and callers fail on their
        // own QVERIFY.
        [&] { QTRY_VERIFY((form = shownDialog<ProdutoFormDialog>(tela))); }();
        return form;
    }

    // A card's action, from the keyboard: the card made current, its menu opened with the context-menu key,
    // the entry called `acao` chosen. False when the menu does not offer it.
    bool acaoDoCartao(int row, const QString &acao) {
        ProdutosGrid *grade = tela->grade();
        // Focus is needed so the key press below reaches the grid.
        grade->setFocus();
        grade->setCurrentIndex(grade->modelo().index(row, 0));
        QTest::keyClick(grade, Qt::Key_Menu);
        // The menu is looked up by its object name, acoesProduto, as in clicksOnACard.
        return chooseMenuEntry(tela, QStringLiteral("acoesProduto"), acao);
    }
    // The question a card's action asks.
    ConfirmDialog *pergunta(int row, const QString &acao) {
        // QVERIFY2 adds the action's name to the failure message; the lambda trick is the same as
        // in novoProduto.
        [&] { QVERIFY2(acaoDoCartao(row, acao), qPrintable(acao)); }();
        ConfirmDialog *dialogo = nullptr;
        [&] { QTRY_VERIFY((dialogo = shownDialog<ConfirmDialog>(tela))); }();
        return dialogo;
    }

private slots:
    // Every test starts from freshly seeded data. The 90 generated products plus the 30 seeded
    // ones give the 120 the counters show.
    void init() { f = std::make_unique<ProdutosFixture>(QStringLiteral("admin"), 90); }
    // Order matters: the window, and with it the screen, goes before the fixture whose context the
    // screen was built on.
    void cleanup() {
        janela.reset();
        f.reset();
    }

    void firstBuildShowsPageOneAndTheCounters() {
        abrir();
        QCOMPARE(f->listagens().size(), 1);
        // Pages hold 50 products and the first request always asks for page 1.
        QCOMPARE(f->listagens().first().query, QStringLiteral("page=1&per_page=50"));
        QCOMPARE(f->pedidos(GET, QStringLiteral("/api/categorias")).size(), 1);
        // Of the 120 products only the first page is in the grid, so the total card says 120 while
        // the grid has 50 rows.
        QCOMPARE(tela->grade()->modelo().rowCount(), 50);
        QCOMPARE(valorDo(tela, QStringLiteral("Total Produtos")), QStringLiteral("120"));
        // Counted among the 50 loaded rows only (the generated ones include a few inactive).
        int ativos = 0;
        for (const Produto &p : f->provider().produtos())
            ativos += p.ativo;
        // Right after abrir, the provider's list is exactly the 50 loaded rows.
        QCOMPARE(valorDo(tela, QStringLiteral("Ativos")), QString::number(ativos));
        QCOMPARE(exibindo(), QStringLiteral("Exibindo 50 de 120"));
        QVERIFY(carregarMais());
        watchModel(&tela->grade()->modelo());

        // Every row loaded: no button.
        QTest::mouseClick(carregarMais(), Qt::LeftButton);
        // Page 2 adds rows 51 to 100.
        QTRY_COMPARE(tela->grade()->modelo().rowCount(), 100);
        // Page 3 is loaded through the provider directly and brings the last 20 rows, for 120 of
        // 120.
        f->provider().carregarMais();
        QTRY_COMPARE(exibindo(), QStringLiteral("Exibindo 120 de 120"));
        QVERIFY(!carregarMais());
    }

    void searchLoadsOnEnterAndWhenEmptied() {
        abrir();
        auto *busca = tela->campoBusca();
        QTest::keyClicks(busca, QStringLiteral("abc"));
        // Lets queued events run, so a load that typing scheduled would already be logged.
        QTest::qWait(0);
        QCOMPARE(f->listagens().size(), 1); // typing loads nothing
        QTest::keyClick(busca, Qt::Key_Return);
        QTRY_COMPARE(f->listagens().size(), 2);
        QCOMPARE(f->listagens().last().query, QStringLiteral("page=1&per_page=50&busca=abc"));
        // Select all and Backspace empties the box in one edit; emptying reloads without any
        // Return.
        busca->selectAll();
        QTest::keyClick(busca, Qt::Key_Backspace);
        QTRY_COMPARE(f->listagens().size(), 3);
        QCOMPARE(f->listagens().last().query, QStringLiteral("page=1&per_page=50"));
        // Index 3 is the page the body returns to after a successful load; errorStateAndRetry
        // reaches it the same way.
        QTRY_COMPARE(corpo()->currentIndex(), 3);
    }

    void categoryFilter() {
        abrir();
        auto *categoria = tela->findChild<QComboBox *>(QStringLiteral("categoriaFiltro"));
        QCOMPARE(categoria->currentIndex(), -1); // the hint "Categoria"
        QCOMPARE(categoria->itemText(0), QStringLiteral("Todas"));
        const int hortifruti = categoria->findText(QStringLiteral("Hortifruti"));
        // setCurrentIndex does not emit activated, which QComboBox only sends on a user's choice.
        // The test emits it by hand to act as that choice.
        categoria->setCurrentIndex(hortifruti);
        emit categoria->activated(hortifruti);
        QTRY_COMPARE(f->listagens().size(), 2);
        // Hortifruti is category 3 in the fixture's data.
        QCOMPARE(f->listagens().last().query, QStringLiteral("page=1&per_page=50&categoria_id=3"));
        QTRY_VERIFY(!f->provider().isLoading());
        QCOMPARE(categoria->currentText(), QStringLiteral("Hortifruti"));
        // Index 0, "Todas", drops the category parameter from the next query.
        emit categoria->activated(0);
        QTRY_COMPARE(f->listagens().size(), 3);
        QCOMPARE(f->listagens().last().query, QStringLiteral("page=1&per_page=50"));
    }

    void scrollingNearTheEndLoadsTheNextPageOnce() {
        abrir();
        // The 300 ms delay keeps the next-page load running long enough to see the spinner and to
        // scroll again while it runs.
        f->server().overrideRoute(GET, QStringLiteral("/api/produtos"), DevOverride::delayed(300));
        QScrollBar *barra = tela->grade()->verticalScrollBar();
        QVERIFY(barra->maximum() > 300);
        // 400 pixels from the end is outside the 300-pixel trigger zone, so no request follows.
        barra->setValue(barra->maximum() - 400); // not yet within 300 pixels
        QTest::qWait(0);
        QCOMPARE(f->listagens().size(), 1);
        // 250 from the end is inside the zone; the jump to the very end right after must not start
        // a second load.
        barra->setValue(barra->maximum() - 250);
        barra->setValue(barra->maximum());
        QTRY_VERIFY(f->provider().isLoadingMore());
        QTRY_COMPARE(f->listagens().size(), 2);
        QVERIFY(tela->findChild<Spinner *>() != nullptr);
        // A position still in the zone, reached while loading, starts nothing. The log stays at 2,
        // and the grid ends at exactly 100 rows.
        barra->setValue(barra->maximum() - 10); // while it loads nothing more starts
        QTRY_VERIFY(!f->provider().isLoadingMore());
        QCOMPARE(f->listagens().size(), 2);
        QCOMPARE(tela->grade()->modelo().rowCount(), 100);
    }

    void errorStateAndRetry() {
        // A 500 answer whose "error" field becomes the text on the error page, index 1 of the
        // body.
        f->server().overrideRoute(GET, QStringLiteral("/api/produtos"),
                                  DevOverride::json(500, {{"error", "Banco fora do ar"}}));
        abrir();
        QCOMPARE(corpo()->currentIndex(), 1);
        QCOMPARE(tela->corpo()->erroTexto()->text(), QStringLiteral("Banco fora do ar"));
        // With the override gone, the retry gets a normal answer and the body moves to the list
        // page.
        f->server().clearOverrides();
        QTest::mouseClick(buttonNamed(tela, QStringLiteral("Tentar novamente")), Qt::LeftButton);
        QTRY_COMPARE(corpo()->currentIndex(), 3);
        QCOMPARE(f->listagens().last().query, QStringLiteral("page=1&per_page=50"));
    }

    void emptyListing() {
        // The search is set on the provider before the screen exists, so the very first listing
        // already comes back empty (body index 2).
        f->provider().setBusca(QStringLiteral("nada disso existe"));
        abrir();
        QCOMPARE(corpo()->currentIndex(), 2);
        QVERIFY(labelTexts(tela).contains(QStringLiteral("Nenhum produto encontrado")));
        // The box starts empty while the provider keeps its search.
        QVERIFY(tela->campoBusca()->text().isEmpty());
    }

    void lowStock_data() {
        // Each row gives a product's JSON, whether it counts as low, and the stock mark shown on
        // its card, if any.
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("baixo");
        QTest::addColumn<std::optional<QString>>("marca");
        // A minimum of 0 switches the check off, even for negative stock.
        QTest::newRow("no minimum is never low")
            << R"({"estoque_minimo": 0, "estoque_atual": -3})" << false << std::optional<QString>();
        QTest::newRow("below the minimum")
            << R"({"estoque_minimo": 5, "estoque_atual": 4})" << true << std::optional<QString>();
        // The comparison is strict: stock equal to the minimum is not low.
        QTest::newRow("at the minimum")
            << R"({"estoque_minimo": 5, "estoque_atual": 5})" << false << std::optional<QString>();
        // A combo is judged by its available stock, not by its minimum. 0 available is low and is
        // marked "Est: 0"; 2.5 is marked with three decimals, "Est: 2.500".
        QTest::newRow("combo with nothing available") << R"({"is_combo": 1, "estoque_disponivel": 0})" << true
                                                      << std::optional<QString>(QStringLiteral("Est: 0"));
        QTest::newRow("combo with a fraction available")
            << R"({"is_combo": 1, "estoque_disponivel": 2.5})" << false
            << std::optional<QString>(QStringLiteral("Est: 2.500"));
        // A combo with no available stock in its JSON counts as low and gets no mark. is_combo is
        // accepted both as 1 and as true.
        QTest::newRow("combo without its available stock")
            << R"({"is_combo": true})" << true << std::optional<QString>();
    }

    void lowStock() {
        QFETCH(QString, json);
        QFETCH(bool, baixo);
        QFETCH(std::optional<QString>, marca);
        QCOMPARE(estoqueBaixo(produto(json)), baixo);
        QCOMPARE(marcaDeEstoque(produto(json)), marca);
    }

    void wholesaleLine_data() {
        // Each row gives a product's JSON and the wholesale line on its card, or none.
        QTest::addColumn<QString>("json");
        QTest::addColumn<std::optional<QString>>("linha");
        QTest::newRow("none") << R"({})" << std::optional<QString>();
        // A wholesale price of 0 is treated like an absent one.
        QTest::newRow("zero") << R"({"preco_atacado": 0})" << std::optional<QString>();
        // Prices use Brazilian money format, with a non-breaking space after R$ and a decimal
        // comma. A missing minimum quantity prints as "0+ un".
        QTest::newRow("without a minimum")
            << R"({"preco_atacado": 9.5})"
            << std::optional<QString>(QStringLiteral("Atacado: R$\u00a09,50 (0+ un)"));
        QTest::newRow("with a minimum")
            << R"({"preco_atacado": 25.9, "qtd_minima_atacado": 5})"
            << std::optional<QString>(QStringLiteral("Atacado: R$\u00a025,90 (5+ un)"));
    }

    void wholesaleLine() {
        QFETCH(QString, json);
        QFETCH(std::optional<QString>, linha);
        QCOMPARE(linhaDeAtacado(produto(json)), linha);
    }

    void lowStockCountsAndPulses() {
        // Setting every product's minimum to 0 first switches the check off everywhere, so only
        // products 1 and 2 can be low: 4 < 5 and 1 < 5 give the count 2.
        for (const QJsonValue &p : f->server().store().all(QStringLiteral("produtos")))
            f->server().store().update(QStringLiteral("produtos"), p.toObject().value("id").toInteger(),
                                       {{"estoque_minimo", 0}});
        f->server().store().update(QStringLiteral("produtos"), 1,
                                   {{"estoque_minimo", 5}, {"estoque_atual", 4}});
        f->server().store().update(QStringLiteral("produtos"), 2,
                                   {{"estoque_minimo", 5}, {"estoque_atual", 1}});
        abrir();
        QCOMPARE(valorDo(tela, QStringLiteral("Estoque Baixo")), QStringLiteral("2"));
        QTRY_VERIFY(tela->grade()->pulsando());
        // Nothing low in view: no pulse.
        f->server().store().update(QStringLiteral("produtos"), 1, {{"estoque_minimo", 0}});
        f->server().store().update(QStringLiteral("produtos"), 2, {{"estoque_minimo", 0}});
        f->provider().carregarProdutos();
        QTRY_COMPARE(valorDo(tela, QStringLiteral("Estoque Baixo")), QStringLiteral("0"));
        QTRY_VERIFY(!tela->grade()->pulsando());
    }

    void gridColumns_data() {
        // Rows give the grid's width and the column count expected for it. Every row must also fit
        // its columns, each cell no wider than larguraMaxima plus espaco between cells.
        QTest::addColumn<int>("largura");
        QTest::addColumn<int>("colunas");
        QTest::newRow("1024 window") << 760 << 3;
        // 280 fits one card while 300 fits two, so the split between one and two columns lies
        // between these widths.
        QTest::newRow("one cell") << 280 << 1;
        QTest::newRow("just over one") << 300 << 2;
        QTest::newRow("1920 window") << 1640 << 6;
    }

    void gridColumns() {
        QFETCH(int, largura);
        QFETCH(int, colunas);
        QCOMPARE(produtos_grid::colunas(largura), colunas);
        QVERIFY(larguraDaCelula(largura) <= larguraMaxima);
        QVERIFY(colunas * (larguraDaCelula(largura) + espaco) <= largura);
    }

    void cardsFillTheRow_data() {
        QTest::addColumn<int>("largura");
        QTest::newRow("1024") << 1024;
        QTest::newRow("1366") << 1366;
        QTest::newRow("1920") << 1920;
    }

    void cardsFillTheRow() {
        QFETCH(int, largura);
        abrir();
        // The resize takes effect after the next event loop pass, hence the qWait(0).
        janela->resize(largura - 280, 800); // the sidebar takes 280
        QTest::qWait(0);
        ProdutosGrid *grade = tela->grade();
        // Counts the cards whose top edge matches the first card's; the first card on a lower top
        // starts row two.
        int porLinha = 1;
        while (grade->cartao(porLinha).cartao.top() == grade->cartao(0).cartao.top())
            ++porLinha;
        const QRect ultimo = grade->cartao(porLinha - 1).cartao;
        // The last card of the row must fit in the viewport without exceeding the maximum width.
        QVERIFY(ultimo.right() < grade->viewport()->width());
        QVERIFY(ultimo.width() <= larguraMaxima);
        // No room left for another card.
        QVERIFY(grade->viewport()->width() - ultimo.right() < ultimo.width() + espaco);
        // Rows are stacked at the card height plus the same espaco as between columns.
        QCOMPARE(grade->cartao(porLinha).cartao.top(), ultimo.top() + alturaDoCartao + espaco);
    }

    void clicksOnACard() {
        // Only product 1 gets an image path, so the first card has a thumbnail and the second has
        // an empty thumbnail rectangle.
        f->server().store().update(QStringLiteral("produtos"), 1,
                                   {{"imagem_path", "uploads/produtos/nada.jpg"}});
        abrir();
        ProdutosGrid *grade = tela->grade();
        const CartaoLayout cartao = grade->cartao(0);
        QVERIFY(!cartao.miniatura.isEmpty());
        QVERIFY(grade->cartao(1).miniatura.isEmpty());

        // The picture: enlarged (it cannot be loaded here).
        QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, cartao.miniatura.center());
        PictureViewer *viewer = nullptr;
        QTRY_VERIFY((viewer = shownDialog<PictureViewer>(janela.get())));
        QTRY_VERIFY(viewer->falhou());
        viewer->close();

        // The menu.
        QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, cartao.menu.center());
        QMenu *menu = nullptr;
        QTRY_VERIFY((menu = tela->findChild<QMenu *>(QStringLiteral("acoesProduto"))));
        QStringList entradas;
        for (QAction *a : menu->actions())
            entradas << a->text();
        // For an active product the menu offers Editar, Inativar and Excluir, in that order.
        QCOMPARE(entradas, (QStringList{"Editar", "Inativar", "Excluir"}));
        menu->close();

        // Anywhere else: the form, for that product.
        QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, cartao.cartao.center() + QPoint(0, 40));
        ProdutoFormDialog *form = nullptr;
        QTRY_VERIFY((form = shownDialog<ProdutoFormDialog>(tela)));
        QCOMPARE(form->windowTitle(), QStringLiteral("Editar Produto"));
        // Row 0 is product 1.
        QCOMPARE(form->idDoProduto(), std::optional<qint64>(1));
        form->reject();
    }

    void savedFormReloadsOnceMore() {
        abrir();
        QPointer<ProdutoFormDialog> form = novoProduto();
        QVERIFY(form);
        // Description, cost and sale price are filled in before saving.
        form->campoTexto(QStringLiteral("descricao"))->setText(QStringLiteral("Pipoca"));
        form->campoTexto(QStringLiteral("precoCusto"))->setText(QStringLiteral("1.00"));
        form->campoTexto(QStringLiteral("precoVenda"))->setText(QStringLiteral("3.00"));
        // Clearing the log before saving means the 2 counted below are the two reloads alone; the
        // first page's listing no longer counts.
        f->server().clearLog();
        QTest::mouseClick(buttonNamed(form, QStringLiteral("Salvar")), Qt::LeftButton);
        // The screen lets the form go once it has asked for the listing again.
        QTRY_VERIFY(!form);
        QTRY_VERIFY(!f->provider().isLoading());
        // The barrier makes sure a reload sent late has been logged before counting.
        barrier();
        QCOMPARE(f->listagens().size(), 2); // the provider's reload and the screen's
    }

    void cancelledFormReloadsNothing() {
        abrir();
        QPointer<ProdutoFormDialog> form = novoProduto();
        QVERIFY(form);
        // Cancelling must close the form without any reload.
        QTest::mouseClick(buttonNamed(form, QStringLiteral("Cancelar")), Qt::LeftButton);
        QTRY_VERIFY(!form);
        barrier();
        // The count is still the single listing from opening.
        QCOMPARE(f->listagens().size(), 1);
    }

    void deletionMessage_data() {
        // Each row gives the DELETE answer's JSON, the snack text expected and its kind. Kinds are
        // stored as int so the column needs no metatype for SnackBar::Kind.
        QTest::addColumn<QJsonObject>("resposta");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("tipo");
        // A "message" in the answer is shown as is; otherwise the text falls back to "Produto
        // removido".
        QTest::newRow("inactivated with a message")
            << QJsonObject{{"message", "Produto possui vendas e foi inativado"}, {"inativado", true}}
            << QStringLiteral("Produto possui vendas e foi inativado") << int(SnackBar::Kind::Warning);
        // "inativado": true makes the snack a warning even without a message; false or absent
        // makes it a success.
        QTest::newRow("inactivated without a message")
            << QJsonObject{{"inativado", true}} << QStringLiteral("Produto removido")
            << int(SnackBar::Kind::Warning);
        QTest::newRow("removed without a message")
            << QJsonObject{{"inativado", false}} << QStringLiteral("Produto removido")
            << int(SnackBar::Kind::Success);
        QTest::newRow("accepted without anything")
            << QJsonObject() << QStringLiteral("Produto removido") << int(SnackBar::Kind::Success);
    }

    void deletionMessage() {
        QFETCH(QJsonObject, resposta);
        QFETCH(QString, texto);
        QFETCH(int, tipo);
        abrir();
        // Row 1 is product 2, as deletionFailure checks, so this override answers the deletion the
        // card asks for.
        f->server().overrideRoute(QStringLiteral("DELETE"), QStringLiteral("/api/produtos/2"),
                                  DevOverride::json(200, resposta));
        ConfirmDialog *pergunta = this->pergunta(1, QStringLiteral("Excluir"));
        QVERIFY(pergunta);
        QCOMPARE(pergunta->windowTitle(), QStringLiteral("Excluir Produto"));
        QCOMPARE(pergunta->findChild<QLabel *>(QStringLiteral("confirmMessage"))->text(),
                 QStringLiteral("Deseja excluir \"Feijao Carioca 1kg\"?\n\nSe o produto ja tiver vendas ou "
                                "movimentacoes, ele sera apenas inativado, para preservar o historico."));
        QTest::mouseClick(pergunta->botaoConfirmar(), Qt::LeftButton);
        QTRY_COMPARE(snackText(tela), texto);
        QCOMPARE(int(SnackBar::current(tela)->kind()), tipo);
        // A successful deletion ends in one reload, added to the listing from opening.
        QCOMPARE(f->listagens().size(), 2); // the provider reloaded the listing
    }

    // A deletion whose answer was lost after the server carried it out: the next yes finds the product gone,
    // or only deactivated (it has history), and says which, as the first try would have; nothing goes again.
    void deletionOverALostAnswer_data() {
        // Each row gives whether product 2 has stock history, and the snack text and kind expected
        // on the second yes.
        QTest::addColumn<bool>("comHistorico");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("tipo");
        QTest::newRow("with history: found deactivated")
            << true << QStringLiteral("Produto inativado") << int(SnackBar::Kind::Warning);
        QTest::newRow("without history: found gone")
            << false << QStringLiteral("Produto removido") << int(SnackBar::Kind::Success);
    }
    void deletionOverALostAnswer() {
        QFETCH(bool, comHistorico);
        QFETCH(QString, texto);
        QFETCH(int, tipo);
        // A stock movement gives product 2 history, so the server deactivates it instead of
        // removing it.
        if (comHistorico)
            f->server().store().create(
                QStringLiteral("estoque_movimentos"),
                QJsonObject{{"produto_id", 2}, {"tipo", "entrada"}, {"quantidade", 5}});
        abrir();
        // The server carries out the next DELETE on product 2 but its answer never reaches the
        // client.
        loseNextAnswer(f->server(), QStringLiteral("DELETE"), QStringLiteral("/api/produtos/2"), true);
        QPointer<ConfirmDialog> pergunta = this->pergunta(1, QStringLiteral("Excluir"));
        QVERIFY(pergunta);
        QTest::mouseClick(pergunta->botaoConfirmar(), Qt::LeftButton);
        // The `!pergunta ||` guard avoids dereferencing a deleted dialog; the next line then
        // demands that it still exists and still shows.
        QTRY_VERIFY(!pergunta || pergunta->isAnswerLost());
        QVERIFY(pergunta && pergunta->isVisible());
        // The product's record is gone only when it had no history.
        QCOMPARE(f->produto(2).isEmpty(), !comHistorico);
        QTest::mouseClick(pergunta->botaoConfirmar(), Qt::LeftButton);
        QTRY_COMPARE(snackText(tela), texto);
        QCOMPARE(int(SnackBar::current(tela)->kind()), tipo);
        QVERIFY(!pergunta || !pergunta->isVisible());
        // The second yes checks the product's state instead of sending DELETE again, so the log
        // holds a single DELETE.
        QCOMPARE(f->pedidos(QStringLiteral("DELETE"), QStringLiteral("/api/produtos/2")).size(), 1);
    }

    void deletionFailure() {
        abrir();
        f->server().overrideRoute(QStringLiteral("DELETE"), QStringLiteral("/api/produtos/2"),
                                  DevOverride::json(409, {{"error", "Produto em uso"}}));
        ConfirmDialog *pergunta = this->pergunta(1, QStringLiteral("Excluir"));
        QVERIFY(pergunta);
        // Confirms that row 1, the card being deleted, is product 2.
        QCOMPARE(f->provider().produtos().at(1).id, qint64(2));
        QTest::mouseClick(pergunta->botaoConfirmar(), Qt::LeftButton);
        QTRY_COMPARE(snackText(tela), QStringLiteral("Erro ao excluir: Produto em uso"));
        QCOMPARE(SnackBar::current(tela)->kind(), SnackBar::Kind::Failure);
        QCOMPARE(f->listagens().size(), 1); // no reload after a failure
    }

    void inactivation_data() {
        // Rows give whether the question is confirmed and how many PATCH requests must reach the
        // server.
        QTest::addColumn<bool>("confirmar");
        QTest::addColumn<int>("pedidos");
        QTest::newRow("confirmed") << true << 1;
        QTest::newRow("cancelled") << false << 0;
    }

    void inactivation() {
        QFETCH(bool, confirmar);
        QFETCH(int, pedidos);
        abrir();
        ConfirmDialog *pergunta = this->pergunta(0, QStringLiteral("Inativar"));
        QVERIFY(pergunta);
        // Row 0 is product 1, "Arroz Tipo 1 5kg".
        QCOMPARE(
            pergunta->findChild<QLabel *>(QStringLiteral("confirmMessage"))->text(),
            QStringLiteral(
                "Deseja inativar \"Arroz Tipo 1 5kg\"? Ele some das telas, mas o historico e preservado."));
        QTest::mouseClick(confirmar ? pergunta->botaoConfirmar() : pergunta->botaoCancelar(), Qt::LeftButton);
        if (confirmar)
            QTRY_COMPARE(snackText(tela), QStringLiteral("Produto inativado"));
        else
            QTRY_VERIFY(!shownDialog<ConfirmDialog>(tela));
        // The barrier makes sure a PATCH sent late would be logged before the count.
        barrier();
        QCOMPARE(f->pedidos(QStringLiteral("PATCH"), QStringLiteral("/api/produtos/1/inativar")).size(),
                 pedidos);
        if (confirmar) {
            QCOMPARE(snackText(tela), QStringLiteral("Produto inativado"));
            QCOMPARE(SnackBar::current(tela)->kind(), SnackBar::Kind::Success);
            // Confirming deactivates the product in the server's store.
            QCOMPARE(f->produto(1).value("ativo").toInt(), 0);
        } else {
            QVERIFY(snackText(tela).isEmpty());
        }
    }

    void answerAfterTheScreenWentAwayShowsNothing() {
        abrir();
        // The 200 ms delay keeps the answer pending while the screen is deleted.
        f->server().overrideRoute(QStringLiteral("PATCH"), QStringLiteral("/api/produtos/1/inativar"),
                                  DevOverride::delayed(200));
        ConfirmDialog *pergunta = this->pergunta(0, QStringLiteral("Inativar"));
        QVERIFY(pergunta);
        QTest::mouseClick(pergunta->botaoConfirmar(), Qt::LeftButton);
        // The request must be on its way before the screen goes.
        QTRY_COMPARE(f->pedidos(QStringLiteral("PATCH"), QStringLiteral("/api/produtos/1/inativar")).size(),
                     1);
        const qsizetype antes = f->listagens().size();
        // tela is a QPointer, so it turns null here.
        delete tela; // another menu entry replaced it
        // The inactivation ends in the provider's reload; by then the screen's step after it has run.
        QTRY_COMPARE(f->listagens().size(), antes + 1);
        QTRY_VERIFY(!f->provider().isLoading());
        barrier();
        // The window is checked because the screen that would have shown the snack is gone.
        QVERIFY(snackText(janela.get()).isEmpty());
    }
    // The print button and the batch menu stand in the top bar before "Novo Produto"; the print dialog opens
    // on the category the screen is filtered by.
    void topBarCarriesPrintAndBatchMenu() {
        abrir();
        auto *impressao = tela->findChild<produtos_screen::ProdutosImpressao *>();
        auto *lote = tela->findChild<produtos_screen::ProdutosLoteMenu *>();
        QAbstractButton *novo = buttonNamed(tela, QStringLiteral("Novo Produto"));
        QVERIFY(impressao && lote && novo);
        QVERIFY(impressao->isVisible() && lote->isVisible());
        // Compares each widget's left edge mapped into the screen's coordinates, so nesting inside
        // the top bar does not matter.
        const auto x = [this](QWidget *w) { return w->mapTo(tela, QPoint(0, 0)).x(); };
        QVERIFY(x(impressao) < x(lote));
        QVERIFY(x(lote) < x(novo));

        auto *categoria = tela->findChild<QComboBox *>(QStringLiteral("categoriaFiltro"));
        const int hortifruti = categoria->findText(QStringLiteral("Hortifruti"));
        categoria->setCurrentIndex(hortifruti);
        // Emitted by hand, as in categoryFilter, since setCurrentIndex alone does not emit
        // activated.
        emit categoria->activated(hortifruti);
        QTRY_VERIFY(!f->provider().isLoading());
        // Called directly; it returns a task that runs until the dialog closes, and it is awaited
        // below.
        auto tarefa = impressao->_abrirDialogoImpressao();
        produtos_screen::ImprimirListaDialog *dialogo = nullptr;
        QTRY_VERIFY((dialogo = shownDialog<produtos_screen::ImprimirListaDialog>(tela)));
        QCOMPARE(dialogo->categoriaCombo()->currentText(), QStringLiteral("Hortifruti"));
        dialogo->reject();
        awaitTask(std::move(tarefa));
        // Rejecting the dialog ends the print flow with no printing left in progress.
        QVERIFY(!impressao->imprimindo());
    }
};

TAREVO_TEST_MAIN(TestProdutosScreen)

} // namespace tst_produtos_screen

#include "tst_produtos_screen.moc"
