#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// What the server answers to deleting a product, customer, supplier or service: a record with history is
// only deactivated ("inativado"), and the answer's message says which happened. The providers' deletions
// answer it read (ListScreen::excluir shows it):
//   const Exclusao exclusao = co_await provider.excluirCliente(id);
//   SnackBar::show(this, exclusao.texto(QStringLiteral("Cliente removido")),
//                  exclusao.inativado ? SnackBar::Kind::Warning : SnackBar::Kind::Success);
struct Exclusao {
    // "message" in its text form; none when absent or null.
    std::optional<QString> mensagem;
    // The server only deactivated the record ("inativado" true, 1 or "1").
    bool inativado = false;

    // Reads the object that carries the two keys (the answer's "data", or the whole answer for products);
    // never fails: an answer without them is a plain removal.
    static Exclusao fromJson(const QJsonObject &json);
    // The server's message, or `semMensagem` when it sent none.
    QString texto(const QString &semMensagem) const { return mensagem.value_or(semMensagem); }
};
