/*
 * Opens each dialog of the cash register, checkout and product screens over a shown window, types
 * a string key by key into one named field and compares the text the field then shows. Each data
 * row names a dialog, a field, the keys typed and the expected text. abrir builds the dialog for a
 * row from the fixture's providers and context. init signs in as an admin, gives product 3 a cost
 * with three decimals and puts it in the cart before any dialog is built. cleanup deletes the
 * dialog before the window and the fixture.
 */
#include "config/api_config.h"
#include "context/app_context.h"
#include "context_fixture.h"
#include "models/cart_item.h"
#include "models/produto.h"
#include "providers/caixas_provider.h"
#include "providers/configuracoes_provider.h"
#include "providers/pdv_provider.h"
#include "screens/caixas/abrir_caixa_dialog.h"
#include "screens/caixas/caixa_dialogs.h"
#include "screens/caixas/fechamento_dialog.h"
#include "screens/pdv/discount_dialog.h"
#include "screens/pdv/payment_dialog.h"
#include "screens/pdv/pdv_dialogs.h"
#include "screens/produtos/produto_form_dialog.h"
#include "test_main.h"
#include "test_support.h"
#include "widget_helpers.h"

#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <memory>

namespace tst_money_fields {

// The visible field whose accessible or object name is `name`, or null.
QLineEdit *campoChamado(QWidget *root, const QString &name) {
    // findChildren searches the whole tree. Only visible fields count, so a field that is still
    // hidden returns null and the timed check in typing keeps polling.
    for (QLineEdit *e : root->findChildren<QLineEdit *>())
        if ((e->accessibleName() == name || e->objectName() == name) && e->isVisible()) return e;
    return nullptr;
}

// Every field where money is paid, counted or asked for takes whole cents at most; quantities and weights
// take three decimals; a stored cost keeps its own. Typed key by key into the real dialogs, as a cashier
// would.
class TestMoneyFields : public QObject {
    Q_OBJECT

    std::unique_ptr<ContextFixture> f;
    // Top-level parent for every dialog. It is shown at a fixed size so dialogs open over a real
    // window.
    std::unique_ptr<QWidget> window;
    // A QPointer turns null if the dialog is destroyed with its parent or on its own, so cleanup's
    // delete never gets a freed pointer.
    QPointer<QDialog> dialog;

    // The dialog of a row, shown over the window.
    QDialog *abrir(const QString &qual) {
        // The dialogs keep references into these providers, which is why cleanup resets the
        // fixture last.
        CaixasProvider &caixas = f->provider<CaixasProvider>();
        PdvProvider &pdv = f->provider<PdvProvider>();
        QWidget *pai = window.get();
        if (qual == u"abertura") return new AbrirCaixaDialog(caixas, {}, {}, pai);
        if (qual == u"abertura na tela")
            return new caixas_screen::AbrirCaixaTelaDialog(caixas, 1, QStringLiteral("Caixa 1"), pai);
        if (qual == u"lancamento") return new caixas_screen::LancamentoDialog(caixas, 1, pai);
        if (qual == u"transferencia") return new caixas_screen::TransferenciaDialog(caixas, 1, pai);
        if (qual == u"fechamento")
            return new caixas_screen::FechamentoDialog(caixas, f->provider<ConfiguracoesProvider>(),
                                                       f->context->printService(), 3, pai);
        if (qual == u"pagamento") return new PaymentDialog(*f->context, 3, pai);
        if (qual == u"desconto") return new DiscountDialog(pdv, {QStringLiteral("admin"), 0}, {}, pai);
        if (qual == u"produto") return new ProdutoFormDialog(*f->context, std::nullopt, pai);
        if (qual == u"produto guardado") return new ProdutoFormDialog(*f->context, produto(3), pai);
        // A cart item sold by weight, for the three-decimal quantity field.
        if (qual == u"quantidade") {
            CartItem peso;
            peso.descricao = QStringLiteral("Queijo");
            peso.unidade = QStringLiteral("kg");
            peso.quantidade = 1;
            return new QuantidadeDialog(peso, pai);
        }
        // An unknown row name gives null, which typing rejects with QVERIFY.
        return nullptr;
    }

    // Reads the record from the fixture's server store. A missing id gives an empty object to
    // fromJson.
    Produto produto(qint64 id) {
        return Produto::fromJson(
            f->server().store().get(QStringLiteral("produtos"), id).value_or(QJsonObject()));
    }

private slots:
    void init() {
        f = std::make_unique<ContextFixture>();
        QVERIFY(f->signInAs(QJsonObject{{"papel", "admin"}, {"nome", "Ana"}}));
        // The three-decimal cost feeds the "stored cost keeps its decimals" row.
        f->server().store().update(QStringLiteral("produtos"), 3, {{"preco_custo", 4.567}});
        // A cash sale of 20.00, for the payment dialog's fields.
        f->provider<PdvProvider>().adicionarProduto(produto(3), 1);
        window = std::make_unique<QWidget>();
        window->resize(1280, 900);
        window->show();
    }
    void cleanup() {
        delete dialog.data();
        window.reset();
        f.reset();
    }

    void typing_data() {
        QTest::addColumn<QString>("qual");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QString>("mostrado");
        // Pairs of dialog and field name, read two at a time by the loop below.
        const QStringList dinheiro = {"abertura",         "Valor Inicial (Fundo de Troco)",
                                      "abertura na tela", "Valor Inicial (Fundo de Troco)",
                                      "lancamento",       "Valor",
                                      "transferencia",    "Valor",
                                      "fechamento",       "Valor Contado (opcional)",
                                      "pagamento",        "Valor em Pix",
                                      "pagamento",        "Valor Recebido",
                                      "desconto",         "Valor do desconto",
                                      "produto",          "precoVenda",
                                      "produto",          "precoAtacado"};
        for (qsizetype i = 0; i < dinheiro.size(); i += 2) {
            const QString nome = dinheiro[i] + QStringLiteral(": ") + dinheiro[i + 1];
            // Each pair gets three rows. With "0,001" the last digit is refused, leaving "0.00",
            // and the comma shows as a point. With "100.0015" the third and fourth decimals are
            // refused, leaving "100.00". "150,25" shows as "150.25".
            QTest::newRow(qPrintable(nome + QStringLiteral(", below a cent")))
                << dinheiro[i] << dinheiro[i + 1] << "0,001"
                << "0.00";
            QTest::newRow(qPrintable(nome + QStringLiteral(", cents and more")))
                << dinheiro[i] << dinheiro[i + 1] << "100.0015"
                << "100.00";
            QTest::newRow(qPrintable(nome + QStringLiteral(", cents")))
                << dinheiro[i] << dinheiro[i + 1] << "150,25"
                << "150.25";
        }
        // Quantities take three decimals, so "1,2345" loses its fourth and shows "1.234".
        QTest::newRow("weight at the checkout") << "quantidade"
                                                << "quantidadeCampo"
                                                << "1,2345"
                                                << "1.234";
        // The cleared field of a product with a stored cost of 4.567 still takes three decimals,
        // so "4,5678" stops at "4.567".
        QTest::newRow("stored cost keeps its decimals") << "produto guardado"
                                                        << "precoCusto"
                                                        << "4,5678"
                                                        << "4.567";
        // A new product's cost takes only cents, so "4,567" shows "4.56".
        QTest::newRow("new cost in cents") << "produto"
                                           << "precoCusto"
                                           << "4,567"
                                           << "4.56";
    }
    void typing() {
        QFETCH(QString, qual);
        QFETCH(QString, campo);
        QFETCH(QString, digitado);
        QFETCH(QString, mostrado);
        dialog = abrir(qual);
        QVERIFY(dialog);
        // open() does not block, so the test waits for the window to be exposed before it sends
        // any keys.
        dialog->open();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        if (qual == u"pagamento") {
            // Cash first, so the cash received shows; then Pix, whose amount field is the one typed.
            QAbstractButton *dinheiro = buttonNamed(dialog, QStringLiteral("Dinheiro"));
            QVERIFY(dinheiro);
            // "Valor Recebido" needs cash chosen and added first. Any other payment field is
            // reached by choosing Pix.
            if (campo == u"Valor Recebido") {
                dinheiro->click();
                buttonNamed(dialog, QStringLiteral("Adicionar"))->click();
            } else {
                buttonNamed(dialog, QStringLiteral("Pix"))->click();
            }
        }
        // The closing shows its fields once the period's preview is in.
        QTRY_VERIFY2_WITH_TIMEOUT(campoChamado(dialog, campo), qPrintable(campo), 5000);
        QLineEdit *e = campoChamado(dialog, campo);
        // Focus, select and delete clear any prefilled amount. Selecting again makes the typed
        // keys replace whatever is left after the delete.
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        e->selectAll();
        QTest::keyClicks(e, digitado);
        QCOMPARE(e->text(), mostrado);
    }
};

TAREVO_TEST_MAIN(TestMoneyFields)

} // namespace tst_money_fields

#include "tst_money_fields.moc"
