/*
 * Tests lista_do_servidor::ler against a dev-server route that serves numbered records in the
 * shape a Forma describes. That shape is limit and offset, page and per_page, or one unpaged list,
 * with or without a total. Pages may also be capped or never advance. Each row checks how many
 * records came back, that their ids are distinct, and how many GET requests the read took. A fresh
 * ApiFixture per row keeps those request counts apart.
 */
#include <QJsonArray>
#include <QSet>
#include <QTest>

#include "backend_fixture.h"
#include "services/api_client.h"
#include "services/cadastro_pendente.h"
#include "test_main.h"
#include "test_support.h"

namespace tst_cadastro_pendente {

const QString kPath = QStringLiteral("/api/lista");

// How a server pages its list.
struct Forma {
    // Rows built with designated initializers rely on these defaults: limit and offset, and a
    // reported count.
    ListaDoServidor::Paginas paginas = ListaDoServidor::Paginas::LimiteDeslocamento;
    int registros = 0;
    // Never more rows a page than this, whatever was asked (0: as asked).
    int teto = 0;
    bool comContagem = true;
    // Every request answers the first page.
    bool ignoraDeslocamento = false;
};

} // namespace tst_cadastro_pendente

Q_DECLARE_METATYPE(tst_cadastro_pendente::Forma)

namespace tst_cadastro_pendente {

// Every record of a list whose answer lost a create is looked at: page after page until the server's count,
// or, without one, its first short page; a server whose pages never move is read once, never for ever.
class TestCadastroPendente : public QObject {
    Q_OBJECT

    std::unique_ptr<ApiFixture> f;

    void servir(const Forma &forma) {
        // forma is captured by value because the handler runs after servir has returned.
        f->server().route(QStringLiteral("GET"), kPath, [forma](DevServer &, const DevRequest &r) {
            const bool porPagina = forma.paginas == ListaDoServidor::Paginas::PaginaPorPagina;
            qint64 tamanho = forma.registros;
            qint64 inicio = 0;
            if (forma.paginas != ListaDoServidor::Paginas::Nenhuma) {
                tamanho = r.queryValue(porPagina ? "per_page" : "limit").toLongLong();
                if (forma.teto > 0) tamanho = std::min<qint64>(tamanho, forma.teto);
                // The page start uses the capped size, so with teto 20, page 2 begins at row 20.
                inicio = porPagina ? (r.queryValue("page").toLongLong() - 1) * tamanho
                                   : r.queryValue("offset").toLongLong();
                if (forma.ignoraDeslocamento) inicio = 0;
            }
            QJsonArray linhas;
            // An offset past the end yields an empty array, which is how a reader without a count
            // meets the end of a list of whole pages.
            for (qint64 i = inicio; i < std::min<qint64>(inicio + tamanho, forma.registros); ++i)
                linhas.append(QJsonObject{{"id", i + 1}, {"nome", QStringLiteral("Registro %1").arg(i + 1)}});
            if (!forma.comContagem) return DevResponse::data(linhas);
            if (porPagina)
                return DevResponse::json(
                    200, {{"data", linhas}, {"pagination", QJsonObject{{"total", forma.registros}}}});
            return DevResponse::list(linhas, forma.registros);
        });
    }

private slots:
    void init() { f = std::make_unique<ApiFixture>(); }
    void cleanup() { f.reset(); }

    void readsEveryRecord_data() {
        using P = ListaDoServidor::Paginas;
        QTest::addColumn<Forma>("forma");
        QTest::addColumn<int>("lidos");
        QTest::addColumn<int>("pedidos");
        // At 50 rows a page, 120 records come as 50, 50 and 20, and the short third page ends the
        // read. With a count, 100 records stop after two requests; without one they need a third,
        // empty page.
        QTest::newRow("limit and offset, with a count") << Forma{P::LimiteDeslocamento, 120} << 120 << 3;
        QTest::newRow("limit and offset, without a count")
            << Forma{.registros = 120, .comContagem = false} << 120 << 3;
        QTest::newRow("a count of whole pages") << Forma{.registros = 100} << 100 << 2;
        QTest::newRow("whole pages without a count: the empty one ends it")
            << Forma{.registros = 100, .comContagem = false} << 100 << 3;
        // Six requests yield all 120 distinct ids only if each next request follows the rows
        // actually received, not the 50 asked.
        QTest::newRow("pages smaller than asked, with a count")
            << Forma{.registros = 120, .teto = 20} << 120 << 6;
        // The second request returns ids 1 to 50 again, and reading stops there with 50 records.
        QTest::newRow("a server that never moves its pages")
            << Forma{.registros = 120, .ignoraDeslocamento = true} << 50 << 2;
        QTest::newRow("an empty list") << Forma{.registros = 0} << 0 << 1;
        QTest::newRow("page and per_page, the count in pagination")
            << Forma{P::PaginaPorPagina, 120} << 120 << 3;
        QTest::newRow("page and per_page, smaller pages than asked")
            << Forma{P::PaginaPorPagina, 120, 20} << 120 << 6;
        QTest::newRow("page and per_page, without a count")
            << Forma{P::PaginaPorPagina, 120, 0, false} << 120 << 3;
        QTest::newRow("one list") << Forma{P::Nenhuma, 120} << 120 << 1;
    }
    void readsEveryRecord() {
        QFETCH(Forma, forma);
        QFETCH(int, lidos);
        QFETCH(int, pedidos);
        servir(forma);
        const ListaDoServidor lista{kPath, forma.paginas, 50, QStringLiteral("lista")};
        const QList<QJsonObject> todos = awaitTask(lista_do_servidor::ler(&f->api(), lista));
        QCOMPARE(todos.size(), lidos);
        QSet<qint64> ids;
        for (const QJsonObject &r : todos)
            ids.insert(r.value("id").toInteger());
        // The number of distinct ids equals the total, so no page was added twice.
        QCOMPARE(ids.size(), lidos);
        QCOMPARE(f->server().requestsTo(QStringLiteral("GET"), kPath).size(), pedidos);
    }

    // A page that is no list of records fails the search, which then says nothing about the create.
    void aMalformedPageFails() {
        // The data key holds an object instead of an array of records.
        f->server().overrideRoute(QStringLiteral("GET"), kPath,
                                  DevOverride::json(200, {{"data", QJsonObject{{"id", 1}}}}));
        const ListaDoServidor lista{kPath, ListaDoServidor::Paginas::Nenhuma, 50, QStringLiteral("lista")};
        QVERIFY(failureOf(lista_do_servidor::ler(&f->api(), lista)));
    }
};

TAREVO_TEST_GUILESS_MAIN(TestCadastroPendente)

} // namespace tst_cadastro_pendente

#include "tst_cadastro_pendente.moc"
