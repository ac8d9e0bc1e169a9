#pragma once

#include "services/cadastro_incerto.h"
#include "services/envio_pendente.h"
#include "services/lista_do_servidor.h"
#include "services/verificacao.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class ApiClient;

// One kind of create of a provider, posted on its list's path, kept while its answer may be lost, and its
// search (services/cadastro_incerto.h says how a record is recognised):
//
//   QCoro::Task<> ClientesProvider::criarCliente(ClienteDraft cliente) {
//       const QStringList conhecidos = cadastro_incerto::idsDe(_lista.rows());
//       co_await _lista.write(_cadastroPendente.criar(cliente.toJson(), conhecidos));
//   }
//   // a failure reaches the caller as before; cadastroPendente().incerto() then tells a lost answer
//   QCoro::Task<ResultadoVerificacao> ClientesProvider::verificarCliente() {
//       return _cadastroPendente.verificar();
//   }
class CadastroPendente {
public:
    // `dono` holds this (nothing is touched once it has gone); `recarregar` is its reload after a record
    // found, as after a create answered.
    CadastroPendente(QObject *dono, ApiClient *api, ListaDoServidor lista, ChaveDoCadastro chave,
                     std::function<QCoro::Task<>()> recarregar);

    // POSTs the body on the list's path and answers the answer. A failure reaches the caller; unanswered, the
    // create stays pending. `conhecidos`: the ids of the records of the list the provider holds now.
    QCoro::Task<QJsonObject> criar(QJsonObject corpo, QStringList conhecidos);

    // A create whose answer never came, until a search settles it.
    bool incerto() const { return _envio.pendente().has_value(); }
    // Looks for it among every record of the list; found, the provider reloads before this answers. A
    // failed search keeps its text in falha() and leaves it pending.
    QCoro::Task<ResultadoVerificacao> verificar();
    const std::optional<QString> &falha() const { return _falha; }
    // The id of the record the last search found (Registrado), when its row gives one.
    std::optional<qint64> encontradoId() const { return _encontradoId; }

private:
    QPointer<QObject> _dono;
    ApiClient *_api;
    ListaDoServidor _lista;
    ChaveDoCadastro _chave;
    std::function<QCoro::Task<>()> _recarregar;
    EnvioPendente _envio;
    std::optional<QString> _falha;
    std::optional<qint64> _encontradoId;
};
