#pragma once

#include "services/envio_pendente.h"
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

// The records that a form creates one at a time: customers, suppliers, products, services, categories and
// users. Their lists carry no creation time, so a create whose answer never came is looked for among every
// record of its list: by its key (a document, a code, a name, a login) and the other fields it sent, leaving
// out the records the provider held (by id) when the first try went out.
//
// What that cannot tell apart: a record alike in every field sent that was on the server before the try but
// not among those the provider held (its list holds one page, under its search), or that another terminal
// created meanwhile, passes for the one sent. Where the server keeps the key unique (a document, a barcode, a
// login, a category's name), such a record would have refused the one sent, so "found" is then at worst a
// refusal never seen, never a second copy. Two records that could be it answer Ambiguo.

// How every record of a list is read: one GET, or page after page until the server's count (or a short or
// empty page, or one that brings no record not seen yet) ends it.
struct ListaDoServidor {
    enum class Paginas {
        Nenhuma,            // one GET lists every record
        LimiteDeslocamento, // "limit" and "offset"
        PaginaPorPagina,    // "page" and "per_page"; the count in "total" or in "pagination"
    };
    QString url;
    Paginas paginas = Paginas::Nenhuma;
    int tamanho = 50;
    // Names the list in the text of a malformed answer.
    QString oque;
};

// What names a record of its kind among the others.
struct ChaveDoCadastro {
    // Compared on every row, an absent or null value counting as empty: a customer without a document is
    // named by its name (and the other fields sent).
    QStringList campos;
    // How the key's texts compare (a login, a category's name: as the server keeps them apart).
    Qt::CaseSensitivity caixa = Qt::CaseSensitive;
    // Fields sent that the server may have changed since (a product's stock, once it sells).
    QStringList mutaveis;
};

namespace cadastro_incerto {

// Whether the server's row may be the record that `corpo` created: the same key, and every other field of
// the body that the row carries alike (texts trimmed, null and blank alike; numbers to the thousandth; flags
// by the flag rule, a flag sent as 1 or 0 too). Lists in the body are not compared; what a row leaves out is
// not held against it.
bool mesmoCadastro(const QJsonObject &registro, const QJsonObject &corpo, const ChaveDoCadastro &chave);

// Every record of the list, each once (by id).
QCoro::Task<QList<QJsonObject>> todos(ApiClient *api, ListaDoServidor lista);

// The ids of records held, as the searches name them.
template <typename T> QStringList idsDe(const QList<T> &registros) {
    QStringList ids;
    for (const T &r : registros)
        ids.append(QString::number(r.id));
    return ids;
}

} // namespace cadastro_incerto

// One kind of create of a provider, posted on its list's path, kept while its answer may be lost:
//
//   QCoro::Task<> ClientesProvider::criarCliente(ClienteDraft cliente) {
//       co_await _lista.write(_novos.criar(cliente.toJson(), cadastro_incerto::idsDe(clientes())));
//   }
//   // a failure reaches the caller as before; novos().incerto() then tells a lost answer
//   QCoro::Task<ResultadoVerificacao> ClientesProvider::verificarCliente() { return _novos.verificar(); }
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
    // The record the last search found (Registrado), as the server lists it.
    const std::optional<QJsonObject> &encontrado() const { return _encontrado; }

private:
    QPointer<QObject> _dono;
    ApiClient *_api;
    ListaDoServidor _lista;
    ChaveDoCadastro _chave;
    std::function<QCoro::Task<>()> _recarregar;
    EnvioPendente _envio;
    std::optional<QString> _falha;
    std::optional<QJsonObject> _encontrado;
};
