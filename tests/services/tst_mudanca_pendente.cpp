#include <QCoroTimer>
#include <QScopeGuard>
#include <QTest>

#include "services/api_exception.h"
#include "services/mudanca_pendente.h"
#include "test_main.h"
#include "test_support.h"

#include <ctime>

namespace tst_mudanca_pendente {

const QString kChave = QStringLiteral("POST /api/caixas/1/fechar");
const QString kJaFeito = QStringLiteral("Caixa ja esta fechado");
const QString kOutra = QStringLiteral("O caixa foi fechado por outro fechamento.");

// A record on a server that moves it once: a write on a record that still stands as before moves it, on one
// that does not is refused ("ja esta fechado"). Its answers may be lost, its readings stale or failing.
struct Servidor {
    enum class Estado { Antes, ComoPedido, Outra };
    enum class Perda { Nenhuma, AntesDeGravar, DepoisDeGravar };

    Estado estado = Estado::Antes;
    Perda proximaPerda = Perda::Nenhuma;
    // Every write refused for a reason of its own (a day the server does not take).
    bool recusaSempre = false;
    // The first readings answer the record as it stood before (a list not yet showing the write).
    int leiturasVelhas = 0;
    // The reading of that number (from 1) and every later one fail; 0: none fails.
    int falhaDaLeitura = 0;
    int enviados = 0;
    int lidos = 0;
};

QCoro::Task<QJsonObject> enviar(Servidor *s) {
    co_await QCoro::sleepFor(std::chrono::milliseconds(1));
    ++s->enviados;
    if (s->recusaSempre) throw ApiException(QStringLiteral("Data invalida"));
    if (s->estado != Servidor::Estado::Antes) throw ApiException(kJaFeito);
    const Servidor::Perda perda = std::exchange(s->proximaPerda, Servidor::Perda::Nenhuma);
    if (perda == Servidor::Perda::AntesDeGravar)
        throw ApiException(QStringLiteral("Tempo esgotado"), ApiException::Delivery::Unanswered);
    s->estado = Servidor::Estado::ComoPedido;
    if (perda == Servidor::Perda::DepoisDeGravar)
        throw ApiException(QStringLiteral("Tempo esgotado"), ApiException::Delivery::Unanswered);
    co_return QJsonObject{{QStringLiteral("data"), QJsonObject{{QStringLiteral("respondido"), true}}}};
}

QCoro::Task<SituacaoDoRegistro> ler(Servidor *s, QJsonObject corpo) {
    co_await QCoro::sleepFor(std::chrono::milliseconds(1));
    ++s->lidos;
    if (s->falhaDaLeitura > 0 && s->lidos >= s->falhaDaLeitura)
        throw ApiException(QStringLiteral("Servidor indisponivel"), ApiException::Delivery::NotSent);
    if (s->leiturasVelhas > 0) {
        --s->leiturasVelhas;
        co_return SituacaoDoRegistro::comoAntes();
    }
    switch (s->estado) {
    case Servidor::Estado::Antes:
        co_return SituacaoDoRegistro::comoAntes();
    case Servidor::Estado::ComoPedido:
        co_return SituacaoDoRegistro::comoPedido(corpo);
    case Servidor::Estado::Outra:
        break;
    }
    co_return SituacaoDoRegistro::outra(kOutra);
}

// How a write ended, as a caller tells it.
QString desfechoDe(MudancaPendente &m, Servidor &s, const QJsonObject &corpo = {{"dia", "2026-12-17"}}) {
    try {
        const QJsonObject answer = awaitTask(m.mudar(
            kChave, corpo, [&s] { return enviar(&s); },
            [&s](QJsonObject c) { return ler(&s, std::move(c)); }));
        return answer.value(QStringLiteral("data")).toObject() == corpo ? QStringLiteral("encontrada")
                                                                        : QStringLiteral("respondida");
    } catch (const std::exception &e) {
        if (outcomeUnknown(e)) return QStringLiteral("incerta: ") + failureText(e);
        if (standsOtherwise(e)) return QStringLiteral("outra: ") + failureText(e);
        return QStringLiteral("falhou: ") + failureText(e);
    }
}

class TestMudancaPendente : public QObject {
    Q_OBJECT

private slots:
    // A write tried twice: the first as the row says, the second over what the first left. It is never sent
    // again after a lost answer before the record was read, and a refusal after a lost answer is checked
    // against the record.
    void segundaTentativa_data() {
        QTest::addColumn<int>("perda");
        QTest::addColumn<bool>("outraDepois");
        QTest::addColumn<bool>("recusaSempre");
        QTest::addColumn<int>("leiturasVelhas");
        QTest::addColumn<int>("falhaDaLeitura");
        QTest::addColumn<QString>("desfecho");
        QTest::addColumn<int>("enviados");
        QTest::addColumn<int>("lidos");
        QTest::addColumn<bool>("incertaDepois");
        const int nenhuma = int(Servidor::Perda::Nenhuma);
        const int antes = int(Servidor::Perda::AntesDeGravar);
        const int depois = int(Servidor::Perda::DepoisDeGravar);
        // Answered, then sent again on purpose: the refusal stands, nothing is read.
        QTest::newRow("respondida, recusa sem perda")
            << nenhuma << false << false << 0 << 0 << QStringLiteral("falhou: ") + kJaFeito << 2 << 0
            << false;
        QTest::newRow("gravada e perdida: encontrada, nao enviada de novo")
            << depois << false << false << 0 << 0 << QStringLiteral("encontrada") << 1 << 1 << false;
        QTest::newRow("perdida antes de gravar: enviada de novo uma vez")
            << antes << false << false << 0 << 0 << QStringLiteral("respondida") << 2 << 1 << false;
        QTest::newRow("outra situacao: dita, nao enviada")
            << depois << true << false << 0 << 0 << QStringLiteral("outra: ") + kOutra << 1 << 1 << false;
        QTest::newRow("leitura falha: continua incerta, nao enviada")
            << depois << false << false << 0 << 1 << QStringLiteral("falhou: Servidor indisponivel") << 1 << 1
            << true;
        QTest::newRow("leitura atrasada, recusa 'ja feito': lida de novo, encontrada")
            << depois << false << false << 1 << 0 << QStringLiteral("encontrada") << 2 << 2 << false;
        QTest::newRow("leitura atrasada, recusa e outra situacao: dita como tal")
            << antes << true << false << 1 << 0 << QStringLiteral("outra: ") + kOutra << 2 << 2 << false;
        QTest::newRow("recusa 'ja feito' e leitura falha: incerta, com o texto da recusa")
            << depois << false << false << 1 << 2 << QStringLiteral("incerta: ") + kJaFeito << 2 << 2 << true;
        QTest::newRow("recusa de outro motivo apos perda: a recusa fica")
            << antes << false << true << 0 << 0 << QStringLiteral("falhou: Data invalida") << 2 << 2 << false;
    }

    void segundaTentativa() {
        QFETCH(int, perda);
        QFETCH(bool, outraDepois);
        QFETCH(bool, recusaSempre);
        QFETCH(int, leiturasVelhas);
        QFETCH(int, falhaDaLeitura);
        QFETCH(QString, desfecho);
        QFETCH(int, enviados);
        QFETCH(int, lidos);
        QFETCH(bool, incertaDepois);
        QObject dono;
        MudancaPendente mudancas(&dono);
        Servidor s;
        s.proximaPerda = Servidor::Perda(perda);
        const QString primeira = desfechoDe(mudancas, s);
        if (perda == int(Servidor::Perda::Nenhuma)) {
            QCOMPARE(primeira, QStringLiteral("respondida"));
            QVERIFY(!mudancas.incerta(kChave));
        } else {
            QCOMPARE(primeira, QStringLiteral("incerta: Tempo esgotado"));
            QVERIFY(mudancas.incerta(kChave));
        }
        if (outraDepois) s.estado = Servidor::Estado::Outra;
        s.recusaSempre = recusaSempre;
        s.leiturasVelhas = leiturasVelhas;
        s.falhaDaLeitura = falhaDaLeitura;
        QCOMPARE(desfechoDe(mudancas, s), desfecho);
        QCOMPARE(s.enviados, enviados);
        QCOMPARE(s.lidos, lidos);
        QCOMPARE(mudancas.incerta(kChave), incertaDepois);
        // Found otherwise, it says so until the write goes again.
        const bool outra = desfecho.startsWith(QStringLiteral("outra: "));
        QCOMPARE(mudancas.outra(kChave), outra ? std::optional<QString>(kOutra) : std::nullopt);
        if (!outra) return;
        s.estado = Servidor::Estado::Antes;
        s.leiturasVelhas = 0;
        s.falhaDaLeitura = 0;
        QCOMPARE(desfechoDe(mudancas, s), QStringLiteral("respondida"));
        QVERIFY(!mudancas.outra(kChave));
    }

    // The dialog's look at a write whose answer never came: it settles the write as the record stands.
    void verificar_data() {
        QTest::addColumn<int>("perda");
        QTest::addColumn<bool>("outraDepois");
        QTest::addColumn<int>("falhaDaLeitura");
        QTest::addColumn<int>("resultado");
        QTest::addColumn<QString>("outra");
        QTest::addColumn<bool>("incertaDepois");
        QTest::newRow("gravada") << int(Servidor::Perda::DepoisDeGravar) << false << 0
                                 << int(ResultadoVerificacao::Registrado) << QString() << false;
        QTest::newRow("nao gravada") << int(Servidor::Perda::AntesDeGravar) << false << 0
                                     << int(ResultadoVerificacao::NaoRegistrado) << QString() << false;
        QTest::newRow("outra situacao") << int(Servidor::Perda::DepoisDeGravar) << true << 0
                                        << int(ResultadoVerificacao::Falhou) << kOutra << false;
        QTest::newRow("leitura falha") << int(Servidor::Perda::DepoisDeGravar) << false << 1
                                       << int(ResultadoVerificacao::Falhou) << QString() << true;
    }

    void verificar() {
        QFETCH(int, perda);
        QFETCH(bool, outraDepois);
        QFETCH(int, falhaDaLeitura);
        QFETCH(int, resultado);
        QFETCH(QString, outra);
        QFETCH(bool, incertaDepois);
        QObject dono;
        MudancaPendente mudancas(&dono);
        Servidor s;
        s.proximaPerda = Servidor::Perda(perda);
        const QJsonObject corpo{{"dia", "2026-12-17"}};
        QVERIFY(desfechoDe(mudancas, s, corpo).startsWith(QStringLiteral("incerta")));
        if (outraDepois) s.estado = Servidor::Estado::Outra;
        s.falhaDaLeitura = falhaDaLeitura;
        const ApuracaoDaMudanca apuracao = awaitTask(mudancas.verificar(kChave));
        QCOMPARE(int(apuracao.resultado), resultado);
        QCOMPARE(apuracao.outra.value_or(QString()), outra);
        QCOMPARE(mudancas.outra(kChave).value_or(QString()), outra);
        QCOMPARE(apuracao.falha.isEmpty(), falhaDaLeitura == 0);
        QCOMPARE(apuracao.registro.has_value(), resultado == int(ResultadoVerificacao::Registrado));
        if (apuracao.registro) QCOMPARE(*apuracao.registro, corpo);
        QCOMPARE(mudancas.incerta(kChave), incertaDepois);
        QCOMPARE(s.enviados, 1);
        QCOMPARE(s.lidos, 1);
        if (resultado != int(ResultadoVerificacao::NaoRegistrado)) return;
        // Found not there: the next try goes without reading again, and succeeds.
        QCOMPARE(desfechoDe(mudancas, s, corpo), QStringLiteral("respondida"));
        QCOMPARE(s.enviados, 2);
        QCOMPARE(s.lidos, 1);
    }

    // A day is compared as the server wrote it, never through a zone the till may not share.
    void diaEscrito_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QDate>("dia");
        QTest::addColumn<QByteArray>("zona");
        QTest::newRow("a date") << "2026-12-17" << QDate(2026, 12, 17) << QByteArray();
        QTest::newRow("the wall clock's end of day")
            << "2026-12-17T23:59:59" << QDate(2026, 12, 17) << QByteArray();
        QTest::newRow("with milliseconds")
            << "2026-12-17T23:59:59.000" << QDate(2026, 12, 17) << QByteArray();
        QTest::newRow("in UTC") << "2026-12-18T02:59:59Z" << QDate() << QByteArray();
        QTest::newRow("with an offset") << "2026-12-17T00:00:00-03:00" << QDate() << QByteArray();
        QTest::newRow("not a time") << "ontem" << QDate() << QByteArray();
        QTest::newRow("empty") << "" << QDate() << QByteArray();
        // The till's clock skipped that whole day: the day written is still that one.
        QTest::newRow("a day the till's zone skipped")
            << "2011-12-30" << QDate(2011, 12, 30) << QByteArray("Pacific/Apia");
        QTest::newRow("a time on a day the till's zone skipped")
            << "2011-12-30T10:00:00" << QDate(2011, 12, 30) << QByteArray("Pacific/Apia");
    }
    void diaEscrito() {
        QFETCH(QString, texto);
        QFETCH(QDate, dia);
        QFETCH(QByteArray, zona);
        const QByteArray antes = qgetenv("TZ");
        const bool tinha = qEnvironmentVariableIsSet("TZ");
        if (!zona.isEmpty()) {
            qputenv("TZ", zona);
            tzset();
        }
        const auto restaurar = qScopeGuard([&] {
            if (zona.isEmpty()) return;
            if (tinha)
                qputenv("TZ", antes);
            else
                qunsetenv("TZ");
            tzset();
        });
        QCOMPARE(mudanca_pendente::diaEscrito(texto).value_or(QDate()), dia);
    }

    // Nothing pending: nothing is read.
    void verificarSemPerda() {
        QObject dono;
        MudancaPendente mudancas(&dono);
        QCOMPARE(int(awaitTask(mudancas.verificar(kChave)).resultado),
                 int(ResultadoVerificacao::NaoRegistrado));
    }

    // A lost answer on one record holds back no write on another, and is given up when asked.
    void registrosSeparados() {
        QObject dono;
        MudancaPendente mudancas(&dono);
        Servidor s;
        s.proximaPerda = Servidor::Perda::DepoisDeGravar;
        QVERIFY(desfechoDe(mudancas, s).startsWith(QStringLiteral("incerta")));
        Servidor outro;
        const QJsonObject answer = awaitTask(mudancas.mudar(
            QStringLiteral("POST /api/caixas/2/fechar"), {}, [&outro] { return enviar(&outro); },
            [&outro](QJsonObject c) { return ler(&outro, std::move(c)); }));
        QVERIFY(answer.contains(QStringLiteral("data")));
        QCOMPARE(outro.lidos, 0);
        QVERIFY(mudancas.incerta(kChave));
        mudancas.esquecer(kChave);
        QVERIFY(!mudancas.incerta(kChave));
    }
};

TAREVO_TEST_GUILESS_MAIN(TestMudancaPendente)

} // namespace tst_mudanca_pendente

#include "tst_mudanca_pendente.moc"
