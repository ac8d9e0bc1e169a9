/*
 * Checks how the model records read server JSON with fromJson and what their toJson writers send.
 * Numbers and ids may arrive as text, missing fields fall back to fixed defaults, and some fields
 * are strict and throw FormatException. Nested lists fail as a whole on a bad element. Derived
 * rules are checked too: effective stock, the low-stock test, the settled and due states of
 * accounts and instalments, the deletion message and the consignment partner. The object helper
 * aborts on malformed test JSON, so a typo cannot pass as an empty object.
 */
#include "helpers/json_readers.h"
#include "models/caixa.h"
#include "models/caixa_movimento.h"
#include "models/categoria.h"
#include "models/cliente.h"
#include "models/compra.h"
#include "models/configuracao.h"
#include "models/consignacao.h"
#include "models/conta.h"
#include "models/conta_draft.h"
#include "models/crediario_parcela.h"
#include "models/exclusao.h"
#include "models/fornecedor.h"
#include "models/movimento_estoque_draft.h"
#include "models/ordem_servico.h"
#include "models/produto.h"
#include "models/servico.h"
#include "models/venda.h"
#include "models/venda_documento.h"
#include "test_main.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

// Registers the enum with the meta-type system so accountKinds can take it as a column.
Q_DECLARE_METATYPE(Conta::Natureza)

namespace tst_records {

QJsonObject object(const char *json) {
    QJsonParseError error;
    // The parse error is captured so a typo in a test literal can be caught here and not turn into
    // an empty object.
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    // qFatal stops the whole run. An empty object from a typo would otherwise satisfy the rows
    // that test defaults.
    if (error.error != QJsonParseError::NoError) qFatal("bad test JSON: %s", json);
    return doc.object();
}

QJsonValue list(const char *json) {
    // Unlike object, this has no error check: invalid text gives an empty array.
    return QJsonDocument::fromJson(json).array();
}

class TstRecords : public QObject {
    Q_OBJECT

private slots:
    void caixaReadsTextsAndDefaults() {
        // The id "15" and the balance "1234.5" arrive as text and are read as numbers.
        const Caixa c = Caixa::fromJson(object(R"({"id": "15", "saldo_atual": "1234.5"})"));
        QCOMPARE(c.id, qint64(15));
        QCOMPARE(c.saldoAtual, 1234.5);
        QCOMPARE(c.nome, QString());
        // A missing nome stays a null QString, and a missing status defaults to "fechado".
        QCOMPARE(c.status, QStringLiteral("fechado"));
        QVERIFY(c.isFechado() && !c.isAberto());

        // Text with thousands separators and a comma decimal gives 0, as in the number reader.
        QCOMPARE(Caixa::fromJson(object(R"({"saldo_atual": "1.234,50"})")).saldoAtual, 0.0);
        QVERIFY(Caixa::fromJson(object(R"({"status": "aberto"})")).isAberto());
        const Caixa other = Caixa::fromJson(object(R"({"status": "bloqueado"})"));
        // An unknown status is neither open nor closed; the two checks are separate comparisons,
        // not negations of each other.
        QVERIFY(!other.isAberto() && !other.isFechado());
    }

    void vendaAndMovimento() {
        const Venda v = Venda::fromJson(
            object(R"({"id": 7.5, "total_itens": " 3 ", "criado_em": "2024-05-10T13:00:00"})"));
        QCOMPARE(v.id, qint64(0));
        QCOMPARE(v.totalItens, qint64(3));
        // The defaults are tipo "Venda" and status "finalizada", and a missing formaPagamento
        // leaves its optional empty.
        QCOMPARE(v.tipo, QStringLiteral("Venda"));
        QCOMPARE(v.status, QStringLiteral("finalizada"));
        QVERIFY(!v.formaPagamento);
        // criadoEm keeps the raw text, not a parsed date.
        QCOMPARE(v.criadoEm, QStringLiteral("2024-05-10T13:00:00"));

        const CaixaMovimento m =
            CaixaMovimento::fromJson(object(R"({"tipo": "sangria", "valor": "50", "descricao": null})"));
        QCOMPARE(m.tipo, QStringLiteral("sangria"));
        QCOMPARE(m.valor, 50.0);
        QVERIFY(!m.descricao);
        QCOMPARE(m.criadoEm, QString());
    }

    // The Categoria id is strict: an absent id or letters throw FormatException instead of giving
    // 0.
    void categoriaId_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<qint64>("id"); // -1: the reader fails
        QTest::newRow("integer") << QByteArray(R"({"id": 12, "nome": "Bebidas", "ativo": 1})") << qint64(12);
        QTest::newRow("text") << QByteArray(R"({"id": "12"})") << qint64(12);
        QTest::newRow("absent") << QByteArray(R"({"nome": "Bebidas"})") << qint64(-1);
        QTest::newRow("letters") << QByteArray(R"({"id": "abc"})") << qint64(-1);
    }
    void categoriaId() {
        QFETCH(QByteArray, json);
        QFETCH(qint64, id);
        if (id < 0) {
            QVERIFY_THROWS_EXCEPTION(FormatException, Categoria::fromJson(object(json)));
            return;
        }
        QCOMPARE(Categoria::fromJson(object(json)).id, id);
    }

    void categoriaListFailsAsAWhole() {
        const QJsonValue answer = list(R"([{"id": 1, "nome": "A"}, {"id": "abc", "nome": "B"}])");
        // One bad element in the second position fails the whole readRecords call; no partial list
        // comes back.
        QVERIFY_THROWS_EXCEPTION(FormatException, json::readRecords<Categoria>(answer));
    }

    void writersOfSharedRecords() {
        const Categoria cat = Categoria::fromJson(object(R"({"id": 3, "nome": "Doces", "ativo": "1"})"));
        // The text "1" for ativo is read as true and written back as JSON true, and this writer
        // includes the id.
        QCOMPARE(cat.toJson(), object(R"({"id": 3, "nome": "Doces", "ativo": true})"));

        const Configuracao cfg =
            Configuracao::fromJson(object(R"({"id": 2, "chave": "tema_modo", "valor": "dark"})"));
        // Configuracao writes grupo and descricao as null when the answer had neither.
        QCOMPARE(
            cfg.toJson(),
            object(R"({"id": 2, "chave": "tema_modo", "valor": "dark", "grupo": null, "descricao": null})"));

        const Cliente cli = Cliente::fromJson(object(
            R"({"id": 9, "nome": "Ana", "cpf_cnpj": "123", "limite_credito": "150.5", "ativo": true, "is_vendedora": "1"})"));
        // A missing tipo_pessoa defaults to "F", and the text "1" sets isVendedora.
        QCOMPARE(cli.tipoPessoa, QStringLiteral("F"));
        QVERIFY(cli.isVendedora);
        const QJsonObject written = cli.toJson();
        // The Cliente writer leaves out id and writes 16 keys: an absent field such as email goes
        // as null, and the text "150.5" goes as the number 150.5.
        QVERIFY(!written.contains(QLatin1String("id")));
        QCOMPARE(written.size(), 16);
        QCOMPARE(written.value(QLatin1String("cpf_cnpj")), QJsonValue(QStringLiteral("123")));
        QVERIFY(written.value(QLatin1String("email")).isNull());
        QCOMPARE(written.value(QLatin1String("limite_credito")), QJsonValue(150.5));
        QCOMPARE(written.value(QLatin1String("is_vendedora")), QJsonValue(true));
    }

    // A numeric zero for either wholesale field counts as unset, while the text "0" counts as set
    // to 0. A fractional minimum such as 2.5 counts as set but holds 0.
    void produtoWholesale_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("hasPreco");
        QTest::addColumn<double>("preco");
        QTest::addColumn<bool>("hasMinimo");
        QTest::addColumn<qint64>("minimo");
        QTest::newRow("absent") << QByteArray("{}") << false << 0.0 << false << qint64(0);
        QTest::newRow("null") << QByteArray(R"({"preco_atacado": null, "qtd_minima_atacado": null})") << false
                              << 0.0 << false << qint64(0);
        QTest::newRow("number zero") << QByteArray(R"({"preco_atacado": 0, "qtd_minima_atacado": 0.0})")
                                     << false << 0.0 << false << qint64(0);
        QTest::newRow("text zero") << QByteArray(R"({"preco_atacado": "0", "qtd_minima_atacado": "0"})")
                                   << true << 0.0 << true << qint64(0);
        QTest::newRow("fractional minimum")
            << QByteArray(R"({"preco_atacado": 8.9, "qtd_minima_atacado": 2.5})") << true << 8.9 << true
            << qint64(0);
        QTest::newRow("values") << QByteArray(R"({"preco_atacado": "7.5", "qtd_minima_atacado": "6"})")
                                << true << 7.5 << true << qint64(6);
    }
    void produtoWholesale() {
        QFETCH(QByteArray, json);
        QFETCH(bool, hasPreco);
        QFETCH(double, preco);
        QFETCH(bool, hasMinimo);
        QFETCH(qint64, minimo);
        const Produto p = Produto::fromJson(object(json));
        QCOMPARE(p.precoAtacado.has_value(), hasPreco);
        QCOMPARE(p.precoAtacado.value_or(0.0), preco);
        QCOMPARE(p.qtdMinimaAtacado.has_value(), hasMinimo);
        QCOMPARE(p.qtdMinimaAtacado.value_or(0), minimo);
    }

    // A quote's line: a whole number, else 1, never a count the number does not hold.
    void vendaItemWholesaleMinimum_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<qint64>("minimo");
        // A whole number or padded whole text gives that count.
        QTest::newRow("whole") << QByteArray(R"({"qtd_minima_atacado": 6})") << qint64(6);
        QTest::newRow("whole text") << QByteArray(R"({"qtd_minima_atacado": " 6 "})") << qint64(6);
        // Anything else gives 1, including fractions, words and values beyond qint64 either way,
        // so qtdMinimaAtacado always holds a value.
        QTest::newRow("fraction") << QByteArray(R"({"qtd_minima_atacado": 2.5})") << qint64(1);
        QTest::newRow("no number") << QByteArray(R"({"qtd_minima_atacado": "seis"})") << qint64(1);
        QTest::newRow("beyond a count") << QByteArray(R"({"qtd_minima_atacado": 1e98})") << qint64(1);
        QTest::newRow("below a count") << QByteArray(R"({"qtd_minima_atacado": -1e30})") << qint64(1);
        QTest::newRow("text beyond a count")
            << QByteArray(R"({"qtd_minima_atacado": "111111111111111111111111"})") << qint64(1);
    }
    void vendaItemWholesaleMinimum() {
        QFETCH(QByteArray, json);
        QFETCH(qint64, minimo);
        QCOMPARE(VendaItem::fromJson(object(json)).qtdMinimaAtacado, std::optional<qint64>(minimo));
    }

    // Without is_combo, effective stock is estoque_atual (4.5), and estoque_disponivel (9) is
    // ignored. The unidade defaults to "un".
    void produtoStockAndCombo() {
        const Produto simples =
            Produto::fromJson(object(R"({"estoque_atual": "4.5", "estoque_disponivel": 9})"));
        QCOMPARE(simples.unidade, QStringLiteral("un"));
        QCOMPARE(simples.estoqueEfetivo(), 4.5);

        const Produto semDisponivel = Produto::fromJson(object(R"({"is_combo": true, "estoque_atual": 40})"));
        // A combo uses estoque_disponivel, and a missing one gives 0 even though estoque_atual is
        // 40.
        QCOMPARE(semDisponivel.estoqueEfetivo(), 0.0);
        // is_combo alone, without combo_itens, leaves the item list as an empty optional.
        QVERIFY(!semDisponivel.comboItens);

        const Produto combo = Produto::fromJson(object(R"({
            "id": 5, "descricao": "Kit", "is_combo": 1, "estoque_atual": 40, "estoque_disponivel": "3",
            "combo_itens": [
                {"produto_id": 1, "produto_descricao": null, "descricao": "Cafe", "quantidade": 2, "preco_venda": "2.5"},
                {"produto_id": "2", "quantidade": "1.5", "produto_preco_venda": 4, "preco_venda": 9}
            ]})"));
        QCOMPARE(combo.estoqueEfetivo(), 3.0);
        QCOMPARE(combo.comboItens->size(), 2);
        const ComboItemInfo &cafe = combo.comboItens->at(0);
        // The first item has a null produto_descricao, so descricao "Cafe" is used. Its
        // preco_venda is the text "2.5".
        QCOMPARE(cafe.descricao, QStringLiteral("Cafe"));
        QCOMPARE(cafe.precoVenda, 2.5);
        const ComboItemInfo &segundo = combo.comboItens->at(1);
        QCOMPARE(segundo.produtoId, qint64(2));
        // Without either description key the item's descricao stays empty.
        QCOMPARE(segundo.descricao, QString());
        QCOMPARE(segundo.quantidade, 1.5);
        // With both produto_preco_venda 4 and preco_venda 9 present, produto_preco_venda wins,
        // giving 4.0.
        QCOMPARE(segundo.precoVenda, 4.0);

        // combo_itens that is a list of numbers, or a bare object, throws.
        QVERIFY_THROWS_EXCEPTION(FormatException, Produto::fromJson(object(R"({"combo_itens": [1, 2]})")));
        QVERIFY_THROWS_EXCEPTION(FormatException,
                                 Produto::fromJson(object(R"({"combo_itens": {"produto_id": 1}})")));
    }

    // The one low-stock rule behind the stock screen's status, the catalogue's counter and its cards.
    void lowStockRule_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("baixo");
        // Low means strictly below the minimum: 4.5 < 5 is low, while 5 against "5.0" is not.
        // Absent stock reads as 0, so 0 < 5 is low.
        QTest::newRow("a fraction below the minimum")
            << R"({"estoque_atual": 4.5, "estoque_minimo": 5})" << true;
        QTest::newRow("a fraction above it") << R"({"estoque_atual": "5.5", "estoque_minimo": 5})" << false;
        QTest::newRow("equal to it") << R"({"estoque_atual": 5, "estoque_minimo": "5.0"})" << false;
        QTest::newRow("a fractional minimum") << R"({"estoque_atual": 2, "estoque_minimo": 2.25})" << true;
        QTest::newRow("none in stock") << R"({"estoque_minimo": 5})" << true;
        // -3 is below 0 yet not low, so a minimum of zero or less means no minimum rather than a
        // plain comparison.
        QTest::newRow("no minimum") << R"({"estoque_atual": -3, "estoque_minimo": 0})" << false;
        QTest::newRow("a negative minimum") << R"({"estoque_atual": -3, "estoque_minimo": -1})" << false;
    }

    void lowStockRule() {
        QFETCH(QString, json);
        QFETCH(bool, baixo);
        const Produto p = Produto::fromJson(object(json.toUtf8().constData()));
        QCOMPARE(p.abaixoDoMinimo(), baixo);
        // The free function on the two numbers must agree with the member for every row.
        QCOMPARE(abaixoDoMinimo(p.estoqueAtual, p.estoqueMinimo), baixo);
    }

    void produtoWriter() {
        Produto p = Produto::fromJson(object(R"({
            "id": 5, "descricao": "Arroz", "codigo_barras": "789", "categoria_id": 2, "categoria_nome": "Graos",
            "preco_custo": 3, "preco_venda": 5.5, "margem_lucro": 30, "ativo": true, "imagem_path": "a.png",
            "combo_itens": [{"produto_id": 1, "quantidade": 2}]})"));
        QJsonObject o = p.toJson();
        // Unset wholesale fields are written as 0.0 and 0, and an unset fornecedor_id as null.
        QCOMPARE(o.value(QLatin1String("preco_atacado")), QJsonValue(0.0));
        QCOMPARE(o.value(QLatin1String("qtd_minima_atacado")), QJsonValue(0));
        QVERIFY(o.value(QLatin1String("fornecedor_id")).isNull());
        QCOMPARE(o.value(QLatin1String("categoria_id")), QJsonValue(2));
        QCOMPARE(o.value(QLatin1String("is_combo")), QJsonValue(false));
        // A product that is not a combo sends is_combo false and no combo_itens key, although
        // items were read.
        QVERIFY(!o.contains(QLatin1String("combo_itens"))); // not a combo
        for (const char *unwritten : {"id", "categoria_nome", "fornecedor_nome", "margem_lucro", "ativo",
                                      "bloqueado", "imagem_path", "estoque_disponivel"})
            QVERIFY2(!o.contains(QLatin1String(unwritten)), unwritten);
        // 17 keys in all; the read-only fields listed above are never sent.
        QCOMPARE(o.size(), 17);

        p.isCombo = true;
        p.precoAtacado = 4.5;
        // Once isCombo is set, combo_itens is written from the items that were read, and the new
        // precoAtacado 4.5 replaces the 0.0.
        o = p.toJson();
        QCOMPARE(o.value(QLatin1String("preco_atacado")), QJsonValue(4.5));
        QCOMPARE(o.value(QLatin1String("combo_itens")),
                 QJsonValue(list(R"([{"produto_id": 1, "quantidade": 2}])")));
    }

    void dueDateRequired() {
        // The second row's null data_vencimento makes every reader below throw: both account kinds
        // and the instalment list.
        const QJsonValue answer = list(R"([
            {"id": 1, "data_vencimento": "2024-05-10"},
            {"id": 2, "data_vencimento": null}])");
        for (const Conta::Natureza natureza : {Conta::Natureza::Pagar, Conta::Natureza::Receber})
            QVERIFY_THROWS_EXCEPTION(
                FormatException,
                json::readRecords(answer, QStringLiteral("contas"),
                                  [natureza](const QJsonObject &o) { return Conta::fromJson(o, natureza); }));
        QVERIFY_THROWS_EXCEPTION(FormatException, json::readRecords<CrediarioParcela>(answer));
        // Unparseable due-date text also throws, because the due date is required.
        QVERIFY_THROWS_EXCEPTION(FormatException, Conta::fromJson(object(R"({"data_vencimento": "amanha"})"),
                                                                  Conta::Natureza::Pagar));

        // An unparseable data_pagamento leaves dataQuitacao empty instead of throwing. For Pagar
        // the text "4" in fornecedor_id becomes pessoaId, and a null compra_id leaves numero
        // empty.
        const Conta c = Conta::fromJson(object(R"({
            "data_vencimento": "2024-05-10", "data_pagamento": "ontem", "fornecedor_id": "4", "compra_id": null})"),
                                        Conta::Natureza::Pagar);
        QVERIFY(!c.dataQuitacao);
        QCOMPARE(c.pessoaId, std::optional<qint64>(4));
        QVERIFY(!c.numero);
        // The status defaults to "pendente".
        QCOMPARE(c.status, QStringLiteral("pendente"));

        // For Receber the recebimento keys fill the same fields. The Z time is read as UTC, and
        // "recebido" makes the account settled.
        const Conta r = Conta::fromJson(object(R"({
            "data_vencimento": "2024-05-10", "data_recebimento": "2024-05-12T10:00:00Z", "forma_recebimento": "pix",
            "cliente_id": 8, "venda_id": 30, "cliente_nome": "Ana", "status": "recebido"})"),
                                        Conta::Natureza::Receber);
        QCOMPARE(r.dataQuitacao, std::optional(QDateTime(QDate(2024, 5, 12), QTime(10, 0), Qt::UTC)));
        QCOMPARE(r.formaQuitacao, std::optional<QString>(QStringLiteral("pix")));
        QCOMPARE(r.pessoaId, std::optional<qint64>(8));
        QCOMPARE(r.numero, std::optional<qint64>(30));
        QCOMPARE(r.pessoaNome, std::optional<QString>(QStringLiteral("Ana")));
        QVERIFY(r.isQuitada() && !r.isPendente());
    }

    // The two kinds of account read, and their form sends, only their own names of the five keys, and
    // each has its own settled status.
    void accountKinds_data() {
        QTest::addColumn<Conta::Natureza>("natureza");
        QTest::addColumn<qint64>("pessoaId");
        QTest::addColumn<QString>("pessoaNome");
        QTest::addColumn<qint64>("numero");
        QTest::addColumn<QString>("forma");
        QTest::addColumn<QDate>("dia");
        QTest::addColumn<QString>("quitada");
        QTest::addColumn<QString>("outra");
        QTest::newRow("payable") << Conta::Natureza::Pagar << qint64(4) << "Atacado" << qint64(40) << "boleto"
                                 << QDate(2024, 5, 1) << "pago"
                                 << "recebido";
        QTest::newRow("receivable") << Conta::Natureza::Receber << qint64(8) << "Ana" << qint64(80) << "pix"
                                    << QDate(2024, 5, 2) << "recebido"
                                    << "pago";
    }
    void accountKinds() {
        QFETCH(Conta::Natureza, natureza);
        QFETCH(qint64, pessoaId);
        QFETCH(QString, pessoaNome);
        QFETCH(qint64, numero);
        QFETCH(QString, forma);
        QFETCH(QDate, dia);
        QFETCH(QString, quitada);
        QFETCH(QString, outra);
        // One row carries both kinds' keys with different values, so each expected column shows
        // which set the given Natureza picked.
        QJsonObject row = object(R"({
            "data_vencimento": "2024-05-10",
            "fornecedor_id": 4, "fornecedor_nome": "Atacado", "compra_id": 40, "forma_pagamento": "boleto",
            "data_pagamento": "2024-05-01",
            "cliente_id": 8, "cliente_nome": "Ana", "venda_id": 80, "forma_recebimento": "pix",
            "data_recebimento": "2024-05-02"})");
        row.insert(QLatin1String("status"), quitada);
        const Conta c = Conta::fromJson(row, natureza);
        QCOMPARE(c.natureza, natureza);
        QCOMPARE(c.pessoaId, std::optional(pessoaId));
        QCOMPARE(c.pessoaNome, std::optional(pessoaNome));
        QCOMPARE(c.numero, std::optional(numero));
        QCOMPARE(c.formaQuitacao, std::optional(forma));
        QCOMPARE(c.dataQuitacao->date(), dia);
        QVERIFY(c.isQuitada());
        // The other kind's settled word does not count, so "recebido" does not settle a payable
        // and "pago" does not settle a receivable.
        row.insert(QLatin1String("status"), outra);
        QVERIFY(!Conta::fromJson(row, natureza).isQuitada());

        const ContaDraft draft{.descricao = QStringLiteral("Aluguel"),
                               .dataVencimento = QDate(2024, 5, 10),
                               .valor = 1200,
                               .pessoaId = pessoaId,
                               .numero = numero};
        // The draft writes the date as an ISO date and puts pessoaId and numero under the kind's
        // own key names from Conta::chaves.
        const QJsonObject body = draft.toJson(natureza);
        const Conta::Chaves &k = Conta::chaves(natureza);
        QCOMPARE(body, (QJsonObject{{"descricao", "Aluguel"},
                                    {"data_vencimento", "2024-05-10"},
                                    {"valor", 1200},
                                    {k.pessoaId, pessoaId},
                                    {k.numero, numero}}));
        // Pins the table itself: a payable's person goes under fornecedor_id and a receivable's
        // under cliente_id.
        QCOMPARE(body.value(natureza == Conta::Natureza::Pagar ? "fornecedor_id" : "cliente_id"),
                 QJsonValue(pessoaId));
    }

    // A manual stock movement as sent: the quantity a floating number, positive either way, the notes
    // trimmed and only when not blank; the product's description, kept for finding a lost answer, never goes.
    void stockMovementDraft_data() {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("ocorrencia");
        QTest::addColumn<double>("quantidade");
        QTest::addColumn<QString>("observacoes");
        QTest::addColumn<QByteArray>("body");
        // 5.0 prints as 5 in compact form, yet the final check requires the stored value to be a
        // double.
        QTest::newRow("a whole quantity in")
            << "entrada"
            << "ajuste" << 5.0 << ""
            << QByteArray(R"({"ocorrencia":"ajuste","produto_id":13,"quantidade":5,"tipo":"entrada"})");
        QTest::newRow("a fraction out, notes trimmed")
            << "saida"
            << "devolucao" << 2.5 << "  Devolvido ao fornecedor \n"
            << QByteArray(R"({"observacoes":"Devolvido ao fornecedor","ocorrencia":"devolucao",)"
                          R"("produto_id":13,"quantidade":2.5,"tipo":"saida"})");
        // Notes that are only blanks, tabs and line breaks are left out of the body entirely.
        QTest::newRow("blank notes are left out")
            << "entrada"
            << "cadastro" << 1.25 << " \n\t "
            << QByteArray(R"({"ocorrencia":"cadastro","produto_id":13,"quantidade":1.25,"tipo":"entrada"})");
    }
    void stockMovementDraft() {
        QFETCH(QString, tipo);
        QFETCH(QString, ocorrencia);
        QFETCH(double, quantidade);
        QFETCH(QString, observacoes);
        QFETCH(QByteArray, body);
        const MovimentoEstoqueDraft draft{.produtoId = 13,
                                          .tipo = tipo,
                                          .ocorrencia = ocorrencia,
                                          .quantidade = quantidade,
                                          .observacoes = observacoes,
                                          .produtoDescricao = QStringLiteral("Banana Prata")};
        const QJsonObject json = draft.toJson();
        // produtoDescricao is set on every draft but never appears in any expected body.
        QCOMPARE(QJsonDocument(json).toJson(QJsonDocument::Compact), body);
        QVERIFY(json.value(QLatin1String("quantidade")).isDouble());
    }

    void dueStatus_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("vencimento");
        QTest::addColumn<bool>("atrasado");
        QTest::addColumn<bool>("venceHoje");
        // "today" is 2024-05-10 throughout
        QTest::newRow("due today, date only") << "pendente"
                                              << "2024-05-10" << false << true;
        // A time late on the due day still counts as due today, not overdue.
        QTest::newRow("due today, late hour") << "pendente"
                                              << "2024-05-10T23:59:00" << false << true;
        QTest::newRow("due yesterday") << "pendente"
                                       << "2024-05-09" << true << false;
        QTest::newRow("due last year, later month") << "pendente"
                                                    << "2023-12-31" << true << false;
        QTest::newRow("due tomorrow") << "pendente"
                                      << "2024-05-11" << false << false;
        // 01:00 at +03:00 is 22:00 UTC on the day before, so the UTC day is compared and the
        // account is overdue.
        QTest::newRow("UTC day is yesterday") << "pendente"
                                              << "2024-05-10T01:00:00+03:00" << true << false;
        // Paid or cancelled accounts are never overdue or due today, whatever the date.
        QTest::newRow("paid, overdue") << "pago"
                                       << "2024-05-01" << false << false;
        QTest::newRow("cancelled, today") << "cancelado"
                                          << "2024-05-10" << false << false;
    }
    void dueStatus() {
        QFETCH(QString, status);
        QFETCH(QString, vencimento);
        QFETCH(bool, atrasado);
        QFETCH(bool, venceHoje);
        // A fixed "today" passed in keeps the rows independent of the real clock.
        const QDate hoje(2024, 5, 10);
        QJsonObject o;
        o.insert(QLatin1String("status"), status);
        o.insert(QLatin1String("data_vencimento"), vencimento);

        const Conta pagar = Conta::fromJson(o, Conta::Natureza::Pagar);
        QCOMPARE(pagar.isAtrasado(hoje), atrasado);
        QCOMPARE(pagar.isVenceHoje(hoje), venceHoje);
        // For a payable only "pago" counts as settled.
        QCOMPARE(pagar.isQuitada(), status == QLatin1String("pago"));
        QCOMPARE(pagar.isCancelado(), status == QLatin1String("cancelado"));
        const Conta receber = Conta::fromJson(o, Conta::Natureza::Receber);
        QCOMPARE(receber.isAtrasado(hoje), atrasado);
        QCOMPARE(receber.isVenceHoje(hoje), venceHoje);
        // Instalments follow the same due rules as accounts, read from the same object.
        const CrediarioParcela parcela = CrediarioParcela::fromJson(o);
        QCOMPARE(parcela.isAtrasado(hoje), atrasado);
        QCOMPARE(parcela.isVenceHoje(hoje), venceHoje);
        QCOMPARE(parcela.isPendente(), status == QLatin1String("pendente"));
    }

    // With no argument the due checks use the current date, so a due date written as today must be
    // due today and not overdue.
    void dueStatusUsesTodayByDefault() {
        const QDate today = QDate::currentDate();
        QJsonObject o;
        o.insert(QLatin1String("data_vencimento"), today.toString(Qt::ISODate));
        const Conta c = Conta::fromJson(o, Conta::Natureza::Pagar);
        // Skips the check if the date changed between the two calls, so a run across midnight does
        // not fail.
        if (QDate::currentDate() == today) // not across midnight
            QVERIFY(c.isVenceHoje() && !c.isAtrasado());
    }

    void parcelaLabel() {
        const CrediarioParcela p = CrediarioParcela::fromJson(object(R"({
            "numero_parcela": 2, "total_parcelas": "6", "data_vencimento": "2024-06-10", "venda_numero": 1001})"));
        // The label joins the instalment number and the total, with the total read from the text
        // "6". The numeric venda_numero 1001 is kept as the text "1001".
        QCOMPARE(p.parcelaLabel(), QStringLiteral("2/6"));
        QCOMPARE(p.vendaNumero, std::optional<QString>(QStringLiteral("1001")));
    }

    void ativoFlags_data() {
        QTest::addColumn<QString>("literal");
        QTest::addColumn<bool>("servico");
        QTest::addColumn<bool>("fornecedor");
        // The two records differ on the text "1": Fornecedor reads it as active, Servico does not.
        // Both read the text "true" as inactive.
        QTest::newRow("true") << "true" << true << true;
        QTest::newRow("one") << "1" << true << true;
        QTest::newRow("text one") << "\"1\"" << false << true;
        QTest::newRow("text true") << "\"true\"" << false << false;
        QTest::newRow("zero") << "0" << false << false;
        QTest::newRow("absent") << "" << false << false;
    }
    void ativoFlags() {
        QFETCH(QString, literal);
        QFETCH(bool, servico);
        QFETCH(bool, fornecedor);
        const QByteArray json =
            literal.isEmpty() ? QByteArray("{}") : QStringLiteral("{\"ativo\": %1}").arg(literal).toUtf8();
        QCOMPARE(Servico::fromJson(object(json)).ativo, servico);
        QCOMPARE(Fornecedor::fromJson(object(json)).ativo, fornecedor);
    }

    // What a deletion came to: the screen shows the server's message, or its own text, in amber when the
    // record was only deactivated; a deletion whose answer was lost, as the look after it found the record.
    void exclusao_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("lida");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("inativado");
        // While lida is false, the server's message is used when it is text or a number (12 gives
        // "12"). Otherwise the first fallback "Removido" is used, even when the flag says
        // deactivated.
        QTest::newRow("only deactivated") << QByteArray(R"({"message":"Possui vendas","inativado":true})")
                                          << false << "Possui vendas" << true;
        QTest::newRow("flag as one") << QByteArray(R"({"inativado":1})") << false << "Removido" << true;
        QTest::newRow("flag as text one")
            << QByteArray(R"({"inativado":"1"})") << false << "Removido" << true;
        QTest::newRow("flag false") << QByteArray(R"({"message":"Excluido","inativado":false})") << false
                                    << "Excluido" << false;
        QTest::newRow("message null") << QByteArray(R"({"message":null})") << false << "Removido" << false;
        QTest::newRow("message a number") << QByteArray(R"({"message":12})") << false << "12" << false;
        QTest::newRow("empty answer") << QByteArray("{}") << false << "Removido" << false;
        // Only when lida is set does a deactivated record show the second fallback "Inativado".
        QTest::newRow("found deactivated by a look")
            << QByteArray(R"({"inativado":true})") << true << "Inativado" << true;
        QTest::newRow("found gone by a look") << QByteArray("{}") << true << "Removido" << false;
    }
    void exclusao() {
        QFETCH(QByteArray, json);
        QFETCH(bool, lida);
        QFETCH(QString, texto);
        QFETCH(bool, inativado);
        Exclusao e = Exclusao::fromJson(object(json.constData()));
        // lida is set after reading because the answer itself does not carry it.
        e.lida = lida;
        QCOMPARE(e.texto(QStringLiteral("Removido"), QStringLiteral("Inativado")), texto);
        QCOMPARE(e.inativado, inativado);
    }

    void compraItens() {
        const Compra semItens =
            Compra::fromJson(object(R"({"id": 1, "data_compra": "2024-05-10T09:00:00"})"));
        // Without itens the list is empty, and a missing fornecedor_id gives 0.
        QVERIFY(semItens.itens.isEmpty());
        QCOMPARE(semItens.fornecedorId, qint64(0));
        QCOMPARE(semItens.dataCompra, QStringLiteral("2024-05-10T09:00:00"));

        const Compra compra = Compra::fromJson(object(R"({"itens": [
            {"produto_id": 3, "produto_descricao": "Arroz", "quantidade": "10", "preco_unitario": 2.5, "total": 25}]})"));
        QCOMPARE(compra.itens.size(), 1);
        // The item writer drops produto_descricao and turns the text quantity "10" into the number
        // 10.
        QCOMPARE(compra.itens.first().toJson(),
                 object(R"({"produto_id": 3, "quantidade": 10, "preco_unitario": 2.5, "total": 25})"));

        // itens given as text throws.
        QVERIFY_THROWS_EXCEPTION(FormatException, Compra::fromJson(object(R"({"itens": "nenhum"})")));
    }

    void consignacao() {
        const Consignacao vazia = Consignacao::fromJson(object(R"({"id": 1})"));
        // The defaults are tipo "saida" and status "aberta", with itens, acertos and criadoEm all
        // empty optionals.
        QCOMPARE(vazia.tipo, QStringLiteral("saida"));
        QCOMPARE(vazia.status, QStringLiteral("aberta"));
        QVERIFY(!vazia.itens && !vazia.acertos && !vazia.criadoEm);
        QCOMPARE(vazia.parceiro(), QStringLiteral("Sem cliente"));

        // An "entrada" without fornecedor_nome shows "Sem fornecedor". An unknown tipo is treated
        // like "entrada", so a cliente_nome is ignored.
        QCOMPARE(Consignacao::fromJson(object(R"({"tipo": "entrada"})")).parceiro(),
                 QStringLiteral("Sem fornecedor"));
        QCOMPARE(Consignacao::fromJson(object(R"({"tipo": "outra", "cliente_nome": "Ana"})")).parceiro(),
                 QStringLiteral("Sem fornecedor"));
        QCOMPARE(
            Consignacao::fromJson(object(R"({"tipo": "entrada", "fornecedor_nome": "Dist"})")).parceiro(),
            QStringLiteral("Dist"));

        // An empty itens array is present and empty, unlike an absent one. A settlement's
        // unparseable criado_em leaves it empty instead of throwing.
        const Consignacao c = Consignacao::fromJson(object(R"({
            "cliente_nome": "Ana", "criado_em": "2024-05-10T08:30:00", "itens": [], "acertos": [
                {"valor_vendido": "120.5", "forma_pagamento": "pix", "criado_em": "sem data"}]})"));
        QCOMPARE(c.parceiro(), QStringLiteral("Ana"));
        QCOMPARE(c.criadoEm, std::optional(QDateTime(QDate(2024, 5, 10), QTime(8, 30), Qt::LocalTime)));
        QVERIFY(c.itens && c.itens->isEmpty());
        QCOMPARE(c.acertos->size(), 1);
        QCOMPARE(c.acertos->first().valorVendido, 120.5);
        QVERIFY(!c.acertos->first().criadoEm);

        const ConsignacaoItem item = ConsignacaoItem::fromJson(object(
            R"({"id": 4, "produto_id": 7, "quantidade": 3, "quantidade_vendida": 1, "preco_unitario": "9.9"})"));
        // The item writer sends only produto_id, quantidade and preco_unitario; id and
        // quantidade_vendida are left out.
        QCOMPARE(item.toJson(), object(R"({"produto_id": 7, "quantidade": 3, "preco_unitario": 9.9})"));

        // A null element in acertos fails the whole record.
        QVERIFY_THROWS_EXCEPTION(FormatException, Consignacao::fromJson(object(R"({"acertos": [null]})")));
    }

    void fornecedorWriter() {
        const Fornecedor f = Fornecedor::fromJson(object(
            R"({"id": 3, "razao_social": "Dist LTDA", "cnpj": "12", "observacoes": null, "cep": 88000000, "ativo": 1})"));
        // The numeric cep is read as text.
        QCOMPARE(f.cep, std::optional<QString>(QStringLiteral("88000000")));
        const QJsonObject o = f.toJson();
        // 16 keys and no id. An absent inscricao_municipal and a null observacoes both go as null,
        // and the 1 for ativo goes as true.
        QCOMPARE(o.size(), 16);
        QVERIFY(!o.contains(QLatin1String("id")));
        QCOMPARE(o.value(QLatin1String("razao_social")), QJsonValue(QStringLiteral("Dist LTDA")));
        QCOMPARE(o.value(QLatin1String("cnpj")), QJsonValue(QStringLiteral("12")));
        QVERIFY(o.value(QLatin1String("observacoes")).isNull());
        QVERIFY(o.value(QLatin1String("inscricao_municipal")).isNull());
        QCOMPARE(o.value(QLatin1String("ativo")), QJsonValue(true));
    }

    void ordemServicoStatus() {
        const OrdemServico os =
            OrdemServico::fromJson(object(R"({"status": "em_andamento", "total": "80"})"));
        // Exactly one status check holds for "em_andamento", and the text "80" reads as the total.
        QVERIFY(os.isEmAndamento() && !os.isAberta() && !os.isFinalizada() && !os.isCancelada());
        QCOMPARE(os.total, 80.0);
        // Without a status an order is taken as open.
        QVERIFY(OrdemServico::fromJson(object("{}")).isAberta());
    }
};

TAREVO_TEST_GUILESS_MAIN(TstRecords)

} // namespace tst_records

#include "tst_records.moc"
