#pragma once

#include "models/exclusao.h"
#include "services/lista_do_servidor.h"
#include "services/mudanca_pendente.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QString>

#include <memory>
#include <optional>

class ApiClient;

// A record as the server lists it, for a write whose answer never came on a record that has no reading of
// its own: its row found by id in the list.
namespace registro_listado {

// The row of `id` in `lista`: first among the rows the search for `texto` finds (the text the client showed
// for it), and, not found so, in the whole list (it may have been renamed meanwhile). None when the server
// lists it no more. A failure to read throws.
QCoro::Task<std::optional<QJsonObject>> ler(ApiClient *api, ListaDoServidor lista, qint64 id,
                                            std::optional<QString> texto, QString chaveDaBusca);

// Where a record stands for a deletion that the server may turn into a deactivation (a record with history),
// its row read as exclusao_listada::situacao reads it.
QCoro::Task<SituacaoDoRegistro> situacaoDaExclusao(ApiClient *api, ListaDoServidor lista, qint64 id,
                                                   std::optional<QString> texto, QString chaveDaBusca);

// The reading of such a deletion for MudancaPendente::mudar, which tells afterwards what the deletion came
// to: from the server's answer, or, when the answer was lost and the reading found the record gone or
// deactivated, from the reading (the server's message never came).
//   registro_listado::LeituraDaExclusao leitura(api, lista, id, nome, QStringLiteral("busca"));
//   const QJsonObject answer = co_await _exclusoes.mudar(url, {}, enviar, leitura.ler());
//   co_return leitura.exclusao(envelope::objectIfAny(answer).value_or(QJsonObject()));
class LeituraDaExclusao {
public:
    LeituraDaExclusao(ApiClient *api, ListaDoServidor lista, qint64 id, std::optional<QString> texto,
                      QString chaveDaBusca);

    // As situacaoDaExclusao; each call keeps what it found.
    MudancaPendente::Ler ler() const;
    // Once mudar ended: found done by a reading, as found (Exclusao::lida); otherwise read from `resposta`,
    // the object of the server's answer that carries "message" and "inativado".
    Exclusao exclusao(const QJsonObject &resposta) const;

private:
    ApiClient *_api;
    ListaDoServidor _lista;
    qint64 _id;
    std::optional<QString> _texto;
    QString _chaveDaBusca;
    // Whether a reading found the record deactivated, once one found the deletion done.
    std::shared_ptr<std::optional<bool>> _inativado = std::make_shared<std::optional<bool>>();
};

} // namespace registro_listado
