/*
 * Checks how Usuario::fromJson reads a loosely typed JSON record and how toJson writes it back. A
 * data-driven test feeds single fields in several shapes (null, absent, number, text, boolean) and
 * compares the role, commission, active flag and maximum discount that come out. Another sets each
 * permission key alone and checks that only that key comes back true. The last checks how many
 * keys toJson writes and which ones it leaves out.
 */
#include <QJsonArray>
#include <QTest>

#include "models/usuario.h"
#include "test_main.h"

namespace tst_usuario {

class TestUsuario : public QObject {
    Q_OBJECT
private slots:
    // Each row holds the input object and the expected role, commission, active flag and discount;
    // an empty optional means no commission. A row without a key expects role "operador", no
    // commission, inactive and a discount of 0.
    void readsLeniently_data() {
        QTest::addColumn<QJsonObject>("json");
        QTest::addColumn<QString>("papel");
        QTest::addColumn<std::optional<double>>("comissao");
        QTest::addColumn<bool>("ativo");
        QTest::addColumn<double>("maxDesconto");

        QTest::newRow("papel null") << QJsonObject{{"papel", QJsonValue::Null}} << "operador"
                                    << std::optional<double>() << false << 0.0;
        QTest::newRow("papel absent, everything absent")
            << QJsonObject{} << "operador" << std::optional<double>() << false << 0.0;
        // A commission of 0 is kept as a value, while JSON null gives an empty optional.
        QTest::newRow("commission 0 is a value") << QJsonObject{{"comissao_percentual", 0}} << "operador"
                                                 << std::optional<double>(0.0) << false << 0.0;
        QTest::newRow("commission null is none") << QJsonObject{{"comissao_percentual", QJsonValue::Null}}
                                                 << "operador" << std::optional<double>() << false << 0.0;
        QTest::newRow("commission as text") << QJsonObject{{"comissao_percentual", "2.5"}} << "operador"
                                            << std::optional<double>(2.5) << false << 0.0;
        // Text is parsed as a number, so "2.5" gives 2.5; unreadable text still gives a commission
        // of 0 and not none, which sets it apart from null.
        QTest::newRow("commission unreadable text")
            << QJsonObject{{"comissao_percentual", "muito"}} << "operador" << std::optional<double>(0.0)
            << false << 0.0;
        // Only the text "1", the number 1 and the boolean true read as active; the text "true" and
        // the number 2 both read as inactive.
        QTest::newRow("ativo text 1")
            << QJsonObject{{"ativo", "1"}} << "operador" << std::optional<double>() << true << 0.0;
        QTest::newRow("ativo text true")
            << QJsonObject{{"ativo", "true"}} << "operador" << std::optional<double>() << false << 0.0;
        QTest::newRow("ativo number 1")
            << QJsonObject{{"ativo", 1}} << "operador" << std::optional<double>() << true << 0.0;
        QTest::newRow("ativo number 2")
            << QJsonObject{{"ativo", 2}} << "operador" << std::optional<double>() << false << 0.0;
        QTest::newRow("ativo boolean")
            << QJsonObject{{"ativo", true}} << "operador" << std::optional<double>() << true << 0.0;
        // A discount given as text is parsed, here next to the role "gerente".
        QTest::newRow("discount as text") << QJsonObject{{"papel", "gerente"}, {"max_desconto", "12.5"}}
                                          << "gerente" << std::optional<double>() << false << 12.5;
        QTest::newRow("discount null") << QJsonObject{{"max_desconto", QJsonValue::Null}} << "operador"
                                       << std::optional<double>() << false << 0.0;
    }
    void readsLeniently() {
        QFETCH(QJsonObject, json);
        QFETCH(QString, papel);
        QFETCH(std::optional<double>, comissao);
        QFETCH(bool, ativo);
        QFETCH(double, maxDesconto);
        const Usuario u = Usuario::fromJson(json);
        QCOMPARE(u.papel, papel);
        QCOMPARE(u.comissaoPercentual, comissao);
        QCOMPARE(u.ativo, ativo);
        QCOMPARE(u.maxDesconto, maxDesconto);
        // The login must equal what the row's own object holds under "login", read as text.
        QCOMPARE(u.login, json.value("login").toString());
    }

    void readsEveryPermissionByItsOwnKey() {
        const QStringList keys = {
            "perm_pdv",       "perm_produtos",       "perm_estoque",      "perm_vendas",
            "perm_compras",   "perm_clientes",       "perm_fornecedores", "perm_categorias",
            "perm_caixa",     "perm_contas_receber", "perm_contas_pagar", "perm_crediario",
            "perm_servicos",  "perm_ordens_servico", "perm_devolucoes",   "perm_consignacoes",
            "perm_relatorios"};
        // Each pass sets one of the 17 keys alone, as the number 1. Every other permission must
        // then be written false, and the id, given as the text "7", must read back as 7.
        for (const QString &key : keys) {
            const Usuario u = Usuario::fromJson({{key, 1}, {"id", "7"}, {"login", "ana"}});
            const QJsonObject out = u.toJson();
            for (const QString &other : keys)
                QVERIFY2(out.value(other).toBool() == (other == key), qPrintable(key + " / " + other));
            QCOMPARE(u.id, 7);
        }
    }

    void writesEveryFieldButTheId() {
        Usuario u = Usuario::fromJson({{"id", 3},
                                       {"login", "carla"},
                                       {"nome", "Carla"},
                                       {"papel", "gerente"},
                                       {"max_desconto", 20},
                                       {"perm_vendas", true},
                                       {"ativo", 1},
                                       {"auto_login", "1"},
                                       {"senha", "nunca"}});
        const QJsonObject out = u.toJson();
        // 24 keys in all, 17 of them the permissions; the id and the password from the input must
        // not be among them.
        QCOMPARE(out.size(), 4 + 17 + 3);
        QVERIFY(!out.contains("id"));
        QVERIFY(!out.contains("senha"));
        QCOMPARE(out.value("login").toString(), QStringLiteral("carla"));
        QCOMPARE(out.value("papel").toString(), QStringLiteral("gerente"));
        QCOMPARE(out.value("max_desconto").toDouble(), 20.0);
        QCOMPARE(out.value("perm_vendas"), QJsonValue(true));
        QCOMPARE(out.value("perm_pdv"), QJsonValue(false));
        // No commission was given, so it is written as JSON null and not as 0.
        QVERIFY(out.value("comissao_percentual").isNull());
        // The number 1 for ativo and the text "1" for auto_login both come back as boolean true.
        QCOMPARE(out.value("ativo"), QJsonValue(true));
        QCOMPARE(out.value("auto_login"), QJsonValue(true));

        // Once a commission is set, it is written as its number.
        u.comissaoPercentual = 1.5;
        QCOMPARE(u.toJson().value("comissao_percentual").toDouble(), 1.5);
    }
};

TAREVO_TEST_MAIN(TestUsuario)

} // namespace tst_usuario

#include "tst_usuario.moc"
