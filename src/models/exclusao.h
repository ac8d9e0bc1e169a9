#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// What the server answers to deleting a product, customer, supplier or service: a record with history is
// only deactivated ("inativado"), and the answer's message says which happened. The providers' deletions
// answer it read (ListScreen::excluir shows it):
//   const Exclusao exclusao = co_await provider.excluirCliente(id);
//   SnackBar::show(this,
//                  exclusao.texto(QStringLiteral("Cliente removido"), QStringLiteral("Cliente inativado")),
//                  exclusao.inativado ? SnackBar::Kind::Warning : SnackBar::Kind::Success);
struct Exclusao {
    // "message" in its text form; none when absent or null.
    std::optional<QString> mensagem;
    // The server only deactivated the record ("inativado" true, 1 or "1").
    bool inativado = false;
    // The answer never came: a look at the server's list found the record gone, or deactivated.
    bool lida = false;

    // Reads the object that carries the two keys (the answer's "data", or the whole answer for products);
    // never fails: an answer without them is a plain removal.
    static Exclusao fromJson(const QJsonObject &json);
    // The server's message; without one, `removido`, or `inativado` for a record a look found deactivated
    // (an answer without a message stays `removido`, whatever its flag).
    QString texto(const QString &removido, const QString &inativado) const;
};
