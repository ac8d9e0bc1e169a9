#pragma once

#include "services/envio_incerto.h"
#include "services/verificacao.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <exception>
#include <optional>

class RelogioDoServidor;

// One kind of write (a register entry, a return, ...) as its provider keeps it while an answer may be lost:
// the try going out, and the one whose answer never came until a search settles it.
//
//   _lancamentos.iniciar(_api->relogio(), corpo, conhecidos);  // before the post
//   co_await envio_incerto::listarAntes(this, _lancamentos, lerListagem);  // while no bound is trusted
//   try { co_await _api->post(url, corpo); } catch (const std::exception &e) {
//       if (!self) ...; co_return _lancamentos.falhou(e);       // Incerto keeps it pending
//   }
//   _lancamentos.registrado(nomeDoQueFoiRespondido);
//   ...
//   co_return co_await envio_incerto::verificar(this, _lancamentos, procurar, falhou);
class EnvioPendente {
public:
    // A try of `tentativa.corpo` goes out now (at `relogio`'s time), with what the kind's search needs
    // beside the body (the records already known). Trying again the body of the first try whose answer never
    // came keeps that try's time and known records: a late recording of it is still found.
    void iniciar(RelogioDoServidor &relogio, EnvioIncerto tentativa);
    void iniciar(RelogioDoServidor &relogio, QJsonObject corpo, QStringList conhecidos = {});
    // Whether the try going out wants its kind's listing read before it goes (EnvioIncerto::listadosAntes):
    // no time bound can be trusted for it yet (the server's wall clock is not known, nor have its records of
    // the kind shown a zone beside a known Date), and it is no second try of a first one whose answer never
    // came (that keeps the first's listing, or the lack of one: read now, it could hold the first try
    // recorded late).
    bool listarAntes() const;
    // The try going out, as its listing is read for it.
    const std::optional<EnvioIncerto> &tentativa() const { return _tentativa; }
    // The listing read before the try of `corpo` went out.
    void anotarListadosAntes(const QJsonObject &corpo, ListadosAntes antes);
    // The try was recorded (answered): nothing is pending any more. `respondido` names the record the
    // answer gave, as the kind's search names records (its id, mostly): known from now on, it is never taken
    // for a later write alike.
    void registrado(std::optional<QString> respondido = std::nullopt);
    // The same, the answer naming when the server stamped the new record (`quando`, its creation time as
    // written): the server's wall clock is learned from it, for the searches of every kind.
    void registradoEm(std::optional<QString> respondido, const QString &quando);
    // The try failed: unanswered (outcomeUnknown), it is pending with the failure's text and this answers
    // Incerto; answered or never sent, nothing is pending and this answers Falhou.
    Desfecho falhou(const std::exception &e);
    // A search settled it: found (nothing pending), or not there (it may go again, its first try's time
    // kept). Ambiguo and Falhou leave it pending; Ambiguo keeps what it found (parecidos()).
    void apurado(ResultadoVerificacao resultado, Parecidos parecidos = {});
    // The user named `chave`, one of the records the last search could not tell apart (parecidos()), as the
    // one sent: settled as if the search had found it (nothing pending, that record known from now on, never
    // taken for a later write alike). Answers it as the search read it; none, changing nothing, when it is
    // not among them or nothing is pending.
    std::optional<RegistroParecido> escolhido(const QString &chave);
    // Given up (the cart emptied): nothing pending, nothing kept.
    void esquecer();

    const std::optional<EnvioIncerto> &pendente() const { return _pendente; }
    // What the last search found where it could not decide (Ambiguo), as the user is told it.
    const Parecidos &parecidos() const { return _parecidos; }
    // The pending write as a search takes it: its time on the server's clock worked out, now that the
    // answers since may have told it (kept for the searches to come).
    std::optional<EnvioIncerto> paraProcurar();

private:
    std::optional<EnvioIncerto> _tentativa;
    std::optional<EnvioIncerto> _primeiro;
    std::optional<EnvioIncerto> _pendente;
    Parecidos _parecidos;
    // Where the server's time is read and learned; the client outlives every provider.
    RelogioDoServidor *_relogio = nullptr;
    // This client's own recorded writes of the kind, newest last (a day's worth and more).
    QStringList _respondidos;
    // Whether the last record of the kind answered wrote its time with a zone (compared on the Date's
    // clock); none until one has shown a time.
    std::optional<bool> _horasComZona;
};

namespace envio_incerto {

// Reads with `listar` (a coroutine taking the try and answering its look-up's listing as ListadosAntes) the
// listing before the try `pendente` is about to send, when it wants one (EnvioPendente::listarAntes). A
// read that fails leaves none: the write goes all the same, and its look-up, should its answer be lost too,
// asks where the times cannot tell. Nothing is touched once `dono` has gone.
template <typename Listar> QCoro::Task<> listarAntes(QObject *dono, EnvioPendente &pendente, Listar listar) {
    if (!pendente.listarAntes()) co_return;
    const EnvioIncerto tentativa = *pendente.tentativa();
    QPointer<QObject> vivo(dono);
    std::optional<ListadosAntes> antes;
    try {
        ListadosAntes lidos = co_await listar(tentativa);
        antes = std::move(lidos);
    } catch (const std::exception &) {
        // Not known: the look-up does without it.
    }
    if (!vivo || !antes) co_return;
    pendente.anotarListadosAntes(tentativa.corpo, std::move(*antes));
}

// Looks for `pendente`'s write with `procurar` (a coroutine taking the EnvioIncerto and answering how many
// records of the server may be it, known ones set aside, or Achados that also names them) and settles it by
// what it found. A failed search hands its failure to `falhou` and leaves the write pending. Nothing is
// touched once `dono`, the provider that holds `pendente`, has gone.
template <typename Procurar, typename Falhou>
QCoro::Task<ResultadoVerificacao> verificar(QObject *dono, EnvioPendente &pendente, Procurar procurar,
                                            Falhou falhou) {
    const std::optional<EnvioIncerto> procurado = pendente.paraProcurar();
    if (!procurado) co_return ResultadoVerificacao::NaoRegistrado;
    const EnvioIncerto envio = *procurado;
    QPointer<QObject> vivo(dono);
    ResultadoVerificacao resultado = ResultadoVerificacao::Falhou;
    Parecidos parecidos;
    try {
        Achados encontrados = co_await procurar(envio);
        if (!vivo) co_return ResultadoVerificacao::Falhou;
        resultado = resultadoPara(encontrados.quantos);
        parecidos = std::move(encontrados.parecidos);
    } catch (const std::exception &e) {
        if (!vivo) co_return ResultadoVerificacao::Falhou;
        falhou(e);
        co_return ResultadoVerificacao::Falhou;
    }
    pendente.apurado(resultado, std::move(parecidos));
    co_return resultado;
}

} // namespace envio_incerto
