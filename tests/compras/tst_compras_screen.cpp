/*
 * Exercises the purchases screen, its purchase form and NF-e XML import end to end against the
 * development server that the fixture runs. Each test slot gets a fresh ContextFixture in init,
 * and cleanup drops the screen before the fixture. Most tests start with showScreen, which waits
 * until the list has been fetched and is no longer loading. They then act as a user would, through
 * clicks, key presses, row actions and a replaced file dialog. They check the table model, the
 * stat cards, the snack text, the form's widgets and the requests and records the server kept.
 */
#include <QCalendarWidget>
#include <QComboBox>
#include <QFile>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "config/api_config.h"
#include "context/app_context.h"
#include "context_fixture.h"
#include "helpers/formatting.h"
#include "lost_answer.h"
#include "providers/compras_provider.h"
#include "providers/fornecedores_provider.h"
#include "providers/produtos_provider.h"
#include "screens/compras/compra_form_dialog.h"
#include "screens/compras/compras_screen.h"
#include "seed_files.h"
#include "services/api_client.h"
#include "test_main.h"
#include "test_support.h"
#include "widget_helpers.h"
#include "widgets/confirm_dialog.h"
#include "widgets/date_field.h"
#include "widgets/date_picker_dialog.h"
#include "widgets/file_dialogs.h"
#include "widgets/record_table_model.h"
#include "widgets/stat_card.h"
#include "widgets/wait_dialog.h"

namespace tst_compras_screen {

// Method and routes matched against the server's request log; kImportar is where the XML file's
// text is posted as xml_content.
const QString GET = QStringLiteral("GET");
const QString kPath = QStringLiteral("/api/compras");
const QString kImportar = QStringLiteral("/api/compras/importar-xml");

// Column order of the screen's table model, used to index the six expected cells of cellsOfARow;
// ColunaChave is 5, the last.
enum Coluna {
    ColunaData,
    ColunaFornecedor,
    ColunaFormaPgto,
    ColunaValorBruto,
    ColunaValorFinal,
    ColunaChave
};

// The sample NF-e of the stand-in backend, read from its seed folder.
QByteArray notaDeExemplo() {
    QFile arquivo(devSeedFile(QStringLiteral("nfe_exemplo.xml")));
    // An unreadable seed gives empty bytes here rather than failing, so a test would go on to
    // import an empty file.
    if (!arquivo.open(QIODevice::ReadOnly)) return {};
    return arquivo.readAll();
}

double estoque(DevServer &server, qint64 produto) {
    // The product id must exist in the server's store, since the looked-up record is dereferenced
    // as it comes back.
    return server.store().get("produtos", produto)->value("estoque_atual").toDouble();
}

// The purchases screen, its form and the NF-e import against the stand-in backend.
class TestComprasScreen : public QObject {
    Q_OBJECT

    std::unique_ptr<ContextFixture> f;
    // Built on the fixture's context, so cleanup resets it before the fixture.
    std::unique_ptr<ComprasScreen> screen;
    // One folder for the whole test object, not per slot; arquivo overwrites a file written
    // earlier under the same name.
    QTemporaryDir pasta;

    DevServer &server() { return f->server(); }
    ComprasProvider &provider() { return f->provider<ComprasProvider>(); }
    // Every list fetch recorded so far; showScreen compares its size before and after to see that
    // the screen fetched.
    QList<DevRequest> loads() { return server().requestsTo(GET, kPath); }
    // A full round trip to the health route, so that work queued earlier gets a chance to run
    // before a test checks that something did not happen.
    void barrier() { awaitTask(f->context->api().get(f->backend.url() + QStringLiteral("/api/health"))); }

    void showScreen() {
        // Counted before the screen exists, because it may start its fetch while being built or
        // shown.
        const qsizetype before = loads().size();
        screen = std::make_unique<ComprasScreen>(*f->context);
        watchModel(screen->modelo());
        screen->resize(1200, 760);
        screen->show();
        // Polls first for the fetch, then for the screen to leave its loading area, so tests start
        // on a settled table, error or empty view.
        QTRY_VERIFY(loads().size() > before);
        QTRY_VERIFY(screen->area() != ComprasScreen::Area::Carregando);
    }

    QString cell(int row, int column, int role = Qt::DisplayRole) {
        // Any role comes back as a string; an absent tooltip becomes a null string, which compares
        // equal to QString().
        return screen->modelo()->index(row, column).data(role).toString();
    }

    // The form the screen opened, once its choices have loaded.
    QPointer<CompraFormDialog> shownForm() {
        CompraFormDialog *dialog = nullptr;
        // QTRY_VERIFY returns from the enclosing function when it fails, which only compiles in a
        // void function, hence the lambdas; on failure dialog stays null, the readiness wait is
        // skipped and a null pointer is returned.
        [&] { QTRY_VERIFY((dialog = shownDialog<CompraFormDialog>(screen.get()))); }();
        if (dialog) [&] { QTRY_VERIFY(dialog->isReady()); }();
        return dialog;
    }

    // A row's action, from the keyboard.
    void act(int row, const QString &acao) {
        // The action's name is the failure message, so a missing action shows which one.
        QVERIFY2(runRowAction(screen->tabela(), row, acao), qPrintable(acao));
    }

    // The form of a new purchase ("Nova Compra"), or of a row's purchase ("Detalhes").
    QPointer<CompraFormDialog> openForm(std::optional<int> row = std::nullopt) {
        // A row opens its purchase through the "Detalhes" action; without a row the "Nova Compra"
        // button opens a blank form.
        if (row)
            act(*row, QStringLiteral("Detalhes"));
        else
            buttonNamed(screen.get(), QStringLiteral("Nova Compra"))->click();
        return shownForm();
    }

    // The product chosen as a user would: the line's choice answers the keys, the first key picking the
    // first product that starts with it.
    void escolherProduto(CompraItemRow *linha, const QString &descricao) {
        QComboBox *produto = linha->produto();
        // Exact text match; -1 means the product is not among the line's choices and the test
        // fails here.
        const int i = produto->findText(descricao);
        QVERIFY2(i >= 0, qPrintable(descricao));
        produto->setFocus();
        // Down until the product (activated, as a choice made with the keys is).
        if (produto->currentIndex() > i) produto->setCurrentIndex(-1);
        while (produto->currentIndex() < i)
            QTest::keyClick(produto, Qt::Key_Down);
        QCOMPARE(produto->currentIndex(), i);
    }

    void digitar(QLineEdit *campo, const QString &texto) {
        // Selecting all and pressing Backspace clears the field with key events rather than
        // setText, so the field reacts as it does to typing.
        campo->selectAll();
        QTest::keyClick(campo, Qt::Key_Backspace);
        QTest::keyClicks(campo, texto);
    }

    QString arquivo(const QString &nome, const QByteArray &conteudo) {
        // The write is not checked; the returned path is used even if the file could not be
        // written.
        const QString caminho = pasta.filePath(nome);
        QFile saida(caminho);
        saida.open(QIODevice::WriteOnly);
        saida.write(conteudo);
        return caminho;
    }

private slots:
    // A new fixture per slot, so each test starts from the seed data with no overrides or recorded
    // requests.
    void init() { f = std::make_unique<ContextFixture>(); }

    void cleanup() {
        screen.reset();
        f.reset();
    }

    void cellsOfARow_data() {
        QTest::addColumn<QJsonObject>("compra");
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<QString>("chaveInteira");
        // Longer than ten characters, so the cell shows the first ten followed by "..." and only
        // the tooltip carries the whole key.
        const QString chave44 = QStringLiteral("35240534567890000112550010000012341000012345");
        QTest::newRow("date alone, 44-digit key")
            << QJsonObject{{"id", 1},
                           {"fornecedor_id", 7},
                           {"fornecedor_nome", "Acme"},
                           {"data_compra", "2024-05-01"},
                           {"forma_pagamento", "pix"},
                           {"valor_bruto", 10},
                           {"valor_final", 9.5},
                           {"chave_nfe", chave44}}
            << QStringList{"01/05/2024 00:00", "Acme",           "PIX",
                           formatMoney(10),    formatMoney(9.5), "3524053456..."}
            << chave44;
        // With no fornecedor_nome the supplier cell falls back to "ID: " plus the id; an unknown
        // payment code is shown as sent, absent values as formatMoney(0), and a ten-digit key is
        // shown whole.
        QTest::newRow("local time, key of 10, no supplier name")
            << QJsonObject{{"id", 1},
                           {"fornecedor_id", 7},
                           {"data_compra", "2024-05-01T14:30:00"},
                           {"forma_pagamento", "cartao_credito"},
                           {"chave_nfe", "1234567890"}}
            << QStringList{"01/05/2024 14:30", "ID: 7",        "cartao_credito",
                           formatMoney(0),     formatMoney(0), "1234567890"}
            << QStringLiteral("1234567890");
        // 10:00 at -03:00 is 13:00 UTC, which is what the cell shows; a missing key or payment
        // method shows "-", and the key's tooltip is empty.
        QTest::newRow("zoned: shown in UTC, no key, no payment")
            << QJsonObject{{"id", 1},
                           {"fornecedor_id", 2},
                           {"fornecedor_nome", "B"},
                           {"data_compra", "2024-05-01T10:00:00-03:00"}}
            << QStringList{"01/05/2024 13:00", "B", "-", formatMoney(0), formatMoney(0), "-"} << QString();
        // A date that does not parse is shown verbatim, while "transferencia" is shown
        // capitalized.
        QTest::newRow("not a date: shown as it came")
            << QJsonObject{{"id", 1},
                           {"fornecedor_id", 2},
                           {"fornecedor_nome", "B"},
                           {"data_compra", "ontem"},
                           {"forma_pagamento", "transferencia"}}
            << QStringList{"ontem", "B", "Transferencia", formatMoney(0), formatMoney(0), "-"} << QString();
    }

    void cellsOfARow() {
        QFETCH(QJsonObject, compra);
        QFETCH(QStringList, cells);
        QFETCH(QString, chaveInteira);
        // The list route answers with this one row and a total of 1, whatever the store holds.
        server().overrideRoute(GET, kPath,
                               DevOverride::json(200, {{"data", QJsonArray{compra}}, {"total", 1}}));
        showScreen();
        for (int c = 0; c < cells.size(); ++c)
            QCOMPARE(cell(0, c), cells[c]);
        // The supplier's tooltip repeats its cell, so a long name can be read in full; the key's
        // tooltip holds the whole key.
        QCOMPARE(cell(0, ColunaFornecedor, Qt::ToolTipRole), cells[ColunaFornecedor]);
        QCOMPARE(cell(0, ColunaChave, Qt::ToolTipRole), chaveInteira);
    }

    void countAndSum_data() {
        QTest::addColumn<bool>("comTotal");
        QTest::newRow("with the server's total") << true;
        QTest::newRow("without total") << false;
    }

    void countAndSum() {
        QFETCH(bool, comTotal);
        QJsonArray rows;
        // 120 purchases whose final values are i + 0.1, so each page's sum can be worked out
        // exactly.
        for (int i = 1; i <= 120; ++i)
            rows.append(QJsonObject{{"id", i}, {"fornecedor_id", 1}, {"valor_final", i + 0.1}});
        server().store().replaceAll("compras", rows);
        if (!comTotal) {
            QJsonArray primeiros;
            for (int i = 0; i < 3; ++i)
                primeiros.append(rows[i]);
            // Without "total" in the answer the screen counts the rows it got: 3, summing 1.1 +
            // 2.1 + 3.1 = 6.3.
            server().overrideRoute(GET, kPath, DevOverride::json(200, {{"data", primeiros}}));
        }
        showScreen();
        // The screen asks for the first page of 50, so only 50 of the 120 rows reach the model.
        QCOMPARE(loads().last().queryValue("page"), QStringLiteral("1"));
        QCOMPARE(loads().last().queryValue("per_page"), QStringLiteral("50"));
        if (comTotal) {
            // The server's count, and the sum of the 50 newest shown (71 to 120, each with 10 cents).
            QCOMPARE(screen->modelo()->rowCount(), 50);
            QCOMPARE(screen->cartaoTotal()->valor(), QStringLiteral("120"));
            // 71 to 120 sum to (71 + 120) × 50 / 2 = 4775, and fifty tenths add 5.
            QCOMPARE(screen->cartaoValor()->valor(), formatMoney(4775 + 5.0));
        } else {
            QCOMPARE(screen->cartaoTotal()->valor(), QStringLiteral("3"));
            QCOMPARE(screen->cartaoValor()->valor(), formatMoney(6.3));
        }
    }

    void failedReloadShowsTheErrorUntilRetried() {
        showScreen();
        QCOMPARE(screen->area(), ComprasScreen::Area::Tabela);
        // Only the list route fails; the screen was already showing a table, so the change to the
        // error area comes from this reload.
        server().overrideRoute(GET, kPath, DevOverride::json(500, {{"error", "Banco indisponivel"}}));
        // The reload is asked of the provider directly, and the screen follows the provider's
        // state.
        provider().carregarCompras();
        QTRY_COMPARE(screen->area(), ComprasScreen::Area::Erro);
        QCOMPARE(provider().compras().size(), 1); // the rows stay in the provider, unseen
        QVERIFY(labelTexts(screen.get()).contains(QStringLiteral("Erro ao carregar compras")));
        QVERIFY(labelTexts(screen.get()).contains(QStringLiteral("Banco indisponivel")));
        // With the override gone, the retry hits the normal route and the table comes back.
        server().clearOverrides();
        buttonNamed(screen.get(), QStringLiteral("Tentar novamente"))->click();
        QTRY_COMPARE(screen->area(), ComprasScreen::Area::Tabela);
    }

    void deletionRevertsTheStockSilently() {
        showScreen();
        const double arroz = estoque(server(), 1);
        // The seed holds a single purchase, so deleting row 0 leaves the screen on its empty area.
        act(0, QStringLiteral("Excluir"));
        ConfirmDialog *pergunta = nullptr;
        QTRY_VERIFY((pergunta = shownDialog<ConfirmDialog>(screen.get())));
        QCOMPARE(pergunta->windowTitle(), QStringLiteral("Confirmar Exclusao"));
        pergunta->botaoConfirmar()->click();
        QTRY_COMPARE(screen->area(), ComprasScreen::Area::Vazio);
        // A successful deletion shows no snack.
        QVERIFY(snackText(screen.get()).isEmpty());
        // The stock of product 1 falls by 10 when the purchase goes.
        QCOMPARE(estoque(server(), 1), arroz - 10);

        // Written straight into the store, bypassing the API, so the provider has to reload before
        // the row appears.
        const qint64 outra = server()
                                 .store()
                                 .create("compras", {{"fornecedor_id", 1}, {"valor_final", 1.0}})
                                 .value("id")
                                 .toInteger();
        provider().carregarCompras();
        QTRY_COMPARE(screen->modelo()->rowCount(), 1);
        // Only the deletion of this new purchase fails, with the server's reason "Falhou".
        server().overrideRoute("DELETE", kPath + QStringLiteral("/%1").arg(outra),
                               DevOverride::json(500, {{"error", "Falhou"}}));
        act(0, QStringLiteral("Excluir"));
        QTRY_VERIFY((pergunta = shownDialog<ConfirmDialog>(screen.get())));
        pergunta->botaoConfirmar()->click();
        // The snack joins the fixed prefix with the server's error text.
        QTRY_COMPARE(snackText(screen.get()), QStringLiteral("Erro ao excluir: Falhou"));
    }

    void importRefusals_data() {
        QTest::addColumn<QByteArray>("conteudo");
        QTest::addColumn<bool>("enviado");
        QTest::addColumn<QString>("snack");
        // Bytes that are not valid UTF-8 are refused before any request, with a message giving the
        // byte position.
        QTest::newRow("not UTF-8: nothing sent")
            << QByteArray("<xProd>A\xE7\xFA"
                          "car</xProd>")
            << false << QStringLiteral("Erro ao importar XML: o arquivo nao esta em UTF-8 valido (byte 9)");
        // Unclosed tags reach the server, which refuses them; only the start of its reason is
        // compared, since the rest is the server's detail.
        QTest::newRow("malformed XML: the server's reason")
            << QByteArray("<nfeProc><NFe>") << true << QStringLiteral("Erro ao importar XML: XML invalido: ");
    }

    void importRefusals() {
        QFETCH(QByteArray, conteudo);
        QFETCH(bool, enviado);
        QFETCH(QString, snack);
        showScreen();
        const QString caminho = arquivo(QStringLiteral("nota.xml"), conteudo);
        // The file dialog is answered by this lambda with the written path instead of asking the
        // user.
        FileDialogs::AnswerOverride escolha(
            [&](const FileDialogs::Request &) { return std::optional(caminho); });
        buttonNamed(screen.get(), QStringLiteral("Importar XML"))->click();
        // Polls on the prefix and prints the actual snack when it never matches.
        QTRY_VERIFY2(snackText(screen.get()).startsWith(snack), qPrintable(snackText(screen.get())));
        QCOMPARE(server().requestsTo("POST", kImportar).size(), enviado ? 1 : 0);
        // A refused import opens no form, and its waiting dialog goes away.
        QVERIFY(!shownDialog<CompraFormDialog>(screen.get()));
        QTRY_VERIFY(!shownDialog<WaitDialog>(screen.get()));
    }

    void cancelledFileDialogDoesNothing() {
        showScreen();
        FileDialogs::Request pedido;
        // The request is kept so the dialog's title and filter can be checked; an empty optional
        // is a cancel.
        FileDialogs::AnswerOverride cancelar([&](const FileDialogs::Request &r) {
            pedido = r;
            return std::optional<QString>();
        });
        buttonNamed(screen.get(), QStringLiteral("Importar XML"))->click();
        QTRY_COMPARE(pedido.titulo, QStringLiteral("Selecionar XML da NF-e"));
        QVERIFY(pedido.filtro.contains(QStringLiteral("*.xml")));
        // After the round trip, no import POST, snack, waiting dialog or form may have appeared
        // from the cancel.
        barrier();
        QVERIFY(server().requestsTo("POST", kImportar).isEmpty());
        QVERIFY(snackText(screen.get()).isEmpty());
        QVERIFY(!shownDialog<WaitDialog>(screen.get()));
        QVERIFY(!shownDialog<CompraFormDialog>(screen.get()));
    }

    // The waiting dialog stays up, whatever the user presses, until the server answers.
    void waitDialogCannotBeDismissed() {
        showScreen();
        // The import's answer is delayed, so the waiting dialog is up long enough to be pressed
        // on.
        server().overrideRoute("POST", kImportar, DevOverride::delayed(300));
        const QString caminho = arquivo(QStringLiteral("exemplo.xml"), notaDeExemplo());
        FileDialogs::AnswerOverride escolha(
            [&](const FileDialogs::Request &) { return std::optional(caminho); });
        buttonNamed(screen.get(), QStringLiteral("Importar XML"))->click();
        QPointer<WaitDialog> espera;
        QTRY_VERIFY((espera = shownDialog<WaitDialog>(screen.get())));
        QTest::keyClick(espera, Qt::Key_Escape);
        // Escape and close() are both tried; the QPointer would turn null if the dialog were
        // deleted.
        espera->close();
        QVERIFY(espera && espera->isVisible());
        QPointer<CompraFormDialog> form = shownForm();
        // Once the form is shown, the waiting dialog is gone or hidden; both pass.
        QVERIFY(!espera || !espera->isVisible());
        // The file's text is sent as read, decoded as UTF-8.
        QCOMPARE(server().requestsTo("POST", kImportar).first().json().value("xml_content").toString(),
                 QString::fromUtf8(notaDeExemplo()));
        // Closed without saving, so the form does not outlive the test.
        form->reject();
    }

    // A manager imports the sample, picks the product of the unknown item and saves; the stock rises with
    // "compra" movements, and deleting the purchase takes it back.
    void importTheSampleAndSave() {
        showScreen();
        const double arroz = estoque(server(), 1);
        // Picks the stock movements caused by purchases, counted before and after saving.
        const auto daCompra = [](const QJsonObject &m) {
            return m.value("ocorrencia").toString() == QLatin1String("compra");
        };
        const qsizetype compraAntes = server().store().find("estoque_movimentos", daCompra).size();
        const QString caminho = arquivo(QStringLiteral("exemplo.xml"), notaDeExemplo());
        FileDialogs::AnswerOverride escolha(
            [&](const FileDialogs::Request &) { return std::optional(caminho); });
        buttonNamed(screen.get(), QStringLiteral("Importar XML"))->click();
        QPointer<CompraFormDialog> form = shownForm();
        QVERIFY(form->importado());
        QCOMPARE(form->windowTitle(), QStringLiteral("Importar NF-e"));
        // Of the three items, one product was created from the NF-e and one could not be matched
        // by its barcode.
        QCOMPARE(form->avisoCriados()->text(),
                 QStringLiteral("1 produto criado automaticamente a partir da NF-e."));
        QCOMPARE(form->avisoNaoEncontrados()->text(),
                 QStringLiteral(
                     "1 item nao encontrado pelo codigo de barras. Selecione os produtos manualmente."));
        QCOMPARE(form->fornecedorCombo()->currentText(), QStringLiteral("Dist. Paulista"));
        QCOMPARE(form->dataCompraField()->text(), QStringLiteral("01/05/2024"));
        QCOMPARE(form->chaveNfe()->text(), QStringLiteral("35240534567890000112550010000012341000012345"));
        // The final value comes from the invoice, written with two decimals.
        QCOMPARE(form->valorFinal()->text(), QStringLiteral("364.40"));
        QCOMPARE(form->observacoes()->toPlainText(), QStringLiteral("NF-e: 1234 Serie: 1"));
        const QList<CompraItemRow *> linhas = form->linhas();
        QCOMPARE(linhas.size(), 3);
        QCOMPARE(linhas[0]->produto()->currentText(), QStringLiteral("Arroz Tipo 1 5kg"));
        QCOMPARE(linhas[1]->produto()->currentText(), QStringLiteral("AZEITE EXTRA VIRGEM 500ML"));
        // An unmatched item has no product chosen; its label carries the invoice's own description
        // instead.
        QCOMPARE(linhas[2]->rotuloProduto()->text(),
                 QStringLiteral("Produto - NF-e: TEMPERO CASEIRO A GRANEL"));
        QCOMPARE(linhas[2]->quantidade()->text(), QStringLiteral("2.5"));
        QCOMPARE(form->valorBrutoLabel()->text(), QStringLiteral("Valor Bruto: ") + formatMoney(364.4));

        buttonNamed(form, QStringLiteral("Salvar"))->click();
        // The snack numbers items from 1, so item 3 is linhas[2]; no POST is sent while it has no
        // product.
        QTRY_COMPARE(snackText(form), QStringLiteral("Selecione o produto no item 3"));
        QVERIFY(server().requestsTo("POST", kPath).isEmpty());

        escolherProduto(linhas[2], QStringLiteral("Feijao Carioca 1kg"));
        QCOMPARE(linhas[2]->rotuloProduto()->text(), QStringLiteral("Produto"));
        // The unit price of the invoice gives way to the product's cost price.
        QCOMPARE(linhas[2]->preco()->text(), QStringLiteral("5.20"));
        buttonNamed(form, QStringLiteral("Salvar"))->click();
        // The QPointer turns null once the form closes and is deleted after a successful save.
        QTRY_VERIFY(!form);

        const QJsonObject body = server().requestsTo("POST", kPath).first().json();
        QCOMPARE(body.value("fornecedor_id").toInteger(), 1);
        // The form shows only the date, but the invoice's full time is sent in UTC with a "Z".
        QCOMPARE(body.value("data_compra").toString(), QStringLiteral("2024-05-01T13:20:30.000Z"));
        QCOMPARE(body.value("valor_final").toDouble(), 364.4);
        QCOMPARE(body.value("xml_importado").toBool(), true);
        QCOMPARE(body.value("itens").toArray().at(2).toObject(),
                 (QJsonObject{{"produto_id", 2}, {"quantidade", 2.5}, {"preco_unitario", 5.2}}));
        // The seed's purchase plus the imported one.
        QTRY_COMPARE(screen->modelo()->rowCount(), 2);
        // Product 1 gains 10 units, and each of the three items adds one "compra" movement.
        QCOMPARE(estoque(server(), 1), arroz + 10);
        const auto movimentos = server().store().find("estoque_movimentos", daCompra);
        QCOMPARE(movimentos.size(), compraAntes + 3);

        // Row 0 is the new purchase, the newest; deleting it brings product 1's stock back to
        // where it started.
        act(0, QStringLiteral("Excluir"));
        ConfirmDialog *pergunta = nullptr;
        QTRY_VERIFY((pergunta = shownDialog<ConfirmDialog>(screen.get())));
        pergunta->botaoConfirmar()->click();
        QTRY_COMPARE(screen->modelo()->rowCount(), 1);
        QCOMPARE(estoque(server(), 1), arroz);
    }

    // Two items typed by hand, one removed from the middle of three; the body as sent.
    void newPurchaseTypedByHand() {
        showScreen();
        QPointer<CompraFormDialog> form = openForm();
        QCOMPARE(form->windowTitle(), QStringLiteral("Nova Compra"));
        QVERIFY(labelTexts(form).contains(QStringLiteral("Nenhum item adicionado")));
        // With no supplier the error is shown under the supplier field, and no snack appears.
        buttonNamed(form, QStringLiteral("Salvar"))->click();
        QCOMPARE(form->errorOf(form->fornecedorCombo()), QStringLiteral("Selecione um fornecedor"));
        QVERIFY(snackText(form).isEmpty());

        form->fornecedorCombo()->setFocus();
        // Down from no selection picks the first supplier, whose id is 1.
        QTest::keyClick(form->fornecedorCombo(), Qt::Key_Down);
        QCOMPARE(form->fornecedorId(), std::optional<qint64>(1));
        buttonNamed(form, QStringLiteral("Salvar"))->click();
        // A supplier alone is not enough; at least one item is required.
        QTRY_COMPARE(snackText(form), QStringLiteral("Adicione pelo menos um item"));

        for (int i = 0; i < 3; ++i)
            form->adicionarItemButton()->click();
        QList<CompraItemRow *> linhas = form->linhas();
        // A new line starts at quantity 1.0 and price 0.00.
        QCOMPARE(linhas[0]->quantidade()->text(), QStringLiteral("1.0"));
        QCOMPARE(linhas[0]->preco()->text(), QStringLiteral("0.00"));
        escolherProduto(linhas[0], QStringLiteral("Arroz Tipo 1 5kg"));
        // The middle line is left without a product and is removed later.
        escolherProduto(linhas[2], QStringLiteral("Feijao Carioca 1kg"));
        CompraItemRow *terceira = linhas[2];
        digitar(linhas[0]->quantidade(), QStringLiteral("3"));
        digitar(linhas[1]->quantidade(), QStringLiteral("7"));
        // A comma is accepted as the decimal separator: "2,5" becomes 2.5.
        digitar(terceira->quantidade(), QStringLiteral("2,5"));
        digitar(terceira->preco(), QStringLiteral("12,5"));
        QCOMPARE(terceira->item().precoUnitario, 12.5);
        // 2.5 × 12.5 = 31.25.
        QCOMPARE(terceira->total()->text(), formatMoney(31.25));
        QCOMPARE(form->valorBrutoLabel()->text(),
                 QStringLiteral("Valor Bruto: ") + formatMoney(3 * 18.5 + 31.25));

        // The middle line goes; the others keep their own values and widgets.
        linhas[1]->remover()->click();
        // Removal is polled for, then the third line must be the same widget object, now at index
        // 1.
        QTRY_COMPARE(form->linhas().size(), 2);
        QCOMPARE(form->linhas()[1], terceira);
        QCOMPARE(form->linhas()[0]->quantidade()->text(), QStringLiteral("3"));
        // The values typed with commas are shown back with a dot.
        QCOMPARE(terceira->quantidade()->text(), QStringLiteral("2.5"));
        QCOMPARE(terceira->preco()->text(), QStringLiteral("12.5"));

        // The form's words for the methods ("Pix"), not the list's ("PIX").
        QStringList formas;
        // Each choice as "text=data", so the labels and the codes sent are checked together; the
        // placeholder's data is empty.
        for (int i = 0; i < form->formaPagamentoCombo()->count(); ++i)
            formas << form->formaPagamentoCombo()->itemText(i) + u'=' +
                          form->formaPagamentoCombo()->itemData(i).toString();
        QCOMPARE(formas, (QStringList{"Selecione=", "Dinheiro=dinheiro", "Cartao=cartao", "Pix=pix",
                                      "Boleto=boleto", "Transferencia=transferencia"}));
        form->formaPagamentoCombo()->setFocus();
        // Down from the placeholder picks the first real method, "dinheiro".
        QTest::keyClick(form->formaPagamentoCombo(), Qt::Key_Down);
        QCOMPARE(form->formaPagamento(), std::optional<QString>(QStringLiteral("dinheiro")));
        QTest::keyClicks(form->chaveNfe(), QString(50, QLatin1Char('1')));
        // Fifty digits typed, but the field keeps only 44.
        QCOMPARE(form->chaveNfe()->text().size(), 44);
        // The date the form opened with, sent back unchanged in local time without a zone suffix.
        const QDateTime aberto = form->dataCompra();

        buttonNamed(form, QStringLiteral("Salvar"))->click();
        QTRY_VERIFY(!form);
        const QJsonObject body = server().requestsTo("POST", kPath).first().json();
        // A blank final value sends the gross value.
        QCOMPARE(body.value("valor_final").toDouble(), 3 * 18.5 + 31.25);
        QCOMPARE(body.value("forma_pagamento").toString(), QStringLiteral("dinheiro"));
        QCOMPARE(body.value("chave_nfe").toString(), QString(44, QLatin1Char('1')));
        QCOMPARE(body.value("xml_importado").toBool(), false);
        // Empty notes are sent as an explicit JSON null, which differs from a missing key.
        QCOMPARE(body.value("observacoes"), QJsonValue());
        QCOMPARE(body.value("data_compra").toString(),
                 aberto.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")));
        // Only the two lines with products are sent, in their order on screen.
        QCOMPARE(body.value("itens").toArray(),
                 (QJsonArray{QJsonObject{{"produto_id", 1}, {"quantidade", 3}, {"preco_unitario", 18.5}},
                             QJsonObject{{"produto_id", 2}, {"quantidade", 2.5}, {"preco_unitario", 12.5}}}));
    }

    void pickedDateIsSentAtMidnight() {
        showScreen();
        QPointer<CompraFormDialog> form = openForm();
        form->dataCompraField()->setFocus();
        // Space on the date field opens the date picker.
        QTest::keyClick(form->dataCompraField(), Qt::Key_Space);
        DatePickerDialog *picker = nullptr;
        QTRY_VERIFY((picker = shownDialog<DatePickerDialog>(form)));
        // A leap day, to see the full date go through the picker.
        picker->calendar()->setSelectedDate(QDate(2024, 2, 29));
        buttonNamed(picker, QStringLiteral("OK"))->click();
        QTRY_COMPARE(form->dataCompraField()->text(), QStringLiteral("29/02/2024"));
        // A date picked in the calendar has no time, so the draft carries local midnight without a
        // zone suffix.
        QCOMPARE(form->draft().toJson().value("data_compra").toString(),
                 QStringLiteral("2024-02-29T00:00:00.000"));
    }

    // An edit whose supplier, product and payment code lie outside the loaded choices shows them empty and
    // sends them back unchanged; the suppliers' search narrows the choice.
    void editKeepsIdsOutsideTheLists() {
        QJsonObject compra = server().store().get("compras", 1).value();
        // "cheque" is not one of the form's payment choices.
        compra.insert("forma_pagamento", "cheque");
        server().store().update("compras", 1, compra);
        // With the searches set, the supplier list holds only matches of "Vale" and the product
        // list only matches of "Feijao", which leaves out the purchase's supplier 1 and its first
        // product.
        f->provider<FornecedoresProvider>().setBusca(QStringLiteral("Vale"));
        f->provider<ProdutosProvider>().setBusca(QStringLiteral("Feijao"));
        showScreen();
        QPointer<CompraFormDialog> form = openForm(0);
        QCOMPARE(form->windowTitle(), QStringLiteral("Editar Compra"));
        QCOMPARE(form->fornecedorCombo()->count(), 1);
        QCOMPARE(form->fornecedorCombo()->currentIndex(), -1);
        QCOMPARE(form->formaPagamentoCombo()->currentIndex(), -1);
        QCOMPARE(form->linhas().size(), 2);
        QCOMPARE(form->linhas()[0]->produto()->currentIndex(), -1);
        QCOMPARE(form->linhas()[1]->produto()->currentText(), QStringLiteral("Feijao Carioca 1kg"));
        QCOMPARE(form->valorFinal()->text(), QStringLiteral("289.00"));
        QCOMPARE(form->dataCompraField()->text(), QStringLiteral("02/05/2024"));
        // Saving without touching those fields sends back the original supplier id, payment code
        // and product id.
        buttonNamed(form, QStringLiteral("Salvar"))->click();
        QTRY_VERIFY(!form);
        const QJsonObject body = server().requestsTo("PUT", kPath + "/1").first().json();
        QCOMPARE(body.value("fornecedor_id").toInteger(), 1);
        QCOMPARE(body.value("forma_pagamento").toString(), QStringLiteral("cheque"));
        // The stored date and time are sent back as loaded, without a zone suffix.
        QCOMPARE(body.value("data_compra").toString(), QStringLiteral("2024-05-02T09:15:00.000"));
        QCOMPARE(body.value("observacoes").toString(), QStringLiteral("Reposicao mensal"));
        QCOMPARE(body.value("itens").toArray().at(0).toObject().value("produto_id").toInteger(), 1);
        QCOMPARE(body.value("xml_importado").toBool(), false);
    }

    void failedFetchLeavesABlankEdit() {
        showScreen();
        // Only the purchase's detail fetch fails, not the list.
        server().overrideRoute(GET, kPath + "/1", DevOverride::json(500, {{"error", "Falhou"}}));
        // The edit form still opens, with no lines, no supplier, not loading and no snack.
        QPointer<CompraFormDialog> form = openForm(0);
        QCOMPARE(form->windowTitle(), QStringLiteral("Editar Compra"));
        QVERIFY(form->linhas().isEmpty());
        QVERIFY(!form->fornecedorId());
        QVERIFY(!form->isLoading());
        QVERIFY(snackText(form).isEmpty());
    }

    // The stand-in records the purchase (and its stock) and drops the connection, or drops it first:
    // confirmed again, the form looks among the purchases before anything goes again, and the stock comes in
    // once.
    void lostPurchase_data() {
        QTest::addColumn<bool>("registrou");
        QTest::newRow("recorded, then the connection dropped") << true;
        QTest::newRow("dropped before recording") << false;
    }
    void lostPurchase() {
        QFETCH(bool, registrou);
        showScreen();
        QPointer<CompraFormDialog> form = openForm();
        form->fornecedorCombo()->setFocus();
        QTest::keyClick(form->fornecedorCombo(), Qt::Key_Down);
        form->adicionarItemButton()->click();
        escolherProduto(form->linhas()[0], QStringLiteral("Arroz Tipo 1 5kg"));
        digitar(form->linhas()[0]->quantidade(), QStringLiteral("4"));
        // A key is set so the purchase can be recognized among the recorded purchases.
        QTest::keyClicks(form->chaveNfe(), QStringLiteral("35240512345678000190550010000001231000001234"));
        const double arroz = estoque(server(), 1);
        const qsizetype antes = server().store().all(QStringLiteral("compras")).size();
        QStringList aviso;
        bool travado = false;
        int vez = 0;
        // The callback runs once per confirmation; on its second run it records the form's
        // messages and whether the add-item button and key field are locked.
        const int envios = confirmTwiceOverALostAnswer(form, server(), "POST", kPath, registrou, [&] {
            if (vez++ == 1) {
                aviso = labelTexts(form);
                travado = !form->adicionarItemButton()->isEnabled() && !form->chaveNfe()->isEnabled();
            }
            buttonNamed(form, QStringLiteral("Salvar"))->click();
        });
        // If the first POST was recorded, the form finds the purchase and does not send again: one
        // POST; otherwise two.
        QCOMPARE(envios, registrou ? 1 : 2);
        QVERIFY2(aviso.join(u'\n').contains(
                     QStringLiteral("Nao foi possivel confirmar se a compra foi registrada.")),
                 qPrintable(aviso.join(u'\n')));
        QVERIFY(travado);
        // Either way there is exactly one new purchase, and product 1's stock rises by 4 once.
        QCOMPARE(server().store().all(QStringLiteral("compras")).size(), antes + 1);
        QCOMPARE(estoque(server(), 1), arroz + 4);
        const QList<DevRequest> sent = server().requestsTo("POST", kPath);
        // A second POST repeats the first body; with a single POST first and last are the same
        // request.
        QCOMPARE(sent.first().json(), sent.last().json());
        QTRY_COMPARE(screen->modelo()->rowCount(), 2);
        QCOMPARE(provider().total(), 2);
    }

    void failedSaveKeepsTheForm() {
        showScreen();
        // Every new purchase is refused with a 400 and a reason.
        server().overrideRoute("POST", kPath, DevOverride::json(400, {{"error", "Fornecedor inativo"}}));
        QPointer<CompraFormDialog> form = openForm();
        form->fornecedorCombo()->setFocus();
        QTest::keyClick(form->fornecedorCombo(), Qt::Key_Down);
        form->adicionarItemButton()->click();
        escolherProduto(form->linhas()[0], QStringLiteral("Arroz Tipo 1 5kg"));
        buttonNamed(form, QStringLiteral("Salvar"))->click();
        // The snack prefixes the server's reason, and the form stays open with its line and an
        // enabled Save button.
        QTRY_COMPARE(snackText(form), QStringLiteral("Erro ao salvar: Fornecedor inativo"));
        QVERIFY(form && form->isVisible());
        QCOMPARE(form->linhas().size(), 1);
        QVERIFY(buttonNamed(form, QStringLiteral("Salvar"))->isEnabled());
    }
};

TAREVO_TEST_MAIN(TestComprasScreen)

} // namespace tst_compras_screen

#include "tst_compras_screen.moc"
