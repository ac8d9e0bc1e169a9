#pragma once

#include <QByteArrayView>
#include <QDateTime>
#include <QString>

#include <optional>

// A time the server wrote into a record. With a zone (Z or an offset) it is an instant, on the clock its
// Date header tells; without one it is the server's wall clock, which stands off that by the server's zone,
// and that zone need not be the till's.
struct HoraDoServidor {
    // The instant, in UTC; or the wall time's date and time, held in UTC (in no zone of ours).
    QDateTime valor;
    bool comZona = false;

    // None for a text that is no ISO 8601 time.
    static std::optional<HoraDoServidor> ler(const QString &texto);
};

// One moment on both of the server's clocks; either may be unknown.
struct MarcoDoServidor {
    // On the Date header's clock, in UTC.
    std::optional<QDateTime> instante;
    // On the wall clock of the times it writes without a zone, held as HoraDoServidor holds them.
    std::optional<QDateTime> parede;

    // The one a time written so is compared with.
    const std::optional<QDateTime> &para(const HoraDoServidor &hora) const {
        return hora.comZona ? instante : parede;
    }
    bool algum() const { return instante || parede; }
};

// The server's clock, as its answers tell it: an HTTP server dates every answer (the Date header, in whole
// seconds), and the server is often another machine whose clock was never set or whose zone was changed by
// hand. Times the server writes into its records are compared on its clock, never on the till's.
class RelogioDoServidor {
public:
    // An answer's Date header, read when the answer arrived (the till's clock). The newest one that reads
    // counts: a clock set meanwhile is followed.
    void observar(QByteArrayView data, const QDateTime &chegada);

    // The server's time now, or none while no answer has carried a Date that reads.
    std::optional<QDateTime> agora() const;
    // How far the server's clock runs ahead of the till's (behind: negative), in milliseconds.
    std::optional<qint64> diferencaMs() const { return _diferencaMs; }

    // A record this client has just created, its time as the server's answer names it, read when that
    // answer came (the till's clock). Without a zone, it is the server's wall clock when it stamped the
    // record, a moment before the answer left: the newest one counts, as for the Date. A time with a zone
    // tells nothing of the wall clock (it is compared on the Date's).
    void observarRegistro(const QString &quando, const QDateTime &chegada);
    // A time without a zone this client sent and the server answered back with one: how the server reads
    // the times it is given (in its own zone).
    void observarEco(const QString &enviado, const QString &respondido);

    // The server's wall clock now (held as HoraDoServidor holds it), or none while no record this client
    // created has shown it.
    std::optional<QDateTime> paredeAgora() const;
    // How far the server's wall clock (held in UTC) runs ahead of the till's (behind: negative), in
    // milliseconds.
    std::optional<qint64> paredeMs() const { return _paredeMs; }
    // The server's zone, in seconds east of UTC, as it reads a time without one: from a time it answered
    // back with a zone, else from its wall clock beside its Date (in quarter hours, the steps zones take).
    std::optional<qint64> fusoSegundos() const;

    // Whether a difference of `segundos` from UTC may be a zone's: whole quarter hours, twelve hours behind
    // to fourteen ahead.
    static bool fusoPossivel(qint64 segundos);

    // An HTTP date (the form every server sends now, and the two older ones a client must still take), as
    // a moment in UTC; none for anything else.
    static std::optional<QDateTime> lerData(QByteArrayView texto);

private:
    std::optional<qint64> _diferencaMs;
    std::optional<qint64> _paredeMs;
    std::optional<qint64> _fusoDoEco;
};
