/*
 * Checks the checkout's pure rules without opening a window. These are reading scale settings from
 * a list of Configuracao entries through BalancaConfig::ler, showing and clamping return
 * quantities, building a NovaDevolucao from a sale's JSON and turning its ticked lines into a
 * request document, and the wording of the selection count and the sale date. Most tests are
 * data-driven: each *_data slot declares columns and named rows, and the matching slot QFETCHes
 * one row per run, so a failure is reported by its row name. itemsFromTheSaleAndTheirTotals
 * instead takes one object through a chain of calls, and each step depends on the one before.
 */
#include <QJsonArray>
#include <QTest>

#include "helpers/money.h"
#include "models/configuracao.h"
#include "models/devolucao_documento.h"
#include "models/nova_devolucao.h"
#include "models/venda_documento.h"
#include "screens/pdv/balanca_config.h"
#include "screens/pdv/troca_devolucao_textos.h"
#include "test_main.h"

// Registers ScaleProtocol as a metatype so it can be a QTest data column and be read back with
// QFETCH.
Q_DECLARE_METATYPE(ScaleProtocol)

namespace tst_pdv_rules {

// Builds one settings entry; passing std::nullopt gives a key that is present but has no value,
// the case the null value row covers.
Configuracao entrada(const QString &chave, std::optional<QString> valor) {
    Configuracao c;
    c.chave = chave;
    c.valor = std::move(valor);
    return c;
}

// The checkout's scale settings and the exchange dialog's item rules, without a window.
class TestPdvRules : public QObject {
    Q_OBJECT
private slots:
    // Each row gives the entries read, whether the scale counts as configured, whether simulator
    // mode is on, and the protocol expected. Rows without balanca_protocolo all expect the same
    // fallback protocol.
    void scaleSettings_data() {
        QTest::addColumn<QList<Configuracao>>("entradas");
        QTest::addColumn<bool>("configurada");
        QTest::addColumn<bool>("simulador");
        QTest::addColumn<ScaleProtocol>("protocolo");
        using L = QList<Configuracao>;
        QTest::newRow("nothing") << L{} << false << false << ScaleProtocol::toledo;
        // Simulator on with no port still counts as configured.
        QTest::newRow("simulator 1") << L{entrada("balanca_simulador", "1")} << true << true
                                     << ScaleProtocol::toledo;
        QTest::newRow("simulator true")
            << L{entrada("balanca_simulador", "true")} << true << true << ScaleProtocol::toledo;
        // Only the listed spellings switch the simulator on: TRUE leaves it off and, with no port,
        // the scale unconfigured.
        QTest::newRow("simulator TRUE is off")
            << L{entrada("balanca_simulador", "TRUE")} << false << false << ScaleProtocol::toledo;
        // An empty port string counts as no port, even alongside a simulator entry.
        QTest::newRow("empty port") << L{entrada("balanca_porta", ""), entrada("balanca_simulador", "0")}
                                    << false << false << ScaleProtocol::toledo;
        QTest::newRow("port and elgin")
            << L{entrada("balanca_porta", "COM3"), entrada("balanca_protocolo", "elgin")} << true << false
            << ScaleProtocol::elgin;
        // With duplicate keys the earlier entry's value is the one read, so the second protocol is
        // ignored.
        QTest::newRow("first entry wins")
            << L{entrada("balanca_protocolo", "filizola"), entrada("balanca_protocolo", "elgin"),
                 entrada("balanca_porta", "COM1")}
            << true << false << ScaleProtocol::filizola;
        // A port key whose value is nullopt counts as no port.
        QTest::newRow("null value") << L{entrada("balanca_porta", std::nullopt)} << false << false
                                    << ScaleProtocol::toledo;
    }

    void scaleSettings() {
        QFETCH(QList<Configuracao>, entradas);
        QFETCH(bool, configurada);
        QFETCH(bool, simulador);
        QFETCH(ScaleProtocol, protocolo);
        const BalancaConfig config = BalancaConfig::ler(entradas);
        QCOMPARE(config.configurada(), configurada);
        QCOMPARE(config.simulador, simulador);
        QCOMPARE(config.protocolo, protocolo);
    }

    // Whole numbers drop the decimal point and fractions keep only the digits they need. 0.1 + 0.2
    // is 0.30000000000000004 as a double, yet it must show as 0.3.
    void quantityText_data() {
        QTest::addColumn<double>("quantidade");
        QTest::addColumn<QString>("texto");
        QTest::newRow("whole") << 3.0 << "3";
        QTest::newRow("half keeps its fraction") << 2.5 << "2.5";
        QTest::newRow("grams") << 0.125 << "0.125";
        QTest::newRow("two decimals") << 1.25 << "1.25";
        QTest::newRow("zero") << 0.0 << "0";
        QTest::newRow("float noise") << 0.1 + 0.2 << "0.3";
    }

    void quantityText() {
        QFETCH(double, quantidade);
        QFETCH(QString, texto);
        QCOMPARE(devolucao::fmtQtd(quantidade), texto);
    }

    // The typed text goes through parseBrDoubleOrZero and then limitar. Together they read a comma
    // as the decimal separator (1,5 gives 1.5) and cut anything above quantidadeDisponivel down to
    // it (10 with 4 available gives 4). Letters, a negative, an empty string and the overflowing
    // 1e400 all end as 0.
    void typedQuantityIsKeptInRange_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("disponivel");
        QTest::addColumn<double>("stored");
        QTest::newRow("more than available") << "10" << 4.0 << 4.0;
        QTest::newRow("comma fraction") << "1,5" << 4.0 << 1.5;
        QTest::newRow("letters") << "abc" << 4.0 << 0.0;
        QTest::newRow("negative") << "-2" << 4.0 << 0.0;
        QTest::newRow("empty") << "" << 2.5 << 0.0;
        QTest::newRow("huge") << "1e400" << 2.5 << 0.0;
    }

    void typedQuantityIsKeptInRange() {
        QFETCH(QString, typed);
        QFETCH(double, disponivel);
        QFETCH(double, stored);
        ItemDevolucao item;
        item.quantidadeDisponivel = disponivel;
        QCOMPARE(item.limitar(parseBrDoubleOrZero(typed)), stored);
    }

    // Follows one return in the Pdv flow: setVenda makes an ItemDevolucao per sale line, alternar
    // ticks a line, limitarQuantidade changes a line's quantity and documento builds the request
    // from ticked lines. itens is read once by reference, so later checks see what each call
    // changed.
    void itemsFromTheSaleAndTheirTotals() {
        // The lines differ on purpose: a price sent as a string, an id sent as a string with no
        // description and nothing available, a plain line, and a line with no
        // quantidade_disponivel at all.
        const QJsonArray linhas{
            QJsonObject{{"produto_id", 13},
                        {"produto_descricao", "Banana"},
                        {"preco_unitario", "6.98"},
                        {"quantidade", 2.5},
                        {"quantidade_devolvida", 0},
                        {"quantidade_disponivel", 2.5}},
            QJsonObject{{"produto_id", "1"},
                        {"preco_unitario", 27.9},
                        {"quantidade", 2},
                        {"quantidade_disponivel", 0}},
            QJsonObject{
                {"produto_id", 5}, {"preco_unitario", 3.5}, {"quantidade", 2}, {"quantidade_disponivel", 2}},
            // Without the server's figure nothing may come back at the checkout.
            QJsonObject{{"produto_id", 6}, {"preco_unitario", 1.0}, {"quantidade", 4}}};
        NovaDevolucao devolucao(NovaDevolucao::Fluxo::Pdv);
        devolucao.setVenda(VendaDocumento::fromJson({{"id", 7}, {"itens", linhas}}));
        const QList<ItemDevolucao> &itens = devolucao.itens();
        QCOMPARE(itens.size(), 4);
        // The price arrived as the string "6.98" and is still read as the number.
        QCOMPARE(itens[0].precoUnitario, 6.98);
        QVERIFY(!itens[0].selecionado);
        // A missing produto_descricao gives the default text, and the id sent as the string "1"
        // reads as 1.
        QCOMPARE(itens[1].descricao, QStringLiteral("Produto"));
        QCOMPARE(itens[1].produtoId, 1);
        QVERIFY(itens[1].totalmenteDevolvido());
        QVERIFY(itens[3].totalmenteDevolvido());
        QCOMPARE(devolucao.selecionados(), 0);

        // Ticked, a line comes back whole; a line with nothing left is never ticked.
        devolucao.alternar(0);
        QCOMPARE(itens[0].quantidade, 2.5);
        // Lowers the ticked banana line from 2.5 to 1.0; that 1.0 is the quantity sent below.
        devolucao.limitarQuantidade(0, 1.0);
        devolucao.alternar(1);
        QVERIFY(!itens[1].selecionado);
        devolucao.alternar(2);
        QCOMPARE(devolucao.selecionados(), 2);
        // Sum of price times quantity over ticked lines: 6.98 × 1.0 + 3.5 × 2 = 6.98 + 7.0.
        QCOMPARE(devolucao.valorTotal(), 6.98 + 7.0);
        devolucao.limitarQuantidade(2, 0.0);
        QCOMPARE(devolucao.valorTotal(), 6.98); // a zero quantity adds nothing but still counts
        QCOMPARE(devolucao.selecionados(), 2);

        // The three strings fill the document's tipo, motivo and forma_restituicao alongside
        // venda_id and itens.
        const QJsonObject doc = devolucao.documento("troca", "Outro motivo", "dinheiro").toJson();
        // QJsonObject::keys returns keys in sorted order, so this checks the exact set of five
        // keys, not the order they were inserted.
        QCOMPARE(doc.keys(), QStringList({"forma_restituicao", "itens", "motivo", "tipo", "venda_id"}));
        QCOMPARE(doc["venda_id"].toInteger(), 7);
        const QJsonArray enviados = doc["itens"].toArray();
        // Only the two ticked lines are sent; the line set to 0.0 is still one of them.
        QCOMPARE(enviados.size(), 2);
        // Each sent item also carries estado_produto "novo" and retorna_estoque true, though this
        // test sets neither.
        QCOMPARE(enviados[0].toObject(), (QJsonObject{{"produto_id", 13},
                                                      {"quantidade", 1.0},
                                                      {"estado_produto", "novo"},
                                                      {"retorna_estoque", true}}));
        QCOMPARE(enviados[1]["produto_id"].toInteger(), 5);
        QCOMPARE(enviados[1]["quantidade"].toDouble(), 0.0);
    }

    // Singular wording only for exactly 1; zero takes the plural.
    void selectedText_data() {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("texto");
        QTest::newRow("none") << 0 << "0 itens selecionados";
        QTest::newRow("one") << 1 << "1 item selecionado";
        QTest::newRow("two") << 2 << "2 itens selecionados";
    }

    void selectedText() {
        QFETCH(int, n);
        QFETCH(QString, texto);
        QCOMPARE(devolucao::textoSelecionados(n), texto);
    }

    // The text's own date and clock fields are re-shown with the given pattern. A -03:00, Z or
    // +0530 suffix is not converted into local time, a bare date gets 00:00, and unreadable or
    // empty text comes back unchanged.
    void saleDateShownAsWritten_data() {
        QTest::addColumn<QString>("iso");
        QTest::addColumn<QString>("shown");
        QTest::newRow("local") << "2025-01-06T10:15:00"
                               << "06/01/2025 10:15";
        QTest::newRow("offset kept") << "2025-01-06T10:15:00-03:00"
                                     << "06/01/2025 10:15";
        QTest::newRow("utc kept") << "2025-01-06T23:50:00Z"
                                  << "06/01/2025 23:50";
        QTest::newRow("compact offset") << "2025-01-06T10:15:00+0530"
                                        << "06/01/2025 10:15";
        QTest::newRow("date alone") << "2025-01-06"
                                    << "06/01/2025 00:00";
        QTest::newRow("unreadable") << "ontem"
                                    << "ontem";
        QTest::newRow("empty") << ""
                               << "";
    }

    void saleDateShownAsWritten() {
        QFETCH(QString, iso);
        QFETCH(QString, shown);
        QCOMPARE(devolucao::dataComoEscrita(iso, QStringLiteral("dd/MM/yyyy HH:mm")), shown);
    }
};

TAREVO_TEST_GUILESS_MAIN(TestPdvRules)

} // namespace tst_pdv_rules

#include "tst_pdv_rules.moc"
