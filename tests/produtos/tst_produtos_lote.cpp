/*
 * Drives the products screen's batch tools through their widgets: ProdutosLoteMenu for batch
 * margin and minimum stock, the CSV template and the CSV import with its dialogs, and
 * ProdutosImpressao for the A4 list printed to PDF. init gives each test a fresh ContextFixture,
 * whose DevServer stores records and records requests. mostrar signs in with a role and shows both
 * widgets in one window. Tests act as a user would, wait for dialogs through dialogo, and check
 * the snack bar, the recorded requests and the server's store.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPdfDocument>
#include <QPointer>
#include <QPushButton>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include "config/api_config.h"
#include "context/app_context.h"
#include "context_fixture.h"
#include "lost_answer.h"
#include "printing/print_service.h"
#include "providers/auth_provider.h"
#include "providers/produtos_provider.h"
#include "screens/produtos/importacao_dialogs.h"
#include "screens/produtos/impressao_lista.h"
#include "screens/produtos/produtos_lote.h"
#include "services/produto_csv.h"
#include "test_main.h"
#include "test_metatypes.h"
#include "test_support.h"
#include "widget_helpers.h"
#include "widgets/confirm_dialog.h"
#include "widgets/file_dialogs.h"

// Lets LoteValorDialog::Tipo be a QTest data column; addColumn and QFETCH need a registered
// metatype.
Q_DECLARE_METATYPE(produtos_screen::LoteValorDialog::Tipo)

namespace tst_produtos_lote {

using namespace produtos_screen;

// Methods and paths as the DevServer records them; requestsTo is called with both to pick the
// requests of one route.
const QString GET = QStringLiteral("GET");
const QString POST = QStringLiteral("POST");
const QString PATCH = QStringLiteral("PATCH");
const QString kMargem = QStringLiteral("/api/produtos/batch/margem");
const QString kMinimo = QStringLiteral("/api/produtos/batch/estoque-minimo");
const QString kImportar = QStringLiteral("/api/produtos/importar");

// Recorded queries are percent-encoded, so they are decoded before being compared with plain text
// such as "page=1&per_page=50".
QString decoded(const QString &query) {
    return QUrl::fromPercentEncoding(query.toUtf8());
}

QList<QJsonObject> objs(const QByteArray &json) {
    QList<QJsonObject> out;
    for (const QJsonValue &v : QJsonDocument::fromJson(json).array())
        out << v.toObject();
    return out;
}

// The catalogue's batch menu, the product list import and template, and the printed list, driven as a user
// would against the stand-in backend.
class TestProdutosLote : public QObject {
    Q_OBJECT

    std::unique_ptr<ContextFixture> f;
    // Owns the whole window; menu and impressao are its children, so those raw pointers go stale
    // when tela is reset in cleanup.
    std::unique_ptr<QWidget> tela;
    ProdutosLoteMenu *menu = nullptr;
    ProdutosImpressao *impressao = nullptr;
    // Read by the print widget through the lambda given in mostrar, so a test may set it after the
    // window is shown. Empty means all categories, and the print query then carries no
    // categoria_id; init empties it for each test.
    std::optional<qint64> categoriaDaTela;
    // One folder for the whole test object, holding the CSV files written by escrever and the PDFs
    // printed.
    QTemporaryDir pasta;

    DevServer &server() { return f->server(); }
    ProdutosProvider &produtos() { return f->provider<ProdutosProvider>(); }

    // A stand-in for the products screen: the batch menu and the print button in a shown window.
    void mostrar(const QString &papel) {
        // A failed sign-in only returns from mostrar, as QVERIFY returns from the function it is
        // in; the failure is still recorded for the test.
        QVERIFY(f->signInAs({{"papel", papel}}));
        tela = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(tela.get());
        menu = new ProdutosLoteMenu(produtos(), f->context->auth(), tela.get());
        // The category is given as a lambda over this rather than as a value, so the widget reads
        // categoriaDaTela at the time it prints.
        impressao = new ProdutosImpressao(
            produtos(), f->context->auth(), f->context->printService(), [this] { return categoriaDaTela; },
            tela.get());
        layout->addWidget(menu);
        layout->addWidget(impressao);
        tela->resize(900, 600);
        tela->show();
    }

    // Waits until a shown dialog of type D exists under the window. QTRY_VERIFY returns from its
    // enclosing function on timeout, so it sits in a lambda and dialogo then returns nullptr;
    // callers check the result with QVERIFY.
    template <typename D> D *dialogo() {
        D *d = nullptr;
        [&] { QTRY_VERIFY((d = shownDialog<D>(tela.get()))); }();
        return d;
    }

    // Writes the bytes exactly as given, with no encoding applied, so tests can hand the import
    // the bytes they mean, non-UTF-8 ones included.
    QString escrever(const QString &nome, const QByteArray &bytes) {
        const QString caminho = pasta.filePath(nome);
        QFile saida(caminho);
        saida.open(QIODevice::WriteOnly);
        saida.write(bytes);
        return caminho;
    }

    // Reads the stored product from the server's store directly, without making a request that
    // would be counted among those checked.
    double precoNoServidor(qint64 id) {
        return server().store().get(QStringLiteral("produtos"), id)->value("preco_venda").toDouble();
    }

private slots:
    // A new fixture per test, so records changed and requests recorded by one test are not seen by
    // the next.
    void init() {
        f = std::make_unique<ContextFixture>();
        categoriaDaTela.reset();
    }

    // The window goes first, because its widgets were built over the fixture's providers and auth.
    void cleanup() {
        tela.reset();
        f.reset();
    }

    void entriesFollowTheRole_data() {
        QTest::addColumn<QString>("papel");
        QTest::addColumn<QStringList>("textos");
        // Entries for every role but admin; admin alone adds "Alterar margem bruta", second in its
        // list.
        const QStringList sem{"Definir estoque minimo em lote", "Baixar modelo CSV",
                              "Importar produtos (CSV)"};
        QTest::newRow("admin") << "admin"
                               << QStringList{"Definir estoque minimo em lote", "Alterar margem bruta",
                                              "Baixar modelo CSV", "Importar produtos (CSV)"};
        QTest::newRow("gerente") << "gerente" << sem;
        QTest::newRow("operador") << "operador" << sem;
    }

    void entriesFollowTheRole() {
        QFETCH(QString, papel);
        QFETCH(QStringList, textos);
        mostrar(papel);
        QCOMPARE(menu->toolTip(), QStringLiteral("Operacoes em lote"));
        // The entries are read after aboutToShow is emitted, as a real opening of the menu would
        // emit it, so entries built at that moment are counted.
        emit menu->menu()->aboutToShow();
        QStringList vistos;
        for (QAction *a : menu->menu()->actions())
            vistos << a->text();
        QCOMPARE(vistos, textos);

        // The margin's dialog opens for the administrator alone, however it is asked for.
        menu->executar(QStringLiteral("margem"));
        if (papel == QLatin1String("admin")) {
            auto *d = dialogo<LoteValorDialog>();
            QVERIFY(d);
            d->reject();
        } else {
            // Lets a dialog queued to open appear before its absence is asserted; without it the
            // check could pass too early.
            QCoreApplication::processEvents();
            QVERIFY(!shownDialog<LoteValorDialog>(tela.get()));
        }
    }

    // ler's rules: a margin is any non-negative decimal, with blanks trimmed and 0 allowed. A
    // minimum stock is a non-negative whole number: 2.5, text, −1 and 99999999999 give no value,
    // while 0 and 5 do. No value leaves the dialog open, as the tests below show.
    void valuesTheDialogsAccept_data() {
        QTest::addColumn<LoteValorDialog::Tipo>("tipo");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<std::optional<double>>("valor");
        const auto margem = LoteValorDialog::Tipo::Margem;
        const auto minimo = LoteValorDialog::Tipo::EstoqueMinimo;
        QTest::newRow("margin") << margem << "50" << std::optional<double>(50);
        QTest::newRow("margin with a point") << margem << " 12.5 " << std::optional<double>(12.5);
        QTest::newRow("margin zero") << margem << "0" << std::optional<double>(0);
        QTest::newRow("margin empty") << margem << "" << std::optional<double>();
        QTest::newRow("margin point alone") << margem << "." << std::optional<double>();
        QTest::newRow("margin negative") << margem << "-5" << std::optional<double>();
        QTest::newRow("minimum") << minimo << "5" << std::optional<double>(5);
        QTest::newRow("minimum zero") << minimo << "0" << std::optional<double>(0);
        QTest::newRow("minimum fraction") << minimo << "2.5" << std::optional<double>();
        QTest::newRow("minimum text") << minimo << "abc" << std::optional<double>();
        QTest::newRow("minimum negative") << minimo << "-1" << std::optional<double>();
        QTest::newRow("minimum too large") << minimo << "99999999999" << std::optional<double>();
    }

    void valuesTheDialogsAccept() {
        QFETCH(LoteValorDialog::Tipo, tipo);
        QFETCH(QString, texto);
        QFETCH(std::optional<double>, valor);
        QCOMPARE(LoteValorDialog::ler(tipo, texto), valor);
    }

    void marginForEveryProduct() {
        mostrar(QStringLiteral("admin"));
        menu->executar(QStringLiteral("margem"));
        auto *d = dialogo<LoteValorDialog>();
        QVERIFY(d);
        QVERIFY(labelTexts(d).contains("Alterar Margem Bruta"));
        QCOMPARE(d->campo()->placeholderText(), QStringLiteral("Ex: 50"));
        // A minus sign is refused by the field; an empty field leaves the dialog open.
        QTest::keyClicks(d->campo(), QStringLiteral("-"));
        buttonNamed(d, QStringLiteral("Aplicar"))->click();
        QVERIFY(d->isVisible());
        // Typing a comma yields a point in the field, so "12,5" is read as 12.5.
        QTest::keyClicks(d->campo(), QStringLiteral("12,5"));
        QCOMPARE(d->campo()->text(), QStringLiteral("12.5"));
        buttonNamed(d, QStringLiteral("Aplicar"))->click();
        QTRY_VERIFY(!shownDialog<LoteValorDialog>(tela.get()));
        // The 30 is the count of changed products from the server's answer; an answer without it
        // reads as 0 (see batchAnswers).
        QTRY_COMPARE(snackText(tela.get()), QStringLiteral("Margem de 12.5% aplicada em 30 produtos"));
        QCOMPARE(server().requestsTo(PATCH, kMargem).first().json(), QJsonObject({{"margem", 12.5}}));
        // 18.50 × 1.125 = 20.8125, stored with two decimals as 20.81 and read straight from the
        // store.
        QCOMPARE(precoNoServidor(1), 20.81); // 18.50 + 12.5 %
        // The catalogue's listing was reloaded: page 1 with 50 rows.
        QCOMPARE(decoded(server().requestsTo(GET, QStringLiteral("/api/produtos")).last().query),
                 QStringLiteral("page=1&per_page=50"));
    }

    // The minimum-stock dialog opens for gerente too, and Return submits it like Aplicar.
    void minimumStockForEveryProduct() {
        mostrar(QStringLiteral("gerente"));
        menu->executar(QStringLiteral("estoque_minimo"));
        auto *d = dialogo<LoteValorDialog>();
        QVERIFY(d);
        QTest::keyClicks(d->campo(), QStringLiteral("2.5"));
        QTest::keyClick(d->campo(), Qt::Key_Return);
        // "2.5" is refused on Return: the dialog stays and no PATCH is sent. The text is then
        // replaced with setText, since keyClicks would append to it.
        QVERIFY(d->isVisible());
        QVERIFY(server().requestsTo(PATCH, kMinimo).isEmpty());
        d->campo()->setText(QStringLiteral("5"));
        QTest::keyClick(d->campo(), Qt::Key_Return);
        QTRY_COMPARE(snackText(tela.get()), QStringLiteral("Estoque minimo definido para 5 em 30 produtos"));
        // Sent as the integer 5, and the success snack uses the default kind.
        QCOMPARE(server().requestsTo(PATCH, kMinimo).first().json(), QJsonObject({{"estoque_minimo", 5}}));
        QCOMPARE(SnackBar::current(tela.get())->kind(), SnackBar::Kind::Default);
    }

    // A 200 answer with no count of changed products reads as 0; a refusal shows "Erro: " followed
    // by the server's error text.
    void batchAnswers_data() {
        QTest::addColumn<DevOverride>("answer");
        QTest::addColumn<QString>("snack");
        QTest::newRow("without affected")
            << DevOverride::json(200, {{"success", true}}) << "Estoque minimo definido para 0 em 0 produtos";
        QTest::newRow("refused") << DevOverride::json(400, {{"error", "Operacao bloqueada"}})
                                 << "Erro: Operacao bloqueada";
    }

    void batchAnswers() {
        QFETCH(DevOverride, answer);
        QFETCH(QString, snack);
        mostrar(QStringLiteral("gerente"));
        server().overrideRoute(PATCH, kMinimo, answer);
        menu->executar(QStringLiteral("estoque_minimo"));
        auto *d = dialogo<LoteValorDialog>();
        QVERIFY(d);
        QTest::keyClicks(d->campo(), QStringLiteral("0"));
        buttonNamed(d, QStringLiteral("Aplicar"))->click();
        QTRY_COMPARE(snackText(tela.get()), snack);
    }

    void cancelSendsNothing() {
        mostrar(QStringLiteral("admin"));
        menu->executar(QStringLiteral("margem"));
        auto *d = dialogo<LoteValorDialog>();
        QVERIFY(d);
        // Typed before Cancelar to check below that the text is not kept for the next opening.
        QTest::keyClicks(d->campo(), QStringLiteral("30"));
        buttonNamed(d, QStringLiteral("Cancelar"))->click();
        QTRY_VERIFY(!shownDialog<LoteValorDialog>(tela.get()));
        QVERIFY(server().requestsTo(PATCH, kMargem).isEmpty());
        // Each opening starts empty.
        menu->executar(QStringLiteral("margem"));
        d = dialogo<LoteValorDialog>();
        QVERIFY(d && d->campo()->text().isEmpty());
    }

    // escolha answers the file dialog's requests with the lambda, which records each request and
    // returns resposta. A path without an extension gets ".csv" appended, and the file holds
    // exactly ProdutoCsv::modelo().
    void templateIsSavedWithItsExtension() {
        mostrar(QStringLiteral("operador"));
        const QString sem = pasta.filePath(QStringLiteral("meu_modelo"));
        std::optional<QString> resposta = sem;
        QList<FileDialogs::Request> pedidos;
        FileDialogs::AnswerOverride escolha([&](const FileDialogs::Request &pedido) {
            pedidos.append(pedido);
            return resposta;
        });
        menu->executar(QStringLiteral("baixar_modelo"));
        QTRY_COMPARE(snackText(tela.get()), QStringLiteral("Modelo CSV salvo em: ") + sem + ".csv");
        QCOMPARE(pedidos.size(), 1);
        QCOMPARE(pedidos[0].mode, FileDialogs::Request::Mode::Save);
        QCOMPARE(pedidos[0].titulo, QStringLiteral("Salvar Modelo CSV"));
        QCOMPARE(pedidos[0].nomeProposto, QStringLiteral("modelo_produtos.csv"));
        QFile salvo(sem + ".csv");
        QVERIFY(salvo.open(QIODevice::ReadOnly));
        QCOMPARE(salvo.readAll(), ProdutoCsv::modelo());

        // Cancelled: no message.
        SnackBar::current(tela.get())->hide();
        // An empty answer is a cancelled dialog. The test waits for the second request, then
        // processEvents lets any snack that follows appear before checking that there is none.
        resposta.reset();
        menu->executar(QStringLiteral("baixar_modelo"));
        QTRY_COMPARE(pedidos.size(), 2);
        QCoreApplication::processEvents();
        QVERIFY(!SnackBar::current(tela.get()) || !SnackBar::current(tela.get())->isVisible());

        // A place that cannot be written says so.
        resposta = pasta.filePath(QStringLiteral("nao_existe/modelo.csv"));
        menu->executar(QStringLiteral("baixar_modelo"));
        QTRY_VERIFY(snackText(tela.get()).startsWith(QStringLiteral("Erro ao salvar modelo: ")));
        QVERIFY(snackText(tela.get()).size() > QStringLiteral("Erro ao salvar modelo: ").size());
        QVERIFY(!QFile::exists(pasta.filePath(QStringLiteral("nao_existe/modelo.csv"))));
    }

    // The template filled with two more lines goes through the preview and the import; the server refuses
    // one line and keeps the others.
    void importAfterThePreview() {
        mostrar(QStringLiteral("admin"));
        QByteArray arquivo = ProdutoCsv::modelo();
        arquivo += "Cafe Especial;32,50;20;;;7890000000017;CAF01;un;12;3;;;Torra media\r\n";
        arquivo += "Sem preco;;;;;;;un;;;;;\r\n";
        const QString caminho = escrever(QStringLiteral("produtos.csv"), arquivo);

        FileDialogs::Request pedido;
        FileDialogs::AnswerOverride escolha([&](const FileDialogs::Request &r) {
            pedido = r;
            return std::optional(caminho);
        });
        menu->executar(QStringLiteral("importar_csv"));

        auto *previa = dialogo<ImportPreviewDialog>();
        QVERIFY(previa);
        QCOMPARE(pedido.mode, FileDialogs::Request::Mode::Open);
        QCOMPARE(pedido.titulo, QStringLiteral("Selecionar arquivo CSV"));
        watchModel(previa->modelo());
        QVERIFY(labelTexts(previa).contains("3 produto(s) encontrado(s) no arquivo."));
        QVERIFY(labelTexts(previa).contains("Preview das primeiras 3 linhas:"));
        QCOMPARE(previa->modelo()->rowCount(), 3);
        // Column 0 numbers the products from 1 (row 1 shows 2) rather than showing file lines.
        // "32,50" shows as 32.5, and the third row's missing price as an empty cell.
        QCOMPARE(previa->modelo()->index(1, 0).data().toString(), QStringLiteral("2"));
        QCOMPARE(previa->modelo()->index(1, 1).data().toString(), QStringLiteral("Cafe Especial"));
        QCOMPARE(previa->modelo()->index(1, 2).data().toString(), QStringLiteral("32.5"));
        QCOMPARE(previa->modelo()->index(1, 3).data().toString(), QStringLiteral("7890000000017"));
        QCOMPARE(previa->modelo()->index(2, 2).data().toString(), QString());
        QCOMPARE(previa->botaoImportar()->text(), QStringLiteral("Importar 3 produto(s)"));
        previa->botaoImportar()->click();

        auto *resultado = dialogo<ImportResultDialog>();
        QVERIFY(resultado);
        // All 3 rows go in one POST, the one without a price too; the server refuses that one and
        // stores the others.
        const QList<DevRequest> sent = server().requestsTo(POST, kImportar);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().jsonValue().toArray().size(), 3);
        QCOMPARE(sent.first().jsonValue().toArray().at(1).toObject().value("preco_venda").toDouble(), 32.5);
        const QStringList textos = labelTexts(resultado);
        QVERIFY2(textos.contains("2 produto(s) importado(s) com sucesso."), qPrintable(textos.join('|')));
        QVERIFY(textos.contains("1 erro(s) encontrado(s):"));
        QVERIFY(textos.contains("Linha 4: Preco de venda obrigatorio"));
        QVERIFY(textos.contains("Os demais produtos foram importados normalmente."));
        // The catalogue's listing was reloaded before the result.
        QVERIFY(!server().requestsTo(GET, QStringLiteral("/api/produtos")).isEmpty());
        buttonNamed(resultado, QStringLiteral("Fechar"))->click();
        QTRY_VERIFY(!shownDialog<ImportResultDialog>(tela.get()));
    }

    // A comma-separated file is read as well as a semicolon one. Of 7 products the preview shows
    // the first 5 and says how many more, and a price of 10 shows as "10.0". Cancelling sends
    // nothing and shows no snack.
    void previewShowsFiveOfMany() {
        mostrar(QStringLiteral("gerente"));
        QByteArray arquivo = "descricao,preco_venda\n";
        for (int i = 1; i <= 7; ++i)
            arquivo += QStringLiteral("Produto %1,%2\n").arg(i).arg(i * 10).toUtf8();
        // Starts the import from a path, skipping the file dialog.
        menu->_importarArquivo(escrever(QStringLiteral("sete.csv"), arquivo));
        auto *previa = dialogo<ImportPreviewDialog>();
        QVERIFY(previa);
        QCOMPARE(previa->modelo()->rowCount(), 5);
        QCOMPARE(previa->modelo()->index(0, 2).data().toString(), QStringLiteral("10.0"));
        QVERIFY(labelTexts(previa).contains("... e mais 2 produto(s)"));
        QVERIFY(labelTexts(previa).contains("Preview das primeiras 5 linhas:"));
        buttonNamed(previa, QStringLiteral("Cancelar"))->click();
        QTRY_VERIFY(!shownDialog<ImportPreviewDialog>(tela.get()));
        QVERIFY(server().requestsTo(POST, kImportar).isEmpty());
        QVERIFY(snackText(tela.get()).isEmpty());
    }

    void filesThatStopTheImport_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("snack");
        // Encoding "Pão" as Latin-1 gives bytes that are not valid UTF-8, which the import has to
        // detect.
        QStringEncoder latin1(QStringEncoder::Latin1);
        QTest::newRow("Windows-1252") << QByteArray(latin1(QStringLiteral("descricao;preco_venda\nPão;2\n")))
                                      << "Erro ao importar: Arquivo nao esta em UTF-8. Salve a planilha como "
                                         "\"CSV UTF-8\" e tente novamente.";
        // A header alone and a row whose values are all empty stop the import with different
        // messages.
        QTest::newRow("header only") << QByteArray("descricao;preco_venda\n")
                                     << "Arquivo CSV vazio ou sem dados";
        QTest::newRow("no values") << QByteArray("descricao;preco_venda\n;\n")
                                   << "Nenhum produto encontrado no arquivo";
    }

    void filesThatStopTheImport() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, snack);
        mostrar(QStringLiteral("gerente"));
        // awaitTask waits for the task _importarArquivo returns, so the snack can be read at once
        // without QTRY.
        awaitTask(menu->_importarArquivo(escrever(QStringLiteral("arquivo.csv"), bytes)));
        QCOMPARE(snackText(tela.get()), snack);
        // Errors that stop the import use the default snack kind, the same as a success.
        QCOMPARE(SnackBar::current(tela.get())->kind(), SnackBar::Kind::Default);
        QVERIFY(!shownDialog<ImportPreviewDialog>(tela.get()));
        QVERIFY(server().requestsTo(POST, kImportar).isEmpty());
    }

    // A 201 with an empty body counts the one row sent as imported; a 500 shows its error text in
    // the snack and opens no result dialog.
    void importAnswers_data() {
        QTest::addColumn<DevOverride>("answer");
        QTest::addColumn<QString>("expected"); // a label of the result, or the snack bar's text
        QTest::newRow("accepted without counts")
            << DevOverride::json(201, {}) << "1 produto(s) importado(s) com sucesso.";
        QTest::newRow("refused") << DevOverride::json(500, {{"error", "Falha no banco"}})
                                 << "Erro ao importar: Falha no banco";
    }

    void importAnswers() {
        QFETCH(DevOverride, answer);
        QFETCH(QString, expected);
        mostrar(QStringLiteral("gerente"));
        server().overrideRoute(POST, kImportar, answer);
        menu->_importarArquivo(escrever(QStringLiteral("um.csv"), "descricao;preco_venda\nSal;2\n"));
        auto *previa = dialogo<ImportPreviewDialog>();
        QVERIFY(previa);
        previa->botaoImportar()->click();
        if (expected.startsWith(QStringLiteral("Erro"))) {
            QTRY_COMPARE(snackText(tela.get()), expected);
            QVERIFY(!shownDialog<ImportResultDialog>(tela.get()));
        } else {
            auto *resultado = dialogo<ImportResultDialog>();
            QVERIFY(resultado);
            QVERIFY(labelTexts(resultado).contains(expected));
        }
    }

    // A file of three rows, one with a barcode, whose import loses its answer after the stand-in recorded it
    // or before; before the second "Importar" the stand-in may hold some rows (`plantadas`, as a server that
    // stopped half-way), and some existed before (`antes`, in the listing the client holds). The second
    // "Importar" looks for the rows first: all there ends as the usual result, none sends them again, some
    // asks whether to send only the missing ones (`resposta`). No product is ever created twice.
    void importOverALostAnswer_data() {
        QTest::addColumn<bool>("registrou");
        QTest::addColumn<QStringList>("antes");
        QTest::addColumn<QStringList>("plantadas");
        QTest::addColumn<QString>("resposta"); // "" no question; else the button, after Esc once for "Esc"
        QTest::addColumn<QList<int>>("linhasPorEnvio");
        QTest::addColumn<QString>("resultado");
        QTest::addColumn<QList<int>>("noServidor"); // of Cafe Especial, Sal Grosso, Pao de Queijo
        const QString enviar = QStringLiteral("Enviar os que faltam");
        // Rows stored before the answer was lost: the look-up finds all three and nothing is sent
        // again, leaving one POST of 3.
        QTest::newRow("recorded, then dropped: all found")
            << true << QStringList{} << QStringList{} << QString() << QList<int>{3}
            << "3 produto(s) importado(s) com sucesso." << QList<int>{1, 1, 1};
        // Nothing stored: the look-up finds none, so the whole file goes again, giving two POSTs
        // of 3.
        QTest::newRow("dropped before it acted: none found, sent again")
            << false << QStringList{} << QStringList{} << QString() << QList<int>{3, 3}
            << "3 produto(s) importado(s) com sucesso." << QList<int>{1, 1, 1};
        // A Sal Grosso already in the listing loaded before the import is not taken for the row
        // sent. All three go again, and two Sal Grosso end up in the store.
        QTest::newRow("a look-alike known before is not the row sent")
            << false << QStringList{"Sal Grosso"} << QStringList{} << QString() << QList<int>{3, 3}
            << "3 produto(s) importado(s) com sucesso." << QList<int>{1, 2, 1};
        // Two planted rows are found; after "Enviar os que faltam" only Pao de Queijo goes, in a
        // POST of 1.
        QTest::newRow("some found, the missing one sent")
            << false << QStringList{} << QStringList{"Cafe Especial", "Sal Grosso"} << enviar
            << QList<int>{3, 1} << "3 produto(s) importado(s) com sucesso." << QList<int>{1, 1, 1};
        // "Nao enviar" sends nothing more, and the result counts the two found, so Pao de Queijo
        // never reaches the store.
        QTest::newRow("some found, nothing more sent")
            << false << QStringList{} << QStringList{"Cafe Especial", "Sal Grosso"} << "Nao enviar"
            << QList<int>{3} << "2 produto(s) importado(s) com sucesso." << QList<int>{1, 1, 0};
        QTest::newRow("some found, the question dismissed, then sent")
            << false << QStringList{} << QStringList{"Cafe Especial", "Sal Grosso"} << "Esc"
            << QList<int>{3, 1} << "3 produto(s) importado(s) com sucesso." << QList<int>{1, 1, 1};
    }

    void importOverALostAnswer() {
        QFETCH(bool, registrou);
        QFETCH(QStringList, antes);
        QFETCH(QStringList, plantadas);
        QFETCH(QString, resposta);
        QFETCH(QList<int>, linhasPorEnvio);
        QFETCH(QString, resultado);
        QFETCH(QList<int>, noServidor);
        const QStringList descricoes{"Cafe Especial", "Sal Grosso", "Pao de Queijo"};
        const QList<QJsonObject> produtosDoArquivo{
            {{"descricao", descricoes[0]}, {"preco_venda", 32.5}, {"codigo_barras", "7890000000017"}},
            {{"descricao", descricoes[1]}, {"preco_venda", 4.0}},
            {{"descricao", descricoes[2]}, {"preco_venda", 12.9}},
        };
        // Creates one file row in the store directly, with ativo set, as if the server had stored
        // it itself.
        const auto criar = [&](const QString &descricao) {
            QJsonObject produto = produtosDoArquivo.at(descricoes.indexOf(descricao));
            produto.insert("ativo", 1);
            server().store().create(QStringLiteral("produtos"), produto);
        };
        // Counts stored products by description, so a product created twice shows as 2.
        const auto quantos = [&](const QString &descricao) {
            return int(
                server()
                    .store()
                    .find(QStringLiteral("produtos"),
                          [&](const QJsonObject &p) { return p.value("descricao").toString() == descricao; })
                    .size());
        };
        for (const QString &d : antes)
            criar(d);
        mostrar(QStringLiteral("gerente"));
        // The catalogue as the products screen holds it when the menu is used.
        awaitTask(produtos().carregarProdutos());
        // Store size before the import, so the lost try can be seen to add 3 rows or none.
        const qsizetype catalogo = server().store().all(QStringLiteral("produtos")).size();

        menu->_importarArquivo(escrever(QStringLiteral("tres.csv"), "descricao;preco_venda;codigo_barras\n"
                                                                    "Cafe Especial;32,50;7890000000017\n"
                                                                    "Sal Grosso;4,00;\n"
                                                                    "Pao de Queijo;12,90;\n"));
        QPointer<ImportPreviewDialog> previa = dialogo<ImportPreviewDialog>();
        QVERIFY(previa);
        // The next POST to kImportar loses its answer; registrou says whether the server stored
        // the rows first.
        loseNextAnswer(server(), POST, kImportar, registrou);
        previa->botaoImportar()->click();
        // The QPointer becomes null if the dialog is destroyed, so the wait fails instead of
        // reading a deleted object.
        QTRY_VERIFY(previa && !previa->isBusy());

        // Unknown, told so; the dialog stays with its rows, nothing else is shown.
        QVERIFY(previa->isVisible());
        QVERIFY(previa->isAnswerLost());
        QLabel *aviso = previa->findChild<QLabel *>(QStringLiteral("lostAnswerLine"));
        QVERIFY(aviso && aviso->isVisible());
        QCOMPARE(aviso->text().split(u'\n').first(),
                 QStringLiteral("Nao foi possivel confirmar se a importacao foi registrada."));
        // The button stays enabled, as pressing it again is how the user settles the unknown
        // outcome.
        QVERIFY(previa->botaoImportar()->isEnabled());
        QVERIFY(!shownDialog<ImportResultDialog>(tela.get()));
        QVERIFY(!snackText(tela.get()).startsWith(QStringLiteral("Erro ao importar")));
        QCOMPARE(server().store().all(QStringLiteral("produtos")).size(), catalogo + (registrou ? 3 : 0));

        // Rows added between the two tries, as a server that stopped half-way would have left
        // them.
        for (const QString &d : plantadas)
            criar(d);
        previa->botaoImportar()->click();
        if (!resposta.isEmpty()) {
            auto *pergunta = dialogo<ConfirmDialog>();
            QVERIFY(pergunta);
            QCOMPARE(pergunta->windowTitle(), QStringLiteral("Importacao registrada em parte"));
            QCOMPARE(pergunta->findChild<QLabel *>(QStringLiteral("confirmMessage"))->text(),
                     QStringLiteral("Parte dos produtos enviados ja esta no servidor.\n"
                                    "Encontrado(s) no servidor (2):\nLinha 2: Cafe Especial\n"
                                    "Linha 3: Sal Grosso\nNao encontrado(s) (1):\nLinha 4: Pao de Queijo\n"
                                    "Enviar somente os nao encontrados?"));
            // Esc closes the question with no answer. The test then presses Importar again and, on
            // the question that returns, sends the missing row.
            if (resposta == QLatin1String("Esc")) {
                QTest::keyClick(pergunta, Qt::Key_Escape);
                QTRY_VERIFY(!pergunta->isVisible());
                // Nothing decided: still unknown, nothing sent, and the question comes again.
                QTRY_VERIFY(previa && !previa->isBusy());
                QVERIFY(previa->isVisible() && previa->isAnswerLost());
                QCOMPARE(server().requestsTo(POST, kImportar).size(), 1);
                previa->botaoImportar()->click();
                QTRY_VERIFY((pergunta = shownDialog<ConfirmDialog>(tela.get())));
                resposta = QStringLiteral("Enviar os que faltam");
            }
            buttonNamed(pergunta, resposta)->click();
        }

        auto *final = dialogo<ImportResultDialog>();
        QVERIFY(final);
        QVERIFY(!previa || !previa->isVisible());
        QVERIFY2(labelTexts(final).contains(resultado), qPrintable(labelTexts(final).join('|')));
        // No row was refused, so no error count shows.
        QVERIFY(!labelTexts(final).join('|').contains(QStringLiteral("erro(s)")));
        const QList<DevRequest> envios = server().requestsTo(POST, kImportar);
        QList<int> linhas;
        for (const DevRequest &envio : envios)
            linhas << int(envio.jsonValue().toArray().size());
        QCOMPARE(linhas, linhasPorEnvio);
        // When the second POST carries one row, it must be the one not found, Pao de Queijo.
        if (linhasPorEnvio.size() == 2 && linhasPorEnvio[1] == 1)
            QCOMPARE(envios[1].jsonValue().toArray().at(0).toObject().value("descricao").toString(),
                     descricoes[2]);
        // Stored count per file row: 1 each, except 2 Sal Grosso where one existed before, and 0
        // Pao de Queijo when the user chose not to send.
        for (qsizetype i = 0; i < descricoes.size(); ++i)
            QCOMPARE(quantos(descricoes[i]), noServidor[i]);
    }

    // A file of five rows, the last without a price (the stand-in refuses it), whose import loses its answer;
    // the look-up finds part of the rows and the missing ones are sent on their own. A row refused among them
    // is named by its line in the user's file, not by its place among those sent again. Where the rows sent
    // again lose their answer too, the next look-up names them by their lines in the file as well.
    void importSentAgainInPart_data() {
        QTest::addColumn<bool>("registrou"); // the whole file's try was recorded before its answer was lost
        QTest::addColumn<QStringList>("plantadas");   // the stand-in holds these before the second "Importar"
        QTest::addColumn<QString>("primeira");        // what the first look-up says
        QTest::addColumn<bool>("parteTambemPerdida"); // the rows sent again lose their answer after recording
        QTest::addColumn<QString>("segunda");         // what the look-up after that says
        QTest::addColumn<QList<int>>("linhasPorEnvio");
        const QString fim = QStringLiteral("Enviar somente os nao encontrados?");
        // All five were handled before the answer was lost, and the server refused Fuba, so only
        // Fuba is missing; it is sent alone and refused again. Fuba is row 5 of the file, hence
        // "Linha 6"; as row 1 of the second POST it would read "Linha 2".
        QTest::newRow("the refused row named by its line")
            << true << QStringList{}
            << QStringLiteral(
                   "Parte dos produtos enviados ja esta no servidor.\n"
                   "Encontrado(s) no servidor (4):\nLinha 2: Cafe Especial\nLinha 3: Sal Grosso\n"
                   "Linha 4: Pao de Queijo\nLinha 5: Farinha\nNao encontrado(s) (1):\nLinha 6: Fuba\n") +
                   fim
            << false << QString() << QList<int>{5, 1};
        QTest::newRow("the rows sent again lost too: the next look-up names the file's rows")
            << false << QStringList{"Cafe Especial", "Farinha"}
            << QStringLiteral("Parte dos produtos enviados ja esta no servidor.\n"
                              "Encontrado(s) no servidor (2):\nLinha 2: Cafe Especial\nLinha 5: Farinha\n"
                              "Nao encontrado(s) (3):\nLinha 3: Sal Grosso\nLinha 4: Pao de Queijo\n"
                              "Linha 6: Fuba\n") +
                   fim
            << true
            << QStringLiteral("Parte dos produtos enviados ja esta no servidor.\n"
                              "Encontrado(s) no servidor (2):\nLinha 3: Sal Grosso\nLinha 4: Pao de Queijo\n"
                              "Nao encontrado(s) (1):\nLinha 6: Fuba\n") +
                   fim
            << QList<int>{5, 3, 1};
    }
    void importSentAgainInPart() {
        QFETCH(bool, registrou);
        QFETCH(QStringList, plantadas);
        QFETCH(QString, primeira);
        QFETCH(bool, parteTambemPerdida);
        QFETCH(QString, segunda);
        QFETCH(QList<int>, linhasPorEnvio);
        // Only the rows that a data row may plant need their bodies here.
        const QHash<QString, QJsonObject> doArquivo{
            {"Cafe Especial",
             {{"descricao", "Cafe Especial"}, {"preco_venda", 32.5}, {"codigo_barras", "7890000000017"}}},
            {"Farinha", {{"descricao", "Farinha"}, {"preco_venda", 5.0}}},
        };
        mostrar(QStringLiteral("gerente"));
        awaitTask(produtos().carregarProdutos());
        menu->_importarArquivo(escrever(QStringLiteral("cinco.csv"), "descricao;preco_venda;codigo_barras\n"
                                                                     "Cafe Especial;32,50;7890000000017\n"
                                                                     "Sal Grosso;4,00;\n"
                                                                     "Pao de Queijo;12,90;\n"
                                                                     "Farinha;5,00;\n"
                                                                     "Fuba;;\n"));
        QPointer<ImportPreviewDialog> previa = dialogo<ImportPreviewDialog>();
        QVERIFY(previa);
        loseNextAnswer(server(), POST, kImportar, registrou);
        previa->botaoImportar()->click();
        QTRY_VERIFY(previa && !previa->isBusy());
        QVERIFY(previa->isAnswerLost());
        for (const QString &d : plantadas) {
            QJsonObject produto = doArquivo.value(d);
            produto.insert("ativo", 1);
            server().store().create(QStringLiteral("produtos"), produto);
        }

        // Each look-up that finds part of the rows asks; the missing ones are sent.
        const auto responder = [&](const QString &esperada) {
            previa->botaoImportar()->click();
            ConfirmDialog *pergunta = dialogo<ConfirmDialog>();
            QVERIFY(pergunta);
            QCOMPARE(pergunta->findChild<QLabel *>(QStringLiteral("confirmMessage"))->text(), esperada);
            buttonNamed(pergunta, QStringLiteral("Enviar os que faltam"))->click();
        };
        // Set up before responder so that it hits the POST of the missing rows, not the look-up
        // before it.
        if (parteTambemPerdida) loseNextAnswer(server(), POST, kImportar, true);
        responder(primeira);
        if (QTest::currentTestFailed()) return;
        if (parteTambemPerdida) {
            QTRY_VERIFY(previa && !previa->isBusy() && previa->isAnswerLost());
            responder(segunda);
            if (QTest::currentTestFailed()) return;
        }

        auto *final = dialogo<ImportResultDialog>();
        QVERIFY(final);
        const QStringList textos = labelTexts(final);
        QVERIFY2(textos.contains(QStringLiteral("4 produto(s) importado(s) com sucesso.")),
                 qPrintable(textos.join('|')));
        QVERIFY(textos.contains(QStringLiteral("1 erro(s) encontrado(s):")));
        QVERIFY2(textos.contains(QStringLiteral("Linha 6: Preco de venda obrigatorio")),
                 qPrintable(textos.join('|')));
        QList<int> linhas;
        for (const DevRequest &envio : server().requestsTo(POST, kImportar))
            linhas << int(envio.jsonValue().toArray().size());
        QCOMPARE(linhas, linhasPorEnvio);
        // Each accepted product exists exactly once in the store, however many tries were made.
        for (const QString &d : {"Cafe Especial", "Sal Grosso", "Pao de Queijo", "Farinha"})
            QCOMPARE(server()
                         .store()
                         .find(QStringLiteral("produtos"),
                               [&](const QJsonObject &p) { return p.value("descricao").toString() == d; })
                         .size(),
                     1);
    }

    // admin's dialog offers cost and margin columns, two checkboxes more: 14 against 12.
    void printDialogChoices_data() {
        QTest::addColumn<QString>("papel");
        QTest::addColumn<bool>("custo");
        QTest::newRow("admin sees cost and margin") << "admin" << true;
        QTest::newRow("gerente does not") << "gerente" << false;
    }

    void printDialogChoices() {
        QFETCH(QString, papel);
        QFETCH(bool, custo);
        mostrar(papel);
        // Categories are loaded first so that the screen's category id 2 is preselected by its
        // name, Bebidas.
        awaitTask(produtos().carregarCategorias());
        categoriaDaTela = 2;
        buttonNamed(tela.get(), QStringLiteral("Imprimir lista (A4)"))->click();
        auto *d = dialogo<ImprimirListaDialog>();
        QVERIFY(d);
        QCOMPARE(d->categoriaCombo()->currentText(), QStringLiteral("Bebidas"));
        QCOMPARE(d->categoriaCombo()->itemText(0), QStringLiteral("Todas"));
        QCOMPARE(d->marcadas(), ImprimirListaDialog::colunasIniciais());
        QVERIFY(d->paisagem());
        QCOMPARE(bool(d->caixaDaColuna(QStringLiteral("preco_custo"))), custo);
        QCOMPARE(bool(d->caixaDaColuna(QStringLiteral("margem"))), custo);
        QCOMPARE(d->findChildren<QCheckBox *>().size(), custo ? 14 : 12);

        // With every initially ticked column cleared there is nothing to print, so Imprimir is
        // disabled until one column is ticked again.
        for (const QString &key : ImprimirListaDialog::colunasIniciais())
            d->caixaDaColuna(key)->setChecked(false);
        QVERIFY(!d->botaoImprimir()->isEnabled());
        d->caixaDaColuna(QStringLiteral("tamanho"))->setChecked(true);
        QVERIFY(d->botaoImprimir()->isEnabled());
        // Clicking Retrato twice leaves portrait, so the button sets the orientation rather than
        // toggling it.
        buttonNamed(d, QStringLiteral("Retrato"))->click();
        QVERIFY(!d->paisagem());
        buttonNamed(d, QStringLiteral("Retrato"))->click();
        QVERIFY(!d->paisagem());
        buttonNamed(d, QStringLiteral("Cancelar"))->click();
        QTRY_VERIFY(!shownDialog<ImprimirListaDialog>(tela.get()));
        // Cancelling fetches nothing, not even the issuer.
        QVERIFY(server().requestsTo(GET, QStringLiteral("/api/emitente")).isEmpty());
        // impressao still holds its child widget and is not printing, so the print button is there
        // again.
        QVERIFY(impressao->findChild<QWidget *>() && !impressao->imprimindo());
    }

    // Chosen columns come out in the order of the allowed columns, not the order in which they
    // were ticked. Columns the role may not use are dropped, such as cost and margin for gerente.
    void chosenColumnsKeepTheCataloguesOrder_data() {
        QTest::addColumn<QString>("papel");
        QTest::addColumn<QStringList>("ticked");
        QTest::addColumn<QStringList>("printed");
        QTest::newRow("size ticked before category")
            << "gerente" << QStringList{"tamanho", "categoria"} << QStringList{"categoria", "tamanho"};
        QTest::newRow("cost is the administrator's")
            << "gerente" << QStringList{"margem", "preco_custo", "descricao"} << QStringList{"descricao"};
        QTest::newRow("administrator") << "admin" << QStringList{"margem", "preco_custo", "descricao"}
                                       << QStringList{"descricao", "preco_custo", "margem"};
    }

    void chosenColumnsKeepTheCataloguesOrder() {
        QFETCH(QString, papel);
        QFETCH(QStringList, ticked);
        QFETCH(QStringList, printed);
        QStringList keys;
        for (const ProdutoColuna &c :
             colunasEscolhidas(colunasPermitidas(papel), QSet<QString>(ticked.begin(), ticked.end())))
            keys << c.key;
        QCOMPARE(keys, printed);
    }

    // A chosen category adds categoria_id to the query, and per_page=100000 asks for the whole
    // list in one page.
    void printsTheChosenListInLandscape_data() {
        QTest::addColumn<std::optional<qint64>>("categoria");
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("issuerFails");
        QTest::newRow("one category")
            << std::optional<qint64>(3) << "page=1&per_page=100000&categoria_id=3" << false;
        QTest::newRow("every category, issuer failing")
            << std::optional<qint64>() << "page=1&per_page=100000" << true;
    }

    void printsTheChosenListInLandscape() {
        QFETCH(std::optional<qint64>, categoria);
        QFETCH(QString, query);
        QFETCH(bool, issuerFails);
        const QString saida =
            pasta.filePath(QString::fromUtf8(QTest::currentDataTag()) + QStringLiteral(".pdf"));
        // The print service writes to this file, named after the data row, instead of to a
        // printer.
        f->context->printService().setOutputFile(saida);
        mostrar(QStringLiteral("gerente"));
        awaitTask(produtos().carregarCategorias());
        // A search set on the provider must not narrow the printed list: the query checked below
        // carries no search.
        produtos().setBusca(QStringLiteral("nada disso"));
        categoriaDaTela = categoria;
        // With the issuer look-up failing, the list is still printed and no snack is shown.
        if (issuerFails)
            server().overrideRoute(GET, QStringLiteral("/api/emitente"), DevOverride::json(500, {}));
        buttonNamed(tela.get(), QStringLiteral("Imprimir lista (A4)"))->click();
        auto *d = dialogo<ImprimirListaDialog>();
        QVERIFY(d);
        buttonNamed(d, QStringLiteral("Imprimir"))->click();
        QTRY_VERIFY(QFile::exists(saida));
        QTRY_VERIFY(!impressao->imprimindo());
        const QList<DevRequest> listagens = server().requestsTo(GET, QStringLiteral("/api/produtos"));
        // One listing request only: showing the window loads no products, so this one is the
        // print's.
        QCOMPARE(listagens.size(), 1);
        QCOMPARE(decoded(listagens.first().query), query);
        QCOMPARE(server().requestsTo(GET, QStringLiteral("/api/emitente")).size(), 1);
        QVERIFY(snackText(tela.get()).isEmpty());
        QPdfDocument impresso;
        QCOMPARE(impresso.load(saida), QPdfDocument::Error::None);
        QVERIFY(impresso.pageCount() >= 1);
        // 842 × 595 points is A4 in landscape, the orientation the dialog starts with.
        QCOMPARE(impresso.pagePointSize(0).toSize(), QSize(842, 595));
    }

    void failedLoadShowsItsTextAndTheButtonReturns() {
        mostrar(QStringLiteral("gerente"));
        // The listing answers 500 after 200 ms, long enough to see the printing state.
        server().overrideRoute(
            GET, QStringLiteral("/api/produtos"),
            DevOverride::delayed(200, DevResponse::error(500, QStringLiteral("Banco fora do ar"))));
        buttonNamed(tela.get(), QStringLiteral("Imprimir lista (A4)"))->click();
        auto *d = dialogo<ImprimirListaDialog>();
        QVERIFY(d);
        buttonNamed(d, QStringLiteral("Imprimir"))->click();
        // The printer gives way to a spinner while the list is made.
        QTRY_VERIFY(impressao->imprimindo());
        // The print button is absent while printing and comes back once the error is shown.
        QVERIFY(!buttonNamed(tela.get(), QStringLiteral("Imprimir lista (A4)")));
        QTRY_COMPARE(snackText(tela.get()), QStringLiteral("Erro ao gerar a lista: Banco fora do ar"));
        QVERIFY(!impressao->imprimindo());
        QVERIFY(buttonNamed(tela.get(), QStringLiteral("Imprimir lista (A4)")));
    }
};

TAREVO_TEST_MAIN(TestProdutosLote)

} // namespace tst_produtos_lote

#include "tst_produtos_lote.moc"
