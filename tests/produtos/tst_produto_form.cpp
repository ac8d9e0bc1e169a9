/*
 * Drives ProdutoFormDialog against DevServer, with a fresh ProdutosFixture per test. preparar
 * signs in with a role, loads settings and categories and shows a parent window. abrir opens the
 * form, waits for its supplier list, then clears the server log, so later checks see only what the
 * test caused. Tests fill fields, press Salvar or Cancelar and read the dialog result from the
 * task awaitDialog returned, then inspect the JSON bodies the server logged and the rows in its
 * store. The picture area gets a fixed file choice instead of a file dialog. cleanup drops form,
 * task, window and fixture after every test.
 */
#include <QAccessible>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QImageWriter>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "lost_answer.h"
#include "produtos_fixture.h"
#include "providers/configuracoes_provider.h"
#include "screens/produtos/combo_componentes.h"
#include "screens/produtos/imagem_produto_area.h"
#include "screens/produtos/produto_form_dialog.h"
#include "search_picker_helpers.h"
#include "services/produto_imagem_service.h"
#include "test_main.h"
#include "widgets/await_dialog.h"
#include "widgets/picture_viewer.h"

namespace tst_produto_form {

using produto_form::Campo;

// Method and path strings shared by the checks on the server's request log.
const QString POST = QStringLiteral("POST");
const QString PUT = QStringLiteral("PUT");
const QString PRODUTOS = QStringLiteral("/api/produtos");

// A picture file on disk: a half-transparent PNG of 1200 x 800, or anything else as bytes.
QString arquivo(QTemporaryDir &dir, const QString &nome, const QByteArray &bytes) {
    QFile file(dir.filePath(nome));
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    // Answers the full path. The QFile closes when it goes out of scope, right after this return
    // value is built, so the bytes are on disk before the caller uses the path.
    return file.fileName();
}

// The left half is opaque red and the right half fully transparent, so the upload check can see
// how transparency was flattened. Its sample point 250,100 in the 300 x 200 result maps back to
// 1000,400 here, inside the transparent half.
QByteArray pngComTransparencia() {
    QImage image(1200, 800, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // The temporary QPainter ends with this statement, so painting is finished before the image is
    // written.
    QPainter(&image).fillRect(0, 0, 600, 800, Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "png").write(image);
    return bytes;
}

// Stands in for the file dialog: each call to the returned chooser answers the same path at once
// and ignores the parent widget it is given.
ImagemProdutoArea::EscolhaDeArquivo arquivoFixo(QString caminho) {
    return [caminho](QWidget *) -> QCoro::Task<std::optional<QString>> { co_return caminho; };
}

// The product form against the stand-in backend: what it shows, what it refuses and what it sends.
class TestProdutoForm : public QObject {
    Q_OBJECT

    std::unique_ptr<ProdutosFixture> f;
    // Parent window of the form. Snack bar messages from a save are looked up on it.
    std::unique_ptr<QWidget> janela;
    // Guarded pointer: it turns null if the dialog is deleted, so cleanup only schedules deletion
    // of a form that still exists.
    QPointer<ProdutoFormDialog> form;
    // The task from awaitDialog, held until fechou moves it out. A test can therefore read the
    // dialog result only once.
    std::optional<QCoro::Task<int>> resposta;

    // Settings load before any form opens, so the required-cost setting and others are in place.
    // Categories load too, since the form offers them in its drop-down.
    void preparar(const QString &papel = QStringLiteral("admin")) {
        f = std::make_unique<ProdutosFixture>(papel);
        awaitTask(f->context->provider<ConfiguracoesProvider>().carregarConfigs());
        awaitTask(f->provider().carregarCategorias());
        janela = std::make_unique<QWidget>();
        janela->resize(1024, 700);
        janela->show();
    }
    void abrir(std::optional<Produto> produto = std::nullopt) {
        form = new ProdutoFormDialog(*f->context, std::move(produto), janela.get());
        // The answer task is stored before waiting for visibility, so the dialog keeps running
        // while the test drives it.
        resposta.emplace(awaitDialog(form));
        QTRY_VERIFY(form->isVisible());
        // The suppliers' load runs after the first frame.
        QTRY_COMPARE(f->pedidos(QStringLiteral("GET"), QStringLiteral("/api/fornecedores")).size(), 1);
        // A count above one means a supplier besides the "Sem fornecedor" entry at index 0 has
        // arrived.
        QTRY_VERIFY(form->fornecedor()->count() > 1);
        // Cleared last, so the form's own opening reads are never counted by the tests' request
        // checks.
        f->server().clearLog();
    }
    // Reads the product back through the app's API client and parses its "data" object. The form
    // then gets a Produto as the client sees it, not the raw store row.
    Produto doServidor(qint64 id) {
        return Produto::fromJson(awaitTask(f->context->api().get(ApiConfig::produtoById(id)))
                                     .value(QStringLiteral("data"))
                                     .toObject());
    }
    // A new product's form whose file choice answers a picture in `dir`.
    ImagemProdutoArea *abrirComFoto(QTemporaryDir &dir) {
        preparar();
        abrir();
        ImagemProdutoArea *area = form->imagem();
        // Only the chooser is set. Nothing is picked until the box is clicked or _pickImage runs.
        area->setEscolhaDeArquivo(
            arquivoFixo(arquivo(dir, QStringLiteral("foto.png"), pngComTransparencia())));
        return area;
    }
    // Sets the whole text in one step, without key events, looking the field up by its string
    // name.
    void texto(const QString &campo, const QString &valor) { form->campoTexto(campo)->setText(valor); }
    void salvar() { QTest::mouseClick(buttonNamed(form, QStringLiteral("Salvar")), Qt::LeftButton); }
    // Blocks until the dialog ends and answers its result code. resposta is moved out, so this
    // works once per test.
    int fechou() { return awaitTask(std::move(*resposta)); }
    // The body of the last matching request, or an empty object when none was logged, so a missing
    // request fails the field checks instead of crashing.
    QJsonObject enviado(const QString &metodo, const QString &caminho) {
        const auto pedidos = f->pedidos(metodo, caminho);
        return pedidos.isEmpty() ? QJsonObject() : pedidos.last().json();
    }

private slots:
    void cleanup() {
        if (form) form->deleteLater();
        // Teardown order: form deletion is queued first, then the answer task goes, then the
        // window that parents the form, and last the fixture that owns the context and server.
        resposta.reset();
        janela.reset();
        f.reset();
    }

    void newProductDefaults() {
        preparar();
        abrir();
        QCOMPARE(form->windowTitle(), QStringLiteral("Novo Produto"));
        QCOMPARE(form->campo(Campo::EstoqueAtual)->text(), QStringLiteral("0"));
        QCOMPARE(form->campo(Campo::EstoqueMinimo)->text(), QStringLiteral("0"));
        QCOMPARE(form->unidade()->currentText(), QStringLiteral("un"));
        // 23 units by default. untouchedEditKeepsWhatTheFormDoesNotKnow shows a stored unit
        // outside them being added, making 24.
        QCOMPARE(form->unidade()->count(), 23);
        QCOMPARE(form->categoria()->currentText(), QStringLiteral("Sem categoria"));
        QCOMPARE(form->fornecedor()->currentText(), QStringLiteral("Sem fornecedor"));
        QCOMPARE(form->fornecedor()->itemText(1), QStringLiteral("Dist. Paulista"));
        QCOMPARE(form->fornecedor()->itemText(3), QStringLiteral("Higiene e Limpeza Brasil Ltda"));
        // Under the fixture's default settings the cost is required, marked by the asterisk.
        QVERIFY(labelTexts(form).contains(QStringLiteral("Preco Custo *")));
        // The margin reads "--" until both prices allow computing it.
        QCOMPARE(form->margem()->text(), QStringLiteral("--"));
        QCOMPARE(form->imagem()->legenda(), QStringLiteral("Clique para\nadicionar"));
        QCOMPARE(form->imagem()->conteudo(), QStringLiteral("placeholder"));
        // With no picture, the enlarge button stays hidden.
        QVERIFY(!form->imagem()->botaoAmpliar()->isVisible());
    }

    void untouchedEditKeepsWhatTheFormDoesNotKnow() {
        // A unit outside the 23, a category the list does not hold and a supplier beyond the first 50.
        preparar();
        // Category 40 and supplier 90 exist only in the store. The supplier read is overridden to
        // answer three others, so the form must keep ids it cannot find in its own lists.
        f->server().store().create(QStringLiteral("categorias"),
                                   {{"id", 40}, {"nome", "Sazonal"}, {"ativo", 1}});
        f->server().store().create(QStringLiteral("fornecedores"),
                                   {{"id", 90}, {"razao_social", "Longe Ltda"}});
        f->server().store().update(
            QStringLiteral("produtos"), 5,
            {{"unidade", "xyz"}, {"categoria_id", 40}, {"fornecedor_id", 90}, {"estoque_atual", 2.5}});
        Produto p = doServidor(5);
        f->server().overrideRoute(
            QStringLiteral("GET"), QStringLiteral("/api/fornecedores"),
            DevOverride::json(200, {{"data", QJsonArray{QJsonObject{{"id", 1}, {"razao_social", "A"}},
                                                        QJsonObject{{"id", 2}, {"razao_social", "B"}},
                                                        QJsonObject{{"id", 3}, {"razao_social", "C"}}}}}));
        abrir(p);
        QCOMPARE(form->windowTitle(), QStringLiteral("Editar Produto"));
        // The unknown unit is placed first, so the list grows from 23 to 24.
        QCOMPARE(form->unidade()->itemText(0), QStringLiteral("xyz"));
        QCOMPARE(form->unidade()->count(), 24);
        // Fractional stock shows three decimals. wholeStockShowsWithoutDecimals covers whole
        // stock, which shows none.
        QCOMPARE(form->campo(Campo::EstoqueAtual)->text(), QStringLiteral("2.500"));
        QCOMPARE(form->categoria()->currentText(), QStringLiteral("Sazonal"));
        QCOMPARE(form->fornecedor()->currentText(), QStringLiteral("Longe Ltda"));
        QCOMPARE(form->campo(Campo::PrecoVenda)->text(), QStringLiteral("7.49"));
        // An unchanged save must send back every stored value, including the unit, category and
        // supplier its lists lacked.
        salvar();
        QCOMPARE(fechou(), int(QDialog::Accepted));
        const QJsonObject body = enviado(PUT, QStringLiteral("/api/produtos/5"));
        QCOMPARE(body.value("unidade").toString(), QStringLiteral("xyz"));
        QCOMPARE(body.value("categoria_id"), QJsonValue(40));
        QCOMPARE(body.value("fornecedor_id"), QJsonValue(90));
        QCOMPARE(body.value("estoque_atual").toDouble(), 2.5);
        // No picture was chosen, so no upload follows the update.
        QVERIFY(f->pedidos(POST, QStringLiteral("/api/produtos/5/imagem")).isEmpty());
    }

    void wholeStockShowsWithoutDecimals() {
        preparar();
        abrir(doServidor(1));
        // Product 1's stock is whole, so it shows as 50, not 50.000.
        QCOMPARE(form->campo(Campo::EstoqueAtual)->text(), QStringLiteral("50"));
    }

    // Each row says whether the gerente edits product 3 or creates a product, and gives the cost
    // expected in the body.
    void costOfAManager_data() {
        QTest::addColumn<bool>("editando");
        QTest::addColumn<double>("custo");
        QTest::newRow("editing keeps the stored cost exactly") << true << 4.567;
        QTest::newRow("creating sends none") << false << 0.0;
    }

    void costOfAManager() {
        QFETCH(bool, editando);
        QFETCH(double, custo);
        preparar(QStringLiteral("gerente"));
        // Three decimals, so the edit must send the stored value unchanged rather than a rounded
        // one.
        f->server().store().update(QStringLiteral("produtos"), 3, {{"preco_custo", 4.567}});
        abrir(editando ? std::optional<Produto>(doServidor(3)) : std::nullopt);
        // For a gerente the form builds no margin label at all and hides the cost field and its
        // required label.
        QVERIFY(!form->margem());
        QVERIFY(!form->campo(Campo::PrecoCusto)->isVisible());
        QVERIFY(!labelTexts(form).contains(QStringLiteral("Preco Custo *")));
        if (!editando) {
            texto(QStringLiteral("descricao"), QStringLiteral("Pipoca"));
            texto(QStringLiteral("precoVenda"), QStringLiteral("3"));
        }
        salvar();
        QCOMPARE(fechou(), int(QDialog::Accepted));
        const QJsonObject body =
            editando ? enviado(PUT, QStringLiteral("/api/produtos/3")) : enviado(POST, PRODUTOS);
        // Editing resends 4.567. Creating sends 0.
        QCOMPARE(body.value("preco_custo").toDouble(), custo);
    }

    // valor is the stored setting, rotulo the label it must produce, and aceita whether a save
    // without a cost goes through.
    void requiredCostFollowsTheSetting_data() {
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("rotulo");
        QTest::addColumn<bool>("aceita");
        QTest::newRow("required") << QStringLiteral("1") << QStringLiteral("Preco Custo *") << false;
        QTest::newRow("optional") << QStringLiteral("0") << QStringLiteral("Preco Custo") << true;
    }

    void requiredCostFollowsTheSetting() {
        QFETCH(QString, valor);
        QFETCH(QString, rotulo);
        QFETCH(bool, aceita);
        preparar();
        // Finds the setting row by its key, changes its value, then reloads settings so the
        // provider holds the new value before abrir.
        const auto chave =
            f->server().store().find(QStringLiteral("configuracoes"), [](const QJsonObject &c) {
                return c.value("chave").toString() == QLatin1String("preco_custo_obrigatorio");
            });
        f->server().store().update(QStringLiteral("configuracoes"), chave.first().value("id").toInteger(),
                                   {{"valor", valor}});
        awaitTask(f->context->provider<ConfiguracoesProvider>().carregarConfigs());
        abrir();
        QVERIFY(labelTexts(form).contains(rotulo));
        texto(QStringLiteral("descricao"), QStringLiteral("Pipoca"));
        texto(QStringLiteral("precoVenda"), QStringLiteral("3"));
        salvar();
        if (aceita) {
            QCOMPARE(fechou(), int(QDialog::Accepted));
            // An optional cost left blank goes out as 0.
            QCOMPARE(enviado(POST, PRODUTOS).value("preco_custo").toDouble(), 0.0);
        } else {
            QCOMPARE(form->erro(Campo::PrecoCusto), QStringLiteral("Campo obrigatorio"));
            // The refusal happens before any request is made.
            QVERIFY(f->pedidos(POST, PRODUTOS).isEmpty());
        }
    }

    void marginFollowsEachKey() {
        preparar();
        abrir();
        QTest::keyClicks(form->campo(Campo::PrecoCusto), QStringLiteral("10"));
        QCOMPARE(form->margem()->text(), QStringLiteral("--"));
        QTest::keyClicks(form->campo(Campo::PrecoVenda), QStringLiteral("12,5"));
        QCOMPARE(form->campo(Campo::PrecoVenda)->text(), QStringLiteral("12.5")); // the comma became a point
        // The margin is (sale − cost) / cost: (12.5 − 10) / 10 = 25.0%, shown with one decimal.
        QCOMPARE(form->margem()->text(), QStringLiteral("25.0%"));
        form->campo(Campo::PrecoCusto)->setText(QStringLiteral("0"));
        // A zero cost shows "--" instead of dividing by zero.
        QCOMPARE(form->margem()->text(), QStringLiteral("--"));
    }

    // Each row puts one bad value over an otherwise valid form and names the field that must show
    // the error, with its message.
    void refusedFieldsSendNothing_data() {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<int>("falha");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("blank description") << "descricao"
                                           << "   " << int(Campo::Descricao) << "Campo obrigatorio";
        QTest::newRow("no sale price") << "precoVenda"
                                       << "" << int(Campo::PrecoVenda) << "Campo obrigatorio";
        // "1.2.3" is refused as invalid, not read as 0 or as 1.2.
        QTest::newRow("stock 1.2.3 is no zero") << "estoqueAtual"
                                                << "1.2.3" << int(Campo::EstoqueAtual) << "Valor invalido";
    }

    void refusedFieldsSendNothing() {
        QFETCH(QString, campo);
        QFETCH(QString, valor);
        QFETCH(int, falha);
        QFETCH(QString, mensagem);
        preparar();
        abrir();
        texto(QStringLiteral("descricao"), QStringLiteral("Pipoca"));
        texto(QStringLiteral("precoCusto"), QStringLiteral("1"));
        texto(QStringLiteral("precoVenda"), QStringLiteral("2"));
        texto(campo, valor);
        salvar();
        QCOMPARE(form->erro(Campo(falha)), mensagem);
        QVERIFY(form->isVisible());
        // One event-loop pass lets any queued send happen before checking that none did.
        QTest::qWait(0);
        QVERIFY(f->pedidos(POST, PRODUTOS).isEmpty());
    }

    void createdBodyTrimsAndReadsNumbers() {
        preparar();
        abrir();
        // Surrounding spaces are trimmed before sending.
        texto(QStringLiteral("descricao"), QStringLiteral("  Pipoca Doce  "));
        texto(QStringLiteral("precoCusto"), QStringLiteral("2"));
        texto(QStringLiteral("precoVenda"), QStringLiteral("4.5"));
        // A comma is read as the decimal separator, giving 1.5.
        texto(QStringLiteral("estoqueAtual"), QStringLiteral("1,5"));
        texto(QStringLiteral("precoAtacado"), QStringLiteral("4"));
        texto(QStringLiteral("qtdMinimaAtacado"), QStringLiteral("12"));
        // setCurrentIndex does not emit activated, a signal Qt sends only for user choices, so the
        // test emits it so the form reacts as if index 2 were picked.
        form->categoria()->setCurrentIndex(2);
        emit form->categoria()->activated(2);
        salvar();
        QCOMPARE(fechou(), int(QDialog::Accepted));
        const QJsonObject body = enviado(POST, PRODUTOS);
        QCOMPARE(body.value("descricao").toString(), QStringLiteral("Pipoca Doce"));
        QCOMPARE(body.value("estoque_atual").toDouble(), 1.5);
        QCOMPARE(body.value("preco_atacado").toDouble(), 4.0);
        QCOMPARE(body.value("qtd_minima_atacado"), QJsonValue(12));
        QCOMPARE(body.value("categoria_id"), QJsonValue(2));
        // An empty barcode goes out as JSON null, not as an empty string.
        QVERIFY(body.value("codigo_barras").isNull());
        const auto criado = f->server().store().find(QStringLiteral("produtos"), [](const QJsonObject &p) {
            return p.value("descricao").toString() == QLatin1String("Pipoca Doce");
        });
        QCOMPARE(criado.size(), 1);
        // The stored margin follows the prices: (4.5 − 2) / 2 = 125%.
        QCOMPARE(criado.first().value("margem_lucro").toDouble(), 125.0);
    }

    void serverFailureKeepsTheFormOpen() {
        preparar();
        abrir();
        texto(QStringLiteral("descricao"), QStringLiteral("Arroz"));
        texto(QStringLiteral("codigoBarras"), QStringLiteral("7891000000076")); // taken
        texto(QStringLiteral("precoCusto"), QStringLiteral("1"));
        texto(QStringLiteral("precoVenda"), QStringLiteral("2"));
        salvar();
        // The server's error text follows "Erro ao salvar:" on the window's snack bar, and the
        // form stays open with Salvar enabled.
        QTRY_COMPARE(snackText(janela.get()),
                     QStringLiteral("Erro ao salvar: Codigo de barras ja cadastrado"));
        QCOMPARE(SnackBar::current(janela.get())->kind(), SnackBar::Kind::Default);
        QVERIFY(form->isVisible());
        QVERIFY(buttonNamed(form, QStringLiteral("Salvar"))->isEnabled());
        // Clearing the barcode lets the second attempt succeed. Both POSTs stay in the log.
        texto(QStringLiteral("codigoBarras"), QString());
        salvar();
        QCOMPARE(fechou(), int(QDialog::Accepted));
        QCOMPARE(f->pedidos(POST, PRODUTOS).size(), 2);
    }

    void enterInAFieldNeverSaves() {
        preparar();
        abrir();
        texto(QStringLiteral("descricao"), QStringLiteral("Pipoca"));
        texto(QStringLiteral("precoCusto"), QStringLiteral("1"));
        texto(QStringLiteral("precoVenda"), QStringLiteral("2"));
        // Return and keypad Enter inside fields must not trigger Salvar.
        QTest::keyClick(form->campo(Campo::PrecoVenda), Qt::Key_Return);
        QTest::keyClick(form->campo(Campo::Descricao), Qt::Key_Enter);
        // Gives any queued save time to start before checking that none did.
        QTest::qWait(50);
        QVERIFY(form->isVisible());
        QVERIFY(f->pedidos(POST, PRODUTOS).isEmpty());
    }

    void cancelSendsNothing() {
        preparar();
        abrir();
        texto(QStringLiteral("descricao"), QStringLiteral("Pipoca"));
        QTest::mouseClick(buttonNamed(form, QStringLiteral("Cancelar")), Qt::LeftButton);
        QCOMPARE(fechou(), int(QDialog::Rejected));
        // Cancel makes no request at all, since the log was cleared when the form opened.
        QVERIFY(f->server().requests().isEmpty());
    }

    void createThenFailedUploadThenRetryUpdates() {
        preparar();
        QTemporaryDir dir;
        abrir();
        form->imagem()->setEscolhaDeArquivo(
            arquivoFixo(arquivo(dir, QStringLiteral("foto.png"), pngComTransparencia())));
        // Picks the picture through the area's coroutine instead of a click, and waits for it to
        // finish.
        awaitTask(form->imagem()->_pickImage());
        QVERIFY(form->imagem()->novaImagem());
        texto(QStringLiteral("descricao"), QStringLiteral("Pipoca Gourmet"));
        texto(QStringLiteral("precoCusto"), QStringLiteral("1"));
        texto(QStringLiteral("precoVenda"), QStringLiteral("2"));
        // A 500 that answers once, on the upload for the product about to be created. The creation
        // succeeds and only the picture fails.
        DevOverride falha = DevOverride::json(500, {{"error", "Disco cheio"}});
        falha.once = true;
        // The id the server gives the next product in this fixture. The override path and the
        // later checks depend on it.
        const qint64 proximo = 31;
        f->server().overrideRoute(POST, QStringLiteral("/api/produtos/%1/imagem").arg(proximo), falha);
        salvar();
        QTRY_COMPARE(snackText(janela.get()), QStringLiteral("Erro ao salvar: Disco cheio"));
        QVERIFY(form->isVisible());
        // After the failed upload the form keeps the created id, so the next Salvar updates
        // instead of creating again.
        QCOMPARE(form->idDoProduto(), std::optional<qint64>(proximo));

        // Retry: a PUT of the product, then a second upload that succeeds because the one-time
        // failure is spent.
        salvar();
        QCOMPARE(fechou(), int(QDialog::Accepted));
        QCOMPARE(f->pedidos(POST, PRODUTOS).size(), 1); // never a second product
        QCOMPARE(f->pedidos(PUT, QStringLiteral("/api/produtos/%1").arg(proximo)).size(), 1);
        QCOMPARE(f->pedidos(POST, QStringLiteral("/api/produtos/%1/imagem").arg(proximo)).size(), 2);
        // What went up is a JPEG of 300 x 200, laid on white.
        const QByteArray jpeg =
            QByteArray::fromBase64(enviado(POST, QStringLiteral("/api/produtos/%1/imagem").arg(proximo))
                                       .value("imagem_base64")
                                       .toString()
                                       .toLatin1());
        const QImage imagem = QImage::fromData(jpeg, "JPEG");
        // The 1200 x 800 picture is scaled to 300 x 200 and sent as base64 JPEG in imagem_base64.
        QCOMPARE(imagem.size(), QSize(300, 200));
        // 250,100 lies in the transparent half. A gray level above 240 shows it was flattened onto
        // white, since JPEG holds no transparency.
        QVERIFY(qGray(imagem.pixel(250, 100)) > 240);
        // The successful upload stored an image path on the product.
        QVERIFY(f->produto(proximo).value("imagem_path").isString());
    }

    // A new product whose answer is lost after the server recorded it, or before: "Salvar" again looks for
    // it first, so one product is recorded either way and the form ends as after a save.
    void lostAnswers_data() {
        // registrou says whether the server recorded the product before its answer was lost.
        QTest::addColumn<bool>("registrou");
        QTest::newRow("recorded, then the connection dropped") << true;
        QTest::newRow("dropped before recording") << false;
    }
    void lostAnswers() {
        QFETCH(bool, registrou);
        preparar();
        abrir();
        texto(QStringLiteral("descricao"), QStringLiteral("Pipoca Doce"));
        texto(QStringLiteral("codigoBarras"), QStringLiteral("7890000001234"));
        texto(QStringLiteral("precoCusto"), QStringLiteral("2"));
        texto(QStringLiteral("precoVenda"), QStringLiteral("4.5"));
        // The helper runs salvar around a lost answer and answers how many product POSTs were
        // sent: one when the server had recorded it and the second Salvar found it, two otherwise.
        const int envios =
            confirmTwiceOverALostAnswer(form, f->server(), POST, PRODUTOS, registrou, [&] { salvar(); });
        QCOMPARE(envios, registrou ? 1 : 2);
        QCOMPARE(fechou(), int(QDialog::Accepted));
        const auto criados = f->server().store().find(QStringLiteral("produtos"), [](const QJsonObject &p) {
            return p.value("descricao").toString() == QLatin1String("Pipoca Doce");
        });
        // Either way exactly one product holds the description.
        QCOMPARE(criados.size(), 1);
    }

    // Found after its answer was lost, the product gets the picture chosen for it, once.
    void lostAnswerThenThePicture() {
        preparar();
        QTemporaryDir dir;
        abrir();
        form->imagem()->setEscolhaDeArquivo(
            arquivoFixo(arquivo(dir, QStringLiteral("foto.png"), pngComTransparencia())));
        awaitTask(form->imagem()->_pickImage());
        texto(QStringLiteral("descricao"), QStringLiteral("Pipoca Gourmet"));
        texto(QStringLiteral("precoCusto"), QStringLiteral("1"));
        texto(QStringLiteral("precoVenda"), QStringLiteral("2"));
        const qint64 proximo = 31;
        const QString imagem = QStringLiteral("/api/produtos/%1/imagem").arg(proximo);
        QCOMPARE(confirmTwiceOverALostAnswer(form, f->server(), POST, PRODUTOS, true, [&] { salvar(); }), 1);
        QCOMPARE(fechou(), int(QDialog::Accepted));
        // Exactly one upload, to the product that was found rather than to a new one.
        QCOMPARE(f->pedidos(POST, imagem).size(), 1);
        QVERIFY(f->produto(proximo).value("imagem_path").isString());
    }

    void pictureChoice() {
        QTemporaryDir dir;
        ImagemProdutoArea *area = abrirComFoto(dir);
        // A click on the box runs the file choice abrirComFoto set.
        QTest::mouseClick(area->caixa(), Qt::LeftButton);
        QTRY_VERIFY(area->novaImagem());
        QCOMPARE(area->conteudo(), QStringLiteral("bytes"));
        // The caption gives the compressed size as formatted by the service's tamanhoTexto, ending
        // in KB.
        QCOMPARE(area->legenda(), ProdutoImagemService::tamanhoTexto(area->bytes()->size()));
        QVERIFY(area->legenda().endsWith(QLatin1String(" KB")));
        QVERIFY(area->botaoAmpliar()->isVisible());

        // A file named .png that holds no picture: told, and the earlier picture stays.
        const QByteArray antes = *area->bytes();
        // The new chooser answers a .png file holding plain text.
        area->setEscolhaDeArquivo(arquivoFixo(arquivo(dir, QStringLiteral("falso.png"), "texto qualquer")));
        QTest::mouseClick(area->botaoTrocar(), Qt::LeftButton);
        QTRY_COMPARE(snackText(janela.get()), QStringLiteral("Formato de imagem nao suportado"));
        QCOMPARE(*area->bytes(), antes);
        // The area is not left in its compressing state after the failed read.
        QVERIFY(!area->comprimindo());

        // "Ampliar" shows the compressed picture.
        QTest::mouseClick(area->botaoAmpliar(), Qt::LeftButton);
        PictureViewer *viewer = nullptr;
        QTRY_VERIFY((viewer = shownDialog<PictureViewer>(form)));
        // The viewer shows the picture held in the area, with nothing loading and no failure.
        QVERIFY(!viewer->carregando() && !viewer->falhou());
        viewer->close();

        // Cancelling the form uploads nothing.
        QTest::mouseClick(buttonNamed(form, QStringLiteral("Cancelar")), Qt::LeftButton);
        QCOMPARE(fechou(), int(QDialog::Rejected));
        // A chosen picture is never uploaded on its own. Only a save sends it.
        QVERIFY(f->server().requests().isEmpty());
    }

    // The picture box is a button: the keyboard and a screen reader's Press choose a file as a click does.
    void pictureBoxWithoutTheMouse_data() {
        // como selects Space on the focused box or the accessible Press action.
        QTest::addColumn<QString>("como");
        QTest::newRow("espaco") << QStringLiteral("espaco");
        QTest::newRow("acao acessivel") << QStringLiteral("acessivel");
    }
    void pictureBoxWithoutTheMouse() {
        QFETCH(QString, como);
        QTemporaryDir dir;
        ImagemProdutoArea *area = abrirComFoto(dir);
        QAbstractButton *caixa = area->caixa();
        // The box must take Tab focus, which the Space path relies on.
        QVERIFY(caixa->focusPolicy() & Qt::TabFocus);
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(caixa);
        // It presents itself as a button named "Imagem do produto".
        QCOMPARE(iface->role(), QAccessible::Button);
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Imagem do produto"));
        if (como == QLatin1String("espaco")) {
            caixa->setFocus();
            QTRY_VERIFY_WITH_TIMEOUT(caixa->hasFocus(), 5000);
            QTest::keyClick(caixa, Qt::Key_Space);
        } else {
            QVERIFY(
                iface->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
            // The accessible Press action must do what a click does.
            iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        }
        QTRY_VERIFY_WITH_TIMEOUT(area->novaImagem(), 5000);
        QCOMPARE(area->conteudo(), QStringLiteral("bytes"));
    }

    // "Categoria" names the drop-down itself, not the row holding it and its "+".
    void categoryLabelNamesTheDropDown() {
        preparar();
        abrir();
        auto *combo = form->findChild<QComboBox *>(QStringLiteral("categoria"));
        QVERIFY(combo);
        QLabel *rotulo = nullptr;
        for (QLabel *l : form->findChildren<QLabel *>())
            if (l->text() == QLatin1String("Categoria")) rotulo = l;
        QVERIFY(rotulo);
        // The label's buddy is the combo itself, not the row that also holds the "+" button.
        QCOMPARE(rotulo->buddy(), combo);
        // (On this platform a drop-down's accessible name is its current text; the label relation names it.)
        QCOMPARE(combo->accessibleName(), QStringLiteral("Categoria"));
        const auto rotulados =
            QAccessible::queryAccessibleInterface(rotulo)->relations(QAccessible::Labelled);
        // Exactly one Labelled relation, pointing at the combo.
        QCOMPARE(rotulados.size(), 1);
        QCOMPARE(rotulados.first().first->object(), combo);
        // The "+" keeps its own name.
        auto *nova = form->findChild<QToolButton *>(QStringLiteral("novaCategoria"));
        QCOMPARE(QAccessible::queryAccessibleInterface(nova)->text(QAccessible::Name),
                 QStringLiteral("Nova categoria"));
    }

    void serverPictureThatCannotLoad() {
        preparar();
        f->server().store().update(QStringLiteral("produtos"), 2,
                                   {{"imagem_path", "uploads/produtos/sumiu.jpg"}});
        abrir(doServidor(2));
        ImagemProdutoArea *area = form->imagem();
        QTRY_VERIFY(area->falhouNoServidor());
        QCOMPARE(area->conteudo(), QStringLiteral("placeholder"));
        QCOMPARE(area->legenda(), QStringLiteral("Clique para\nadicionar"));
        QVERIFY(area->botaoAmpliar()->isVisible());
        QTest::mouseClick(area->botaoAmpliar(), Qt::LeftButton);
        PictureViewer *viewer = nullptr;
        QTRY_VERIFY((viewer = shownDialog<PictureViewer>(form)));
        QTRY_VERIFY(viewer->falhou());
        viewer->close();
        salvar(); // no new picture: no upload
        QCOMPARE(fechou(), int(QDialog::Accepted));
        QVERIFY(f->pedidos(POST, QStringLiteral("/api/produtos/2/imagem")).isEmpty());
    }

    void newCategory() {
        preparar();
        abrir();
        // The task is awaited only after a category has been created, so the test can drive the
        // small dialog meanwhile.
        auto tarefa = form->_showNovaCategoriaDialog();
        NovaCategoriaDialog *nova = nullptr;
        QTRY_VERIFY((nova = shownDialog<NovaCategoriaDialog>(form)));
        QTest::keyClick(nova->nome(), Qt::Key_Return); // empty: nothing at all
        QTest::qWait(0);
        QVERIFY(nova->isVisible());
        // An empty name is ignored without any request.
        QVERIFY(f->server().requests().isEmpty());

        // A refused name: told, and the small dialog stays with its text.
        QTest::keyClicks(nova->nome(), QStringLiteral("  Bebidas  "));
        QTest::keyClick(nova->nome(), Qt::Key_Return);
        // The server refuses a name that already exists. The error shows on the form's snack bar
        // and the dialog keeps its text.
        QTRY_COMPARE(snackText(form),
                     QStringLiteral("Erro ao criar categoria: Ja existe uma categoria com este nome"));
        QVERIFY(nova->isVisible());

        // Enter pressed again while the creation runs sends one request.
        f->server().overrideRoute(POST, QStringLiteral("/api/categorias"), DevOverride::delayed(200));
        nova->nome()->setText(QStringLiteral("  Congelados  "));
        f->server().clearLog();
        QTest::keyClick(nova->nome(), Qt::Key_Return);
        QTest::keyClick(nova->nome(), Qt::Key_Return);
        awaitTask(std::move(tarefa));
        QCOMPARE(f->pedidos(POST, QStringLiteral("/api/categorias")).size(), 1);
        // The name went out trimmed.
        QCOMPARE(enviado(POST, QStringLiteral("/api/categorias")), (QJsonObject{{"nome", "Congelados"}}));
        QCOMPARE(form->categoria()->currentText(), QStringLiteral("Congelados"));
        // After the creation the categories are read once more, and the new one becomes the form's
        // choice.
        QCOMPARE(f->pedidos(QStringLiteral("GET"), QStringLiteral("/api/categorias")).size(), 1);
    }

    // The quick category whose answer is lost: "Criar" again looks for it first, and the form takes the
    // category found (or sent again) as its choice.
    void newCategoryOverALostAnswer_data() {
        QTest::addColumn<bool>("registrou");
        QTest::newRow("recorded, then the connection dropped") << true;
        QTest::newRow("dropped before recording") << false;
    }
    void newCategoryOverALostAnswer() {
        QFETCH(bool, registrou);
        preparar();
        abrir();
        auto tarefa = form->_showNovaCategoriaDialog();
        QPointer<NovaCategoriaDialog> nova;
        QTRY_VERIFY((nova = shownDialog<NovaCategoriaDialog>(form)));
        nova->nome()->setText(QStringLiteral("Congelados"));
        // Confirms through the Criar button. Each run counts the category POSTs that reached the
        // server.
        const int envios = confirmTwiceOverALostAnswer(
            nova, f->server(), POST, QStringLiteral("/api/categorias"), registrou,
            [&] { QTest::mouseClick(buttonNamed(nova, QStringLiteral("Criar")), Qt::LeftButton); });
        QCOMPARE(envios, registrou ? 1 : 2);
        awaitTask(std::move(tarefa));
        // A single "Congelados" is stored either way.
        QCOMPARE(f->server()
                     .store()
                     .find(QStringLiteral("categorias"),
                           [](const QJsonObject &c) { return c.value("nome") == "Congelados"; })
                     .size(),
                 1);
        QCOMPARE(form->categoria()->currentText(), QStringLiteral("Congelados"));
    }

    // The quick category whose answer is lost, closed unchecked: the categories reload as after a creation,
    // and the form's choice lists it when the server recorded it.
    void newCategoryClosedUnchecked_data() { newCategoryOverALostAnswer_data(); }
    void newCategoryClosedUnchecked() {
        QFETCH(bool, registrou);
        preparar();
        abrir();
        auto tarefa = form->_showNovaCategoriaDialog();
        QPointer<NovaCategoriaDialog> nova;
        QTRY_VERIFY((nova = shownDialog<NovaCategoriaDialog>(form)));
        nova->nome()->setText(QStringLiteral("Congelados"));
        // The next category POST will lose its answer, after or before the server records it, as
        // the row says.
        loseNextAnswer(f->server(), POST, QStringLiteral("/api/categorias"), registrou);
        QTest::mouseClick(buttonNamed(nova, QStringLiteral("Criar")), Qt::LeftButton);
        // Waits until the small dialog has noticed the lost answer.
        QTRY_VERIFY(nova->isAnswerLost());
        // Reads are counted before closing, to prove that closing triggers a new one.
        const qsizetype leituras =
            f->pedidos(QStringLiteral("GET"), QStringLiteral("/api/categorias")).size();
        QVERIFY(closeUnchecked(nova));
        awaitTask(std::move(tarefa));
        QTRY_VERIFY2(f->pedidos(QStringLiteral("GET"), QStringLiteral("/api/categorias")).size() > leituras,
                     "the categories were not read again");
        // The reloaded list holds the category only when the server recorded it.
        QTRY_COMPARE(form->categoria()->findText(QStringLiteral("Congelados")) >= 0, registrou);
        // Nothing was chosen for the product.
        QCOMPARE(form->categoria()->currentText(), QStringLiteral("Sem categoria"));
    }

    void comboSectionSumsAndSends() {
        preparar();
        abrir();
        ComboComponentes *combo = form->combo();
        QVERIFY(form->campo(Campo::EstoqueAtual)->isVisible());
        // Turning combo mode on hides the stock field and shows the empty-components text.
        QTest::mouseClick(static_cast<QCheckBox *>(combo->interruptor()), Qt::LeftButton);
        QVERIFY(combo->isCombo());
        QVERIFY(!form->campo(Campo::EstoqueAtual)->isVisible());
        QVERIFY(labelTexts(form).contains(QStringLiteral("Nenhum componente adicionado")));
        QVERIFY(!combo->soma()->isVisible());
        // Each component carries id, description, quantity and unit price, as the totals show: 2 ×
        // 5.00 = 10.00 and 1 × 3.50 = 3.50, summing 13.50.
        combo->adicionar({1, QStringLiteral("A"), 1.0, 5.0});
        combo->adicionar({2, QStringLiteral("B"), 1.0, 3.5});
        const QList<QLineEdit *> quantidades =
            combo->findChildren<QLineEdit *>(QStringLiteral("comboQuantidade"));
        QCOMPARE(quantidades.size(), 2);
        quantidades.first()->selectAll();
        // Typing over the selection replaces the quantity with 2.
        QTest::keyClicks(quantidades.first(), QStringLiteral("2"));
        QCOMPARE(combo->soma()->text(), QStringLiteral("Soma: R$ 13.50"));
        QStringList totais;
        for (QLabel *l : combo->findChildren<QLabel *>(QStringLiteral("comboTotal")))
            totais << l->text();
        QCOMPARE(totais, (QStringList{"R$ 10.00", "R$ 3.50"}));
        // An emptied field or 0 leaves the quantity; 2,5 is applied.
        quantidades.at(1)->selectAll();
        QTest::keyClick(quantidades.at(1), Qt::Key_Backspace);
        QTest::keyClicks(quantidades.at(1), QStringLiteral("0"));
        // Neither an emptied field nor 0 is applied, so the earlier 1.0 stays.
        QCOMPARE(combo->componentes().at(1).quantidade, 1.0);
        quantidades.at(1)->selectAll();
        QTest::keyClicks(quantidades.at(1), QStringLiteral("2,5"));
        QCOMPARE(combo->componentes().at(1).quantidade, 2.5);

        texto(QStringLiteral("descricao"), QStringLiteral("Kit"));
        texto(QStringLiteral("precoCusto"), QStringLiteral("10"));
        texto(QStringLiteral("precoVenda"), QStringLiteral("20"));
        texto(QStringLiteral("estoqueAtual"), QStringLiteral("1.2.3")); // hidden: neither checked nor sent
        salvar();
        QCOMPARE(fechou(), int(QDialog::Accepted));
        const QJsonObject body = enviado(POST, PRODUTOS);
        QCOMPARE(body.value("is_combo"), QJsonValue(true));
        // A combo sends stock 0 whatever the hidden field holds.
        QCOMPARE(body.value("estoque_atual"), QJsonValue(0));
        // Quantities go out as doubles even when whole.
        QCOMPARE(body.value("combo_itens").toArray(),
                 (QJsonArray{QJsonObject{{"produto_id", 1}, {"quantidade", 2.0}},
                             QJsonObject{{"produto_id", 2}, {"quantidade", 2.5}}}));
    }

    void comboSwitchedOffSendsNoComponents() {
        preparar();
        abrir();
        ComboComponentes *combo = form->combo();
        // Switching off and on keeps the component list. A product saved with combo mode off sends
        // is_combo false and no combo_itens key.
        combo->setCombo(true);
        combo->adicionar({1, QStringLiteral("A"), 1.0, 5.0});
        combo->setCombo(false);
        combo->setCombo(true);
        QCOMPARE(combo->componentes().size(), 1); // the list survived
        combo->remover(0);
        QVERIFY(!combo->soma()->isVisible());
        combo->setCombo(false);
        texto(QStringLiteral("descricao"), QStringLiteral("Simples"));
        texto(QStringLiteral("precoCusto"), QStringLiteral("1"));
        texto(QStringLiteral("precoVenda"), QStringLiteral("2"));
        salvar();
        QCOMPARE(fechou(), int(QDialog::Accepted));
        QVERIFY(!enviado(POST, PRODUTOS).contains("combo_itens"));
        QCOMPARE(enviado(POST, PRODUTOS).value("is_combo"), QJsonValue(false));
    }

    void comboComponentsLoadOnceAndKeepWhatWasAdded() {
        preparar();
        QJsonObject kit{{"descricao", "Kit Cafe"},
                        {"preco_venda", 30.0},
                        {"is_combo", true},
                        {"combo_itens", QJsonArray{QJsonObject{{"produto_id", 4}, {"quantidade", 1}}}}};
        // Creates a combo product through the API, so the server holds its component list.
        const qint64 id = awaitTask(f->context->api().post(ApiConfig::produtos(), kit))
                              .value("data")
                              .toObject()
                              .value("id")
                              .toInteger();
        Produto semItens = doServidor(id);
        semItens.comboItens.reset(); // as the listing carries it
        // The component read is delayed 300 ms so a component can be added before its answer
        // arrives.
        f->server().overrideRoute(QStringLiteral("GET"),
                                  QStringLiteral("/api/produtos/%1/combo-itens").arg(id),
                                  DevOverride::delayed(300));
        // Opened directly, not through abrir, which would wait for suppliers and clear the log
        // before the component read is counted.
        form = new ProdutoFormDialog(*f->context, semItens, janela.get());
        resposta.emplace(awaitDialog(form));
        QTRY_COMPARE(
            f->pedidos(QStringLiteral("GET"), QStringLiteral("/api/produtos/%1/combo-itens").arg(id)).size(),
            1);
        form->combo()->adicionar({8, QStringLiteral("Leite Integral 1L"), 2.0, 5.29}); // before the answer
        // The loaded component goes before the one added during the load, and neither replaces the
        // other.
        QTRY_COMPARE(form->combo()->componentes().size(), 2);
        QCOMPARE(form->combo()->componentes().at(0).produtoId, 4);
        QCOMPARE(form->combo()->componentes().at(1).produtoId, 8);
        // Leaves time for a repeated read. The form still made just one.
        QTest::qWait(50);
        QCOMPARE(
            f->pedidos(QStringLiteral("GET"), QStringLiteral("/api/produtos/%1/combo-itens").arg(id)).size(),
            1);
    }

    void componentSearch() {
        preparar();
        f->server().store().update(QStringLiteral("produtos"), 9, {{"ativo", 0}}); // "Refrigerante Cola 2L"
        abrir(doServidor(8));                                                      // "Leite Integral 1L"
        ComboComponentes *combo = form->combo();
        combo->setCombo(true);
        // Product 11 is already a component, so the search must not offer it.
        combo->adicionar({11, QStringLiteral("Suco de Laranja 1L"), 1.0, 7.99});
        form->findChild<QPushButton *>(QStringLiteral("comboAdicionar"))->click();
        BuscaComponenteDialog *busca = nullptr;
        QTRY_VERIFY((busca = shownDialog<BuscaComponenteDialog>(form)));
        QLineEdit *campo = searchField(busca, QStringLiteral("Buscar produto"));
        QVERIFY(campo);
        // Counts the result rows that are visible.
        const auto linhas = [busca] {
            int n = 0;
            for (ChoiceRow *r : busca->findChildren<ChoiceRow *>())
                n += r->isVisible();
            return n;
        };
        QTest::keyClicks(campo, QStringLiteral("l"));
        QTest::qWait(20);
        QVERIFY(f->pedidos(QStringLiteral("GET"), PRODUTOS).isEmpty()); // one character sends nothing
        QVERIFY(labelTexts(busca).contains(QStringLiteral("Digite para buscar produtos")));
        QTest::keyClicks(campo, QStringLiteral(" "));
        QTRY_COMPARE(f->pedidos(QStringLiteral("GET"), PRODUTOS).size(), 1);
        // The trailing space is kept and encoded as '+', with a limit of 20.
        QCOMPARE(f->pedidos(QStringLiteral("GET"), PRODUTOS).first().query,
                 QStringLiteral("busca=l+&limit=20"));
        // The edited product and one already in the combo are never offered.
        campo->setText(QStringLiteral("1L"));
        QTRY_COMPARE(f->pedidos(QStringLiteral("GET"), PRODUTOS).size(), 2);
        QTest::qWait(50);
        // With every match filtered out no row shows, and the prompt text stays.
        QCOMPARE(linhas(), 0);
        QVERIFY(labelTexts(busca).contains(QStringLiteral("Digite para buscar produtos")));
        // Nor an inactive one.
        campo->setText(QStringLiteral("2L"));
        // Of the "2L" matches only one remains once inactive product 9 is left out.
        QTRY_COMPARE(linhas(), 1);
        ChoiceRow *agua = choiceRow(busca, QStringLiteral("Agua Sanitaria 2L"));
        QVERIFY(agua);
        QVERIFY(labelTexts(agua).contains(QStringLiteral("R$ 5.99 | Est: 50")));
        agua->setFocus();
        // Return on a focused row adds that product with quantity 1.
        QTest::keyClick(agua, Qt::Key_Return);
        QTRY_COMPARE(combo->componentes().size(), 2);
        QCOMPARE(combo->componentes().last().descricao, QStringLiteral("Agua Sanitaria 2L"));
        QCOMPARE(combo->componentes().last().quantidade, 1.0);
    }
};

TAREVO_TEST_MAIN(TestProdutoForm)

} // namespace tst_produto_form

#include "tst_produto_form.moc"
