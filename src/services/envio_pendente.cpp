/*
 * Carries one kind of write through three optional tries: the one going out (_tentativa), the one
 * whose answer was lost (_pendente), and the first lost one (_primeiro), whose bounds, known
 * records and listing a retry of the same body inherits. falhou moves the try going out to pending
 * only when its outcome is unknown; paraProcurar works out its server time before each search, and
 * apurado or escolhido settle it. Each recorded answer joins _respondidos, which every new try
 * carries as known, and registradoEm also feeds the shared server clock.
 */
#include "services/envio_pendente.h"

#include "services/api_exception.h"
#include "services/relogio_servidor.h"

namespace {

// Enough for a busy till's day of one kind of write; the oldest are past any look-up's bound by then.
constexpr qsizetype kRespondidosGuardados = 2000;

} // namespace

void EnvioPendente::iniciar(RelogioDoServidor &relogio, EnvioIncerto tentativa) {
    // A retry of the first lost try's body keeps that try's time, bounds, known records and
    // listing, so its search still reaches back to the first send; any other body starts afresh
    // and drops _primeiro.
    if (_primeiro && _primeiro->corpo == tentativa.corpo) {
        tentativa.tentadoEm = _primeiro->tentadoEm;
        tentativa.desde = _primeiro->desde;
        tentativa.desdeNaParede = _primeiro->desdeNaParede;
        tentativa.conhecidos = _primeiro->conhecidos;
        tentativa.listadosAntes = _primeiro->listadosAntes;
    } else {
        tentativa.tentadoEm = QDateTime::currentDateTime();
        tentativa.desde.reset();
        tentativa.desdeNaParede.reset();
        tentativa.acertarHora(relogio);
        // This client's own recorded writes go in as known, so none is taken for this one.
        tentativa.conhecidos.append(_respondidos);
        tentativa.listadosAntes.reset();
        _primeiro.reset();
    }
    _tentativa = std::move(tentativa);
    _relogio = &relogio;
}

void EnvioPendente::iniciar(RelogioDoServidor &relogio, QJsonObject corpo, QStringList conhecidos) {
    EnvioIncerto tentativa;
    tentativa.corpo = std::move(corpo);
    tentativa.conhecidos = std::move(conhecidos);
    iniciar(relogio, std::move(tentativa));
}

bool EnvioPendente::listarAntes() const {
    if (!_tentativa || _primeiro || _tentativa->listadosAntes) return false;
    // A wall-clock bound suffices; a server-clock bound suffices only once records have shown
    // zoned times, and an unknown _horasComZona counts as not.
    const bool limite = _tentativa->desdeNaParede || (_tentativa->desde && _horasComZona == true);
    return !limite;
}

void EnvioPendente::anotarListadosAntes(const QJsonObject &corpo, ListadosAntes antes) {
    if (_tentativa && _tentativa->corpo == corpo) _tentativa->listadosAntes = std::move(antes);
}

void EnvioPendente::registrado(std::optional<QString> respondido) {
    esquecer();
    if (!respondido || respondido->isEmpty()) return;
    _respondidos.append(*respondido);
    // Oldest first: at 2001 entries one is removed from the front, leaving 2000.
    if (_respondidos.size() > kRespondidosGuardados)
        _respondidos.remove(0, _respondidos.size() - kRespondidosGuardados);
}

void EnvioPendente::registradoEm(std::optional<QString> respondido, const QString &quando) {
    if (_relogio) _relogio->observarRegistro(quando, QDateTime::currentDateTime());
    // A time that HoraDoServidor::ler cannot read leaves the earlier zone finding as it was.
    if (const std::optional<HoraDoServidor> hora = HoraDoServidor::ler(quando)) _horasComZona = hora->comZona;
    registrado(std::move(respondido));
}

Desfecho EnvioPendente::falhou(const std::exception &e) {
    if (!outcomeUnknown(e) || !_tentativa) {
        esquecer();
        return Desfecho::Falhou;
    }
    _tentativa->falha = failureText(e);
    // Only the first lost try is kept as _primeiro; later lost retries of it leave it in place.
    if (!_primeiro) _primeiro = _tentativa;
    _pendente = std::move(_tentativa);
    _tentativa.reset();
    return Desfecho::Incerto;
}

std::optional<EnvioIncerto> EnvioPendente::paraProcurar() {
    if (_pendente && _relogio) {
        _pendente->acertarHora(*_relogio);
        // Bounds unknown when the first try went are filled in now, so later retries of it inherit
        // them.
        if (_primeiro && !_primeiro->desde) _primeiro->desde = _pendente->desde;
        if (_primeiro && !_primeiro->desdeNaParede) _primeiro->desdeNaParede = _pendente->desdeNaParede;
    }
    return _pendente;
}

void EnvioPendente::apurado(ResultadoVerificacao resultado, Parecidos parecidos) {
    // The look-alikes survive only an Ambiguo result; any other clears the previous list.
    _parecidos = resultado == ResultadoVerificacao::Ambiguo ? std::move(parecidos) : Parecidos{};
    switch (resultado) {
    case ResultadoVerificacao::Registrado:
        esquecer();
        break;
    case ResultadoVerificacao::NaoRegistrado:
        // _primeiro stays, so sending the same body again keeps the first try's time and listing.
        _pendente.reset();
        break;
    case ResultadoVerificacao::Ambiguo:
    case ResultadoVerificacao::Falhou:
        break;
    }
}

std::optional<RegistroParecido> EnvioPendente::escolhido(const QString &chave) {
    if (!_pendente || chave.isEmpty()) return std::nullopt;
    for (const RegistroParecido &parecido : std::as_const(_parecidos.quais)) {
        if (parecido.chave != chave) continue;
        // Copied before registrado, whose esquecer clears _parecidos and so the element being
        // read.
        RegistroParecido escolha = parecido;
        // Its time is no witness of the server's clock: it may have been recorded a while ago.
        registrado(chave);
        return escolha;
    }
    return std::nullopt;
}

void EnvioPendente::esquecer() {
    _parecidos = {};
    _tentativa.reset();
    _primeiro.reset();
    _pendente.reset();
}
