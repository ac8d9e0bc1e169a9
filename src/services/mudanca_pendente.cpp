/*
 * Carries state writes whose answer may be lost. mudar() sends through the caller's Enviar and,
 * for a key that lost an answer before, reads the record through Ler to decide whether the write
 * is done, stands otherwise, or may go. _perdidas keeps each such key with its body and reader,
 * and _outras keeps the text of records found standing otherwise. verificar() settles a lost key
 * on request, and esquecer() drops both entries. After any await, the maps are touched only while
 * the owner still lives.
 */
#include "services/mudanca_pendente.h"

#include "helpers/json_readers.h"
#include "services/api_exception.h"

#include <exception>

SituacaoDoRegistro SituacaoDoRegistro::comoPedido(std::optional<QJsonObject> registro) {
    return {Estado::ComoPedido, QString(), std::move(registro)};
}

SituacaoDoRegistro SituacaoDoRegistro::comoAntes() {
    return {Estado::ComoAntes, QString(), std::nullopt};
}

SituacaoDoRegistro SituacaoDoRegistro::outra(QString texto) {
    return {Estado::Outra, std::move(texto), std::nullopt};
}

// Goes by dynamic type, so classes derived from RegistroEmOutraSituacao count too.
bool standsOtherwise(const std::exception &e) {
    return dynamic_cast<const RegistroEmOutraSituacao *>(&e) != nullptr;
}

namespace {

// The answer of a write found done: the record as read, where the write's answer would carry it.
QJsonObject respostaDe(const SituacaoDoRegistro &situacao) {
    if (!situacao.registro) return {};
    return QJsonObject{{QStringLiteral("data"), *situacao.registro}};
}

} // namespace

namespace mudanca_pendente {

std::optional<QDate> diaEscrito(const QString &texto) {
    // As written, never through the till's zone: where its clock skipped that day, a local reading lands on
    // the next one.
    const std::optional<json::Iso8601AsWritten> lido = json::parseIso8601AsWritten(texto.trimmed());
    // A zoned text and one that does not parse both give none; an unzoned one keeps its written
    // date, with no local zone applied.
    if (!lido || lido->zoned) return std::nullopt;
    return lido->utc.date();
}

} // namespace mudanca_pendente

MudancaPendente::MudancaPendente(QObject *dono)
    : _dono(dono) {}

bool MudancaPendente::incerta(const QString &chave) const {
    const auto it = _perdidas.constFind(chave);
    // A key that has since been read as before stays kept but is no longer uncertain.
    return it != _perdidas.constEnd() && it->incerta;
}

std::optional<QString> MudancaPendente::outra(const QString &chave) const {
    const auto it = _outras.constFind(chave);
    if (it == _outras.constEnd()) return std::nullopt;
    return *it;
}

void MudancaPendente::esquecer(const QString &chave) {
    _perdidas.remove(chave);
    _outras.remove(chave);
}

QCoro::Task<QJsonObject> MudancaPendente::mudar(QString chave, QJsonObject corpo, Enviar enviar, Ler ler) {
    QPointer<QObject> vivo(_dono);
    _outras.remove(chave);
    // Taken before the send: a refusal is checked against the record only for a key kept by an
    // earlier loss, whether still uncertain or not.
    const bool houvePerda = _perdidas.contains(chave);
    if (incerta(chave)) {
        // The last try may have been carried out: the record tells, before anything goes out.
        const SituacaoDoRegistro situacao = co_await ler(corpo);
        // With the owner gone, _concluida gets null: it still answers or throws, but touches no
        // map.
        if (std::optional<QJsonObject> feita = _concluida(vivo ? this : nullptr, chave, situacao))
            co_return *feita;
        // Read as before: the key stays kept but is no longer uncertain, so a refusal below is
        // still checked.
        if (vivo)
            if (auto it = _perdidas.find(chave); it != _perdidas.end()) it->incerta = false;
    }
    std::exception_ptr recusa;
    QString textoDaRecusa;
    try {
        QJsonObject answer = co_await enviar();
        if (vivo) _perdidas.remove(chave);
        co_return answer;
    } catch (const std::exception &e) {
        if (outcomeUnknown(e)) {
            // Replaces any earlier entry, so the next mudar() or verificar() reads with this body
            // and reader.
            if (vivo) _perdidas.insert(chave, Perdida{corpo, ler, true});
            throw;
        }
        if (!houvePerda) throw;
        // Kept for after the handler, since co_await cannot appear inside a catch block.
        recusa = std::current_exception();
        textoDaRecusa = failureText(e);
    }
    // Refused after a lost answer: the refusal may be the record saying that it already stands as asked.
    SituacaoDoRegistro situacao;
    try {
        situacao = co_await ler(corpo);
    } catch (const std::exception &) {
        // The key stays uncertain, and the caller gets an unanswered failure carrying the
        // refusal's text.
        if (vivo) _perdidas.insert(chave, Perdida{corpo, ler, true});
        throw ApiException(textoDaRecusa, ApiException::Delivery::Unanswered);
    }
    if (std::optional<QJsonObject> feita = _concluida(vivo ? this : nullptr, chave, situacao))
        co_return *feita;
    std::rethrow_exception(recusa);
}

std::optional<QJsonObject> MudancaPendente::_concluida(MudancaPendente *mudancas, const QString &chave,
                                                       const SituacaoDoRegistro &situacao) {
    if (situacao.estado == SituacaoDoRegistro::Estado::ComoAntes) return std::nullopt;
    if (mudancas) mudancas->_perdidas.remove(chave);
    if (situacao.estado == SituacaoDoRegistro::Estado::Outra) {
        if (mudancas) mudancas->_outras.insert(chave, situacao.texto);
        // Moved to _outras before the throw, so outra(chave) reports it.
        throw RegistroEmOutraSituacao(situacao.texto);
    }
    return respostaDe(situacao);
}

QCoro::Task<ApuracaoDaMudanca> MudancaPendente::verificar(QString chave) {
    const auto it = _perdidas.constFind(chave);
    // With nothing lost, or with the key already read as before, no reading is made.
    if (it == _perdidas.constEnd() || !it->incerta)
        co_return ApuracaoDaMudanca{ResultadoVerificacao::NaoRegistrado};
    const Ler ler = it->ler;
    const QJsonObject corpo = it->corpo;
    QPointer<QObject> vivo(_dono);
    SituacaoDoRegistro situacao;
    try {
        situacao = co_await ler(corpo);
    } catch (const std::exception &e) {
        // The entry stays uncertain.
        co_return ApuracaoDaMudanca{ResultadoVerificacao::Falhou, failureText(e)};
    }
    ApuracaoDaMudanca apuracao;
    switch (situacao.estado) {
    case SituacaoDoRegistro::Estado::ComoPedido:
        apuracao.resultado = ResultadoVerificacao::Registrado;
        apuracao.registro = situacao.registro;
        if (vivo) _perdidas.remove(chave);
        break;
    case SituacaoDoRegistro::Estado::ComoAntes:
        apuracao.resultado = ResultadoVerificacao::NaoRegistrado;
        if (vivo)
            if (auto found = _perdidas.find(chave); found != _perdidas.end()) found->incerta = false;
        break;
    case SituacaoDoRegistro::Estado::Outra:
        apuracao.resultado = ResultadoVerificacao::Falhou;
        apuracao.outra = situacao.texto;
        if (vivo) {
            _perdidas.remove(chave);
            _outras.insert(chave, situacao.texto);
        }
        break;
    }
    co_return apuracao;
}
