/*
 * Tests the reports' period rules as plain functions under a fixed clock. filtrarVendasPorPeriodo
 * decides which sales a Periodo keeps, and diasDoPeriodo turns a Periodo into the first and last
 * day sent to the server. periodoLabel and textoDoPersonalizado give the period's texts, and
 * SecaoEstoque's two static formatters render stock movement cells. Every call gets kAgora as now,
 * so no expected date depends on the machine's clock. Each data-driven slot builds its rows in its
 * _data function, and QTest runs the slot once per row, fetching the columns by name.
 */
#include <QTest>

#include "screens/relatorios/periodo.h"
#include "screens/relatorios/secao_estoque.h"
#include "test_main.h"

// Registers Periodo with the meta-type system, which QTest::addColumn and QFETCH need to carry it
// as a column type.
Q_DECLARE_METATYPE(relatorios::Periodo)

namespace tst_periodo {

using namespace relatorios;

// "Now" in every case: 31 May 2024 at 10:00, local time.
const QDateTime kAgora(QDate(2024, 5, 31), QTime(10, 0));

// Builds a sale with only the two fields the filter looks at, its number and its creation text.
Venda venda(const QString &numero, const QString &criadoEm) {
    Venda v;
    v.numero = numero;
    v.criadoEm = criadoEm;
    return v;
}

// Turns a moment relative to kAgora into the ISO text the filter parses, so rows can say "8 days
// ago" instead of spelling out a date.
QString iso(const QDateTime &quando) {
    return quando.toString(Qt::ISODate);
}

// The reports' periods as pure functions: which loaded sales a period keeps, the days each section asks
// the server for, and the texts the documents and the custom button show.
class TestPeriodo : public QObject {
    Q_OBJECT

private slots:
    // Each row gives a period, a creation text and whether the single sale survives the filter.
    void salesFilter_data() {
        QTest::addColumn<Periodo>("periodo");
        QTest::addColumn<QString>("criadoEm");
        QTest::addColumn<bool>("fica");
        const Periodo sete = Periodo::preset("7");
        const Periodo trinta = Periodo::preset("30");
        const Periodo hoje = Periodo::preset("1");
        const Periodo umDia = Periodo::intervalo(QDate(2024, 5, 20), QDate(2024, 5, 20));
        // With now at 31 May 10:00, 7 days 23 hours back is 23 May 11:00 (kept) and 8 days back is
        // 23 May 10:00 (dropped), so the "7" bound falls between those two instants.
        QTest::newRow("7: 7 days 23 hours ago, in")
            << sete << iso(kAgora.addSecs(-(7 * 24 + 23) * 3600)) << true;
        QTest::newRow("7: 8 days ago, out") << sete << iso(kAgora.addDays(-8)) << false;
        QTest::newRow("7: after now, in") << sete << iso(kAgora.addDays(2)) << true;
        // For "30", 30 days 5 hours back is 1 May 05:00 (kept) and 31 days back is 30 April 10:00
        // (dropped).
        QTest::newRow("30: 30 days and a bit, in")
            << trinta << iso(kAgora.addSecs(-(30 * 24 + 5) * 3600)) << true;
        QTest::newRow("30: 31 days, out") << trinta << iso(kAgora.addDays(-31)) << false;
        // Today starts at midnight of kAgora's date; one second earlier belongs to yesterday and
        // is dropped.
        QTest::newRow("today, at midnight") << hoje << "2024-05-31T00:00:00" << true;
        QTest::newRow("today: yesterday late is out") << hoje << "2024-05-30T23:59:59" << false;
        QTest::newRow("today: a UTC time of today") << hoje << "2024-05-31T01:00:00Z" << true;
        // A one-day range keeps the whole of its day, from 00:00:00 to 23:59:59, and neither
        // neighbouring day.
        QTest::newRow("one-day range: its first second") << umDia << "2024-05-20T00:00:00" << true;
        QTest::newRow("one-day range: its last second") << umDia << "2024-05-20T23:59:59" << true;
        QTest::newRow("one-day range: the next day") << umDia << "2024-05-21T00:00:00" << false;
        QTest::newRow("one-day range: the day before") << umDia << "2024-05-19T23:59:59" << false;
        // An empty creation time is dropped even under "all", which keeps everything else.
        QTest::newRow("no creation time is dropped") << Periodo::preset("all") << "" << false;
        // A text that does not parse as a date is kept, unlike an empty one.
        QTest::newRow("a time that is no date is kept") << sete << "ontem" << true;
        QTest::newRow("all keeps an old sale") << Periodo::preset("all") << "2019-01-01T00:00:00" << true;
        // A custom period built without dates behaves like "all".
        QTest::newRow("custom without dates keeps all")
            << Periodo{"custom", {}, {}} << "2019-01-01T00:00:00" << true;
    }
    void salesFilter() {
        QFETCH(Periodo, periodo);
        QFETCH(QString, criadoEm);
        QFETCH(bool, fica);
        // A list of one sale comes back with either one element or none.
        const QList<Venda> filtradas = filtrarVendasPorPeriodo({venda("1", criadoEm)}, periodo, kAgora);
        QCOMPARE(filtradas.size(), fica ? 1 : 0);
    }

    // The sale with no creation time is dropped, and the two kept ones come back in their input
    // order, "3" before "1", not re-sorted by date.
    void keepsTheOrder() {
        const QList<Venda> vendas{venda("3", "2024-05-31T09:00:00"), venda("2", ""),
                                  venda("1", "2024-05-30T09:00:00")};
        const QList<Venda> filtradas = filtrarVendasPorPeriodo(vendas, Periodo::preset("7"), kAgora);
        QCOMPARE(filtradas.size(), 2);
        QCOMPARE(filtradas[0].numero, QStringLiteral("3"));
        QCOMPARE(filtradas[1].numero, QStringLiteral("1"));
    }

    // The days asked for: sales charts (365 for anything but a number), rankings (30 for anything but a
    // number), commissions and stock movements (none for "all").
    void requestDays_data() {
        QTest::addColumn<Periodo>("periodo");
        QTest::addColumn<int>("seNaoNumero");
        QTest::addColumn<bool>("todosSemDatas");
        QTest::addColumn<QString>("inicio"); // "" for none
        QTest::addColumn<QString>("fim");
        QTest::newRow("charts, today asks yesterday and today")
            << Periodo::preset("1") << 365 << false << "2024-05-30"
            << "2024-05-31";
        // "all" is not a number, so seNaoNumero's 365 days are counted back from 31 May 2024;
        // since 29 Feb 2024 lies in between, that reaches 1 June 2023.
        QTest::newRow("charts, all asks a year") << Periodo::preset("all") << 365 << false << "2023-06-01"
                                                 << "2024-05-31";
        // 90 days before 31 May: 30 days reach 1 May, 60 reach 1 April, and 90 reach 2 March.
        QTest::newRow("commissions, 90 days") << Periodo::preset("90") << 30 << true << "2024-03-02"
                                              << "2024-05-31";
        QTest::newRow("commissions, 7 days") << Periodo::preset("7") << 30 << true << "2024-05-24"
                                             << "2024-05-31";
        QTest::newRow("commissions, 30 days") << Periodo::preset("30") << 30 << true << "2024-05-01"
                                              << "2024-05-31";
        QTest::newRow("commissions, all sends no dates") << Periodo::preset("all") << 30 << true << ""
                                                         << "";
        QTest::newRow("custom range")
            << Periodo::intervalo(QDate(2024, 3, 1), QDate(2024, 3, 15)) << 30 << true << "2024-03-01"
            << "2024-03-15";
        // A custom period without dates is not a number either, so it falls back to seNaoNumero,
        // here 30 days ending 31 May.
        QTest::newRow("custom without dates counts 30")
            << Periodo{"custom", {}, {}} << 30 << true << "2024-05-01"
            << "2024-05-31";
        QTest::newRow("rankings, a value that is no number")
            << Periodo::preset("x") << 30 << false << "2024-05-01"
            << "2024-05-31";
    }
    // An empty expected start means diasDoPeriodo must return no value; otherwise both ends are
    // compared as ISO dates.
    void requestDays() {
        QFETCH(Periodo, periodo);
        QFETCH(int, seNaoNumero);
        QFETCH(bool, todosSemDatas);
        QFETCH(QString, inicio);
        QFETCH(QString, fim);
        const auto dias = diasDoPeriodo(periodo, kAgora, seNaoNumero, todosSemDatas);
        QCOMPARE(dias.has_value(), !inicio.isEmpty());
        if (!dias) return;
        QCOMPARE(dataIso(dias->first), inicio);
        QCOMPARE(dataIso(dias->second), fim);
    }

    // Each row gives the label used in printed documents and the text of the custom chip; only a
    // real range changes the chip from "Personalizado".
    void texts_data() {
        QTest::addColumn<Periodo>("periodo");
        QTest::addColumn<QString>("documento");
        QTest::addColumn<QString>("botao");
        QTest::newRow("today") << Periodo::preset("1") << "Hoje"
                               << "Personalizado";
        QTest::newRow("7") << Periodo::preset("7") << "Ultimos 7 dias"
                           << "Personalizado";
        QTest::newRow("90") << Periodo::preset("90") << "Ultimos 90 dias"
                            << "Personalizado";
        QTest::newRow("all") << Periodo::preset("all") << "Todos"
                             << "Personalizado";
        QTest::newRow("range") << Periodo::intervalo(QDate(2024, 3, 1), QDate(2024, 3, 15))
                               << "01/03/2024 - 15/03/2024"
                               << "01/03/2024 - 15/03/2024";
        QTest::newRow("custom without dates") << Periodo{"custom", {}, {}} << "Todos"
                                              << "Personalizado";
    }
    void texts() {
        QFETCH(Periodo, periodo);
        QFETCH(QString, documento);
        QFETCH(QString, botao);
        QCOMPARE(periodoLabel(periodo), documento);
        QCOMPARE(textoDoPersonalizado(periodo), botao);
    }

    // A full timestamp is rewritten as day/month/year hours:minutes, seconds dropped; a date
    // alone, free text and an empty string come back unchanged.
    void movementCells_data() {
        QTest::addColumn<QString>("entrada");
        QTest::addColumn<QString>("saida");
        QTest::newRow("date and time") << "2025-03-07 14:05:09"
                                       << "07/03/2025 14:05";
        QTest::newRow("a date alone, as it came") << "2025-03-07"
                                                  << "2025-03-07";
        QTest::newRow("a long text that is no date, as it came") << "sem data informada"
                                                                 << "sem data informada";
        QTest::newRow("UTC") << "2025-03-07T14:05:09Z"
                             << "07/03/2025 14:05";
        QTest::newRow("empty") << ""
                               << "";
    }
    void movementCells() {
        QFETCH(QString, entrada);
        QFETCH(QString, saida);
        QCOMPARE(SecaoEstoque::dataDoMovimento(entrada), saida);
    }

    // Known occurrence keys get short labels; an unknown key such as "ajuste" is returned as it
    // came, and an empty key gives an empty text.
    void occurrenceLabels() {
        QCOMPARE(SecaoEstoque::ocorrenciaLabel("devolucao_consignacao"), QStringLiteral("Dev. Consignacao"));
        QCOMPARE(SecaoEstoque::ocorrenciaLabel("cancelamento_venda"), QStringLiteral("Cancel. Venda"));
        QCOMPARE(SecaoEstoque::ocorrenciaLabel("ajuste_manual"), QStringLiteral("Ajuste Manual"));
        QCOMPARE(SecaoEstoque::ocorrenciaLabel("ajuste"), QStringLiteral("ajuste"));
        QCOMPARE(SecaoEstoque::ocorrenciaLabel(""), QString());
    }
};

TAREVO_TEST_MAIN(TestPeriodo)

} // namespace tst_periodo

#include "tst_periodo.moc"
