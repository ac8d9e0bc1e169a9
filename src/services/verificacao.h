#pragma once

// What became of a write that creates a record: recorded (answered), failed (refused, or never reached the
// server: nothing recorded), or sent and never answered (a time-out, a connection lost on the way: the
// server may have recorded it, and it is never sent again before it is looked for).
enum class Desfecho { Registrado, Falhou, Incerto };

// What the search for a write whose answer never came found.
enum class ResultadoVerificacao {
    // Among the server's records, once: it was recorded.
    Registrado,
    // Not among them: it may be sent again.
    NaoRegistrado,
    // More than one record could be it, and nothing tells them apart (two alike withdrawals in one second):
    // only the user may decide to send it again.
    Ambiguo,
    // The search itself failed: still unknown.
    Falhou,
};
