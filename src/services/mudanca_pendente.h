#pragma once

#include "helpers/failure_text.h"
#include "services/verificacao.h"

#include <QCoroTask>
#include <QDate>
#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

// Where a record stands, as read from the server, for a write that moves its state (closing or opening a
// register, paying an account, cancelling a sale, deleting a record, ...).
struct SituacaoDoRegistro {
    enum class Estado {
        // It already stands as the write asks (closed; paid with the method sent; cancelled; gone): the write
        // is done, whoever did it.
        ComoPedido,
        // It still stands as before the write: the write may go.
        ComoAntes,
        // It stands some other way (paid with another method, cancelled when a payment was asked): sending
        // cannot make it stand as asked, and nothing is sent.
        Outra,
    };
    Estado estado = Estado::ComoAntes;
    // Outra: where it stands, in words for the user ("A conta ja consta como paga em Dinheiro, nao em PIX.").
    QString texto;
    // The record as read, when the reading has one: handed back as the write's answer when it is ComoPedido.
    std::optional<QJsonObject> registro;

    static SituacaoDoRegistro comoPedido(std::optional<QJsonObject> registro = std::nullopt);
    static SituacaoDoRegistro comoAntes();
    static SituacaoDoRegistro outra(QString texto);
};

// What a look at the record of a write whose answer never came found (MudancaPendente::verificar).
struct ApuracaoDaMudanca {
    // Registrado: it stands as asked, the write is done; NaoRegistrado: it stands as before, the write may
    // go again; Falhou: the reading failed (`falha`), or the record stands otherwise (`outra`).
    ResultadoVerificacao resultado = ResultadoVerificacao::Falhou;
    QString falha;
    // The record stands otherwise, in words for the user: nothing is to be sent.
    std::optional<QString> outra;
    // Registrado: the record as read, when the reading had one.
    std::optional<QJsonObject> registro;
};

// The failure of a state write whose record was found standing some other way than the write asked (paid
// with another method): sending it cannot make the record stand as asked, and nothing more is to be sent.
// Its message says how the record stands.
class RegistroEmOutraSituacao : public MessageException {
public:
    using MessageException::MessageException;
};

// Whether the failure of a state write is its record found standing otherwise (RegistroEmOutraSituacao).
bool standsOtherwise(const std::exception &e);

namespace mudanca_pendente {

// The day a server's time text names as written, when it names no zone (a date, or a date and time of the
// server's own wall clock); none for a zoned time (its day hangs on a zone the client need not share) and for
// a text that does not read. A reading compares days with it, never on the till's clock.
std::optional<QDate> diaEscrito(const QString &texto);

} // namespace mudanca_pendente

// The writes of one provider that move a record's state, kept while an answer may be lost. A write whose
// answer never came may have been carried out: before it, or any write on that record, goes out again, the
// record is read, and a refusal that meets a write after a lost answer is checked against the record too
// (the server refuses to close a closed register: the closing lost is then the one that closed it).
//
//   QCoro::Task<> ContasLista::darBaixa(qint64 id, QString forma, QDate data) {
//       const QString url = _rotas.quitar(id);
//       const QJsonObject corpo = corpoQuitacao(forma, data);
//       ApiClient *api = _api;
//       // Named first: g++ 12 destroys a temporary built in a co_await's operand twice.
//       MudancaPendente::Enviar enviar = [api, url, corpo] { return api->post(url, corpo); };
//       MudancaPendente::Ler ler = [this, id](QJsonObject c) { return _situacao(id, std::move(c)); };
//       QString chave = QStringLiteral("POST ") + url;
//       co_await _quitacoes.mudar(std::move(chave), corpo, std::move(enviar), std::move(ler));
//       co_await recarregar();
//   }
//   // an unanswered failure reaches the caller (outcomeUnknown); the dialog's lookUp:
//   QCoro::Task<ApuracaoDaMudanca> verificarQuitacao(qint64 id) { return _quitacoes.verificar(chave(id)); }
//
// `Enviar` and `Ler` are called inside mudar() and verificar(), whose frames keep them until their tasks end:
// each may be a plain lambda that calls a coroutine taking its arguments by value. A reading that loops over
// a braced list around a co_await (`for (bool b : {true, false})`) reads it wrong under g++ 12 (seen in the
// sanitized build): loop over a counter. Nothing of this object is touched once `dono`, the provider that
// holds it, has gone.
class MudancaPendente {
public:
    // Sends the write and answers the server's answer.
    using Enviar = std::function<QCoro::Task<QJsonObject>()>;
    // Reads the record and tells where it stands for the write of `corpo` (a failure to read throws).
    using Ler = std::function<QCoro::Task<SituacaoDoRegistro>(QJsonObject corpo)>;

    explicit MudancaPendente(QObject *dono);

    // The write of `corpo` on the record named `chave` (its write's method and path, say): answers the
    // server's answer, or, when the record is found standing as asked, an answer made of the record as read
    // ({"data": record}, or {} when the reading had none), and nothing is sent.
    // - After a lost answer on `chave`, the record is read first: as asked, done; otherwise, it is thrown
    //   (a RegistroEmOutraSituacao with the text); as before, the write goes. A failed reading throws its
    //   failure and the write stays unknown.
    // - Unanswered, the failure is thrown as it came (outcomeUnknown) and the write is unknown from then on.
    // - Any other failure after a lost answer on `chave` reads the record: as asked, done; otherwise,
    //   thrown as above; as before, the failure is thrown; a failed reading leaves the write unknown
    //   and throws an unanswered failure with the refusal's text.
    // - Any other failure is thrown as it came.
    QCoro::Task<QJsonObject> mudar(QString chave, QJsonObject corpo, Enviar enviar, Ler ler);

    // Whether a write on `chave` lost its answer and is not settled yet.
    bool incerta(const QString &chave) const;
    // How the record stands, when the last try or look of the write on `chave` found it standing otherwise;
    // kept until that write goes again or is given up.
    std::optional<QString> outra(const QString &chave) const;
    // Reads the record of the write on `chave` whose answer never came and settles it: as asked, done
    // (Registrado); as before, it may go again (NaoRegistrado; a refusal of the next try is still checked);
    // otherwise, settled (Falhou with `outra`); a failed reading leaves it unknown (Falhou with `falha`).
    // Nothing pending: NaoRegistrado.
    QCoro::Task<ApuracaoDaMudanca> verificar(QString chave);
    // Given up: nothing is kept of `chave`.
    void esquecer(const QString &chave);

private:
    struct Perdida {
        QJsonObject corpo;
        Ler ler;
        // The last try's answer never came and no reading has settled it since.
        bool incerta = true;
    };

    // A reading found the write done (its answer) or standing otherwise (thrown, settled): either ends what
    // `mudancas` keeps of `chave` as lost (none once the provider has gone). As before: none.
    static std::optional<QJsonObject> _concluida(MudancaPendente *mudancas, const QString &chave,
                                                 const SituacaoDoRegistro &situacao);

    QPointer<QObject> _dono;
    // Every record whose write lost an answer, until an answer or a reading settles it.
    QHash<QString, Perdida> _perdidas;
    // How the records found standing otherwise stand.
    QHash<QString, QString> _outras;
};
