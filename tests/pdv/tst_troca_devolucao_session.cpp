/*
 * Drives a TrocaDevolucaoSession with no window against the DevServer held by a TrocaFixture,
 * awaiting each of its coroutine members through awaitTask before checking the session's state,
 * its signals and the requests the server logged. init builds a new fixture and a session over the
 * fixture's provider for every test function and every data row, and cleanup destroys them in the
 * reverse order. The data-driven tests pair each _data function's columns with the QFETCH calls of
 * the test of the same name. Route overrides on the server (error answers, delays, a POST left
 * unanswered once) drive the session down its failure, stale-answer and in-doubt paths.
 */
#include "helpers/formatting.h"
#include "screens/pdv/troca_devolucao_session.h"
#include "test_main.h"
#include "test_metatypes.h"
#include "troca_fixture.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

namespace tst_troca_devolucao_session {

// Method names matched against the server's request log and passed to route overrides.
const QString GET = QStringLiteral("GET");
const QString POST = QStringLiteral("POST");
// Route of the search by amount; searchByAmount checks the query string sent to it.
const QString kPorValor = QStringLiteral("/api/devolucoes/venda-por-valor");
// Route that receives the POST of a return document; counting requests to it shows whether, and
// how often, a return went out.
const QString kDevolucoes = QStringLiteral("/api/devolucoes");

// The exchange's search, return and flow without a window, against the stand-in: what each search leaves,
// the document sent, and what a refusal, a closed view and a lost answer leave.
class TestTrocaDevolucaoSession : public QObject {
    Q_OBJECT

    std::unique_ptr<TrocaFixture> f;
    // Non-owning pointer into the fixture, set again by init; valid only while f lives.
    DevolucoesProvider *provider = nullptr;
    std::unique_ptr<TrocaDevolucaoSession> sessao;
    // The sale the fixture recorded; its "numero" is what the tests search for and its "id" is
    // what the sent document must carry.
    QJsonObject venda;

    DevServer &server() { return f->server(); }
    QString numero() const { return venda["numero"].toString(); }
    // For n = "42" this gives "/api/devolucoes/venda/42", the route a search by number requests.
    QString rotaDaVenda(const QString &n) const { return QStringLiteral("/api/devolucoes/venda/") + n; }
    // QVERIFY returns only from this helper, so a failed load marks the test failed while the
    // caller carries on.
    void carregar() {
        QVERIFY(awaitTask(sessao->_carregarVenda(numero())));
        QVERIFY(sessao->venda());
    }

private slots:
    // Runs before each test function and each data row, so no row sees the server log, overrides
    // or session of another.
    void init() {
        f = std::make_unique<TrocaFixture>();
        provider = &f->provider;
        venda = f->venda;
        sessao = std::make_unique<TrocaDevolucaoSession>(*provider);
    }
    // The session goes first so it never outlives the fixture whose provider it was built over.
    void cleanup() {
        sessao.reset();
        f.reset();
    }

    // A new session searches by number, is idle with no error and no sale, and holds these default
    // choices.
    void startsSearchingByNumber() {
        QVERIFY(!sessao->porValor());
        QVERIFY(!sessao->isLoading());
        QVERIFY(!sessao->erro());
        QVERIFY(!sessao->venda());
        QCOMPARE(sessao->tipo(), QStringLiteral("devolucao"));
        QCOMPARE(sessao->forma(), QStringLiteral("dinheiro"));
        QCOMPARE(sessao->motivo(), QStringLiteral("Defeito"));
    }

    // By number: trimmed; nothing for an empty one; the provider's failure, or "Venda nao encontrada".
    void searchByNumber_data() {
        QTest::addColumn<QString>("digitado"); // "N": the sale's number
        // An override for the sale's route; empty means the server answers the request as usual.
        QTest::addColumn<std::optional<DevOverride>>("resposta");
        QTest::addColumn<bool>("enviado");
        QTest::addColumn<bool>("carregada");
        QTest::addColumn<std::optional<QString>>("erro");
        // "  N " becomes the number with blanks around it; the request must still go to the
        // trimmed route.
        QTest::newRow("blanks around")
            << "  N " << std::optional<DevOverride>() << true << true << std::optional<QString>();
        QTest::newRow("blank") << "   " << std::optional<DevOverride>() << false << false
                               << std::optional<QString>();
        // No sale with this number is expected in the fixture, so a request goes out, nothing
        // loads and the session sets its own text.
        QTest::newRow("unknown") << "99999" << std::optional<DevOverride>() << true << false
                                 << std::optional<QString>(QStringLiteral("Venda nao encontrada"));
        // The 500 answer's "error" field becomes the session's error text as it stands.
        QTest::newRow("server failure")
            << "N" << std::optional(DevOverride::json(500, {{"error", "Banco indisponivel"}})) << true
            << false << std::optional<QString>(QStringLiteral("Banco indisponivel"));
    }
    void searchByNumber() {
        QFETCH(QString, digitado);
        QFETCH(std::optional<DevOverride>, resposta);
        QFETCH(bool, enviado);
        QFETCH(bool, carregada);
        QFETCH(std::optional<QString>, erro);
        // Only the fixture sale's route is overridden, so only rows searching that number see the
        // failure.
        if (resposta) server().overrideRoute(GET, rotaDaVenda(numero()), *resposta);
        QSignalSpy itens(sessao.get(), &TrocaDevolucaoSession::itensTrocados);
        // replace changes digitado in place, so the trimmed() below builds the route from the
        // substituted text; for "   " the route ends in "/venda/", which is never requested.
        awaitTask(sessao->_buscarVenda(digitado.replace(u'N', numero())));
        QCOMPARE(!server().requestsTo(GET, rotaDaVenda(digitado.trimmed())).isEmpty(), enviado);
        QCOMPARE(sessao->venda().has_value(), carregada);
        QCOMPARE(sessao->erro(), erro);
        QVERIFY(!sessao->isLoading());
        // A search starts over (the lines go) and a loaded sale brings its own.
        QCOMPARE(itens.size(), enviado ? (carregada ? 2 : 1) : 0);
        if (carregada) {
            // The fixture sale has two lines, and none is ticked just after loading.
            QCOMPARE(sessao->itens().size(), 2);
            QCOMPARE(sessao->_itensSelecionados(), 0);
        }
    }

    // By amount: read in pt_BR; nothing readable only says so; none found names the amount; one found loads
    // at once; several are listed.
    void searchByAmount_data() {
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<int>("outras"); // more sales of 73.25 recorded first
        // The expected query string; empty means no request should go out at all.
        QTest::addColumn<QString>("consulta");
        QTest::addColumn<std::optional<QString>>("erro");
        QTest::addColumn<bool>("carregada");
        // The size of the list of sales found, or -1 when the session holds no list.
        QTest::addColumn<int>("encontradas"); // -1: no list
        // "", "0,00" and "," are all refused before any request, and the sale loaded earlier
        // stays.
        QTest::newRow("empty") << "" << 0 << ""
                               << std::optional<QString>(QStringLiteral("Informe um valor valido")) << true
                               << -1;
        QTest::newRow("zero") << "0,00" << 0 << ""
                              << std::optional<QString>(QStringLiteral("Informe um valor valido")) << true
                              << -1;
        QTest::newRow("separator alone")
            << "," << 0 << "" << std::optional<QString>(QStringLiteral("Informe um valor valido")) << true
            << -1;
        // " 129,90 " is trimmed and the comma read as the decimal point, giving "valor=129.9"; no
        // sale matches, so the loaded one is dropped and the error names the formatted amount.
        QTest::newRow("none") << " 129,90 " << 0 << "valor=129.9"
                              << std::optional<QString>(
                                     QStringLiteral("Nenhuma venda encontrada com valor ") +
                                     formatMoney(129.9))
                              << false << -1;
        // Only the fixture sale matches, so it loads at once and no list is kept.
        QTest::newRow("one") << "73,25" << 0 << "valor=73.25" << std::optional<QString>() << true << -1;
        // Two more sales plus the fixture's make three matches, listed, with none loaded.
        QTest::newRow("three") << "73,25" << 2 << "valor=73.25" << std::optional<QString>() << false << 3;
    }
    void searchByAmount() {
        QFETCH(QString, digitado);
        QFETCH(int, outras);
        QFETCH(QString, consulta);
        QFETCH(std::optional<QString>, erro);
        QFETCH(bool, carregada);
        QFETCH(int, encontradas);
        // Each extra sale repeats the fixture sale's lines (products 1 and 13, quantities 2 and
        // 2.5), so it matches the same 73,25 the rows search for.
        for (int i = 0; i < outras; ++i)
            registrarVenda(f->api(), {{1, 2, 27.9}, {13, 2.5, 6.98}});
        // A sale loaded before: an amount that is no amount leaves it; a search sent drops it.
        carregar();
        sessao->_setModo(true);
        QVERIFY(sessao->porValor());
        awaitTask(sessao->_buscarPorValor(digitado));
        const auto log = server().requestsTo(GET, kPorValor);
        // A request goes out only when the text read as a valid amount.
        QCOMPARE(log.size(), consulta.isEmpty() ? 0 : 1);
        if (!consulta.isEmpty()) QCOMPARE(log.first().query, consulta);
        QCOMPARE(sessao->erro(), erro);
        QCOMPARE(sessao->venda().has_value(), carregada);
        if (carregada) QCOMPARE(sessao->venda()->numero, numero());
        QCOMPARE(sessao->encontradas() ? int(sessao->encontradas()->size()) : -1, encontradas);
        QVERIFY(!sessao->isLoading());
    }

    // Picking a listed sale loads it and drops the list; a mode change clears the list and the error text
    // and keeps a loaded sale.
    void pickingAndSwitchingMode() {
        // A second sale with the same lines, so searching 73,25 finds two.
        const QJsonObject outra = registrarVenda(f->api(), {{1, 2, 27.9}, {13, 2.5, 6.98}});
        sessao->_setModo(true);
        awaitTask(sessao->_buscarPorValor(QStringLiteral("73,25")));
        QCOMPARE(sessao->encontradas()->size(), 2);
        // Loading one of the listed sales by its number must drop the list.
        QVERIFY(awaitTask(sessao->_carregarVenda(outra["numero"].toString())));
        QVERIFY(!sessao->encontradas());
        QCOMPARE(sessao->venda()->id, std::optional(outra["id"].toInteger()));

        // "0" is refused as an amount, leaving the error text the mode change has to clear.
        awaitTask(sessao->_buscarPorValor(QStringLiteral("0")));
        QVERIFY(sessao->erro());
        // Made after the refused search so it counts only the mode change's emission.
        QSignalSpy lista(sessao.get(), &TrocaDevolucaoSession::encontradasMudaram);
        sessao->_setModo(false);
        QVERIFY(!sessao->porValor());
        QVERIFY(!sessao->erro());
        QCOMPARE(lista.size(), 1);
        // The mode change leaves the loaded sale untouched.
        QCOMPARE(sessao->venda()->id, std::optional(outra["id"].toInteger()));
    }

    // An older answer that comes after a newer search is dropped, whatever it says.
    void theNewestSearchDecides() {
        const QJsonObject outra = registrarVenda(f->api(), {{10, 1, 2.5}});
        // The first load is held 300 ms and then fails, so its answer arrives after the second
        // load has finished.
        server().overrideRoute(
            GET, rotaDaVenda(numero()),
            DevOverride::delayed(300, DevResponse::error(500, QStringLiteral("Atrasada"))));
        // Started and not awaited, so the second load runs while this one waits on its delayed
        // answer.
        QCoro::Task<bool> primeira = sessao->_carregarVenda(numero());
        QVERIFY(awaitTask(sessao->_carregarVenda(outra["numero"].toString())));
        QVERIFY(!awaitTask(std::move(primeira)));
        // The provider still records the late failure; the session ignores it, keeping the newer
        // sale and no error of its own.
        QCOMPARE(provider->error(), std::optional<QString>(QStringLiteral("Atrasada")));
        QCOMPARE(sessao->venda()->id, std::optional(outra["id"].toInteger()));
        QVERIFY(!sessao->erro());
        QVERIFY(!sessao->isLoading());
    }

    // The document: the ticked lines in the sale's order, each quantity as kept, the type, refund and reason
    // as chosen ("Outro": its text, trimmed); nothing else.
    void theDocumentSent_data() {
        QTest::addColumn<QString>("arroz"); // "-": not ticked
        QTest::addColumn<QString>("banana");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("forma");
        QTest::addColumn<QString>("motivo");
        QTest::addColumn<QString>("outro");
        QTest::addColumn<QJsonArray>("itens");
        QTest::addColumn<QString>("motivoEnviado");
        QTest::addColumn<QString>("recusa"); // the server's refusal; empty when recorded
        // Only banana goes, with "1,5" read as 1.5; the reason "Outro" sends its text trimmed.
        QTest::newRow("banana 1,5, exchange refunded in cash, another reason")
            << "-"
            << "1,5"
            << "troca"
            << "dinheiro"
            << "Outro"
            << "  Cliente mudou de ideia  "
            << QJsonArray{QJsonObject{{"produto_id", 13},
                                      {"quantidade", 1.5},
                                      {"estado_produto", "novo"},
                                      {"retorna_estoque", true}}}
            << "Cliente mudou de ideia"
            << "";
        // "10" is kept as 2, all arroz may still come back, and banana keeps its full 2.5 from
        // ticking; the other-reason text is not sent because the reason is not "Outro".
        QTest::newRow("both whole, 10 typed for 2, store credit")
            << "10"
            << ""
            << "devolucao"
            << "credito"
            << "Tamanho errado"
            << "ignored"
            << QJsonArray{QJsonObject{{"produto_id", 1},
                                      {"quantidade", 2.0},
                                      {"estado_produto", "novo"},
                                      {"retorna_estoque", true}},
                          QJsonObject{{"produto_id", 13},
                                      {"quantidade", 2.5},
                                      {"estado_produto", "novo"},
                                      {"retorna_estoque", true}}}
            << "Tamanho errado"
            << "";
        // "abc" reads as quantity 0, the line is still sent, and the server's refusal text comes
        // back as the failure.
        QTest::newRow("letters are 0") << "abc"
                                       << "-"
                                       << "devolucao"
                                       << "troca"
                                       << "Defeito"
                                       << ""
                                       << QJsonArray{QJsonObject{{"produto_id", 1},
                                                                 {"quantidade", 0.0},
                                                                 {"estado_produto", "novo"},
                                                                 {"retorna_estoque", true}}}
                                       << "Defeito"
                                       << "Item de devolucao invalido"; // the line goes all the same
    }
    void theDocumentSent() {
        QFETCH(QString, arroz);
        QFETCH(QString, banana);
        QFETCH(QString, tipo);
        QFETCH(QString, forma);
        QFETCH(QString, motivo);
        QFETCH(QString, outro);
        QFETCH(QJsonArray, itens);
        QFETCH(QString, motivoEnviado);
        QFETCH(QString, recusa);
        carregar();
        const QStringList digitados{arroz, banana};
        for (int linha = 0; linha < 2; ++linha) {
            if (digitados[linha] == u"-") continue;
            sessao->alternar(linha);
            // Ticked at all that may still come back; a typed quantity replaces it when there is one.
            QCOMPARE(sessao->itens()[linha].quantidade, sessao->itens()[linha].quantidadeDisponivel);
            // An empty entry keeps the quantity ticking set.
            if (!digitados[linha].isEmpty()) sessao->limitarQuantidade(linha, digitados[linha]);
        }
        sessao->setTipo(tipo);
        sessao->setForma(forma);
        sessao->setMotivo(motivo);
        sessao->setOutroMotivo(outro);
        // The reason the document will carry, computed before anything is sent.
        QCOMPARE(sessao->_motivoEscolhido(), motivoEnviado);
        // No value means nothing blocks sending; an engaged value, even an empty one, is a refusal
        // (see refusedBeforeSending).
        QCOMPARE(sessao->recusa(), std::nullopt);
        const DialogSession::Envio envio = awaitTask(sessao->_confirmar());
        QCOMPARE(envio.desfecho, recusa.isEmpty() ? Desfecho::Registrado : Desfecho::Falhou);
        QCOMPARE(envio.falha, recusa);
        const auto posts = server().requestsTo(POST, kDevolucoes);
        QCOMPARE(posts.size(), 1);
        // The whole body is compared, so any extra or missing field fails the row.
        QCOMPARE(posts.first().json(), (QJsonObject{{"venda_id", venda["id"].toInteger()},
                                                    {"tipo", tipo},
                                                    {"motivo", motivoEnviado},
                                                    {"forma_restituicao", forma},
                                                    {"itens", itens}}));
        if (!recusa.isEmpty()) {
            QVERIFY(sessao->mensagemSucesso().isEmpty());
            return;
        }
        // The newest stored return supplies the id and total the success message must show.
        const QJsonObject registrada = server().store().all("devolucoes").last().toObject();
        QCOMPARE(sessao->mensagemSucesso(), QStringLiteral("Devolucao #%1 processada — %2")
                                                .arg(registrada["id"].toInteger())
                                                .arg(formatMoney(registrada["valor_total"].toDouble())));
    }

    // Nothing is sent without a ticked line, nor with "Outro" and no text (the red box says so).
    void refusedBeforeSending_data() {
        QTest::addColumn<bool>("marcar");
        QTest::addColumn<QString>("outro");
        QTest::addColumn<std::optional<QString>>("erro");
        // Nothing ticked: refused with no error text, even though the other-reason text is filled.
        QTest::newRow("nothing ticked") << false << "x" << std::optional<QString>();
        // Blank after trimming counts as no text, so the refusal also sets the red box message.
        QTest::newRow("another reason, blank")
            << true << "   " << std::optional<QString>(QStringLiteral("Informe o motivo da devolucao"));
    }
    void refusedBeforeSending() {
        QFETCH(bool, marcar);
        QFETCH(QString, outro);
        QFETCH(std::optional<QString>, erro);
        // Before any sale is loaded the session already refuses to send.
        QCOMPARE(sessao->recusa(), std::optional<QString>(QString())); // no sale
        carregar();
        if (marcar) sessao->alternar(0);
        sessao->setMotivo(QStringLiteral("Outro"));
        sessao->setOutroMotivo(outro);
        QCOMPARE(sessao->recusa(), std::optional<QString>(QString()));
        QCOMPARE(sessao->erro(), erro);
        // Neither refusal may reach the server.
        QVERIFY(server().requestsTo(POST, kDevolucoes).isEmpty());
    }

    // "Devolucao #12 processada — R$ 25,90", without the number or the amount the answer lacked.
    void successMessage_data() {
        QTest::addColumn<bool>("comDados");
        QTest::addColumn<QString>("id");
        QTest::addColumn<double>("valor");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("number and amount")
            << true << "12" << 25.9 << QStringLiteral("Devolucao #12 processada — ") + formatMoney(25.9);
        QTest::newRow("no number") << true << "" << 25.9
                                   << QStringLiteral("Devolucao processada — ") + formatMoney(25.9);
        // With no answer object the message has neither number nor amount.
        QTest::newRow("no data") << false << "" << 0.0 << "Devolucao processada";
    }
    void successMessage() {
        QFETCH(bool, comDados);
        QFETCH(QString, id);
        QFETCH(double, valor);
        QFETCH(QString, mensagem);
        std::optional<Devolucao> devolucao;
        if (comDados) {
            devolucao.emplace();
            devolucao->idTexto = id;
            devolucao->valorTotal = valor;
        }
        // A static member, so the message is checked without any request.
        QCOMPARE(TrocaDevolucaoSession::_mensagemDe(devolucao), mensagem);
    }

    // A refusal loads the sale again (what may still come back is current, the choice starts over) and keeps
    // the refusal's text above it; only a failure of that load replaces the text.
    void aRefusalReloadsTheSale_data() {
        QTest::addColumn<bool>("recargaFalha");
        QTest::addColumn<QString>("erro");
        // The refusal's text names the line that exceeded what may still come back; the successful
        // reload keeps it.
        QTest::newRow("reloaded") << false
                                  << "Quantidade maior que a disponivel para devolucao: Arroz Tipo 1 5kg";
        QTest::newRow("the reload fails") << true << "Fora do ar";
    }
    void aRefusalReloadsTheSale() {
        QFETCH(bool, recargaFalha);
        QFETCH(QString, erro);
        carregar();
        // Records another return of one arroz outside the session, so the server allows less than
        // the session still shows.
        QVERIFY(f->outraDevolucaoDeUmArroz());
        // Counts below cover only this attempt and its reload.
        server().clearLog();
        if (recargaFalha)
            server().overrideRoute(GET, rotaDaVenda(numero()),
                                   DevOverride::json(500, {{"error", "Fora do ar"}}));
        sessao->alternar(0); // still shows 2 available
        const DialogSession::Envio envio = awaitTask(sessao->_confirmar());
        QCOMPARE(envio.desfecho, Desfecho::Falhou);
        // The reload may still be running when the confirm task ends, so the check polls until
        // loading is over.
        QTRY_VERIFY(!sessao->isLoading());
        QCOMPARE(server().requestsTo(POST, kDevolucoes).size(), 1);
        // Exactly one reload follows the refusal.
        QCOMPARE(server().requestsTo(GET, rotaDaVenda(numero())).size(), 1);
        QCOMPARE(sessao->erro(), std::optional<QString>(erro));
        // A failed reload leaves no sale loaded.
        QCOMPARE(sessao->venda().has_value(), !recargaFalha);
        if (!recargaFalha) {
            // After the reload one arroz is left and every tick is gone.
            QCOMPARE(sessao->itens()[0].quantidadeDisponivel, 1.0);
            QCOMPARE(sessao->_itensSelecionados(), 0);
        }
    }

    // The view closed while a request ran: its answer changes nothing (a refusal loads nothing again).
    void aClosedViewDropsTheAnswer_data() {
        QTest::addColumn<bool>("confirmando");
        QTest::newRow("a search") << false;
        QTest::newRow("a refused return") << true;
    }
    void aClosedViewDropsTheAnswer() {
        QFETCH(bool, confirmando);
        bool mostrada = true;
        // The session asks this predicate whether it is still shown; setting mostrada false acts
        // as closing the view mid-request.
        sessao->setShown([&mostrada] { return mostrada; });
        if (confirmando) {
            carregar();
            QVERIFY(f->outraDevolucaoDeUmArroz());
            sessao->alternar(0);
            server().clearLog();
            // The POST is held 200 ms so the view can close while it runs.
            server().overrideRoute(POST, kDevolucoes, DevOverride::delayed(200));
            QCoro::Task<DialogSession::Envio> envio = sessao->_confirmar();
            mostrada = false;
            QCOMPARE(awaitTask(std::move(envio)).desfecho, Desfecho::Falhou);
            // The refusal arrives after closing, so no reload is requested.
            QVERIFY(server().requestsTo(GET, rotaDaVenda(numero())).isEmpty());
            QVERIFY(sessao->mensagemSucesso().isEmpty());
            // The tick made before sending is still there.
            QCOMPARE(sessao->_itensSelecionados(), 1);
        } else {
            server().overrideRoute(GET, rotaDaVenda(numero()), DevOverride::delayed(200));
            QCoro::Task<bool> busca = sessao->_carregarVenda(numero());
            mostrada = false;
            QVERIFY(!awaitTask(std::move(busca)));
            QVERIFY(!sessao->venda());
            // The dropped answer does not even end the loading state.
            QVERIFY(sessao->isLoading());
        }
        QVERIFY(!sessao->erro());
    }

    // A return whose answer never came is looked for before it goes again: found, it ends with the usual
    // message; not found, it goes again. One return stands.
    void aReturnWithoutAnswer_data() {
        QTest::addColumn<bool>("registrou");
        QTest::newRow("answered late, recorded") << true;
        QTest::newRow("failed before recording") << false;
    }
    void aReturnWithoutAnswer() {
        QFETCH(bool, registrou);
        // Short timeouts turn the missing answer into an in-doubt outcome quickly.
        f->api().setTimeouts(std::chrono::milliseconds(300), std::chrono::milliseconds(300));
        // The first POST gets no answer; registrou says whether the server records that return
        // anyway.
        unansweredOnce(server(), POST, kDevolucoes, registrou);
        carregar();
        sessao->alternar(1);
        const DialogSession::Envio envio = awaitTask(sessao->_confirmar());
        QCOMPARE(envio.desfecho, Desfecho::Incerto);
        QVERIFY(!envio.falha.isEmpty());
        QCOMPARE(sessao->_itensSelecionados(), 1); // what was sent stays
        // Looks on the server for the return that went without an answer.
        const DialogSession::Busca busca = awaitTask(sessao->_verificar());
        if (registrou) {
            QCOMPARE(busca.resultado, ResultadoVerificacao::Registrado);
            QVERIFY(sessao->mensagemSucesso().startsWith(QStringLiteral("Devolucao #")));
        } else {
            QCOMPARE(busca.resultado, ResultadoVerificacao::NaoRegistrado);
            QVERIFY(sessao->mensagemSucesso().isEmpty());
            // Not found, so sending again is allowed and this time is recorded.
            QCOMPARE(awaitTask(sessao->_confirmar()).desfecho, Desfecho::Registrado);
        }
        // Found means it was never sent again; not found means exactly one resend.
        QCOMPARE(server().requestsTo(POST, kDevolucoes).size(), registrou ? 1 : 2);
        // Either way one return stands in the server's store.
        QCOMPARE(server().store().all("devolucoes").size(), 1);
    }

    // While the return is in doubt what it sends stays as it was sent, in the session that sent it as in one
    // opened over it again: no search, tick, quantity, type, refund or reason changes it. Not recorded after
    // all, it may change again.
    void whatWasSentStaysWhileInDoubt_data() {
        QTest::addColumn<QString>("mudanca");
        QTest::addColumn<bool>("reaberta");
        // Nine changes, each tried in the sending session and in a reopened one, give eighteen
        // rows.
        for (const char *mudanca : {"marcar", "desmarcar", "quantidade", "tipo", "forma", "motivo",
                                    "outro motivo", "busca", "busca por valor"}) {
            QTest::addRow("%s", mudanca) << QString::fromLatin1(mudanca) << false;
            QTest::addRow("%s, opened again", mudanca) << QString::fromLatin1(mudanca) << true;
        }
    }
    void whatWasSentStaysWhileInDoubt() {
        QFETCH(QString, mudanca);
        QFETCH(bool, reaberta);
        const auto mudar = [this, mudanca] {
            if (mudanca == u"marcar") sessao->alternar(0);
            if (mudanca == u"desmarcar") sessao->alternar(1);
            if (mudanca == u"quantidade") sessao->limitarQuantidade(1, QStringLiteral("2"));
            if (mudanca == u"tipo") sessao->setTipo(QStringLiteral("devolucao"));
            if (mudanca == u"forma") sessao->setForma(QStringLiteral("dinheiro"));
            if (mudanca == u"motivo") sessao->setMotivo(QStringLiteral("Defeito"));
            if (mudanca == u"outro motivo") sessao->setOutroMotivo(QStringLiteral("Outra cor"));
            if (mudanca == u"busca") awaitTask(sessao->_buscarVenda(numero()));
            if (mudanca == u"busca por valor") awaitTask(sessao->_buscarPorValor(QStringLiteral("73,25")));
        };
        // The document plus the loaded sale's number, so a search that drops or replaces the sale
        // also shows up.
        const auto retrato = [this] {
            QJsonObject r = sessao->documento().toJson();
            r["carregada"] = sessao->venda() ? sessao->venda()->numero : QString();
            return r;
        };
        f->api().setTimeouts(std::chrono::milliseconds(300), std::chrono::milliseconds(300));
        unansweredOnce(server(), POST, kDevolucoes, false);
        carregar();
        sessao->alternar(1);
        sessao->limitarQuantidade(1, QStringLiteral("1,5"));
        sessao->setTipo(QStringLiteral("troca"));
        sessao->setForma(QStringLiteral("credito"));
        sessao->setMotivo(QStringLiteral("Outro"));
        sessao->setOutroMotivo(QStringLiteral("Cor errada"));
        // Taken before confirming, as the reference that must hold while the return is in doubt.
        const QJsonObject enviado = retrato();
        QCOMPARE(awaitTask(sessao->_confirmar()).desfecho, Desfecho::Incerto);
        if (reaberta) {
            // A new session over the same provider must rebuild the whole choice from the in-doubt
            // return.
            sessao = std::make_unique<TrocaDevolucaoSession>(*provider);
            QVERIFY(sessao->_restaurarDevolucaoIncerta());
            QCOMPARE(sessao->motivo(), QStringLiteral("Outro"));
            QCOMPARE(sessao->outroMotivo(), QStringLiteral("Cor errada"));
        }
        QCOMPARE(retrato(), enviado);

        mudar();
        QCOMPARE(retrato(), enviado);
        // The change was refused without starting a request.
        QVERIFY(!sessao->isLoading());
        // No change sent the return again.
        QCOMPARE(server().requestsTo(POST, kDevolucoes).size(), 1);

        // Once it is known the return was not recorded, the choice is free again.
        QCOMPARE(awaitTask(sessao->_verificar()).resultado, ResultadoVerificacao::NaoRegistrado);
        QCOMPARE(retrato(), enviado);
        mudar();
        QVERIFY(retrato() != enviado);
    }

    // Nothing in doubt, nothing to show again.
    void nothingToRestore() {
        // A new session with no return in doubt has nothing to restore and loads no sale.
        QVERIFY(!sessao->_restaurarDevolucaoIncerta());
        QVERIFY(!sessao->venda());
    }
};

TAREVO_TEST_MAIN(TestTrocaDevolucaoSession)

} // namespace tst_troca_devolucao_session

#include "tst_troca_devolucao_session.moc"
