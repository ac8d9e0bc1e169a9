// The times a server writes into its records, read as written: with a zone an instant, without one the
// server's wall clock (in no zone of ours). Whatever the text, the readers agree with each other, a zoned
// time compares as the instant the till's reader finds, a wall time keeps the fields written, the day named
// by a wall time never hangs on the till's zone, and what is written back in the same form reads the same.
// The echo of a time sent (before "|", answered after it) tells a zone only where one can be.

#include <QDateTime>
#include <QTimeZone>

#include <cstdlib>
#include <ctime>

#include "fuzz_support.h"
#include "helpers/json_readers.h"
#include "services/mudanca_pendente.h"
#include "services/relogio_servidor.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    // The till's zone: one whose clock once skipped a whole day (2011-12-30) and kept daylight saving, so a
    // reading that passes through local time shows it.
    setenv("TZ", "Pacific/Apia", 1);
    tzset();
    return 0;
}

namespace {

bool anoEscrevivel(const QDateTime &t) {
    return t.date().year() >= 1 && t.date().year() <= 9999;
}

void conferirHora(const QString &texto) {
    const std::optional<json::Iso8601AsWritten> escrita = json::parseIso8601AsWritten(texto);
    const std::optional<QDateTime> local = json::parseIso8601(texto);
    const std::optional<HoraDoServidor> hora = HoraDoServidor::ler(texto);
    const std::optional<HoraDoServidor> aparada = HoraDoServidor::ler(texto.trimmed());
    const std::optional<QDate> dia = mudanca_pendente::diaEscrito(texto);

    // Blanks around a time do not change what it reads as.
    FUZZ_EXPECT(hora.has_value() == aparada.has_value());
    if (hora) FUZZ_EXPECT(hora->valor == aparada->valor && hora->comZona == aparada->comZona);
    // The reader of the till's times takes nothing the reader as written refuses.
    if (local) FUZZ_EXPECT_MSG(escrita, texto);
    if (!escrita) {
        FUZZ_EXPECT(texto.trimmed() != texto || !hora);
        return;
    }
    FUZZ_EXPECT_MSG(hora && hora->valor == escrita->utc && hora->comZona == escrita->zoned, texto);
    FUZZ_EXPECT_MSG(escrita->utc.isValid() && escrita->utc.timeSpec() == Qt::UTC, texto);

    const MarcoDoServidor marco{QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC), std::nullopt};
    FUZZ_EXPECT(marco.para(*hora).has_value() == escrita->zoned);

    if (escrita->zoned) {
        // An instant: the same the till's reader finds, and no day of the wall clock.
        FUZZ_EXPECT_MSG(local && local->toMSecsSinceEpoch() == escrita->utc.toMSecsSinceEpoch(), texto);
        FUZZ_EXPECT_MSG(!dia, texto);
        if (anoEscrevivel(escrita->utc)) {
            const QString de_novo = escrita->utc.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
            const std::optional<HoraDoServidor> relida = HoraDoServidor::ler(de_novo);
            FUZZ_EXPECT_MSG(relida && relida->comZona && relida->valor == escrita->utc, de_novo);
        }
    } else {
        // A wall time: its own date and time, whatever the till's zone makes of them.
        const QDateTime naParede(escrita->utc.date(), escrita->utc.time(), Qt::LocalTime);
        if (local && naParede.isValid())
            FUZZ_EXPECT_MSG(local->date() == escrita->utc.date() && local->time() == escrita->utc.time(),
                            texto);
        FUZZ_EXPECT_MSG(dia && *dia == escrita->utc.date(), texto);
        if (anoEscrevivel(escrita->utc)) {
            const QString de_novo = escrita->utc.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
            const std::optional<HoraDoServidor> relida = HoraDoServidor::ler(de_novo);
            FUZZ_EXPECT_MSG(relida && !relida->comZona && relida->valor == escrita->utc, de_novo);
            FUZZ_EXPECT_MSG(mudanca_pendente::diaEscrito(de_novo) == dia, de_novo);
        }
    }

    // A record's time tells the wall clock only when written without a zone.
    RelogioDoServidor relogio;
    const QDateTime chegada(QDate(2026, 12, 17), QTime(10, 0), Qt::UTC);
    relogio.observarRegistro(texto, chegada);
    FUZZ_EXPECT(relogio.paredeMs().has_value() == !escrita->zoned);
    if (!escrita->zoned)
        FUZZ_EXPECT(*relogio.paredeMs() == escrita->utc.toMSecsSinceEpoch() - chegada.toMSecsSinceEpoch());
    FUZZ_EXPECT(!relogio.fusoSegundos());

    // A wall time sent and answered back with a zone tells that zone.
    if (!escrita->zoned && anoEscrevivel(escrita->utc)) {
        const QString enviado = escrita->utc.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
        for (const char *zona : {"-03:00", "+05:45", "Z", "+14:00"}) {
            const QString respondido = enviado + QLatin1String(zona);
            RelogioDoServidor eco;
            eco.observarEco(enviado, respondido);
            const qint64 esperado =
                QDateTime(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC)
                    .secsTo(*json::parseIso8601(QStringLiteral("2000-01-01T00:00") + QLatin1String(zona)));
            FUZZ_EXPECT_MSG(eco.fusoSegundos() == -esperado, respondido);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > 256) return -1; // times are short; long inputs only slow the search
    const QString texto = fuzzText(data, size);
    conferirHora(texto);

    const qsizetype barra = texto.indexOf(u'|');
    if (barra < 0) return 0;
    const QString enviado = texto.left(barra);
    const QString respondido = texto.mid(barra + 1);
    RelogioDoServidor relogio;
    relogio.observarEco(enviado, respondido);
    const std::optional<qint64> fuso = relogio.fusoSegundos();
    if (!fuso) return 0;
    const std::optional<HoraDoServidor> ida = HoraDoServidor::ler(enviado);
    const std::optional<HoraDoServidor> volta = HoraDoServidor::ler(respondido);
    FUZZ_EXPECT(ida && !ida->comZona && volta && volta->comZona);
    FUZZ_EXPECT(RelogioDoServidor::fusoPossivel(*fuso));
    FUZZ_EXPECT(*fuso == volta->valor.secsTo(ida->valor));
    return 0;
}
