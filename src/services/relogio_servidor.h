#pragma once

#include <QByteArrayView>
#include <QDateTime>

#include <optional>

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

    // An HTTP date (the form every server sends now, and the two older ones a client must still take), as
    // a moment in UTC; none for anything else.
    static std::optional<QDateTime> lerData(QByteArrayView texto);

private:
    std::optional<qint64> _diferencaMs;
};
