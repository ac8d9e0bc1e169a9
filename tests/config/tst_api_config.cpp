/*
 * Checks how ApiConfig stores the server address and builds request paths. init replaces the
 * TempSettings and then the ApiConfig before each test, and awaits load(). Each test therefore
 * starts with no server address saved, and address() resolves against the local default. The
 * data-driven slots pair an input with the exact text expected: a typed URL with the form written
 * to QSettings, or a path builder's result with its literal path. address() then prefixes
 * whichever server URL is current, while a whole URL passes through unchanged.
 */
#include <QSettings>
#include <QTest>

#include "config/api_config.h"
#include "test_main.h"
#include "test_support.h"

namespace tst_api_config {

// QtTest runs each private slot as a test and calls init before every one of them.
class TestApiConfig : public QObject {
    Q_OBJECT

    std::unique_ptr<TempSettings> settings;
    std::unique_ptr<ApiConfig> config;

private slots:
    // The TempSettings is replaced before the ApiConfig is made, so the awaited load() runs only
    // once the new settings object exists.
    void init() {
        settings = std::make_unique<TempSettings>();
        config = std::make_unique<ApiConfig>();
        awaitTask(config->load());
    }

    void unconfiguredDefaults() {
        // isServerConfigured is static and awaited. With nothing saved it is false, yet serverUrl
        // still falls back to the local address and baseUrl adds "/api" to it.
        QVERIFY(!awaitTask(ApiConfig::isServerConfigured()));
        QCOMPARE(config->serverUrl(), QStringLiteral("http://127.0.0.1:8080"));
        QCOMPARE(config->baseUrl(), QStringLiteral("http://127.0.0.1:8080/api"));
    }

    void setServerUrl_data() {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("stored");
        QTest::newRow("one slash removed")
            << QStringLiteral("http://192.168.0.10:8080/") << QStringLiteral("http://192.168.0.10:8080");
        QTest::newRow("only one of two")
            << QStringLiteral("http://srv:8080//") << QStringLiteral("http://srv:8080/");
        QTest::newRow("no slash") << QStringLiteral("http://srv:9000") << QStringLiteral("http://srv:9000");
        QTest::newRow("kept as typed") << QStringLiteral(" http://srv ") << QStringLiteral(" http://srv ");
        // The empty row still passes the isServerConfigured check below, so saving any value, even
        // an empty one, counts as configured.
        QTest::newRow("empty") << QString() << QString();
    }

    void setServerUrl() {
        QFETCH(QString, given);
        QFETCH(QString, stored);
        awaitTask(config->setServerUrl(given));
        QVERIFY(awaitTask(ApiConfig::isServerConfigured()));
        // Reads the raw "server_url" key, which is where setServerUrl wrote the trimmed form.
        QCOMPARE(QSettings().value(QStringLiteral("server_url")).toString(), stored);
        QCOMPARE(config->address(ApiConfig::vendas()), stored + QStringLiteral("/api/vendas"));

        // The next start reads the same address back.
        awaitTask(config->setServerUrl(QStringLiteral("http://outro")));
        QSettings().setValue(QStringLiteral("server_url"), stored);
        awaitTask(config->load());
        QCOMPARE(config->serverUrl(), stored);
        // savedServerUrl is static and reads the same stored value without the instance.
        QCOMPARE(ApiConfig::savedServerUrl(), stored);
    }

    void addresses_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("path");
        // Each builder returns only a path, with no host. The addresses slot then checks both the
        // path itself and the path resolved against the default server.
        QTest::newRow("login") << ApiConfig::login() << QStringLiteral("/api/auth/login");
        QTest::newRow("primeiroAcesso")
            << ApiConfig::primeiroAcesso() << QStringLiteral("/api/auth/primeiro-acesso");
        QTest::newRow("caixaAbrir") << ApiConfig::caixaAbrir(3) << QStringLiteral("/api/caixas/3/abrir");
        QTest::newRow("caixaLancamentoBatch")
            << ApiConfig::caixaLancamentoBatch() << QStringLiteral("/api/caixas/lancamento/batch");
        QTest::newRow("contasPagarTotais")
            << ApiConfig::contasPagarTotais() << QStringLiteral("/api/contas-pagar/totais");
        QTest::newRow("crediarioLimiteCliente")
            << ApiConfig::crediarioLimiteCliente(12) << QStringLiteral("/api/crediario/cliente/12/limite");
        QTest::newRow("osRemoverItemServico") << ApiConfig::osRemoverItemServico(4, 9)
                                              << QStringLiteral("/api/ordens-servico/4/itens-servico/9");
        QTest::newRow("produtosBatchEstoqueMinimo") << ApiConfig::produtosBatchEstoqueMinimo()
                                                    << QStringLiteral("/api/produtos/batch/estoque-minimo");
        QTest::newRow("comissoesResumo")
            << ApiConfig::comissoesResumo() << QStringLiteral("/api/vendas/comissoes/resumo");
        QTest::newRow("usuarioById") << ApiConfig::usuarioById(2)
                                     << QStringLiteral("/api/configuracoes/usuarios/2");
        QTest::newRow("configuracaoByChave") << ApiConfig::configuracaoByChave(QStringLiteral("tema_modo"))
                                             << QStringLiteral("/api/configuracoes/chave/tema_modo");
        // Text arguments are percent-encoded whole: '/', '?', '=', '#' and the space become %2F,
        // %3F, %3D, %23 and %20. The barcode therefore stays one path segment and adds no query or
        // fragment.
        QTest::newRow("barcode with slash and query")
            << ApiConfig::produtoByBarcode(QStringLiteral("78/91?x=1#a b"))
            << QStringLiteral("/api/produtos/barcode/78%2F91%3Fx%3D1%23a%20b");
        // A dot segment is left as typed in the path; aTextArgumentStaysOneSegment checks what
        // happens once it is resolved.
        QTest::newRow("interno dot segment") << ApiConfig::produtoByInterno(QStringLiteral(".."))
                                             << QStringLiteral("/api/produtos/interno/..");
        QTest::newRow("venda numero") << ApiConfig::devolucaoBuscarVenda(QStringLiteral("V-0012"))
                                      << QStringLiteral("/api/devolucoes/venda/V-0012");
        // The value is written in its shortest round-trip form, with ".0" added to whole numbers.
        // So 12.5 gives "12.5", 100 gives "100.0", 19.9 gives "19.9", and 0.1 + 0.2 keeps all its
        // digits.
        QTest::newRow("valor fraction") << ApiConfig::devolucaoBuscarVendasPorValor(12.5)
                                        << QStringLiteral("/api/devolucoes/venda-por-valor?valor=12.5");
        QTest::newRow("valor whole") << ApiConfig::devolucaoBuscarVendasPorValor(100)
                                     << QStringLiteral("/api/devolucoes/venda-por-valor?valor=100.0");
        QTest::newRow("valor shortest")
            << ApiConfig::devolucaoBuscarVendasPorValor(0.1 + 0.2)
            << QStringLiteral("/api/devolucoes/venda-por-valor?valor=0.30000000000000004");
        QTest::newRow("valor cents") << ApiConfig::devolucaoBuscarVendasPorValor(19.9)
                                     << QStringLiteral("/api/devolucoes/venda-por-valor?valor=19.9");
    }

    void addresses() {
        QFETCH(QString, address);
        QFETCH(QString, path);
        QCOMPARE(address, path);
        // The server URL here is the default one from init, because addresses never sets another.
        QCOMPARE(config->address(address), QStringLiteral("http://127.0.0.1:8080") + path);
    }

    void aTextArgumentStaysOneSegment() {
        // ".." must not climb out of the product path once the address is resolved.
        awaitTask(config->setServerUrl(QStringLiteral("http://srv:8080")));
        // The slashes in the argument become %2F, so QUrl keeps "..%2F..%2Fcaixas" as one segment
        // under barcode/ instead of climbing to /api/caixas.
        const QUrl url(config->address(ApiConfig::produtoByBarcode(QStringLiteral("../../caixas"))));
        QCOMPARE(url.path(QUrl::FullyEncoded), QStringLiteral("/api/produtos/barcode/..%2F..%2Fcaixas"));
        QVERIFY(url.query().isEmpty());
    }

    void gettersFollowTheCurrentAddress() {
        awaitTask(config->setServerUrl(QStringLiteral("http://10.0.0.5:8080")));
        QCOMPARE(config->address(ApiConfig::caixas()), QStringLiteral("http://10.0.0.5:8080/api/caixas"));
        // uploadUrl takes a path without a leading slash and resolves at the server root, without
        // "/api".
        QCOMPARE(config->address(ApiConfig::uploadUrl(QStringLiteral("uploads/produtos/7.jpg"))),
                 QStringLiteral("http://10.0.0.5:8080/uploads/produtos/7.jpg"));
        // A whole address is nobody's path: it stays as it is.
        QCOMPARE(config->address(QStringLiteral("http://outro:1/api/x")),
                 QStringLiteral("http://outro:1/api/x"));
    }
};

TAREVO_TEST_MAIN(TestApiConfig)

} // namespace tst_api_config

#include "tst_api_config.moc"
