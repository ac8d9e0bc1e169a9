#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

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

// A record of the server that may be the one sent, as the user finds it in the lists.
struct RegistroParecido {
    // Its number (or id) as the lists show it; empty where they show none.
    QString numero;
    // Its time as the server wrote it; empty where the list gives none.
    QString hora;
    // How the kind's search names it among the records known (EnvioIncerto::conhecidos), so that the user may
    // say it is the one sent; empty where it cannot be named so.
    QString chave;
    // The record as the search read it, for what a write found settles with (a sale's receipt).
    QJsonObject registro;
};

// What a search that could not decide (Ambiguo) found, as the user is told it.
struct Parecidos {
    // The records that may be the one sent; empty where the search cannot name them (what it read does not
    // add up: one side of a transfer without the other, say).
    QList<RegistroParecido> quais;
    // Each was recorded after the first try went out (two or more: another till's alike beside it); false
    // where nothing tells whether they came before it.
    bool depoisDoEnvio = true;
};
