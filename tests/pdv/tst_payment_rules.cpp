/*
 * Checks the point of sale's payment rules as data-driven Qt tests. Rows cover how a new amount is
 * judged against a sale total, what remains and whether the sale is complete, and the cash share
 * and change. They also cover whether a store-credit position read from JSON allows a total, and
 * what a confirmation blocks or passes on. Two helpers turn each row's text into a Pagamentos list
 * and an optional amount, so every case is written as plain text. Amounts compared as qint64 are
 * cents, and the rows sit on the one- and two-cent edges and on binary fractions such as 0.1 +
 * 0.2.
 */
#include "models/formas_pagamento.h"
#include "pdv_metatypes.h"
#include "screens/pdv/payment_rules.h"
#include "test_main.h"

#include <QJsonDocument>
#include <QtTest>

namespace tst_payment_rules {

using namespace pagamento;

// "dinheiro:30 pix:70" as entries.
Pagamentos entradas(const QString &lista) {
    Pagamentos p;
    for (const QString &par : lista.split(u' ', Qt::SkipEmptyParts))
        p.adicionar({par.section(u':', 0, 0), par.section(u':', 1).toDouble()});
    return p;
}

std::optional<double> opcional(const QString &texto) {
    if (texto.isEmpty()) return std::nullopt;
    return texto.toDouble();
}

class TestPaymentRules : public QObject {
    Q_OBJECT

private slots:
    void labels();
    void newEntry_data();
    void newEntry();
    void remaining_data();
    void remaining();
    void change_data();
    void change();
    void creditPosition_data();
    void creditPosition();
    void confirmation_data();
    void confirmation();
    void entriesTravelAsTyped();
};

// Each of the register's own methods maps to its label. A code with no entry in doCaixa, such as
// "boleto", comes back unchanged as its own label.
void TestPaymentRules::labels() {
    QCOMPARE(FormasPagamento::rotuloOuCodigo(FormasPagamento::doCaixa(), "dinheiro"), "Dinheiro");
    QCOMPARE(FormasPagamento::rotuloOuCodigo(FormasPagamento::doCaixa(), "cartao_credito"), "Credito");
    QCOMPARE(FormasPagamento::rotuloOuCodigo(FormasPagamento::doCaixa(), "cartao_debito"), "Debito");
    QCOMPARE(FormasPagamento::rotuloOuCodigo(FormasPagamento::doCaixa(), "pix"), "Pix");
    QCOMPARE(FormasPagamento::rotuloOuCodigo(FormasPagamento::doCaixa(), "crediario"), "Crediario");
    QCOMPARE(FormasPagamento::rotuloOuCodigo(FormasPagamento::doCaixa(), "boleto"), "boleto");
}

// These rows fix the tolerance of avaliar: up to one cent over what remains is accepted, and two
// cents over is refused. For example, a total of 100 with 30 paid leaves 70, so 70.01 gives Aceito
// and 70.02 gives ExcedeRestante. Zero, negative and empty amounts are Ignorado rather than
// refused. A payment that is already complete still takes a one-cent entry.
void TestPaymentRules::newEntry_data() {
    QTest::addColumn<double>("total");
    QTest::addColumn<QString>("antes");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<Pagamentos::Valor>("esperado");
    QTest::newRow("the total") << 100.0 << ""
                               << "100" << Pagamentos::Valor::Aceito;
    QTest::newRow("a cent beyond") << 100.0 << ""
                                   << "100.01" << Pagamentos::Valor::Aceito;
    QTest::newRow("two cents beyond") << 100.0 << ""
                                      << "100.02" << Pagamentos::Valor::ExcedeRestante;
    QTest::newRow("part of it") << 100.0 << ""
                                << "30" << Pagamentos::Valor::Aceito;
    QTest::newRow("the rest after 30") << 100.0 << "dinheiro:30"
                                       << "70.01" << Pagamentos::Valor::Aceito;
    QTest::newRow("beyond the rest") << 100.0 << "dinheiro:30"
                                     << "70.02" << Pagamentos::Valor::ExcedeRestante;
    // In doubles, 0.1 + 0.2 is not exactly 0.3, so this row expects the remaining amount not to be
    // thrown off by that binary remainder.
    QTest::newRow("binary noise") << 0.3 << "pix:0.1"
                                  << "0.2" << Pagamentos::Valor::Aceito;
    QTest::newRow("zero") << 100.0 << ""
                          << "0" << Pagamentos::Valor::Ignorado;
    QTest::newRow("negative") << 100.0 << ""
                              << "-5" << Pagamentos::Valor::Ignorado;
    QTest::newRow("nothing readable") << 100.0 << ""
                                      << "" << Pagamentos::Valor::Ignorado;
    QTest::newRow("complete already") << 100.0 << "pix:100"
                                      << "0.01" << Pagamentos::Valor::Aceito;
    QTest::newRow("complete, two cents") << 100.0 << "pix:100"
                                         << "0.02" << Pagamentos::Valor::ExcedeRestante;
}

void TestPaymentRules::newEntry() {
    QFETCH(double, total);
    QFETCH(QString, antes);
    QFETCH(QString, valor);
    QFETCH(Pagamentos::Valor, esperado);
    // Builds the earlier entries from the row first, then asks avaliar only about the new amount
    // against the total.
    QCOMPARE(entradas(antes).avaliar(opcional(valor), total), esperado);
}

// faltante is counted in cents and never goes below zero. For example, 99.99 paid on 100 leaves 1,
// and an overpayment of one cent gives 0 and complete. A half-cent total of 99.995 paid with 100
// counts as complete, and a zero total with no entries is complete from the start.
void TestPaymentRules::remaining_data() {
    QTest::addColumn<double>("total");
    QTest::addColumn<QString>("lista");
    QTest::addColumn<qint64>("faltante");
    QTest::addColumn<bool>("completo");
    QTest::newRow("nothing paid") << 100.0 << "" << qint64(10000) << false;
    QTest::newRow("a cent missing") << 100.0 << "dinheiro:99.99" << qint64(1) << false;
    QTest::newRow("paid") << 100.0 << "dinheiro:30 pix:70" << qint64(0) << true;
    QTest::newRow("a cent over") << 100.0 << "pix:100.01" << qint64(0) << true;
    // 10.00 + 1.12 has to come to exactly 1112 cents against the 11.12 total, with no
    // floating-point shortfall left over.
    QTest::newRow("exact cash in two notes") << 11.12 << "dinheiro:10.00 dinheiro:1.12" << qint64(0) << true;
    QTest::newRow("tenths") << 0.3 << "pix:0.1 pix:0.2" << qint64(0) << true;
    QTest::newRow("half a cent in the total") << 99.995 << "pix:100" << qint64(0) << true;
    QTest::newRow("total zero") << 0.0 << "" << qint64(0) << true;
}

void TestPaymentRules::remaining() {
    QFETCH(double, total);
    QFETCH(QString, lista);
    QFETCH(qint64, faltante);
    QFETCH(bool, completo);
    const Pagamentos p = entradas(lista);
    QCOMPARE(p.faltante(total).value(), faltante);
    QCOMPARE(p.completo(total), completo);
    // textoDecimal has to print the same cents with two decimals, so 1 cent shows as "0.01" and
    // 10000 as "100.00".
    QCOMPARE(textoDecimal(p.faltante(total)), QString::number(faltante / 100.0, 'f', 2));
}

// dinheiro sums only the cash entries, in cents. troco is what was received minus that sum, and
// goes negative when short: 20 received against a 30 cash entry gives -1000. Nothing received
// counts as zero, which gives minus the whole cash share. With no cash entry, the change is 0
// whatever was received.
void TestPaymentRules::change_data() {
    QTest::addColumn<QString>("lista");
    QTest::addColumn<QString>("recebido");
    QTest::addColumn<qint64>("dinheiro");
    QTest::addColumn<qint64>("troco");
    QTest::newRow("exact") << "dinheiro:30 pix:70"
                           << "30" << qint64(3000) << qint64(0);
    QTest::newRow("quick 50 added to 30") << "dinheiro:30 pix:70"
                                          << "80" << qint64(3000) << qint64(5000);
    QTest::newRow("short") << "dinheiro:30 pix:70"
                           << "20" << qint64(3000) << qint64(-1000);
    QTest::newRow("nothing received") << "dinheiro:30"
                                      << "" << qint64(3000) << qint64(-3000);
    QTest::newRow("two cash entries") << "dinheiro:10 dinheiro:5"
                                      << "20" << qint64(1500) << qint64(500);
    QTest::newRow("exact in two notes") << "dinheiro:10.00 dinheiro:1.12"
                                        << "11.12" << qint64(1112) << qint64(0);
    QTest::newRow("no cash") << "pix:100"
                             << "150" << qint64(0) << qint64(0);
}

void TestPaymentRules::change() {
    QFETCH(QString, lista);
    QFETCH(QString, recebido);
    QFETCH(qint64, dinheiro);
    QFETCH(qint64, troco);
    const Pagamentos p = entradas(lista);
    QCOMPARE(p.dinheiro().value(), dinheiro);
    QCOMPARE(p.troco(opcional(recebido)).value(), troco);
}

// A limit of zero or below, or missing keys, allows any total. A positive limit allows the total
// only when the available amount covers it to the cent, so 99.99 available on 100 refuses. Numbers
// given as strings are read as numbers. bloqueado, given as true or as 1, refuses even when there
// is no limit.
void TestPaymentRules::creditPosition_data() {
    QTest::addColumn<QString>("json");
    QTest::addColumn<double>("total");
    QTest::addColumn<bool>("permite");
    QTest::newRow("no limit, nothing available")
        << R"({"limite_credito": 0, "limite_disponivel": 0})" << 100.0 << true;
    QTest::newRow("keys missing") << "{}" << 100.0 << true;
    QTest::newRow("negative limit") << R"({"limite_credito": -1, "limite_disponivel": 0})" << 100.0 << true;
    QTest::newRow("a cent short") << R"({"limite_credito": 500, "limite_disponivel": 99.99})" << 100.0
                                  << false;
    QTest::newRow("just enough") << R"({"limite_credito": 500, "limite_disponivel": 100})" << 100.0 << true;
    // A total computed as 0.1 + 0.2 against 0.3 available must still be allowed despite the binary
    // remainder.
    QTest::newRow("enough in tenths")
        << R"({"limite_credito": 500, "limite_disponivel": 0.3})" << 0.1 + 0.2 << true;
    QTest::newRow("numbers as text") << R"({"limite_credito": "500", "limite_disponivel": "150.5"})" << 150.5
                                     << true;
    QTest::newRow("blocked") << R"({"limite_credito": 500, "limite_disponivel": 500, "bloqueado": true})"
                             << 10.0 << false;
    QTest::newRow("blocked without limit") << R"({"limite_credito": 0, "bloqueado": 1})" << 10.0 << false;
    QTest::newRow("not blocked") << R"({"limite_credito": 0, "bloqueado": false})" << 10.0 << true;
}

void TestPaymentRules::creditPosition() {
    QFETCH(QString, json);
    QFETCH(double, total);
    QFETCH(bool, permite);
    QCOMPARE(LimiteCrediario::fromJson(QJsonDocument::fromJson(json.toUtf8()).object()).permite(total),
             permite);
}

// Each row states what confirmar decides from the total, the entries, the cash received, whether a
// customer is chosen and the credit position. Incompleto means the entries fall short.
// RecebidoInsuficiente means the cash received is below the cash share. SemCliente means store
// credit with no customer. SemLimite means the position is absent or does not allow the total.
// With Nenhum, valorRecebido carries the amount received, or the cash total when nothing or 0 was
// typed, and stays empty when there is no cash.
void TestPaymentRules::confirmation_data() {
    QTest::addColumn<double>("total");
    QTest::addColumn<QString>("lista");
    QTest::addColumn<QString>("recebido");
    QTest::addColumn<bool>("cliente");
    QTest::addColumn<QString>("limite"); // "" for none
    QTest::addColumn<Bloqueio>("bloqueio");
    QTest::addColumn<QString>("valorRecebido"); // "" for none
    QTest::addColumn<int>("parcelas");          // 0 for none

    QTest::newRow("incomplete") << 100.0 << "pix:50"
                                << "" << false << "" << Bloqueio::Incompleto << "" << 0;
    QTest::newRow("card") << 100.0 << "cartao_credito:100"
                          << "" << false << "" << Bloqueio::Nenhum << "" << 0;
    QTest::newRow("cash and pix, 80 received") << 100.0 << "dinheiro:30 pix:70"
                                               << "80" << false << "" << Bloqueio::Nenhum << "80" << 0;
    QTest::newRow("20 on a 30 cash entry")
        << 100.0 << "dinheiro:30 pix:70"
        << "20" << false << "" << Bloqueio::RecebidoInsuficiente << "" << 0;
    QTest::newRow("exact cash in two notes") << 11.12 << "dinheiro:10.00 dinheiro:1.12"
                                             << "11.12" << false << "" << Bloqueio::Nenhum << "11.12" << 0;
    QTest::newRow("nothing received is the cash total")
        << 100.0 << "dinheiro:100"
        << "" << false << "" << Bloqueio::Nenhum << "100" << 0;
    QTest::newRow("zero received is the cash total") << 100.0 << "dinheiro:100"
                                                     << "0" << false << "" << Bloqueio::Nenhum << "100" << 0;
    QTest::newRow("store credit without customer") << 100.0 << "crediario:100"
                                                   << "" << false << "" << Bloqueio::SemCliente << "" << 0;
    QTest::newRow("store credit, no position") << 100.0 << "crediario:100"
                                               << "" << true << "" << Bloqueio::SemLimite << "" << 0;
    // A 0/0 limit allows the sale, so this is the one row where the 3 instalments offered to
    // confirmar come back.
    QTest::newRow("store credit, limit 0/0")
        << 100.0 << "crediario:100"
        << "" << true << R"({"limite_credito": 0, "limite_disponivel": 0})" << Bloqueio::Nenhum << "" << 3;
    QTest::newRow("store credit, 99.99 left of 500")
        << 100.0 << "crediario:100"
        << "" << true << R"({"limite_credito": 500, "limite_disponivel": 99.99})" << Bloqueio::SemLimite << ""
        << 0;
    QTest::newRow("store credit, blocked")
        << 100.0 << "crediario:100"
        << "" << true << R"({"limite_credito": 500, "limite_disponivel": 500,
                                                  "bloqueado": true})"
        << Bloqueio::SemLimite << "" << 0;
    QTest::newRow("total zero, no entries") << 0.0 << ""
                                            << "" << false << "" << Bloqueio::Nenhum << "" << 0;
}

void TestPaymentRules::confirmation() {
    QFETCH(double, total);
    QFETCH(QString, lista);
    QFETCH(QString, recebido);
    QFETCH(bool, cliente);
    QFETCH(QString, limite);
    QFETCH(Bloqueio, bloqueio);
    QFETCH(QString, valorRecebido);
    QFETCH(int, parcelas);
    std::optional<LimiteCrediario> posicao;
    if (!limite.isEmpty())
        posicao = LimiteCrediario::fromJson(QJsonDocument::fromJson(limite.toUtf8()).object());

    // The final 3 is the instalment count offered to confirmar; rows expect it back only for store
    // credit that the position allows.
    const Confirmacao c = entradas(lista).confirmar(total, opcional(recebido), cliente, posicao, 3);
    QCOMPARE(c.bloqueio, bloqueio);
    QCOMPARE(c.valorRecebido, opcional(valorRecebido));
    QCOMPARE(c.parcelas, parcelas ? std::optional<int>(parcelas) : std::nullopt);
    // Every block except Nenhum must come with a message to show, and Nenhum must have none.
    QCOMPARE(mensagem(bloqueio).isEmpty(), bloqueio == Bloqueio::Nenhum);
}

// Removing index 2 drops the store-credit entry. Removing index 7, past the end, leaves the list
// as it was, so two entries remain. Each entry serialises to exactly the keys forma_pagamento and
// valor, with the amount as typed, so 70.5 stays 70.5.
void TestPaymentRules::entriesTravelAsTyped() {
    Pagamentos p = entradas("dinheiro:30 pix:70.5 crediario:1");
    p.remover(2);
    p.remover(7);
    const QList<Entrada> &lista = p.entradas();
    QCOMPARE(lista.size(), 2);
    QCOMPARE(lista[0].toJson(), (QJsonObject{{"forma_pagamento", "dinheiro"}, {"valor", 30.0}}));
    QCOMPARE(lista[1].toJson(), (QJsonObject{{"forma_pagamento", "pix"}, {"valor", 70.5}}));
    QCOMPARE(lista[1].toJson().keys(), (QStringList{"forma_pagamento", "valor"}));
}

TAREVO_TEST_MAIN(TestPaymentRules)

} // namespace tst_payment_rules

#include "tst_payment_rules.moc"
