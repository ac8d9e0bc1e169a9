/*
 * Holds the registers, the selected register, its movements and its summary as last loaded, and
 * sends the register's writes: opening, closing, single movements, transfers and batch imports.
 * Each load kind takes a ticket at its start, and only the newest ticket stores its result or
 * error, so a slower, older answer changes nothing. Openings and closings go through _mudancas,
 * which can later read the register back when an answer was lost; movements, transfers and imports
 * go through _postar with an EnvioPendente, searched later by the verificar* methods. A write that
 * is recorded ends in recarregar, and failures land in _error and are announced through changed().
 */
#include "providers/caixas_provider.h"

#include "config/api_config.h"
#include "helpers/cents.h"
#include "helpers/envelope.h"
#include "helpers/json_readers.h"
#include "providers/running_load.h"
#include "services/api_client.h"
#include "services/extrato_import_service.h"
#include "services/lista_do_servidor.h"

#include <QPointer>

#include <algorithm>

CaixasProvider::CaixasProvider(ApiClient *api, QObject *parent)
    : QObject(parent)
    , _api(api) {}

// Stores the failure's text and announces it at once, for paths with no closing changed() of their
// own.
void CaixasProvider::_falhou(const std::exception &e) {
    _error = failureText(e);
    emit changed();
}

QCoro::Task<> CaixasProvider::carregarCaixas() {
    // The ticket is taken first, so any later call makes this one stale even when this one's
    // answer comes last.
    const auto ticket = _caixasLoads.start();
    {
        // The block bounds RunningLoad over _loadsRunning, so it has ended before the final
        // changed() below.
        RunningLoad running(_loadsRunning);
        _error.reset();
        emit changed();
        try {
            const QJsonObject answer = co_await _api->get(ApiConfig::caixas());
            QList<Caixa> caixas = envelope::records<Caixa>(answer, QStringLiteral("caixas"));
            // The selection keeps the same id, taken from the fresh list; otherwise the first
            // register; an empty list leaves none. Example: selected 7, list [3, 7] gives the new
            // 7; list [3] gives 3.
            if (_caixasLoads.isCurrent(ticket)) {
                std::optional<Caixa> selecao;
                if (_caixaSelecionada) {
                    for (const Caixa &c : caixas) {
                        if (c.id == _caixaSelecionada->id) {
                            selecao = c;
                            break;
                        }
                    }
                }
                if (!selecao && !caixas.isEmpty()) selecao = caixas.first();
                _caixas = std::move(caixas);
                _caixaSelecionada = std::move(selecao);
            }
        } catch (const std::exception &e) {
            // A stale load's failure is dropped, so it cannot overwrite a newer load's state.
            if (_caixasLoads.isCurrent(ticket)) _error = failureText(e);
        }
    }
    emit changed();
}

void CaixasProvider::selecionarCaixa(const Caixa &caixa) {
    _caixaSelecionada = caixa;
    emit changed();
}

QCoro::Task<> CaixasProvider::carregarMovimentos(std::optional<qint64> caixaId) {
    const auto ticket = _movimentosLoads.start();
    {
        RunningLoad running(_loadsRunning);
        _error.reset();
        emit changed();
        std::optional<qint64> id = caixaId;
        // With no id given the selected register is used; with neither, the GET has no filter and
        // _movimentosCaixaId becomes none.
        if (!id && _caixaSelecionada) id = _caixaSelecionada->id;
        std::optional<QueryParams> query;
        if (id) query = QueryParams{{QStringLiteral("caixa_id"), QString::number(*id)}};
        try {
            const QJsonObject answer = co_await _api->get(ApiConfig::caixaMovimentos(), query);
            QList<CaixaMovimento> movimentos =
                envelope::records<CaixaMovimento>(answer, QStringLiteral("movimentos"));
            if (_movimentosLoads.isCurrent(ticket)) {
                _movimentos = std::move(movimentos);
                // _movimentosCaixaId records whose movements _movimentos holds; _conhecidos trusts
                // only a matching id.
                _movimentosCaixaId = id;
            }
        } catch (const std::exception &e) {
            if (_movimentosLoads.isCurrent(ticket)) _error = failureText(e);
        }
    }
    emit changed();
}

// Unlike the other loads it counts no RunningLoad and announces nothing before the GET; a stale
// answer returns without any signal.
QCoro::Task<> CaixasProvider::carregarResumo(qint64 caixaId) {
    const auto ticket = _resumoLoads.start();
    _error.reset();
    try {
        const QJsonObject answer = co_await _api->get(ApiConfig::caixaResumo(caixaId));
        std::optional<CaixaResumo> resumo =
            envelope::recordOrNull<CaixaResumo>(answer, QStringLiteral("resumo"));
        if (!_resumoLoads.isCurrent(ticket)) co_return;
        _resumo = std::move(resumo);
        emit changed();
    } catch (const std::exception &e) {
        if (_resumoLoads.isCurrent(ticket)) _falhou(e);
    }
}

// A failure is reported and becomes none, so callers only test for an answer.
QCoro::Task<std::optional<QJsonObject>> CaixasProvider::_postar(QString url, QJsonObject body) {
    try {
        co_return co_await _api->post(url, body);
    } catch (const std::exception &e) {
        _falhou(e);
    }
    co_return std::nullopt;
}

// Sequential: the movements of caixaId load after the registers, and only when asked.
QCoro::Task<> CaixasProvider::recarregar(qint64 caixaId, bool comMovimentos) {
    co_await carregarCaixas();
    if (comMovimentos) co_await carregarMovimentos(caixaId);
}

namespace {

// The request's method and url serve as the key, so each register's pending opening is tracked
// apart from another register's.
QString chaveDaAbertura(qint64 caixaId) {
    return QStringLiteral("POST ") + ApiConfig::caixaAbrir(caixaId);
}

QString chaveDoFechamento(qint64 caixaId) {
    return QStringLiteral("POST ") + ApiConfig::caixaFechar(caixaId);
}

// The opening sent, its answer read as it comes: the register's opening time is the server's wall clock a
// moment ago, the first one a till shows each day. A record found open by a look-up after a lost answer
// tells nothing of now, so only this answer is read.
QCoro::Task<QJsonObject> postarAbertura(ApiClient *api, QString url, QJsonObject body) {
    // Only a real answer feeds the client's clock, pairing the server's aberto_em with local time
    // now.
    QJsonObject answer = co_await api->post(url, body);
    api->relogio().observarRegistro(envio_incerto::horaRespondida(answer, QStringLiteral("aberto_em")),
                                    QDateTime::currentDateTime());
    co_return answer;
}

} // namespace

// True when the opening is recorded; false when it failed or the register was found standing
// otherwise. Only a standing-otherwise outcome still reloads the screen.
QCoro::Task<bool> CaixasProvider::abrirCaixa(qint64 caixaId, double valorInicial) {
    _error.reset();
    const QJsonObject body{{QStringLiteral("valor_inicial"), valorInicial}};
    const QString url = ApiConfig::caixaAbrir(caixaId);
    // api, url and body are captured by value, and self guards each later use of this, since the
    // provider may be destroyed while waiting.
    ApiClient *api = _api;
    QPointer self(this);
    // Named before the wait: g++ 12 destroys a temporary built in a co_await's operand twice.
    MudancaPendente::Enviar enviar = [api, url, body] { return postarAbertura(api, url, body); };
    MudancaPendente::Ler ler = [this, caixaId](QJsonObject corpo) {
        return _situacaoDaAbertura(caixaId, std::move(corpo));
    };
    QString chave = chaveDaAbertura(caixaId);
    bool outra = false;
    try {
        co_await _mudancas.mudar(std::move(chave), body, std::move(enviar), std::move(ler));
    } catch (const std::exception &e) {
        // Any other failure, or a destroyed provider, ends here without reloading; the error is
        // stored only while this still exists.
        if (!self || !standsOtherwise(e)) {
            if (self) _falhou(e);
            co_return false;
        }
        outra = true;
    }
    // A destroyed provider returns the outcome without touching its members.
    if (!self) co_return !outra;
    // Done, or found standing otherwise (aberturaOutra): the screen shows the register as it stands.
    co_await recarregar(caixaId, true);
    co_return !outra;
}

// Both read what _mudancas keeps under the opening's key, set by an earlier abrirCaixa.
bool CaixasProvider::aberturaIncerta(qint64 caixaId) const {
    return _mudancas.incerta(chaveDaAbertura(caixaId));
}

std::optional<QString> CaixasProvider::aberturaOutra(qint64 caixaId) const {
    return _mudancas.outra(chaveDaAbertura(caixaId));
}

QCoro::Task<ApuracaoDaMudanca> CaixasProvider::verificarAbertura(qint64 caixaId) {
    return _verificarMudanca(chaveDaAbertura(caixaId), caixaId, true);
}

bool CaixasProvider::fechamentoIncerto(qint64 caixaId) const {
    return _mudancas.incerta(chaveDoFechamento(caixaId));
}

std::optional<QString> CaixasProvider::fechamentoOutra(qint64 caixaId) const {
    return _mudancas.outra(chaveDoFechamento(caixaId));
}

QCoro::Task<ApuracaoDaMudanca> CaixasProvider::verificarFechamento(qint64 caixaId) {
    return _verificarMudanca(chaveDoFechamento(caixaId), caixaId, false);
}

// Registered or found otherwise reloads the register; a failed check stores its message; any other
// outcome changes nothing here.
QCoro::Task<ApuracaoDaMudanca> CaixasProvider::_verificarMudanca(QString chave, qint64 caixaId,
                                                                 bool comMovimentos) {
    _error.reset();
    QPointer self(this);
    const ApuracaoDaMudanca apuracao = co_await _mudancas.verificar(chave);
    if (!self) co_return apuracao;
    if (apuracao.resultado == ResultadoVerificacao::Registrado || apuracao.outra) {
        // The screen shows the register as it stands.
        co_await recarregar(caixaId, comMovimentos);
    } else if (apuracao.resultado == ResultadoVerificacao::Falhou) {
        _error = apuracao.falha;
        emit changed();
    }
    co_return apuracao;
}

// The whole register list is fetched and the row with caixaId returned as sent; none when absent.
// A failed GET propagates to the caller.
QCoro::Task<std::optional<QJsonObject>> CaixasProvider::_lerCaixa(qint64 caixaId) {
    const QJsonObject answer = co_await _api->get(ApiConfig::caixas());
    for (const QJsonObject &linha : envelope::objects(answer, QStringLiteral("caixas")))
        if (json::readInt(linha, QStringLiteral("id")) == caixaId) co_return linha;
    co_return std::nullopt;
}

// The body is not needed: the register's status alone tells whether the opening was taken.
QCoro::Task<SituacaoDoRegistro> CaixasProvider::_situacaoDaAbertura(qint64 caixaId, QJsonObject corpo) {
    Q_UNUSED(corpo);
    const std::optional<QJsonObject> linha = co_await _lerCaixa(caixaId);
    if (!linha)
        co_return SituacaoDoRegistro::outra(QStringLiteral("O caixa nao foi encontrado no servidor."));
    const Caixa caixa = Caixa::fromJson(*linha);
    // Open is what the opening asked; its float cannot be told apart from what came in since (a sale).
    if (caixa.isAberto()) co_return SituacaoDoRegistro::comoPedido(*linha);
    // Still closed means the opening was not taken, so it stands as before.
    if (caixa.isFechado()) co_return SituacaoDoRegistro::comoAntes();
    co_return SituacaoDoRegistro::outra(
        QStringLiteral("O caixa esta com a situacao \"%1\".").arg(caixa.status));
}

// A register still open means the closing was not taken; a closed one is matched against its
// history, the first row that mesmoEnviado accepts winning.
QCoro::Task<SituacaoDoRegistro> CaixasProvider::_situacaoDoFechamento(qint64 caixaId, QJsonObject corpo) {
    const std::optional<QJsonObject> linha = co_await _lerCaixa(caixaId);
    if (!linha)
        co_return SituacaoDoRegistro::outra(QStringLiteral("O caixa nao foi encontrado no servidor."));
    if (Caixa::fromJson(*linha).isAberto()) co_return SituacaoDoRegistro::comoAntes();
    const QJsonObject answer = co_await _api->get(ApiConfig::caixaFechamentos(caixaId));
    for (const QJsonObject &fechamento : envelope::objectsOrEmpty(answer, QStringLiteral("fechamentos")))
        if (FechamentoRegistrado::mesmoEnviado(fechamento, corpo))
            co_return SituacaoDoRegistro::comoPedido(fechamento);
    co_return SituacaoDoRegistro::outra(
        QStringLiteral("O caixa ja esta fechado, mas o fechamento enviado nao consta no historico."));
}

// Order matters: iniciar, then listing the movements as they stand, then the POST, so a later
// search can tell new movements from old ones.
QCoro::Task<std::optional<QJsonObject>> CaixasProvider::_postar(QString url, QJsonObject body,
                                                                EnvioPendente &envio, QStringList conhecidos,
                                                                QList<qint64> caixas) {
    envio.iniciar(_api->relogio(), body, std::move(conhecidos));
    QPointer self(this);
    // Until the server's wall clock is known, the movements listed now are what a look-up tells this one
    // from older alike ones by.
    const auto listar = [this, caixas](EnvioIncerto) { return _listarMovimentosAntes(caixas); };
    co_await envio_incerto::listarAntes(this, envio, listar);
    // A provider destroyed while listing sends nothing.
    if (!self) co_return std::nullopt;
    try {
        QJsonObject answer = co_await _api->post(url, body);
        // The answer's criado_em is kept as the time the server recorded the send.
        if (self)
            envio.registradoEm(std::nullopt,
                               envio_incerto::horaRespondida(answer, QStringLiteral("criado_em")));
        co_return answer;
    } catch (const std::exception &e) {
        if (!self) co_return std::nullopt;
        // The pending send learns of the failure before the error is shown.
        envio.falhou(e);
        _falhou(e);
    }
    co_return std::nullopt;
}

QCoro::Task<Desfecho> CaixasProvider::lancamento(qint64 caixaId, QString tipo, double valor,
                                                 QString descricao) {
    _error.reset();
    QJsonObject body{{QStringLiteral("caixa_id"), caixaId},
                     {QStringLiteral("tipo"), tipo},
                     {QStringLiteral("valor"), valor},
                     {QStringLiteral("descricao"), descricao}};
    // Named first: a braced list inside a co_await breaks g++ 12.
    const QList<qint64> caixas{caixaId};
    const std::optional<QJsonObject> answer =
        co_await _postar(ApiConfig::caixaLancamento(), body, _lancamentos, _conhecidos(caixaId), caixas);
    // A missing answer is Incerto while _lancamentos still holds the send as pending, Falhou
    // otherwise.
    if (!answer) co_return _lancamentos.pendente() ? Desfecho::Incerto : Desfecho::Falhou;
    co_await recarregar(caixaId, true);
    co_return Desfecho::Registrado;
}

QCoro::Task<Desfecho> CaixasProvider::transferencia(qint64 origemId, qint64 destinoId, double valor,
                                                    QString descricao) {
    _error.reset();
    QJsonObject body{{QStringLiteral("caixa_origem_id"), origemId},
                     {QStringLiteral("caixa_destino_id"), destinoId},
                     {QStringLiteral("valor"), valor}};
    // An empty description is left out, and the later search then accepts any description.
    if (!descricao.isEmpty()) body.insert(QStringLiteral("descricao"), descricao);
    // Both registers are listed before the send, since a transfer writes a movement on each side.
    const QList<qint64> caixas{origemId, destinoId};
    const std::optional<QJsonObject> answer = co_await _postar(
        ApiConfig::caixaTransferencia(), body, _transferencias, _conhecidos(origemId), caixas);
    if (!answer) co_return _transferencias.pendente() ? Desfecho::Incerto : Desfecho::Falhou;
    co_await recarregar(origemId, true);
    co_return Desfecho::Registrado;
}

// Unlike lancamento it returns no Desfecho: none covers both failure and a lost answer, and
// verificarImportacao tells them apart.
QCoro::Task<std::optional<ImportacaoCaixa>> CaixasProvider::importarCsvBatch(qint64 caixaId,
                                                                             QList<CsvItem> itens) {
    QJsonArray lista;
    for (const CsvItem &item : itens)
        lista.append(item.toJson());
    QJsonObject body{{QStringLiteral("caixa_id"), caixaId}, {QStringLiteral("itens"), lista}};
    const QList<qint64> caixas{caixaId};
    const std::optional<QJsonObject> answer =
        co_await _postar(ApiConfig::caixaLancamentoBatch(), body, _importacoes, _conhecidos(caixaId), caixas);
    if (!answer) co_return std::nullopt;
    // The answer is read before the reload, which does not touch it.
    ImportacaoCaixa importacao = ImportacaoCaixa::fromJson(*answer);
    co_await recarregar(caixaId, true);
    co_return importacao;
}

// ------------------------------------------------------------------ writes whose answer never came

namespace {

// A movement as the searches tell one from another.
QString nomeDoLancamento(const CaixaMovimento &m) {
    // Joins type, value in cents, trimmed description and server time with '|'; two movements
    // differing only in padding of the description get the same name.
    return QStringList{m.tipo, QString::number(Cents::of(m.valor).value()),
                       m.descricao.value_or(QString()).trimmed(), m.criadoEm}
        .join(u'|');
}

bool mesmoMovimento(const CaixaMovimento &m, const QString &tipo, const QJsonValue &valor,
                    std::optional<QString> descricao) {
    // Type and value in cents must match; no description accepts any, otherwise both sides are
    // compared trimmed.
    if (m.tipo != tipo || Cents::of(m.valor) != Cents::of(json::parseDouble(valor))) return false;
    return !descricao || m.descricao.value_or(QString()).trimmed() == descricao->trimmed();
}

// The movements alike.
QList<CaixaMovimento> iguais(const QList<CaixaMovimento> &movimentos, const QString &tipo,
                             const QJsonValue &valor, std::optional<QString> descricao) {
    QList<CaixaMovimento> out;
    for (const CaixaMovimento &m : movimentos)
        if (mesmoMovimento(m, tipo, valor, descricao)) out.append(m);
    return out;
}

// Their times, as the server wrote them.
QStringList horasDe(const QList<CaixaMovimento> &movimentos) {
    QStringList horas;
    for (const CaixaMovimento &m : movimentos)
        horas.append(m.criadoEm);
    return horas;
}

// The transfers that the movements found on both sides make up: each leaving movement with the arriving one
// stamped in the same second, as the server records a transfer. None unless every movement found pairs so:
// what does not add up cannot be named.
std::optional<QList<RegistroParecido>> pares(QList<CaixaMovimento> saidas, QList<CaixaMovimento> entradas) {
    // Counts must agree; each leaving movement takes one arriving movement with the same criadoEm
    // string, removed so it cannot pair twice. Example: leaving at t1 and t2, arriving at t2 and
    // t1 give two pairs; arriving at t1 and t1 leave t2 unpaired, so none.
    if (saidas.size() != entradas.size()) return std::nullopt;
    QList<RegistroParecido> out;
    for (const CaixaMovimento &saida : saidas) {
        const auto par = std::find_if(entradas.begin(), entradas.end(), [&saida](const CaixaMovimento &e) {
            return e.criadoEm == saida.criadoEm;
        });
        if (par == entradas.end()) return std::nullopt;
        entradas.erase(par);
        // A transfer is named by its leaving movement, with an empty first field.
        out.append({QString(), saida.criadoEm, nomeDoLancamento(saida), {}});
    }
    return out;
}

} // namespace

// The names come from _movimentos only when they are this register's; otherwise nothing counts as
// known.
QStringList CaixasProvider::_conhecidos(qint64 caixaId) const {
    QStringList nomes;
    if (_movimentosCaixaId != caixaId) return nomes;
    for (const CaixaMovimento &m : _movimentos)
        nomes.append(nomeDoLancamento(m));
    return nomes;
}

QCoro::Task<ListadosAntes> CaixasProvider::_listarMovimentosAntes(QList<qint64> caixas) {
    // The listing stays complete only if every register's listing is complete.
    ListadosAntes antes{{}, true};
    for (const qint64 caixaId : caixas) {
        const QueryParams query{{QStringLiteral("caixa_id"), QString::number(caixaId)}};
        const QJsonObject answer = co_await _api->get(ApiConfig::caixaMovimentos(), query);
        const QList<CaixaMovimento> movimentos =
            envelope::records<CaixaMovimento>(answer, QStringLiteral("movimentos"));
        // One GET lists every movement of the register, unless its count says otherwise.
        const ListadosAntes deste = envio_incerto::listadosAntesDe(
            movimentos, movimentos.size() + 1,
            lista_do_servidor::contagem(answer, ListaDoServidor::Paginas::Nenhuma), nomeDoLancamento);
        antes.nomes.append(deste.nomes);
        antes.completa = antes.completa && deste.completa;
    }
    co_return antes;
}

// Keeps the movements not listed before the send and stamped since its start, then drops those
// whose names were already known.
QCoro::Task<QList<CaixaMovimento>> CaixasProvider::_movimentosDesde(qint64 caixaId, EnvioIncerto envio,
                                                                    QStringList conhecidos) {
    const QueryParams query{{QStringLiteral("caixa_id"), QString::number(caixaId)}};
    const QJsonObject answer = co_await _api->get(ApiConfig::caixaMovimentos(), query);
    // Runs after the GET and before the time filter reads inicio().
    envio.acertarHora(_api->relogio());
    QList<CaixaMovimento> depois;
    for (const CaixaMovimento &m : envio_incerto::listadosDepois(
             envelope::records<CaixaMovimento>(answer, QStringLiteral("movimentos")), envio.listadosAntes,
             nomeDoLancamento))
        if (envio_incerto::desde(m.criadoEm, envio.inicio())) depois.append(m);
    co_return envio_incerto::novos(depois, std::move(conhecidos), nomeDoLancamento);
}

QCoro::Task<Achados> CaixasProvider::_procurarLancamento(EnvioIncerto envio) {
    const QJsonObject &corpo = envio.corpo;
    const QList<CaixaMovimento> novos =
        co_await _movimentosDesde(json::readInt(corpo, QStringLiteral("caixa_id")), envio, envio.conhecidos);
    // envio was taken by value in _movimentosDesde, so its adjustment there does not reach this
    // copy; it is repeated before achados reads it.
    envio.acertarHora(_api->relogio());
    const QList<CaixaMovimento> alike =
        iguais(novos, json::readText(corpo, QStringLiteral("tipo")), corpo.value(QStringLiteral("valor")),
               json::readText(corpo, QStringLiteral("descricao")));
    // The register's movements are shown by their time alone.
    QList<RegistroParecido> parecidos;
    // Each alike movement is offered by its time and name, with an empty first field.
    for (const CaixaMovimento &m : alike)
        parecidos.append({QString(), m.criadoEm, nomeDoLancamento(m), {}});
    co_return envio_incerto::achados(envio, std::move(parecidos));
}

QCoro::Task<Achados> CaixasProvider::_procurarTransferencia(EnvioIncerto envio) {
    const QJsonObject &corpo = envio.corpo;
    const QJsonValue valor = corpo.value(QStringLiteral("valor"));
    // The server words the movements itself when no description was sent.
    std::optional<QString> descricao;
    // Only a sent description narrows the search, since otherwise the server words it itself.
    if (corpo.contains(QStringLiteral("descricao")))
        descricao = json::readText(corpo, QStringLiteral("descricao"));
    const QList<CaixaMovimento> saidas = co_await _movimentosDesde(
        json::readInt(corpo, QStringLiteral("caixa_origem_id")), envio, envio.conhecidos);
    // The known names belong to the origin register only, so the destination side passes none.
    const QList<CaixaMovimento> entradas =
        co_await _movimentosDesde(json::readInt(corpo, QStringLiteral("caixa_destino_id")), envio, {});
    const QList<CaixaMovimento> saiu = iguais(saidas, QStringLiteral("saida"), valor, descricao);
    const QList<CaixaMovimento> entrou = iguais(entradas, QStringLiteral("entrada"), valor, descricao);
    // Both sides once: recorded; neither: not; anything else cannot be told apart, and is named only where
    // the sides pair up into whole transfers.
    if (saiu.isEmpty() && entrou.isEmpty()) co_return 0;
    envio.acertarHora(_api->relogio());
    if (std::optional<QList<RegistroParecido>> transferencias = pares(saiu, entrou))
        co_return envio_incerto::achados(envio, std::move(*transferencias));
    // Sides that do not pair into whole transfers are passed on by their times only, unnamed.
    co_return envio_incerto::semHoraConfiavel(2, envio, horasDe(saiu) + horasDe(entrou));
}

QCoro::Task<Achados> CaixasProvider::_procurarImportacao(EnvioIncerto envio) {
    const QJsonObject &corpo = envio.corpo;
    const QList<CaixaMovimento> novos =
        co_await _movimentosDesde(json::readInt(corpo, QStringLiteral("caixa_id")), envio, envio.conhecidos);
    // Each line as many times as the batch holds it: all of them once is the batch; none of them is no batch.
    const auto chaveDe = [](const QJsonObject &item) {
        return QStringList{
            json::readText(item, QStringLiteral("tipo")),
            QString::number(Cents::of(json::readDouble(item, QStringLiteral("valor"))).value()),
            json::readText(item, QStringLiteral("descricao")).trimmed()}
            .join(u'|');
    };
    // Counts repeats per key and keeps each distinct line once. Example: items A, A, B give faltam
    // {A: 2, B: 1} and linhas [A, B].
    QHash<QString, qsizetype> faltam;
    QList<QJsonObject> linhas;
    for (const QJsonValue &value : corpo.value(QStringLiteral("itens")).toArray()) {
        const QJsonObject item = value.toObject();
        if (faltam[chaveDe(item)]++ == 0) linhas.append(item);
    }
    bool todos = true;
    QStringList horas;
    for (const QJsonObject &item : linhas) {
        const QStringList achados = horasDe(iguais(novos, json::readText(item, QStringLiteral("tipo")),
                                                   item.value(QStringLiteral("valor")),
                                                   json::readText(item, QStringLiteral("descricao"))));
        horas.append(achados);
        if (achados.size() != faltam.value(chaveDe(item))) todos = false;
    }
    // No alike movement at all means 0 found.
    if (horas.isEmpty()) co_return 0;
    envio.acertarHora(_api->relogio());
    co_return envio_incerto::semHoraConfiavel(todos ? 1 : 2, envio, horas);
}

QCoro::Task<ResultadoVerificacao>
CaixasProvider::_verificar(EnvioPendente &envio, QString chaveCaixa,
                           QCoro::Task<Achados> (CaixasProvider::*procurar)(EnvioIncerto)) {
    // Nothing pending answers NaoRegistrado without any request.
    if (!envio.pendente()) co_return ResultadoVerificacao::NaoRegistrado;
    // The register to reload is read from the pending body before verifying.
    const qint64 caixaId = json::readInt(envio.pendente()->corpo, chaveCaixa);
    _error.reset();
    QPointer self(this);
    const ResultadoVerificacao resultado = co_await envio_incerto::verificar(
        this, envio, [this, procurar](EnvioIncerto e) { return (this->*procurar)(std::move(e)); },
        [this](const std::exception &e) { _falhou(e); });
    // Only a recorded send reloads, and only while the provider still exists.
    if (self && resultado == ResultadoVerificacao::Registrado) co_await recarregar(caixaId, true);
    co_return resultado;
}

// The user picks one of the alike records by its key; a choice the pending send rejects returns
// false without reloading.
QCoro::Task<bool> CaixasProvider::_escolher(EnvioPendente &envio, QString chaveCaixa, QString chave) {
    if (!envio.pendente()) co_return false;
    const qint64 caixaId = json::readInt(envio.pendente()->corpo, chaveCaixa);
    if (!envio.escolhido(chave)) co_return false;
    co_await recarregar(caixaId, true);
    co_return true;
}

QCoro::Task<bool> CaixasProvider::escolherLancamentoParecido(QString chave) {
    return _escolher(_lancamentos, QStringLiteral("caixa_id"), std::move(chave));
}

QCoro::Task<bool> CaixasProvider::escolherTransferenciaParecida(QString chave) {
    // Transfers reload from the origin register, as transferencia does.
    return _escolher(_transferencias, QStringLiteral("caixa_origem_id"), std::move(chave));
}

QCoro::Task<ResultadoVerificacao> CaixasProvider::verificarLancamento() {
    return _verificar(_lancamentos, QStringLiteral("caixa_id"), &CaixasProvider::_procurarLancamento);
}

QCoro::Task<ResultadoVerificacao> CaixasProvider::verificarTransferencia() {
    return _verificar(_transferencias, QStringLiteral("caixa_origem_id"),
                      &CaixasProvider::_procurarTransferencia);
}

QCoro::Task<ResultadoVerificacao> CaixasProvider::verificarImportacao() {
    return _verificar(_importacoes, QStringLiteral("caixa_id"), &CaixasProvider::_procurarImportacao);
}

// A failure stores its error and gives none; an answer with no preview also gives none, without an
// error.
QCoro::Task<std::optional<FechamentoPrevia>>
CaixasProvider::carregarFechamento(qint64 caixaId, QString dataInicio, QString dataFim) {
    const QueryParams query{{QStringLiteral("data_inicio"), dataInicio},
                            {QStringLiteral("data_fim"), dataFim}};
    try {
        const QJsonObject answer = co_await _api->get(ApiConfig::caixaFechamento(caixaId), query);
        co_return envelope::recordOrNull<FechamentoPrevia>(answer, QStringLiteral("fechamento"));
    } catch (const std::exception &e) {
        _falhou(e);
    }
    co_return std::nullopt;
}

// An answer without data gives none, like a failure, but sets no error.
QCoro::Task<std::optional<QList<FechamentoRegistrado>>> CaixasProvider::carregarFechamentos(qint64 caixaId) {
    try {
        const QJsonObject answer = co_await _api->get(ApiConfig::caixaFechamentos(caixaId));
        if (envelope::semDados(answer)) co_return std::nullopt;
        co_return envelope::records<FechamentoRegistrado>(answer, QStringLiteral("fechamentos"));
    } catch (const std::exception &e) {
        _falhou(e);
    }
    co_return std::nullopt;
}

QCoro::Task<FechamentoResultado> CaixasProvider::fecharCaixa(qint64 caixaId, QString dataInicio,
                                                             QString dataFim, QString observacoes,
                                                             std::optional<double> saldoInformado) {
    _error.reset();
    QJsonObject body{{QStringLiteral("data_inicio"), dataInicio}, {QStringLiteral("data_fim"), dataFim}};
    // The counted balance and observations are sent only when given, and mesmoEnviado later checks
    // only what the row gives.
    if (saldoInformado) body.insert(QStringLiteral("saldo_informado"), *saldoInformado);
    if (!observacoes.isEmpty()) body.insert(QStringLiteral("observacoes"), observacoes);
    FechamentoResultado resultado;
    const QString url = ApiConfig::caixaFechar(caixaId);
    ApiClient *api = _api;
    QPointer self(this);
    MudancaPendente::Enviar enviar = [api, url, body] { return api->post(url, body); };
    MudancaPendente::Ler ler = [this, caixaId](QJsonObject corpo) {
        return _situacaoDoFechamento(caixaId, std::move(corpo));
    };
    QString chave = chaveDoFechamento(caixaId);
    try {
        const QJsonObject answer =
            co_await _mudancas.mudar(std::move(chave), body, std::move(enviar), std::move(ler));
        // registrado is set before reading data, so a non-object "data" still counts as recorded.
        resultado.registrado = true;
        // The closing is recorded whatever "data" holds; only an object is read back.
        if (const std::optional<QJsonObject> data = envelope::objectIfAny(answer))
            resultado.fechamento = FechamentoRegistrado::fromJson(*data);
    } catch (const std::exception &e) {
        // Found standing otherwise (fechamentoOutra), the registers reload as after a closing.
        if (!self || !standsOtherwise(e)) {
            // incerto reports whether the failure left the outcome unknown; nothing reloads on
            // this path.
            resultado.incerto = outcomeUnknown(e);
            if (self) _falhou(e);
            co_return resultado;
        }
    }
    if (!self) co_return resultado;
    // Only the registers reload after a closing; the movements are left as they were.
    co_await recarregar(caixaId, false);
    co_return resultado;
}
