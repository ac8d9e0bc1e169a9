#include "services/envio_pendente.h"

#include "services/api_exception.h"

void EnvioPendente::iniciar(EnvioIncerto tentativa) {
    if (_primeiro && _primeiro->corpo == tentativa.corpo) {
        tentativa.desde = _primeiro->desde;
        tentativa.conhecidos = _primeiro->conhecidos;
    } else {
        tentativa.desde = EnvioIncerto::agora();
        _primeiro.reset();
    }
    _tentativa = std::move(tentativa);
}

void EnvioPendente::iniciar(QJsonObject corpo, QStringList conhecidos) {
    EnvioIncerto tentativa;
    tentativa.corpo = std::move(corpo);
    tentativa.conhecidos = std::move(conhecidos);
    iniciar(std::move(tentativa));
}

void EnvioPendente::registrado() {
    esquecer();
}

Desfecho EnvioPendente::falhou(const std::exception &e) {
    if (!outcomeUnknown(e) || !_tentativa) {
        esquecer();
        return Desfecho::Falhou;
    }
    _tentativa->falha = failureText(e);
    if (!_primeiro) _primeiro = _tentativa;
    _pendente = std::move(_tentativa);
    _tentativa.reset();
    return Desfecho::Incerto;
}

void EnvioPendente::apurado(ResultadoVerificacao resultado) {
    switch (resultado) {
    case ResultadoVerificacao::Registrado:
        esquecer();
        break;
    case ResultadoVerificacao::NaoRegistrado:
        _pendente.reset();
        break;
    case ResultadoVerificacao::Ambiguo:
    case ResultadoVerificacao::Falhou:
        break;
    }
}

void EnvioPendente::esquecer() {
    _tentativa.reset();
    _primeiro.reset();
    _pendente.reset();
}
