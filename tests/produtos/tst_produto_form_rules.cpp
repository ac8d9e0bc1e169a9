/*
 * Table-driven checks of the product form's rules in produto_form, called as plain functions. They
 * cover the margin text from cost and sale, the unit list, validar's per-field errors, the JSON
 * body that draft(c).toJson() builds, combo component totals and typed quantities. Most tests
 * start from novo(), change one or two fields of the Campos and read the outcome, so a failure
 * points at the field that was changed. Data columns carry each row's inputs and its expected
 * text, Campo or value.
 */
#include <QJsonArray>
#include <QTest>

#include "models/produto_draft.h"
#include "screens/produtos/produto_form_rules.h"
#include "test_main.h"
#include "test_metatypes.h"

namespace tst_produto_form_rules {

using namespace produto_form;

// Smallest Campos that passes validar with no errors: a description, cost 2.00 and sale 5.00, with
// everything else at its default. The checks rows depend on this, since a row expecting one error
// or none would fail if the base already had one.
Campos novo() {
    Campos c;
    c.descricao = QStringLiteral("Pipoca");
    c.precoCusto = QStringLiteral("2.00");
    c.precoVenda = QStringLiteral("5.00");
    return c;
}

// The product form's rules: margin, units, checks and the body it sends.
class TestProdutoFormRules : public QObject {
    Q_OBJECT

private slots:
    // The expected margin is (venda − custo) / custo with one decimal and a percent sign: 10 → 15
    // gives 5 / 10 = 50.0%, and 10 → 8 gives −2 / 10 = −20.0%. " 10 " → 12.5 shows that blanks are
    // trimmed before reading. An empty or unreadable side, or a zero cost that would divide by
    // zero, gives "--".
    void margin_data() {
        QTest::addColumn<QString>("custo");
        QTest::addColumn<QString>("venda");
        QTest::addColumn<QString>("texto");
        QTest::newRow("50%") << "10.00"
                             << "15.00"
                             << "50.0%";
        QTest::newRow("loss") << "10"
                              << "8"
                              << "-20.0%";
        QTest::newRow("25%, blanks around") << " 10 "
                                            << "12.5"
                                            << "25.0%";
        QTest::newRow("empty cost") << ""
                                    << "15"
                                    << "--";
        QTest::newRow("zero cost") << "0"
                                   << "12"
                                   << "--";
        QTest::newRow("empty sale") << "10"
                                    << ""
                                    << "--";
        QTest::newRow("a lone point") << "."
                                      << "12"
                                      << "--";
    }

    void margin() {
        QFETCH(QString, custo);
        QFETCH(QString, venda);
        QFETCH(QString, texto);
        QCOMPARE(calcMargemText(custo, venda), texto);
    }

    // There are 23 default units. A unit already in the list (kg) returns the list as it is, while
    // an unknown one (xyz) is put in front of the 23, giving 24, so an edited product keeps its
    // own unit among the choices.
    void units() {
        QCOMPARE(unidadesPadrao().size(), 23);
        QCOMPARE(unidades(QStringLiteral("kg")), unidadesPadrao());
        const QStringList outra = unidades(QStringLiteral("xyz"));
        QCOMPARE(outra.size(), 24);
        QCOMPARE(outra.first(), QStringLiteral("xyz"));
        QCOMPARE(outra.mid(1), unidadesPadrao());
    }

    // Each row names in campo the one field to overwrite, and in falha the Campo expected to fail,
    // or nenhuma (−1) for no error. The rows pin these rules: a description of blanks counts as
    // empty, and a zero sale price is valid. Cost is required only when custoObrigatorio is set,
    // and the wholesale price raises no error even as "1.". A wholesale minimum too big to read is
    // invalid, and "1,5" is accepted while "1.2.3" or "1,2,3" is not.
    void checks_data() {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("obrigatorio");
        QTest::addColumn<int>("falha");
        QTest::addColumn<QString>("mensagem");
        const int nenhuma = -1;
        QTest::newRow("blank description") << "descricao"
                                           << "   " << true << int(Campo::Descricao) << campoObrigatorio;
        QTest::newRow("empty sale price") << "venda"
                                          << "" << true << int(Campo::PrecoVenda) << campoObrigatorio;
        QTest::newRow("sale price a lone point") << "venda"
                                                 << "." << true << int(Campo::PrecoVenda) << valorInvalido;
        QTest::newRow("zero is accepted") << "venda"
                                          << "0" << true << nenhuma << QString();
        QTest::newRow("required cost empty") << "custo"
                                             << "" << true << int(Campo::PrecoCusto) << campoObrigatorio;
        QTest::newRow("optional cost empty") << "custo"
                                             << "" << false << nenhuma << QString();
        QTest::newRow("wholesale empty") << "atacado"
                                         << "" << true << nenhuma << QString();
        QTest::newRow("wholesale unreadable") << "atacado"
                                              << "1." << true << nenhuma << QString();
        QTest::newRow("wholesale minimum too big")
            << "qtd"
            << "99999999999999999999" << true << int(Campo::QtdMinimaAtacado) << valorInvalido;
        QTest::newRow("stock with comma") << "estoque"
                                          << "1,5" << true << nenhuma << QString();
        QTest::newRow("stock 1.2.3") << "estoque"
                                     << "1.2.3" << true << int(Campo::EstoqueAtual) << valorInvalido;
        QTest::newRow("minimum stock 1,2,3") << "minimo"
                                             << "1,2,3" << true << int(Campo::EstoqueMinimo) << valorInvalido;
    }

    void checks() {
        QFETCH(QString, campo);
        QFETCH(QString, texto);
        QFETCH(bool, obrigatorio);
        QFETCH(int, falha);
        QFETCH(QString, mensagem);
        Campos c = novo();
        // Taken from the row so that the same empty cost is checked both as required and as
        // optional.
        c.custoObrigatorio = obrigatorio;
        if (campo == "descricao") c.descricao = texto;
        if (campo == "venda") c.precoVenda = texto;
        if (campo == "custo") c.precoCusto = texto;
        if (campo == "atacado") c.precoAtacado = texto;
        if (campo == "qtd") c.qtdMinimaAtacado = texto;
        if (campo == "estoque") c.estoqueAtual = texto;
        if (campo == "minimo") c.estoqueMinimo = texto;
        const auto erros = validar(c);
        if (falha < 0) {
            QVERIFY2(erros.isEmpty(), qPrintable(erros.values().join(',')));
        } else {
            // Exactly one error, so changing one field of novo() must not make another field fail
            // as well.
            QCOMPARE(erros.size(), 1);
            QCOMPARE(erros.value(Campo(falha)), mensagem);
        }
    }

    // A combo's stock is neither checked nor sent: "1.2.3", invalid for a plain product, passes
    // validar, and draft sends estoque_atual as 0 whatever the text.
    void comboStockIsNeverChecked() {
        Campos c = novo();
        c.isCombo = true;
        c.estoqueAtual = QStringLiteral("1.2.3");
        QVERIFY(validar(c).isEmpty());
        QCOMPARE(draft(c).toJson().value("estoque_atual"), QJsonValue(0));
    }

    // Compared as a whole object, so any key added to or dropped from the body fails here. Text is
    // trimmed, and blank optional text and unset ids go as JSON null, with "un" as the default
    // unit. "1,5" goes as 1.5, an unfilled wholesale price as 0.0 and its minimum as the integer
    // 0.
    void bodyOfANewProduct() {
        Campos c = novo();
        c.descricao = QStringLiteral("  Pipoca Doce  ");
        c.codigoBarras = QStringLiteral("   ");
        c.tamanho = QStringLiteral(" G ");
        c.estoqueAtual = QStringLiteral("1,5");
        const QJsonObject body = draft(c).toJson();
        const QJsonObject esperado{{"descricao", "Pipoca Doce"},
                                   {"codigo_barras", QJsonValue()},
                                   {"codigo_interno", QJsonValue()},
                                   {"detalhes", QJsonValue()},
                                   {"categoria_id", QJsonValue()},
                                   {"ncm_code", QJsonValue()},
                                   {"tributacao", QJsonValue()},
                                   {"fornecedor_id", QJsonValue()},
                                   {"unidade", "un"},
                                   {"tamanho", "G"},
                                   {"preco_custo", 2.0},
                                   {"preco_venda", 5.0},
                                   {"preco_atacado", 0.0},
                                   {"qtd_minima_atacado", 0},
                                   {"estoque_atual", 1.5},
                                   {"estoque_minimo", 0.0},
                                   {"is_combo", false}};
        QCOMPARE(body, esperado);
        QVERIFY(!body.contains("combo_itens"));
        QVERIFY(!body.contains("margem_lucro"));
        QVERIFY(!body.contains("ativo"));
    }

    // Ids that are set go out as numbers instead of null, and a unit outside the default list is
    // sent as typed.
    void wholesaleAndIds() {
        Campos c = novo();
        c.precoAtacado = QStringLiteral("4.50");
        c.qtdMinimaAtacado = QStringLiteral("12");
        c.categoriaId = 3;
        c.fornecedorId = 2;
        c.unidade = QStringLiteral("xyz");
        const QJsonObject body = draft(c).toJson();
        QCOMPARE(body.value("preco_atacado").toDouble(), 4.5);
        QCOMPARE(body.value("qtd_minima_atacado"), QJsonValue(12));
        QCOMPARE(body.value("categoria_id"), QJsonValue(3));
        QCOMPARE(body.value("fornecedor_id"), QJsonValue(2));
        QCOMPARE(body.value("unidade").toString(), QStringLiteral("xyz"));
    }

    // When the user cannot see the cost, the stored cost is sent back exactly, 4.567 with no
    // rounding to cents; a new product with no stored cost sends 0.0.
    void costOfSomebodyWhoCannotSeeIt_data() {
        QTest::addColumn<std::optional<double>>("guardado");
        QTest::addColumn<double>("enviado");
        QTest::newRow("edited product keeps its exact cost") << std::optional<double>(4.567) << 4.567;
        QTest::newRow("new product") << std::optional<double>() << 0.0;
    }

    void costOfSomebodyWhoCannotSeeIt() {
        QFETCH(std::optional<double>, guardado);
        QFETCH(double, enviado);
        Campos c = novo();
        c.custoVisivel = false;
        c.precoCusto = QString(); // never checked, never read
        c.custoGuardado = guardado;
        QVERIFY(validar(c).isEmpty());
        QCOMPARE(draft(c).toJson().value("preco_custo").toDouble(), enviado);
    }

    // For a combo, combo_itens is sent even when empty. Each component keeps only its id as
    // produto_id and its quantity as quantidade, dropping name and price, and both stock fields go
    // out as 0.
    void comboBody() {
        Campos c = novo();
        c.isCombo = true;
        QCOMPARE(draft(c).toJson().value("combo_itens").toArray(),
                 QJsonArray()); // a combo without components
        c.componentes = {{4, QStringLiteral("Cafe"), 1.0, 17.9}, {8, QStringLiteral("Leite"), 2.5, 5.29}};
        const QJsonObject body = draft(c).toJson();
        QCOMPARE(body.value("is_combo"), QJsonValue(true));
        QCOMPARE(body.value("estoque_atual"), QJsonValue(0));
        QCOMPARE(body.value("estoque_minimo"), QJsonValue(0));
        QCOMPARE(body.value("combo_itens").toArray(),
                 (QJsonArray{QJsonObject{{"produto_id", 4}, {"quantidade", 1.0}},
                             QJsonObject{{"produto_id", 8}, {"quantidade", 2.5}}}));
        c.isCombo = false; // the list stays, but is not sent
        QVERIFY(!draft(c).toJson().contains("combo_itens"));
    }

    void componentSums() {
        const QList<ComboComponente> lista{{1, QStringLiteral("A"), 2.0, 5.0},
                                           {2, QStringLiteral("B"), 1.0, 3.5}};
        // 2 × 5.00 + 1 × 3.50 = 13.50; reais writes "R$ " followed by two decimals with a point.
        QCOMPARE(reais(somaComponentes(lista)), QStringLiteral("R$ 13.50"));
        QCOMPARE(reais(totalDaLinha(lista.at(0))), QStringLiteral("R$ 10.00"));
        QCOMPARE(reais(totalDaLinha(lista.at(1))), QStringLiteral("R$ 3.50"));
        // Summed in cents: ten lines of 0.10 are exactly 1.00.
        QCOMPARE(reais(somaComponentes(QList<ComboComponente>(10, {1, QStringLiteral("x"), 1.0, 0.1}))),
                 QStringLiteral("R$ 1.00"));
        // An empty list sums to 0.0.
        QCOMPARE(somaComponentes({}), 0.0);
    }

    // quantidadeDigitada reads a comma as the decimal point. Empty, unreadable and zero give no
    // quantity, so zero counts as no quantity here, unlike a sale price of zero, which validar
    // accepts.
    void typedQuantity_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<std::optional<double>>("quantidade");
        QTest::newRow("comma") << "2,5" << std::optional<double>(2.5);
        QTest::newRow("whole") << "3" << std::optional<double>(3.0);
        QTest::newRow("empty") << "" << std::optional<double>();
        QTest::newRow("zero") << "0" << std::optional<double>();
        QTest::newRow("lone point") << "." << std::optional<double>();
    }

    void typedQuantity() {
        QFETCH(QString, texto);
        QFETCH(std::optional<double>, quantidade);
        QCOMPARE(quantidadeDigitada(texto), quantidade);
    }
};

TAREVO_TEST_GUILESS_MAIN(TestProdutoFormRules)

} // namespace tst_produto_form_rules

#include "tst_produto_form_rules.moc"
