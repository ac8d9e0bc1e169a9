/*
 * Tracks the server's clocks from what its answers carry. The HTTP Date header gives the offset of
 * its UTC clock from the till's, zoneless times it stamped on records give the offset of its wall
 * clock, and a zoneless time echoed back with a zone gives its zone directly. Each observer
 * overwrites its stored offset with the newest reading, and the readers add that offset to the
 * till's current time. fusoSegundos prefers the echoed zone and otherwise derives one from the two
 * offsets, rounded to quarter hours and bounded by fusoPossivel.
 */
#include "services/relogio_servidor.h"

#include "helpers/json_readers.h"

#include <QRegularExpression>
#include <QString>

#include <cmath>

namespace {

constexpr qint64 kQuartoDeHora = 15 * 60;

int mesDe(QStringView nome) {
    static const char *const meses[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    for (int i = 0; i < 12; ++i)
        if (nome == QLatin1String(meses[i])) return i + 1;
    // Zero is no month, so QDate rejects the date and momento returns none.
    return 0;
}

std::optional<QDateTime> momento(int ano, int mes, int dia, int hora, int minuto, int segundo) {
    const QDate data(ano, mes, dia);
    // 60: a leap second, which the clock on our side never shows.
    const QTime tempo(hora, minuto, std::min(segundo, 59));
    if (!data.isValid() || !tempo.isValid()) return std::nullopt;
    return QDateTime(data, tempo, Qt::UTC);
}

} // namespace

std::optional<QDateTime> RelogioDoServidor::lerData(QByteArrayView texto) {
    // Longer than any date: nothing to read.
    if (texto.size() > 64) return std::nullopt;
    const QString s = QString::fromLatin1(texto).trimmed();
    static const QString dia = QStringLiteral("(?:Mon|Tue|Wed|Thu|Fri|Sat|Sun)");
    static const QString diaLongo =
        QStringLiteral("(?:Monday|Tuesday|Wednesday|Thursday|Friday|Saturday|Sunday)");
    static const QString mes = QStringLiteral("(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec)");
    static const QString hora = QStringLiteral("([0-9]{2}):([0-9]{2}):([0-9]{2})");
    // "Sun, 06 Nov 1994 08:49:37 GMT"
    static const QRegularExpression imf(
        QStringLiteral("^%1, ([0-9]{2}) %2 ([0-9]{4}) %3 GMT\\z").arg(dia, mes, hora));
    // "Sunday, 06-Nov-94 08:49:37 GMT"
    static const QRegularExpression rfc850(
        QStringLiteral("^%1, ([0-9]{2})-%2-([0-9]{2}) %3 GMT\\z").arg(diaLongo, mes, hora));
    // "Sun Nov  6 08:49:37 1994"
    static const QRegularExpression asctime(
        QStringLiteral("^%1 %2 ([ 0-9][0-9]) %3 ([0-9]{4})\\z").arg(dia, mes, hora));
    const auto n = [](const QRegularExpressionMatch &m, int grupo) {
        return m.captured(grupo).trimmed().toInt();
    };
    // Each form is anchored at both ends, so trailing text or a different zone name than GMT makes
    // the date unreadable.
    if (const QRegularExpressionMatch m = imf.match(s); m.hasMatch())
        return momento(n(m, 3), mesDe(m.capturedView(2)), n(m, 1), n(m, 4), n(m, 5), n(m, 6));
    if (const QRegularExpressionMatch m = rfc850.match(s); m.hasMatch()) {
        // A two-digit year within fifty years of ours, as the older form asks.
        int ano = 2000 + n(m, 3);
        // Example: "94" first gives 2094; while the current year is before 2044 that is over fifty
        // years ahead, so it becomes 1994.
        if (ano > QDate::currentDate().year() + 50) ano -= 100;
        return momento(ano, mesDe(m.capturedView(2)), n(m, 1), n(m, 4), n(m, 5), n(m, 6));
    }
    if (const QRegularExpressionMatch m = asctime.match(s); m.hasMatch())
        return momento(n(m, 6), mesDe(m.capturedView(1)), n(m, 2), n(m, 3), n(m, 4), n(m, 5));
    return std::nullopt;
}

void RelogioDoServidor::observar(QByteArrayView data, const QDateTime &chegada) {
    const std::optional<QDateTime> lida = lerData(data);
    // An unreadable date or an invalid arrival time keeps the previous offset.
    if (!lida || !chegada.isValid()) return;
    // The header keeps whole seconds: the server's clock stood somewhere in that second, taken at its middle.
    _diferencaMs = chegada.msecsTo(*lida) + 500;
}

std::optional<QDateTime> RelogioDoServidor::agora() const {
    if (!_diferencaMs) return std::nullopt;
    // The offset was measured against the till's clock, so adding it to the till's time now gives
    // the server's instant.
    return QDateTime::currentDateTime().addMSecs(*_diferencaMs);
}

std::optional<HoraDoServidor> HoraDoServidor::ler(const QString &texto) {
    const std::optional<json::Iso8601AsWritten> lida = json::parseIso8601AsWritten(texto.trimmed());
    if (!lida) return std::nullopt;
    return HoraDoServidor{lida->utc, lida->zoned};
}

void RelogioDoServidor::observarRegistro(const QString &quando, const QDateTime &chegada) {
    const std::optional<HoraDoServidor> hora = HoraDoServidor::ler(quando);
    // A zoned time only says which instant it was, nothing about the wall clock, so it is ignored
    // here.
    if (!hora || hora->comZona || !chegada.isValid()) return;
    // Stamped before the answer came: the wall clock is taken as behind by the answer's way at most, which
    // only moves a bound earlier.
    _paredeMs = hora->valor.toMSecsSinceEpoch() - chegada.toMSecsSinceEpoch();
}

void RelogioDoServidor::observarEco(const QString &enviado, const QString &respondido) {
    const std::optional<HoraDoServidor> ida = HoraDoServidor::ler(enviado);
    const std::optional<HoraDoServidor> volta = HoraDoServidor::ler(respondido);
    if (!ida || ida->comZona || !volta || !volta->comZona) return;
    // Example: sent 10:00 without a zone and answered as 13:00Z; 13:00 to 10:00 is -10800 s, a
    // zone three hours behind UTC.
    const qint64 fuso = volta->valor.secsTo(ida->valor);
    if (fusoPossivel(fuso)) _fusoDoEco = fuso;
}

bool RelogioDoServidor::fusoPossivel(qint64 segundos) {
    // Example: 19800 (5 h 30) passes; 14 h 15, or any count of seconds not a multiple of 900,
    // fails.
    return segundos % kQuartoDeHora == 0 && segundos >= -12 * 3600 && segundos <= 14 * 3600;
}

std::optional<QDateTime> RelogioDoServidor::paredeAgora() const {
    if (!_paredeMs) return std::nullopt;
    // UTC is the base because the wall clock's offset was taken against UTC milliseconds, so the
    // result reads as the server's wall time.
    return QDateTime::currentDateTimeUtc().addMSecs(*_paredeMs);
}

std::optional<qint64> RelogioDoServidor::fusoSegundos() const {
    if (_fusoDoEco) return _fusoDoEco;
    if (!_paredeMs || !_diferencaMs) return std::nullopt;
    // The wall clock minus the UTC clock is the zone. Example: a wall offset of -10 801 000 ms and
    // a Date offset of -1 000 ms give -10 800 000 ms, exactly -12 quarter hours, so -10800 s;
    // rounding absorbs the small lag between stamping and answering.
    const double quartos = double(*_paredeMs - *_diferencaMs) / double(kQuartoDeHora * 1000);
    const qint64 fuso = qint64(std::llround(quartos)) * kQuartoDeHora;
    if (!fusoPossivel(fuso)) return std::nullopt;
    return fuso;
}
